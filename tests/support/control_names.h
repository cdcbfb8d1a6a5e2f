// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader and a hovering mouse learn about the controls that show
// no words of their own: icon-only buttons and "..." buttons.
#include <QStringList>

class QWidget;

namespace testsupport {

// Every button under `root` whose caption says nothing (no text, or only dots)
// and that lacks a tooltip or an accessible name, described as
// "objectName: what is missing". Empty when every such button is named.
QStringList unnamedIconButtons(QWidget *root);

} // namespace testsupport
