// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two commands that put the active browser window's page into a store:
// "&Add to Database" (adb) into the bookmark store and the lookup panel's
// capture button (Command3) into the capture store, with the clipboard's text,
// and Capture This Page into the same store with the page's own text.
#include "store/db_status.h"
#include "store/store_schema.h"

#include <QString>

class AppContext;
class FrameHost;

// Where this program keeps a store: beside the program while its folder is
// writable, otherwise in the user's own data folder (page_stores.h).

namespace db {
db::Result<QString> pageStorePath(AppContext &context, db::StoreKind kind);

// Stores the active browser window's title and address in url.mdb and says
// so; a failure is told with the reason the store gave, and stores nothing.
void adb_Click(FrameHost &frame);

// Stores the active browser window's title and address with the clipboard's
// text in webcapt.mdb; every failure gives the one three-line message.
void Command3_Click(FrameHost &frame);

// The same with the text of the active window's page itself: the text
// selected in it, or else all its text, which its renderer hands over later;
// the row is stored, and the outcome told, once that text has come.
void CapturePage_Click(FrameHost &frame);

} // namespace db
