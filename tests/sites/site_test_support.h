// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the site directory's tests share: a program under test whose browser
// profile lets nothing leave the machine, and small readers for the windows
// the directory opens.
#include "app/main_frame.h"
#include "support/app_fixture.h"

#include <QHash>
#include <QAction>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <QUrl>

class BrowserWindow;
class QAction;

namespace sites {
class SiteDirectory;
}

namespace sitetest {

// Notes what happened to the browser windows while the frame loaded: which
// were maximized at some moment, and every caption each was given. The
// frame's windows share one maximized state, and a window's caption follows
// its page title whenever it is activated again, so by the time a test looks
// both may have moved on.
class WindowRecorder : public QObject {
    Q_OBJECT
public:
    bool wasMaximized(const BrowserWindow *window) const;
    QStringList captionsGiven(const BrowserWindow *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<const QObject *> maximized_;
    QHash<const QObject *, QStringList> captions_;
};

class SiteFixture {
public:
    SiteFixture();
    ~SiteFixture();

    void writeSettings(const QByteArray &ini) { app.writeSettings(ini); }
    void writeSettingsExactly(const QByteArray &ini) { app.writeSettingsExactly(ini); }
    // Loads the frame and runs its load sequence.
    MainFrame *load();
    MainFrame *frame() const { return app.frame(); }
    sites::SiteDirectory &parts();
    QAction *tbButton(int position);
    // The settings file as the program left it, read afresh.
    QString stored(const char *section, const char *key) const;
    bool isStored(const char *section, const char *key) const;
    QByteArray settingsFile() const;

    WindowRecorder recorded;
    testsupport::AppFixture app;
    testsupport::LoopbackOnly &interceptor = app.interceptor;
};

// Opens a modal dialog through its menu item and runs `inside` while it is
// up; the modal loop is left by whatever `inside` does, or by the dialog's Close.
template <class Dialog>
void withOpenDialog(SiteFixture &f, const char *menuItem, const std::function<Dialog *()> &loaded,
                    const std::function<void(Dialog *)> &inside)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        Dialog *dialog = loaded();
        ran = true;
        if (!dialog)
            return;
        inside(dialog);
        if (dialog->isVisible())
            dialog->Command1_Click();
    });
    f.frame()->menuItem(QString::fromLatin1(menuItem))->trigger();
    QVERIFY(ran);
}

// A mouse move over a control, as the status-bar hints react to.
void moveOver(QWidget *widget);
// Whether the dialog's status bar has room for its whole hint, wrapped at
// the width it has: no word of it cut off at the side or the foot.
bool hintShowsWhole(const QWidget *dialog);

// The address a window's view was last asked to load, whether or not it got there.
QUrl requestedUrl(const BrowserWindow *window);
bool isMaximized(const BrowserWindow *window);

} // namespace sitetest
