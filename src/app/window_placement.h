#pragma once
// Keeps the program's top-level windows inside the screen's available area, at
// any scale or font size, and opens every dialog and message box centred over
// the window it belongs to (or over the screen while that window is hidden).
#include <QObject>

class QWidget;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Fits one window about to be shown; done once for each window.
    static void place(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
