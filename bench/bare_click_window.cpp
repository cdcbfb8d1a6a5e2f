// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for bench/click_to_drawn.py: a plain Qt window of the size
// Pathlark's frame starts at, holding a search box, a Clear button that
// empties it and a web view on a page, and nothing else. Once shown it tells
// where the box and the button are (click_target.h) and stays until it is
// ended. It links no Pathlark code.
#include "click_target.h"

#include <QApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList pages = app.arguments().mid(1);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QLineEdit(&window);
    auto *clear = new QPushButton(QStringLiteral("Clear"), &window);
    auto *view = new QWebEngineView(&window);
    layout->addWidget(box);
    layout->addWidget(clear);
    layout->addWidget(view, 1);
    QObject::connect(clear, &QPushButton::clicked, box, &QLineEdit::clear);
    window.resize(645, 758);
    window.show();
    if (!pages.isEmpty())
        view->load(QUrl::fromUserInput(pages.first(), QString(), QUrl::AssumeLocalFile));
    // Read once the window manager has placed the window, as click_frame does.
    QTimer::singleShot(2000, &window, [box, clear] { offerClickTarget(box, clear); });
    return QApplication::exec();
}
