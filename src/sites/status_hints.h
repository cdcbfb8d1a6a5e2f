#pragma once
// The status-bar hints of the two option dialogs: moving the mouse over a
// control writes its fixed hint into the dialog's status bar, where it stays
// until another hint replaces it.
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QStatusBar;
class QWidget;

namespace sites {

class StatusHints : public QObject {
    Q_OBJECT
public:
    // Builds the status bar StatusBar1 with the label that carries the hints.
    explicit StatusHints(QWidget *dialog);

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
