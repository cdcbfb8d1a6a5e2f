// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The welcome strip (Web2) as a screen reader meets it.
//
// The web engine presents a view's page as a web document that reports
// itself focused whenever nothing inside the page holds the focus, whether
// or not the view has the keyboard: a screen reader looking for the focus
// in the frame found the strip, wherever the user was. The strip has
// nothing to interact with, so it is presented as one document of its
// own instead: the surface that takes its keyboard focus, named after the
// page's title, and focused exactly while it has that focus.
class QWebEngineView;

void presentAsOneDocument(QWebEngineView *view);
