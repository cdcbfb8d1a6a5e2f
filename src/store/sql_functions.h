// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every connection of the engine adds to SQLite: the Like rules of
// like_pattern.h as the SQL function like(pattern, value) — SQLite turns
// "X LIKE Y" into like(Y, X), so statements read as they did on Jet — and the
// caseless collation the stores' Title column is declared with.
#include "store/db_status.h"

struct sqlite3;

namespace db {

// Name of the caseless, locale-independent collation (see compareCaselessUtf8).
// Any connection that sorts or indexes Title needs it, so a store file opened
// with a tool that lacks it can read rows but not order them by title.
inline constexpr const char *kCaselessCollation = "PATHLARK_NOCASE";

// textIsUtf8: the file keeps its text as UTF-8 (detail::textIsUtf8), so
// like() may read its argument in place.
Status registerSqlFunctions(sqlite3 *connection, bool textIsUtf8);

} // namespace db
