// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs that bench/click_to_drawn.py times tell x_click_probe:
// where the Clear button and the search box are on the screen,
//
//   clear X Y box X Y WIDTH HEIGHT
//
// and how they make every click change the box: text is put into it, and
// again a little after every Clear.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

inline void offerClickTarget(QLineEdit *box, QPushButton *clear)
{
    box->setText(QStringLiteral("xxx"));
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (text.isEmpty())
            QTimer::singleShot(300, box, [box] { box->setText(QStringLiteral("xxx")); });
    });
    const QPoint at = clear->mapToGlobal(clear->rect().center());
    const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    std::printf("clear %d %d box %d %d %d %d\n", at.x(), at.y(), boxRect.x(), boxRect.y(), boxRect.width(),
                boxRect.height());
    std::fflush(stdout);
}
