// SPDX-License-Identifier: GPL-3.0-or-later
#include "splash_window.h"

#include "platform/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Shows a frameless picture, holds its two buttons back until a timer fires, and reports the
// user's choice by signal. Form_Load must be called to place the window and start the timer. OK
// hides the window, while Exit closes it, so the button and the window manager's close both reach
// closeEvent and end in the same signal.
SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint),
      image1_(new QLabel(this)),
      command3_(new QPushButton(QStringLiteral("E&xit"), this)),
      command1_(new QPushButton(QStringLiteral("&OK"), this))
{
    setObjectName(QStringLiteral("splash"));
    setWindowTitle(QStringLiteral("Pathlark"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pathlark.svg")));
    setFixedSize(twipsToPixels(5325), twipsToPixels(4875));
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(0, 0, width(), height());
    image1_->setPixmap(QIcon(QStringLiteral(":/pictures/splash.svg")).pixmap(358, 325));
    image1_->setAccessibleName(QStringLiteral("Pathlark"));
    // Stretches the pixmap to the label, so the picture fills the window even where their sizes
    // differ.
    image1_->setScaledContents(true);
    command3_->setObjectName(QStringLiteral("Command3"));
    command3_->setGeometry(twipsToPixels(2160), twipsToPixels(4395), twipsToPixels(852), twipsToPixels(372));
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twipsToPixels(3240), twipsToPixels(4395), twipsToPixels(852), twipsToPixels(372));
    timer1_.setInterval(TimerInterval);
    timer1_.setSingleShot(false);
    connect(&timer1_, &QTimer::timeout, this, &SplashWindow::Timer1_Timer);
    connect(command1_, &QPushButton::clicked, this, &SplashWindow::Command1_Click);
    connect(command3_, &QPushButton::clicked, this, &SplashWindow::Command3_Click);
}

void SplashWindow::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    command3_->hide();
    command1_->hide();
    timer1_.start();
}

void SplashWindow::Timer1_Timer()
{
    command3_->show();
    command1_->show();
    command1_->setDefault(true);
    command1_->setFocus();
    // The timer repeats, so left running it would pull the focus back to OK at every interval.
    timer1_.stop();
}

void SplashWindow::Command1_Click()
{
    // Hidden rather than closed: a close would pass through closeEvent and emit exitChosen as
    // well.
    hide();
    emit okChosen();
}

void SplashWindow::Command3_Click()
{
    close(); // its close handling ends the program
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A close that was refused leaves the window open, so it must not count as Exit.
    if (event->isAccepted())
        emit exitChosen();
}
