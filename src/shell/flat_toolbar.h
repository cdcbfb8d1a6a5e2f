// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QToolBar;

// Toolbar style bits as the toolbar keeps them.
constexpr int ToolbarFlatStyle = 0x0800;
constexpr int ToolbarListStyle = 0x1000;

// Gives a toolbar flat buttons; style 2 also puts each button's text beside
// its picture. Any other style gives the flat look alone.
void FlatToolbar(QToolBar *toolbar, int style);
// The style bits a toolbar has now.
int toolbarStyle(const QToolBar *toolbar);
