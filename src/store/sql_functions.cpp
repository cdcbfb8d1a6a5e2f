// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sql_functions.h"

#include "store/like_pattern.h"
#include "store/sqlite_support.h"

#include <sqlite3.h>

#include <new>

namespace db {
namespace {

void deletePattern(void *p)
{
    delete static_cast<LikePattern *>(p);
}

// The value a connection registers the functions with when its file keeps
// text as UTF-8: a text argument is then matched where it lies in the row.
// (sqlite3_value_text would copy every row's text to terminate it.)
constexpr bool kTextInPlace = true;

int matchValue(sqlite3_context *context, const LikePattern &pattern, sqlite3_value *value)
{
    if (sqlite3_user_data(context) && sqlite3_value_type(value) == SQLITE_TEXT) {
        const std::string_view text = detail::valueUtf8InPlace(value);
        return pattern.matchesUtf8(text.data() ? text.data() : "", text.size()) ? 1 : 0;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    return pattern.matchesUtf8(text ? text : "", std::size_t(size)) ? 1 : 0;
}

LikePattern compilePattern(sqlite3_value *value)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return LikePattern::fromUtf8(p ? p : "", std::size_t(sqlite3_value_bytes(value)));
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2)
        return sqlite3_result_error(context, "like() takes a pattern and a value", -1);
    // Null on either side is Null, which a WHERE clause reads as no match.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    try {
        // A bound or literal pattern is the same for every row of a statement:
        // compile it once and keep it with the statement.
        if (const auto *pattern = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0)))
            return sqlite3_result_int(context, matchValue(context, *pattern, argv[1]));
        sqlite3_set_auxdata(context, 0, new LikePattern(compilePattern(argv[0])), deletePattern);
        if (const auto *pattern = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0)))
            return sqlite3_result_int(context, matchValue(context, *pattern, argv[1]));
        // SQLite may drop the data at once; then this row compiles its own.
        // (Only here: a pattern held in every call's frame would be cleared
        // on every row.)
        sqlite3_result_int(context, matchValue(context, compilePattern(argv[0]), argv[1]));
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (...) {
        sqlite3_result_error(context, "like() failed", -1);
    }
}

// "X LIKE Y ESCAPE Z" would otherwise reach SQLite's own like(), whose % and
// _ rules differ from ours; the bracket forms ([*], [?]) are the escape here.
void likeWithEscape(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_error(context, "LIKE ... ESCAPE is not supported; put a pattern character in brackets, as in [*]",
                         -1);
}

int caselessCompare(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareCaselessUtf8(static_cast<const char *>(a), std::size_t(aSize), static_cast<const char *>(b),
                               std::size_t(bSize));
}

} // namespace

Status registerSqlFunctions(sqlite3 *connection, bool textIsUtf8)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    void *inPlace = textIsUtf8 ? const_cast<bool *>(&kTextInPlace) : nullptr;
    int rc = sqlite3_create_function_v2(connection, "like", 2, flags, inPlace, likeFunction, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(connection, "like", 3, flags, nullptr, likeWithEscape, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(connection, kCaselessCollation, SQLITE_UTF8, nullptr, caselessCompare,
                                         nullptr);
    if (rc != SQLITE_OK)
        return Status::failure(QStringLiteral("Could not prepare the database connection: %1")
                                   .arg(QString::fromUtf8(sqlite3_errmsg(connection))));
    return Status::success();
}

} // namespace db
