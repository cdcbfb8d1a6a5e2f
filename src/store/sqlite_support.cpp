// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqlite_support.h"

#include "store/database.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>

namespace db::detail {

// --- Connection -------------------------------------------------------------

void Connection::attach(RecordSetData *set)
{
    // The list holds plain pointers and owns nothing: a set has to be detached before it is
    // destroyed, or close() would call releaseRecordSetStatements() on a dead object.
    sets_.push_back(set);
}

void Connection::detach(RecordSetData *set)
{
    // Detaching a set that is not in the list changes nothing, which is the case once close() has
    // emptied it.
    sets_.erase(std::remove(sets_.begin(), sets_.end(), set), sets_.end());
}

// Defined in record_set.cpp: lets a set finalize its statements before the
// handle goes.
void releaseRecordSetStatements(RecordSetData *set);

void Connection::close()
{
    // A second call ends here, so the destructor may follow an explicit close().
    if (!handle)
        return;
    // The loop walks a local list, so a set that detaches itself while it is being released alters
    // sets_ and not the vector under the iterator.
    const std::vector<RecordSetData *> sets = std::move(sets_);
    // A moved-from vector has an unspecified content, hence the explicit clear.
    sets_.clear();
    for (RecordSetData *set : sets)
        releaseRecordSetStatements(set);
    // Every statement of ours is finalized by its owner. The search index's
    // module holds statements of its own on the connection, which only it
    // may finalize (it does so as the connection closes), so none is
    // finalized here; close_v2 lets the file go once the last one is.
    sqlite3_close_v2(handle);
    // Cleared last, so the handle is still valid while the sets finalize their statements. From
    // here on prepare() refuses work and sqliteFailure() no longer asks the handle for a message.
    handle = nullptr;
}

Connection::~Connection()
{
    close();
}

// --- Statement --------------------------------------------------------------

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Assigning a statement to itself would otherwise finalize it and then lose the pointer.
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        // Ownership moves: with its pointer cleared, the destructor of other does not finalize the
        // same statement a second time.
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::reset()
{
    if (stmt_) {
        sqlite3_reset(stmt_);
        // sqlite3_reset() keeps the bound values, so without this a later run could see those of
        // the run before. Cleared parameters read as Null until they are bound again.
        sqlite3_clear_bindings(stmt_);
    }
}

// --- Errors -----------------------------------------------------------------

Status sqliteFailure(const Connection &connection, int rc, const QString &doing)
{
    const QString file = QDir::toNativeSeparators(connection.path);
    // sqlite3_errmsg() describes the latest call on the handle, so this has to run before anything
    // else uses the connection. Without a handle only the general text for rc is available.
    const QString detail = connection.handle ? QString::fromUtf8(sqlite3_errmsg(connection.handle))
                                             : QString::fromUtf8(sqlite3_errstr(rc));
    QString reason;
    // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xFF is 5, SQLITE_BUSY. Each case therefore covers its extended forms too.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        reason = QStringLiteral("the database '%1' is in use by another program and did not become free "
                                "within %2 seconds")
                     .arg(file)
                     .arg(Database::kBusyTimeoutMs / 1000);
        break;
    case SQLITE_READONLY:
        reason = QStringLiteral("the database '%1' is read-only, nothing was written").arg(file);
        break;
    case SQLITE_NOTADB:
        reason = QStringLiteral("the file '%1' is not a database").arg(file);
        break;
    case SQLITE_CORRUPT:
        reason = QStringLiteral("the database '%1' is damaged").arg(file);
        break;
    case SQLITE_CANTOPEN:
        reason = QStringLiteral("the database '%1' could not be opened").arg(file);
        break;
    case SQLITE_FULL:
        reason = QStringLiteral("the disk holding '%1' is full").arg(file);
        break;
    case SQLITE_IOERR:
        reason = QStringLiteral("reading or writing '%1' failed").arg(file);
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        reason = QStringLiteral("access to '%1' was denied").arg(file);
        break;
    case SQLITE_CONSTRAINT:
        reason = QStringLiteral("the database refused the row");
        break;
    case SQLITE_TOOBIG:
        reason = QStringLiteral("a value is too large for the database");
        break;
    case SQLITE_NOMEM:
        reason = QStringLiteral("out of memory");
        break;
    default:
        break;
    }
    // A code without a case above leaves reason empty, and the message then carries SQLite's own
    // text alone.
    if (reason.isEmpty())
        return Status::failure(QStringLiteral("%1: %2.").arg(doing, detail));
    // All three texts go in with one arg() call, which replaces the markers in a single pass: a
    // "%1" inside a file name or SQLite's message stays as it is.
    return Status::failure(QStringLiteral("%1: %2 (%3).").arg(doing, reason, detail));
}

// --- Statements and values --------------------------------------------------

Result<Statement> prepare(const Connection &connection, const QString &sql)
{
    if (!connection.handle)
        return Status::failure(QStringLiteral("The database is closed."));
    // Kept in a variable because tail points into these bytes after the call and is read again
    // below.
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        // The message is built before any further SQLite call on the connection can replace the
        // error text.
        Status failure = sqliteFailure(connection, rc, QStringLiteral("The statement was refused"));
        if (stmt)
            sqlite3_finalize(stmt);
        return failure;
    }
    // From here the wrapper owns the statement, so each early return below finalizes it.
    Statement owned(stmt);
    // SQLite reports success with a null statement when the text holds only blanks or comments.
    if (!stmt)
        return Status::failure(QStringLiteral("The statement is empty."));
    // One statement per call: text after it would be silently ignored.
    for (const char *p = tail; p && *p; ++p) {
        // "select 1; " passes, since only a blank is left after the first statement; "select 1;
        // select 2" is refused at the second "s". A comment after the semicolon is refused as
        // well, at its first character.
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return Status::failure(QStringLiteral("Only one statement can be run at a time."));
    }
    return Result<Statement>(std::move(owned));
}

// Binds one value at a 1-based index, choosing the storage class from the variant's type. The type
// matters to later comparisons: SQLite does not treat the blob and the text of the same bytes as
// equal.
Status bindValue(const Connection &connection, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, as the local array is
            // gone before the statement runs. An empty array still has a non-null constData(), so
            // it is bound as an empty blob and not as Null.
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // SQLite has one integer class of 64 bits, so the listed types share this path; true
            // becomes 1 and false 0.
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        default: {
            // Types not listed above are bound as the text toString() gives for them. The UTF-8
            // bytes are local here too, so SQLite has to copy them.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        return sqliteFailure(connection, rc, QStringLiteral("A value could not be passed to the database"));
    return Status::success();
}

Status bindAll(const Connection &connection, sqlite3_stmt *stmt, const QVariantList &values)
{
    // This is the highest parameter index, not the number of markers: "a = ?1 or b = ?1" expects
    // one value, while a lone "?3" expects three.
    const int expected = sqlite3_bind_parameter_count(stmt);
    // Checked up front because SQLite itself would run the statement with the unbound parameters
    // as Null.
    if (expected != values.size())
        return Status::failure(QStringLiteral("The statement expects %1 parameter(s) but was given %2.")
                                   .arg(expected)
                                   .arg(values.size()));
    for (int i = 0; i < expected; ++i) {
        // Parameters count from 1 and the list from 0. On a failure the values before this one
        // stay bound until the statement is reset() or bound anew.
        if (Status s = bindValue(connection, stmt, i + 1, values.at(i)); !s)
            return s;
    }
    return Status::success();
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    // The type is asked for first: after a converting call such as sqlite3_column_text() its
    // answer is no longer defined. The variants made below hold their own copies, so they outlive
    // the row, whereas SQLite's pointers last only until the next step.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(stmt, column);
        // Asked for after the pointer, so that the size belongs to the form just fetched. An empty
        // blob comes as a null pointer with size 0, which makes an empty array.
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(data), size));
    }
    default: {
        // SQLite converts here when the file keeps its text as UTF-16, so the bytes are UTF-8
        // either way.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(QString::fromUtf8(text, size));
    }
    }
}

// Any failure answers false, which makes registerSqlFunctions() choose the path where SQLite hands
// over converted text. A wrong true would have like() read UTF-16 bytes as UTF-8.
bool textIsUtf8(sqlite3 *handle)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA encoding", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    // Finalizes the statement on each return below; name points into its row, so it is compared
    // while this object still lives.
    const Statement finalizer(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return false;
    const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    return name && std::string_view(name) == "UTF-8";
}

// sqlite3_*_blob on a text value hands over its bytes unconverted and
// unterminated; the size is asked for after the pointer, as SQLite wants.
std::string_view columnUtf8InPlace(sqlite3_stmt *stmt, int column)
{
    // The view is valid only until the statement is stepped, reset or finalized, and its bytes are
    // UTF-8 only if textIsUtf8() holds for the file.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
    return data ? std::string_view(data, std::size_t(sqlite3_column_bytes(stmt, column))) : std::string_view();
}

std::string_view valueUtf8InPlace(sqlite3_value *value)
{
    // A null pointer becomes a view whose data() is null as well, which is why matchValue() puts
    // "" in its place. The bytes belong to SQLite and must not be kept beyond the function call.
    const auto *data = static_cast<const char *>(sqlite3_value_blob(value));
    return data ? std::string_view(data, std::size_t(sqlite3_value_bytes(value))) : std::string_view();
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// --- Splitting a SELECT -----------------------------------------------------

namespace {

// Word takes in keywords, bare names and numbers alike; isKeyword() tells the keywords apart by
// their text.
enum class TokenKind { Word, QuotedName, String, Parameter, Symbol, End };

// The token covers the characters from begin up to but not including end, as positions in the
// statement, so that callers can cut the original text. symbol is set only for the kind Symbol.
struct Token {
    TokenKind kind = TokenKind::End;
    qsizetype begin = 0;
    qsizetype end = 0;
    QChar symbol;
};

// Just enough of SQLite's lexer to find clause keywords at the top level of
// a statement: strings, quoted names of all four kinds and comments are
// skipped as units.
class Lexer {
public:
    explicit Lexer(const QString &sql) : sql_(sql) {}

    Token next()
    {
        skipBlanks();
        Token t;
        t.begin = pos_;
        if (pos_ >= sql_.size()) {
            // At the end of the text begin and end are both its length, and further calls return
            // the same End token.
            t.end = pos_;
            return t;
        }
        const QChar c = sql_.at(pos_);
        if (c == u'\'') {
            t.kind = TokenKind::String;
            skipQuoted(u'\'', u'\'');
        } else if (c == u'"' || c == u'`') {
            t.kind = TokenKind::QuotedName;
            skipQuoted(c, c);
        } else if (c == u'[') {
            t.kind = TokenKind::QuotedName;
            // Both delimiters are passed because skipQuoted() recognises the bracket form by its
            // opening character.
            skipQuoted(u'[', u']');
        } else if (c.isLetter() || c == u'_' || c.unicode() >= 0x80) {
            t.kind = TokenKind::Word;
            while (pos_ < sql_.size() && isWordChar(sql_.at(pos_)))
                ++pos_;
        } else if (c == u'?' || c == u':' || c == u'@' || c == u'$') {
            t.kind = TokenKind::Parameter;
            // The marker is stepped over first, so a bare "?" is a token of its own, while "?12"
            // and ":name" are taken whole.
            ++pos_;
            while (pos_ < sql_.size() && isWordChar(sql_.at(pos_)))
                ++pos_;
        } else if (c.isDigit()) {
            t.kind = TokenKind::Word;
            // The point is included so that 1.5 is one token and does not look like a
            // schema-qualified name.
            while (pos_ < sql_.size() && (isWordChar(sql_.at(pos_)) || sql_.at(pos_) == u'.'))
                ++pos_;
        } else {
            t.kind = TokenKind::Symbol;
            t.symbol = c;
            ++pos_;
        }
        t.end = pos_;
        return t;
    }

    bool isKeyword(const Token &t, QLatin1String word) const
    {
        // Only bare words qualify: a column written "from" or [from] is a QuotedName and does not
        // end the select list.
        return t.kind == TokenKind::Word
            && QStringView(sql_).mid(t.begin, t.end - t.begin).compare(word, Qt::CaseInsensitive) == 0;
    }

private:
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

    void skipBlanks()
    {
        while (pos_ < sql_.size()) {
            const QChar c = sql_.at(pos_);
            if (c.isSpace()) {
                ++pos_;
            } else if (c == u'-' && pos_ + 1 < sql_.size() && sql_.at(pos_ + 1) == u'-') {
                while (pos_ < sql_.size() && sql_.at(pos_) != u'\n')
                    ++pos_;
            } else if (c == u'/' && pos_ + 1 < sql_.size() && sql_.at(pos_ + 1) == u'*') {
                const qsizetype close = sql_.indexOf(QLatin1String("*/"), pos_ + 2);
                pos_ = close < 0 ? sql_.size() : close + 2;
            } else {
                break;
            }
        }
    }

    void skipQuoted(QChar open, QChar close)
    {
        ++pos_;
        while (pos_ < sql_.size()) {
            if (sql_.at(pos_) == close) {
                // A doubled quote is part of the text; ']' cannot be doubled.
                if (open != u'[' && pos_ + 1 < sql_.size() && sql_.at(pos_ + 1) == close) {
                    // In 'it''s' the quote after "it" is followed by another, so both are skipped
                    // and the string ends at the last quote. Text without a closing quote runs to
                    // the end.
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return;
            }
            ++pos_;
        }
    }

    // A reference, not a copy: the statement must outlive the lexer.
    const QString &sql_;
    qsizetype pos_ = 0;
};

bool endsTableClause(const Lexer &lexer, const Token &t)
{
    static const char *const keywords[] = {"WHERE", "ORDER", "GROUP", "LIMIT", "HAVING", "WINDOW", "UNION",
                                           "EXCEPT", "INTERSECT"};
    // The end of the text and a semicolon count as well, since a SELECT may stop right after its
    // table.
    if (t.kind == TokenKind::End || (t.kind == TokenKind::Symbol && t.symbol == u';'))
        return true;
    for (const char *k : keywords) {
        if (lexer.isKeyword(t, QLatin1String(k)))
            return true;
    }
    return false;
}

bool joinsTables(const Lexer &lexer, const Token &t)
{
    // These words may follow a table name without being its alias. splitSelect() leaves such a
    // word unread as an alias, and its next check then refuses the statement: in "from a left join
    // b" it stops at "left".
    static const char *const keywords[] = {"JOIN", "NATURAL", "LEFT", "RIGHT", "INNER", "CROSS", "FULL",
                                           "OUTER", "ON", "USING", "INDEXED", "NOT"};
    if (t.kind == TokenKind::Symbol && (t.symbol == u',' || t.symbol == u'('))
        return true;
    for (const char *k : keywords) {
        if (lexer.isKeyword(t, QLatin1String(k)))
            return true;
    }
    return false;
}

} // namespace

// Cuts the statement at its top-level keywords and leaves the pieces as written. "select a,
// (select max(b) from u) from [t] x where a > 1;" gives the list "a, (select max(b) from u)", the
// from clause "[t] x" and the rest "where a > 1".
Result<SelectParts> splitSelect(const QString &sql)
{
    const Status notOneTable = Status::failure(
        QStringLiteral("Only a SELECT from one table can be opened as a record set."));
    Lexer lexer(sql);
    Token t = lexer.next();
    if (!lexer.isKeyword(t, QLatin1String("SELECT")))
        return Status::failure(QStringLiteral("A record set needs a SELECT statement."));
    const qsizetype listBegin = t.end;

    SelectParts parts;
    // Counts open parentheses, so that the FROM of a subquery, or the DISTINCT in count(distinct
    // a), is passed over.
    int depth = 0;
    for (t = lexer.next();; t = lexer.next()) {
        // Also reached when a parenthesis is left open, as a later FROM is then not at depth 0.
        if (t.kind == TokenKind::End)
            return Status::failure(QStringLiteral("The statement has no FROM clause."));
        if (t.kind == TokenKind::Symbol && t.symbol == u'(')
            ++depth;
        else if (t.kind == TokenKind::Symbol && t.symbol == u')')
            --depth;
        else if (t.kind == TokenKind::Parameter)
            parts.listHasParameters = true;
        else if (depth == 0 && lexer.isKeyword(t, QLatin1String("FROM")))
            break;
        else if (depth == 0 && (lexer.isKeyword(t, QLatin1String("DISTINCT"))))
            return notOneTable;
    }
    parts.selectList = sql.mid(listBegin, t.begin - listBegin).trimmed();

    // The table name, perhaps schema-qualified, then an optional alias.
    Token name = lexer.next();
    // A parenthesis here means a subquery in place of a table, which is refused.
    if (name.kind != TokenKind::Word && name.kind != TokenKind::QuotedName)
        return notOneTable;
    const qsizetype fromBegin = name.begin;
    qsizetype fromEnd = name.end;
    Token after = lexer.next();
    if (after.kind == TokenKind::Symbol && after.symbol == u'.') {
        name = lexer.next();
        if (name.kind != TokenKind::Word && name.kind != TokenKind::QuotedName)
            return notOneTable;
        // Only the end moves: fromBegin stays at the schema name, so "main.t" is kept whole.
        fromEnd = name.end;
        after = lexer.next();
    }
    if (lexer.isKeyword(after, QLatin1String("AS"))) {
        after = lexer.next();
        // After AS the next word is an alias without a keyword test, unlike the form without AS
        // below.
        if (after.kind != TokenKind::Word && after.kind != TokenKind::QuotedName)
            return notOneTable;
        fromEnd = after.end;
        after = lexer.next();
    } else if ((after.kind == TokenKind::Word || after.kind == TokenKind::QuotedName)
               && !endsTableClause(lexer, after) && !joinsTables(lexer, after)) {
        fromEnd = after.end;
        after = lexer.next();
    }
    // What follows the table must start a later clause or end the statement; a comma, a join or a
    // second stray word fails here.
    if (!endsTableClause(lexer, after))
        return notOneTable;
    parts.fromClause = sql.mid(fromBegin, fromEnd - fromBegin);
    // The rest still begins with its keyword, such as "where", and is empty when the table ends
    // the statement: a lone ";" is removed by the loop.
    parts.rest = sql.mid(after.begin).trimmed();
    while (parts.rest.endsWith(QLatin1Char(';')))
        parts.rest.chop(1);
    if (lexer.isKeyword(after, QLatin1String("GROUP")) || lexer.isKeyword(after, QLatin1String("UNION"))
        || lexer.isKeyword(after, QLatin1String("EXCEPT")) || lexer.isKeyword(after, QLatin1String("INTERSECT")))
        return notOneTable;
    return parts;
}

} // namespace db::detail
