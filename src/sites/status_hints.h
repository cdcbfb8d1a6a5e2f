// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status-bar hints of the two option dialogs: moving the mouse over a
// control writes its fixed hint into the dialog's status bar, where it stays
// until another hint replaces it.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QStatusBar;
class QWidget;

namespace sites {

// The hints of the "&Close" and "&Save" buttons both dialogs have.
inline constexpr char kCloseHint[] = "Close this dialog box without saving.";
inline constexpr char kSaveHint[] = "Save current settings.";

class StatusHints : public QObject {
    Q_OBJECT
public:
    // Builds the status bar StatusBar1 with the label that carries the hints,
    // tall enough for the longest of them (wrapped) at the dialog's width.
    StatusHints(QWidget *dialog, const QStringList &hints);

    QStatusBar *statusBar() const { return statusBar_; }
    QString text() const;
    void show(const QString &hint);

    // Runs the handler whenever the mouse moves over the widget or over a
    // child of it that does not take mouse moves itself.
    void watch(QWidget *widget, std::function<void()> onMouseMove);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStatusBar *statusBar_;
    QLabel *hint_;
    QHash<QObject *, std::function<void()>> handlers_;
};

} // namespace sites
