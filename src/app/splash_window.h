// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash window: the program's first window, offering OK and Exit once its
// picture has had four seconds to be seen.
#include <QTimer>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QPushButton;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int TimerInterval = 4000;

    explicit SplashWindow(QWidget *parent = nullptr);

    QPushButton *okButton() const { return command1_; }
    QPushButton *exitButton() const { return command3_; }
    QTimer *timer() { return &timer1_; }

    void Form_Load();

signals:
    // OK: the splash has hidden itself and the main frame should load now.
    void okChosen();
    // Exit, or the window manager's close (Alt+F4, a task bar's close): the
    // splash has unloaded itself; unless the frame is already loaded there is
    // nothing to go on with, and the program should end at once.
    void exitChosen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1_Timer();
    void Command1_Click();
    void Command3_Click();

    QLabel *image1_;
    QPushButton *command3_;
    QPushButton *command1_;
    QTimer timer1_;
};
