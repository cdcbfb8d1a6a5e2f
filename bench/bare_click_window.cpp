// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for bench/click_to_drawn.py: a plain Qt window of the size
// Pathlark's frame starts at, holding a search box, a Clear button that
// empties it and a web view on a page, and nothing else. As click_frame does,
// it puts text into the box, and again a little after every Clear. Once shown it writes
// where the box and the button are on the screen, in click_frame's form:
//
//   clear X Y box X Y WIDTH HEIGHT
//
// and stays until it is ended. It links no Pathlark code.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>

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
    box->setText(QStringLiteral("xxx"));
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (text.isEmpty())
            QTimer::singleShot(300, box, [box] { box->setText(QStringLiteral("xxx")); });
    });
    window.resize(645, 758);
    window.show();
    if (!pages.isEmpty())
        view->load(QUrl::fromUserInput(pages.first(), QString(), QUrl::AssumeLocalFile));

    QTimer::singleShot(2000, &window, [box, clear] {
        const QPoint at = clear->mapToGlobal(clear->rect().center());
        const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
        std::printf("clear %d %d box %d %d %d %d\n", at.x(), at.y(), boxRect.x(), boxRect.y(), boxRect.width(),
                    boxRect.height());
        std::fflush(stdout);
    });
    return QApplication::exec();
}
