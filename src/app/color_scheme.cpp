// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/color_scheme.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

// Builds a palette from a few greys and installs it for the whole application on request.
// applyColorScheme checks the name first, so an empty or unknown one returns before style or
// palette is touched.
QPalette darkPalette()
{
    const QColor window(45, 45, 48);
    const QColor paper(30, 30, 32);
    const QColor text(230, 230, 230);
    const QColor faded(128, 128, 128);
    // Roles not set below keep what Qt derives from this one colour.
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, paper);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, paper);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, faded);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    // The factors are percentages: lighter(150) takes the window's brightness from 48 to about 72,
    // darker(150) to about 32, so bevels follow the window grey.
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(125));
    p.setColor(QPalette::Mid, window.darker(120));
    p.setColor(QPalette::Dark, window.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(180, 140, 255));
    // The calls above name no group and so fill the disabled one too; this must come after them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, faded);
    return p;
}

void applyColorScheme(const QByteArray &scheme)
{
    if (scheme.isEmpty())
        return;
    // The match is exact and case-sensitive: "Dark" is refused too.
    if (scheme != "dark") {
        std::fprintf(stderr, "pathlark: PATHLARK_COLOR_SCHEME \"%s\" is not known; \"dark\" is.\n",
                     scheme.constData());
        return;
    }
    // Fusion draws every part from the palette; the desktop's own style may
    // keep light pictures of its own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
}
