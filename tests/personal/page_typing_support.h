// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A browser window of a loaded frame showing a page with text fields, and the
// means to put the keyboard focus into one of them and read what it holds.
#include <QString>
#include <QVariant>

class BrowserWindow;
class MainFrame;
class QWebEnginePage;

namespace testsupport {
class AppFixture;
}

namespace personaltest {


// A page of two text fields, "one" and "two", in a shown browser window of the
// shown, active frame. Null when the page did not load.
BrowserWindow *openFormPage(testsupport::AppFixture &fixture, MainFrame *frame);

// Gives the keyboard focus to the page and, inside it, to the field with that id,
// and waits until the page reports the field as focused.
bool focusField(BrowserWindow *window, const QString &id);

// The field's value as the page sees it.
QString fieldValue(BrowserWindow *window, const QString &id);
bool setFieldValue(BrowserWindow *window, const QString &id, const QString &value);

} // namespace personaltest
