// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tip of the day window frmTip: one tip at random from TIPOFDAY.TXT beside
// the program, another on "&Next Tip", and the check box that decides whether
// the window opens at start-up.
#include "shell/form_holder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QDialog>

class AppContext;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tips {

inline const QString FileName = QStringLiteral("TIPOFDAY.TXT");

// The tips of a file's bytes: UTF-8 where the bytes are valid UTF-8, else
// Windows-1252; a line ends at CR, CR LF or LF, and every line is a tip,
// empty ones included.
QStringList splitTips(const QByteArray &bytes);
// What the tip label shows of a tip: a long one cut to a sentence's length,
// and long runs without a blank given places to wrap.
QString shownText(const QString &tip);
// Windows-1252, the single-byte set the tips were first written in.
QString fromWindows1252(const QByteArray &bytes);

} // namespace tips

class TipWindow : public QDialog {
    Q_OBJECT
public:
    // parent: the window the tip belongs to (the main frame), which it opens
    // centred over and stays in front of.
    explicit TipWindow(AppContext &context, QWidget *parent = nullptr);

    // False when the setting refused the window; it has then unloaded itself.
    [[nodiscard]] bool Form_Load();
    [[nodiscard]] bool LoadTips(const QString &sFile);
    void DisplayCurrentTip();
    void cmdNextTip_Click();
    void cmdOK_Click();
    void chkLoadTipsAtStartup_Click();

    const QStringList &tipList() const { return tipList_; }
    qint32 tipIndex() const { return tipIndex_; }
    QLabel *tipLabel() const { return lblTipText_; }
    QCheckBox *startupBox() const { return chkLoadTipsAtStartup_; }
    QPushButton *nextButton() const { return cmdNextTip_; }
    QPushButton *okButton() const { return cmdOK_; }

    static QString notFoundText();
    static QString unreadableText();
    static QString notTextText();

protected:
    // Keys as in a dialog: Escape is OK, and Return presses the button that
    // has the focus, else OK.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PickRandomTip();
    void growToFitTip();

    AppContext &context_;
    QStringList tipList_;
    qint32 tipIndex_ = 0;
    // Why the last LoadTips gave no tips although the file was there.
    QString loadProblem_;
    QWidget *picture1_;
    QLabel *label1_;
    QScrollArea *tipScroll_;
    QLabel *lblTipText_;
    QPushButton *cmdNextTip_;
    QPushButton *cmdOK_;
    QCheckBox *chkLoadTipsAtStartup_;
};

// The Help menu item and the start-up step that open frmTip.
class TipOfTheDay {
public:
    // owner: the main frame, the parent of every tip window.
    explicit TipOfTheDay(AppContext &context, QWidget *owner = nullptr);
    ~TipOfTheDay();
    TipOfTheDay(const TipOfTheDay &) = delete;
    TipOfTheDay &operator=(const TipOfTheDay &) = delete;

    void tipday_Click();
    // The load sequence's step: the window, not modal, if its own load lets it.
    void showTipOfTheDay();
    TipWindow *window() const { return holder_.loaded(); }

private:
    void showWindow();

    AppContext &context_;
    QWidget *owner_;
    FormHolder<TipWindow> holder_;
};
