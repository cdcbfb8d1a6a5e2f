// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_test_support.h"

#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/category_toolbar.h"
#include "app/subsystems.h"
#include "sites/site_directory.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSettings>
#include <QWebEngineProfile>

namespace sitetest {

// Compares the pointer alone and does not look into the window.
bool WindowRecorder::wasMaximized(const BrowserWindow *window) const
{
    return maximized_.contains(window);
}

// In the order they were given; an empty list for a window that never had a title change.
QStringList WindowRecorder::captionsGiven(const BrowserWindow *window) const
{
    return captions_.value(window);
}

// Installed on the application, so it sees the events of all its objects and has to pick by type.
// A maximized frame is noted under the window inside it, once. Captions are read at the moment of
// the change, repeats included.
bool WindowRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched); sub && sub->isMaximized() && sub->widget())
            if (!maximized_.contains(sub->widget()))
                maximized_.append(sub->widget());
    } else if (event->type() == QEvent::WindowTitleChange) {
        if (auto *window = qobject_cast<BrowserWindow *>(watched))
            captions_[window].append(window->caption());
    }
    // The base class returns false, so the event goes on to its receiver and watching changes
    // nothing.
    return QObject::eventFilter(watched, event);
}

SiteFixture::SiteFixture()
{
    // On before load() builds the frame, so nothing that happens while loading is missed.
    qApp->installEventFilter(&recorded);
}

SiteFixture::~SiteFixture()
{
    // Runs before the members are destroyed, so what the windows do while closing is not noted.
    qApp->removeEventFilter(&recorded);
}

MainFrame *SiteFixture::load()
{
    // The program reads its settings file when it is built, so the test's
    // settings are written by now; the guard goes on before any page loads.
    return app.loadFrame();
}

sites::SiteDirectory &SiteFixture::parts()
{
    return app.app().subsystems()->sites();
}

QAction *SiteFixture::tbButton(int position)
{
    return parts().toolbar().button(position);
}

QString SiteFixture::stored(const char *section, const char *key) const
{
    QSettings file(app.settingsPath(), QSettings::IniFormat);
    // A missing key and an empty value both come back as empty text; isStored() tells them apart.
    return file.value(QStringLiteral("%1/%2").arg(QLatin1String(section), QLatin1String(key))).toString();
}

bool SiteFixture::isStored(const char *section, const char *key) const
{
    QSettings file(app.settingsPath(), QSettings::IniFormat);
    return file.contains(QStringLiteral("%1/%2").arg(QLatin1String(section), QLatin1String(key)));
}

QByteArray SiteFixture::settingsFile() const
{
    QFile file(app.settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void moveOver(QWidget *widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Delivered at once, not queued, so the widget has handled the move when this returns.
    QCoreApplication::sendEvent(widget, &move);
}

bool hintShowsWhole(const QWidget *dialog)
{
    const auto *label = dialog->findChild<QLabel *>(QStringLiteral("hint"));
    if (!label)
        return false;
    const QRect room = label->contentsRect();
    // The height of 10000 is only there to be ample: the text wraps at the label's width and shows
    // the height it needs.
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text());
    // The width can fail too, since a word longer than the line is not broken. Text of three lines
    // at 15 pixels needs 45 and does not fit a label 30 high.
    return needed.width() <= room.width() && needed.height() <= room.height();
}

QUrl requestedUrl(const BrowserWindow *window)
{
    return window->web()->page()->requestedUrl();
}

bool isMaximized(const BrowserWindow *window)
{
    const QMdiSubWindow *sub = window->subWindow();
    // A window without a frame around it counts as not maximized.
    return sub && sub->isMaximized();
}

} // namespace sitetest
