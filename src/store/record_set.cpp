// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/record_set.h"

#include "store/like_pattern.h"
#include "store/sql_functions.h"
#include "store/sqlite_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace db {
namespace detail {

namespace {

const QString kNoCurrentRecord = QStringLiteral("No current record.");

struct ColumnInfo {
    QString name;     // as the statement names it
    QString baseName; // the table's column, empty for a computed column
    FieldType type = FieldType::Text;
    int maxChars = 0; // 0: no declared limit
};

FieldType typeFromDeclaration(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.isEmpty())
        return FieldType::Text;
    if (t.contains(u"LONGTEXT") || t.contains(u"MEMO") || t.contains(u"CLOB") || t.contains(u"LONGCHAR")
        || t.contains(u"NTEXT"))
        return FieldType::Memo;
    if (t.contains(u"CHAR") || t.contains(u"TEXT"))
        return FieldType::Text;
    if (t.contains(u"BLOB") || t.contains(u"BINARY") || t.contains(u"IMAGE") || t.contains(u"OLE"))
        return FieldType::Binary;
    if (t.contains(u"BOOL") || t == u"BIT")
        return FieldType::Boolean;
    if (t.contains(u"INT"))
        return FieldType::Long;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUMERIC")
        || t.contains(u"DECIMAL"))
        return FieldType::Double;
    if (t.contains(u"DATE") || t.contains(u"TIME"))
        return FieldType::Date;
    return FieldType::Text;
}

int sizeFromDeclaration(const QString &declared)
{
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QRegularExpressionMatch m = size.match(declared);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok ? n : 0;
}

qsizetype codePointCount(const QString &text)
{
    qsizetype n = text.size();
    for (QChar c : text) {
        if (c.isLowSurrogate())
            --n;
    }
    return n;
}

QByteArray encodeBookmark(qint64 key)
{
    QByteArray b(int(sizeof(qint64)) + 2, Qt::Uninitialized);
    b[0] = 'P';
    b[1] = 'L';
    qToBigEndian(key, b.data() + 2);
    return b;
}

bool decodeBookmark(const QByteArray &b, qint64 *key)
{
    if (b.size() != int(sizeof(qint64)) + 2 || b[0] != 'P' || b[1] != 'L')
        return false;
    *key = qFromBigEndian<qint64>(b.constData() + 2);
    return true;
}

// Rows read as (row id, sort column) in SQLite's NOCASE order, ties by row
// id, put into the program's caseless order (compareCaselessUtf8), ties by
// row id as well. SQLite puts Nulls first, then numbers by value, then
// texts, then blobs byte by byte, as that order does; and the two orders
// agree on every text that NOCASE reads as we do (nocaseOrderedLength). So
// all but the other texts (letters beyond ASCII that fold, malformed bytes,
// NUL) arrive in their final order and are kept as they come, a row id each
// and a text's bytes; only the others get a key and are sorted, and the two
// lists merged. A store without such titles is not sorted at all, and its
// row ids are the set's keys as they were read.
class CaselessOrder {
public:
    // textInPlace: the file keeps text as UTF-8, so a title is looked at where
    // it lies in the index's page rather than in the terminated copy
    // sqlite3_column_text makes of every one.
    explicit CaselessOrder(bool textInPlace) : textInPlace_(textInPlace) {}

    void add(sqlite3_stmt *stmt)
    {
        const qint64 rowid = sqlite3_column_int64(stmt, 0);
        sqlite3_value *value = sqlite3_column_value(stmt, 1);
        const int type = sqlite3_value_type(value);
        if (type != SQLITE_TEXT) {
            // Nulls and numbers come before the first text, blobs after the last.
            if (type != SQLITE_BLOB)
                ++beforeTexts_;
            rowids_.push_back(rowid);
            return;
        }
        std::string_view text;
        if (textInPlace_)
            text = valueUtf8InPlace(value);
        else
            text = std::string_view(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                    std::size_t(sqlite3_value_bytes(value)));
        const std::size_t size = text.size();
        const char *bytes = text.data() ? text.data() : "";
        const std::size_t asNocase = nocaseOrderedLength(bytes, size);
        if (asNocase == size) {
            // Kept as it is: the merge compares it with the others' keys.
            kept_.push_back(keep(bytes, size));
            rowids_.push_back(rowid);
            return;
        }
        Other other;
        other.rowid = rowid;
        other.offset = keys_.size();
        appendCaselessKey(bytes, size, keys_, asNocase);
        other.length = keys_.size() - other.offset;
        others_.push_back(other);
    }

    // Room for so many rows.
    void reserve(std::size_t rows)
    {
        rowids_.reserve(rows);
        kept_.reserve(rows);
    }

    std::vector<qint64> keys()
    {
        if (others_.empty())
            return std::move(rowids_);
        // NOCASE mostly orders even these rightly among themselves (titles
        // that start with a capital Greek letter, in the order of the capitals):
        // checked in one pass, sorted only when it did not.
        const auto before = [this](const Other &a, const Other &b) { return less(a, b); };
        if (!std::is_sorted(others_.begin(), others_.end(), before))
            std::sort(others_.begin(), others_.end(), before);
        std::vector<qint64> out;
        out.reserve(rowids_.size() + others_.size());
        out.insert(out.end(), rowids_.begin(), rowids_.begin() + qsizetype(beforeTexts_));
        auto other = others_.begin();
        for (std::size_t t = 0; t < kept_.size(); ++t) {
            const qint64 rowid = rowids_[beforeTexts_ + t];
            while (other != others_.end() && !textFirst(kept_[t], rowid, *other))
                out.push_back((other++)->rowid);
            out.push_back(rowid);
        }
        for (; other != others_.end(); ++other)
            out.push_back(other->rowid);
        out.insert(out.end(), rowids_.begin() + qsizetype(beforeTexts_ + kept_.size()), rowids_.end());
        return out;
    }

private:
    struct Other {
        qint64 rowid = 0;
        std::size_t offset = 0; // the key in keys_
        std::size_t length = 0;
    };

    bool less(const Other &a, const Other &b) const
    {
        int c = std::memcmp(keys_.data() + a.offset, keys_.data() + b.offset, std::min(a.length, b.length));
        if (c == 0 && a.length != b.length)
            c = a.length < b.length ? -1 : 1;
        return c != 0 ? c < 0 : a.rowid < b.rowid;
    }

    // A text kept as it came against one of the others.
    bool textFirst(std::string_view text, qint64 rowid, const Other &b) const
    {
        const int c = compareNocaseTextWithKey(text.data(), text.size(), keys_.data() + b.offset, b.length);
        return c != 0 ? c < 0 : rowid < b.rowid;
    }

    // A copy of a kept text's bytes, in blocks that are filled and never
    // moved: 100,000 titles are copied once, not again at every doubling of
    // one buffer (which cost more than reading them).
    std::string_view keep(const char *bytes, std::size_t size)
    {
        if (room_ < size) {
            const std::size_t block = std::max(size, kBlockBytes);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
            free_ = blocks_.back().get();
            room_ = block;
        }
        if (size > 0)
            std::memcpy(free_, bytes, size);
        const std::string_view copy(free_, size);
        free_ += size;
        room_ -= size;
        return copy;
    }
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    bool textInPlace_;
    // The rows in order: their row ids, Nulls and numbers first, then the
    // texts, whose bytes are kept_, then the blobs.
    std::vector<qint64> rowids_;
    std::size_t beforeTexts_ = 0;
    std::vector<std::string_view> kept_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char *free_ = nullptr;
    std::size_t room_ = 0;
    std::string keys_; // the others' keys
    std::vector<Other> others_;
};

// "ORDER BY <column> COLLATE PATHLARK_NOCASE [ASC]" as all that follows FROM:
// the column as written, or nothing.
QString caselessOrderColumn(const QString &rest)
{
    static const QRegularExpression order(
        QStringLiteral("^\\s*ORDER\\s+BY\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)\\s+COLLATE\\s+%1"
                       "(\\s+ASC)?\\s*;?\\s*$")
            .arg(QLatin1String(kCaselessCollation)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = order.match(rest);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

class RecordSetData {
public:
    ~RecordSetData()
    {
        if (connection)
            connection->detach(this);
    }

    std::shared_ptr<Connection> connection;
    QVariantList parameters;
    QString baseTable; // empty when the set cannot be updated
    std::vector<ColumnInfo> columns;
    Statement keyStatement;
    int keyColumn = 0;
    Statement rowStatement;

    // The statement orders by one column in the program's caseless order:
    // the key statement reads it in SQLite's NOCASE order, which the stores
    // keep an index for, and loadKeys puts right what that order has wrong.
    bool caselessOrder = false;
    Statement countStatement; // the caseless set's rows, counted (rowCount)

    std::vector<qint64> keys;
    qsizetype position = 0; // -1: before the first row; keys.size(): after the last
    bool onDeletedRow = false;

    // The current row's values, read when first asked for.
    mutable bool loaded = false;
    mutable qint64 loadedKey = 0;
    mutable QVariantList current;

    EditMode mode = EditMode::None;
    QVariantList buffer;
    std::vector<bool> changed;
    qint64 editKey = 0;

    bool usable() const { return connection && connection->isOpen() && keyStatement && rowStatement; }
    Status closedFailure() const
    {
        return Status::failure(QStringLiteral("The record set is closed."));
    }
    Status notUpdatable(const QString &doing) const
    {
        if (connection && connection->readOnly)
            return Status::failure(QStringLiteral("%1: the database '%2' is read-only.")
                                       .arg(doing, QDir::toNativeSeparators(connection->path)));
        if (baseTable.isEmpty())
            return Status::failure(QStringLiteral("%1: this record set cannot be updated.").arg(doing));
        return Status::success();
    }

    bool hasCurrent() const
    {
        return !onDeletedRow && position >= 0 && position < qsizetype(keys.size());
    }

    void dropPending()
    {
        mode = EditMode::None;
        buffer.clear();
        changed.clear();
    }

    Status loadKeys()
    {
        keyStatement.reset();
        if (Status s = bindAll(*connection, keyStatement.get(), parameters); !s)
            return s;
        std::vector<qint64> fresh;
        CaselessOrder caseless(connection->utf8Text);
        if (caselessOrder)
            caseless.reserve(rowCount());
        for (;;) {
            const int rc = sqlite3_step(keyStatement.get());
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                Status failure = sqliteFailure(*connection, rc, QStringLiteral("Reading the records failed"));
                keyStatement.reset();
                return failure;
            }
            if (caselessOrder)
                caseless.add(keyStatement.get());
            else
                fresh.push_back(sqlite3_column_int64(keyStatement.get(), keyColumn));
        }
        keyStatement.reset();
        if (caselessOrder)
            fresh = caseless.keys();
        keys = std::move(fresh);
        position = 0;
        onDeletedRow = false;
        loaded = false;
        dropPending();
        return Status::success();
    }

    // The rows the caseless key statement will read, which SQLite counts
    // from its index pages without reading a row (0.5 ms at 100,000): room
    // made once for them costs less than growing it as they come. 0 when
    // the count fails; the room then grows.
    std::size_t rowCount()
    {
        if (!countStatement)
            return 0;
        countStatement.reset();
        const std::size_t rows = sqlite3_step(countStatement.get()) == SQLITE_ROW
                                     ? std::size_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(countStatement.get(), 0)))
                                     : 0;
        countStatement.reset();
        return rows;
    }

    Status loadCurrent() const
    {
        if (!hasCurrent())
            return Status::failure(kNoCurrentRecord);
        const qint64 key = keys[std::size_t(position)];
        if (loaded && loadedKey == key)
            return Status::success();
        sqlite3_stmt *stmt = rowStatement.get();
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, key);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(stmt);
            return Status::failure(QStringLiteral("The record was deleted."));
        }
        if (rc != SQLITE_ROW) {
            Status failure = sqliteFailure(*connection, rc, QStringLiteral("Reading the record failed"));
            sqlite3_reset(stmt);
            return failure;
        }
        current.clear();
        for (int i = 0; i < int(columns.size()); ++i)
            current.append(columnValue(stmt, i));
        sqlite3_reset(stmt);
        loaded = true;
        loadedKey = key;
        return Status::success();
    }

    Status runWrite(const QString &sql, const QVariantList &values, const QString &doing)
    {
        Result<Statement> stmt = prepare(*connection, sql);
        if (!stmt)
            return Status::failure(QStringLiteral("%1: %2").arg(doing, stmt.message()));
        if (Status s = bindAll(*connection, stmt->get(), values); !s)
            return s;
        const int rc = sqlite3_step(stmt->get());
        if (rc != SQLITE_DONE)
            return sqliteFailure(*connection, rc, doing);
        return Status::success();
    }
};

void releaseRecordSetStatements(RecordSetData *set)
{
    set->keyStatement = Statement();
    set->countStatement = Statement();
    set->rowStatement = Statement();
}

Result<RecordSet> openRecordSet(const std::shared_ptr<Connection> &connection, const QString &sql,
                                const QVariantList &parameters)
{
    const QString doing = QStringLiteral("Opening the record set failed");
    // The statement as written first: its errors ("no such table: tURL") are
    // the ones worth showing.
    Result<Statement> original = prepare(*connection, sql);
    if (!original)
        return Status::failure(QStringLiteral("%1: %2").arg(doing, original.message()));
    sqlite3_stmt *stmt = original->get();
    if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0)
        return Status::failure(QStringLiteral("%1: a record set needs a SELECT statement.").arg(doing));
    if (Status s = bindAll(*connection, stmt, parameters); !s)
        return Status::failure(QStringLiteral("%1: %2").arg(doing, s.message()));

    Result<SelectParts> parts = splitSelect(sql);
    if (!parts)
        return Status::failure(QStringLiteral("%1: %2").arg(doing, parts.message()));
    if (parts->listHasParameters)
        return Status::failure(
            QStringLiteral("%1: parameters are accepted in the WHERE clause only.").arg(doing));

    auto data = std::make_unique<RecordSetData>();
    data->connection = connection;
    data->parameters = parameters;

    // Columns, and the one table they come from.
    QString table;
    bool oneTable = true;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        ColumnInfo column;
        column.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt, i));
        column.type = typeFromDeclaration(declared);
        if (column.type == FieldType::Text || column.type == FieldType::Memo)
            column.maxChars = sizeFromDeclaration(declared);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        const char *originTable = sqlite3_column_table_name(stmt, i);
        const char *originDb = sqlite3_column_database_name(stmt, i);
        if (origin && originTable && originDb && qstrcmp(originDb, "main") == 0) {
            const QString t = QString::fromUtf8(originTable);
            if (table.isEmpty())
                table = t;
            else if (t != table)
                oneTable = false;
            column.baseName = QString::fromUtf8(origin);
        }
        data->columns.push_back(column);
    }
    if (oneTable)
        data->baseTable = table;

    // Keys: the statement's own FROM and WHERE and ORDER BY, selecting only the
    // row id, so that no row's text is read to find the rows. An ORDER BY that
    // names a select-list alias needs the list, so that form is tried next.
    const QString from = QStringLiteral(" FROM %1 %2").arg(parts->fromClause, parts->rest);
    Result<Statement> keys = Status::failure(QString());
    const QString caselessColumn = caselessOrderColumn(parts->rest);
    if (!caselessColumn.isEmpty()) {
        keys = prepare(*connection, QStringLiteral("SELECT _rowid_, %2 FROM %1 ORDER BY %2 COLLATE NOCASE, _rowid_")
                                        .arg(parts->fromClause, caselessColumn));
        data->caselessOrder = keys.ok();
        if (data->caselessOrder) {
            if (Result<Statement> count = prepare(*connection, QStringLiteral("SELECT count(*) FROM %1").arg(parts->fromClause)))
                data->countStatement = std::move(*count);
        }
    }
    if (!keys)
        keys = prepare(*connection, QStringLiteral("SELECT _rowid_") + from);
    data->keyColumn = 0;
    if (!keys) {
        keys = prepare(*connection, QStringLiteral("SELECT %1, _rowid_").arg(parts->selectList) + from);
        data->keyColumn = int(data->columns.size());
    }
    if (!keys)
        return Status::failure(QStringLiteral("%1: the rows of this statement cannot be told apart (%2)")
                                   .arg(doing, keys.message()));
    Result<Statement> row = prepare(
        *connection, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(parts->selectList, parts->fromClause));
    if (!row)
        return Status::failure(QStringLiteral("%1: %2").arg(doing, row.message()));
    if (sqlite3_column_count(row->get()) != int(data->columns.size()))
        return Status::failure(QStringLiteral("%1: the statement's columns could not be read.").arg(doing));
    data->keyStatement = std::move(*keys);
    data->rowStatement = std::move(*row);

    if (Status s = data->loadKeys(); !s)
        return s;
    connection->attach(data.get());
    return RecordSet(std::move(data));
}

} // namespace detail

using detail::RecordSetData;

RecordSet::RecordSet() = default;
RecordSet::~RecordSet() = default;
RecordSet::RecordSet(RecordSet &&) noexcept = default;
RecordSet &RecordSet::operator=(RecordSet &&) noexcept = default;
RecordSet::RecordSet(std::unique_ptr<detail::RecordSetData> data) : d(std::move(data)) {}

bool RecordSet::isOpen() const
{
    return d && d->usable();
}

void RecordSet::close()
{
    d.reset();
}

bool RecordSet::bof() const
{
    if (!isOpen())
        return true;
    return d->keys.empty() || (!d->onDeletedRow && d->position < 0);
}

bool RecordSet::eof() const
{
    if (!isOpen())
        return true;
    return d->keys.empty() || (!d->onDeletedRow && d->position >= qsizetype(d->keys.size()));
}

int RecordSet::recordCount() const
{
    return isOpen() ? int(d->keys.size()) : 0;
}

bool RecordSet::hasCurrentRow() const
{
    return isOpen() && d->hasCurrent();
}

Status RecordSet::moveFirst()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    d->dropPending();
    if (d->keys.empty())
        return Status::failure(detail::kNoCurrentRecord);
    d->position = 0;
    d->onDeletedRow = false;
    return Status::success();
}

Status RecordSet::moveLast()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    d->dropPending();
    if (d->keys.empty())
        return Status::failure(detail::kNoCurrentRecord);
    d->position = qsizetype(d->keys.size()) - 1;
    d->onDeletedRow = false;
    return Status::success();
}

Status RecordSet::moveNext()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    d->dropPending();
    const qsizetype size = qsizetype(d->keys.size());
    if (d->onDeletedRow) {
        // The row that followed the deleted one now sits at its place.
        d->onDeletedRow = false;
        d->position = std::min(d->position, size);
        return Status::success();
    }
    if (eof())
        return Status::failure(detail::kNoCurrentRecord);
    ++d->position;
    return Status::success();
}

Status RecordSet::movePrevious()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    d->dropPending();
    if (d->onDeletedRow) {
        d->onDeletedRow = false;
        d->position = std::max<qsizetype>(d->position - 1, -1);
        return Status::success();
    }
    if (bof())
        return Status::failure(detail::kNoCurrentRecord);
    --d->position;
    return Status::success();
}

Result<QByteArray> RecordSet::bookmark() const
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (!d->hasCurrent())
        return Status::failure(detail::kNoCurrentRecord);
    return detail::encodeBookmark(d->keys[std::size_t(d->position)]);
}

Status RecordSet::setBookmark(const QByteArray &bookmark)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    qint64 key = 0;
    if (!detail::decodeBookmark(bookmark, &key))
        return Status::failure(QStringLiteral("Not a valid bookmark."));
    const auto it = std::find(d->keys.begin(), d->keys.end(), key);
    if (it == d->keys.end())
        return Status::failure(QStringLiteral("Not a valid bookmark: its record is no longer in the set."));
    d->dropPending();
    d->position = qsizetype(it - d->keys.begin());
    d->onDeletedRow = false;
    return Status::success();
}

Status RecordSet::addNew()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (Status s = d->notUpdatable(QStringLiteral("A new record cannot be added")); !s)
        return s;
    d->dropPending();
    d->mode = EditMode::Adding;
    d->buffer = QVariantList(qsizetype(d->columns.size()));
    d->changed.assign(d->columns.size(), false);
    return Status::success();
}

Status RecordSet::edit()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (Status s = d->notUpdatable(QStringLiteral("The record cannot be edited")); !s)
        return s;
    d->dropPending();
    if (Status s = d->loadCurrent(); !s)
        return s;
    d->mode = EditMode::Editing;
    d->buffer = d->current;
    d->changed.assign(d->columns.size(), false);
    d->editKey = d->loadedKey;
    return Status::success();
}

Status RecordSet::update()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (d->mode == EditMode::None)
        return Status::failure(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (Status s = d->notUpdatable(QStringLiteral("The record cannot be saved")); !s)
        return s;

    // One statement, so the row is written whole or not at all. A column named
    // twice in the select list is written once, with the value set last.
    QStringList names;
    QVariantList values;
    for (std::size_t i = 0; i < d->columns.size(); ++i) {
        if (!d->changed[i])
            continue;
        const QString quoted = detail::quoteIdentifier(d->columns[i].baseName);
        const qsizetype already = names.indexOf(quoted);
        if (already >= 0) {
            values[already] = d->buffer.at(qsizetype(i));
        } else {
            names.append(quoted);
            values.append(d->buffer.at(qsizetype(i)));
        }
    }
    const QString table = detail::quoteIdentifier(d->baseTable);

    if (d->mode == EditMode::Adding) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        if (Status s = d->runWrite(sql, values, QStringLiteral("The new record was not saved")); !s)
            return s;
        const qint64 key = sqlite3_last_insert_rowid(d->connection->handle);
        // Added rows stay at the end until Requery; the row that was current
        // before AddNew stays current, after the end included.
        const bool afterEnd = d->position >= qsizetype(d->keys.size());
        d->keys.push_back(key);
        if (afterEnd)
            d->position = qsizetype(d->keys.size());
        d->dropPending();
        return Status::success();
    }

    if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString &name : std::as_const(names))
            assignments.append(name + QStringLiteral(" = ?"));
        values.append(d->editKey);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                                .arg(table, assignments.join(QLatin1String(", ")));
        if (Status s = d->runWrite(sql, values, QStringLiteral("The record was not saved")); !s)
            return s;
        if (sqlite3_changes(d->connection->handle) == 0)
            return Status::failure(QStringLiteral("The record was not saved: it was deleted meanwhile."));
    }
    d->loaded = false;
    d->dropPending();
    return Status::success();
}

void RecordSet::cancelUpdate()
{
    if (d)
        d->dropPending();
}

Status RecordSet::deleteCurrent()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (Status s = d->notUpdatable(QStringLiteral("The record cannot be deleted")); !s)
        return s;
    if (!d->hasCurrent())
        return Status::failure(detail::kNoCurrentRecord);
    d->dropPending();
    const qint64 key = d->keys[std::size_t(d->position)];
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(detail::quoteIdentifier(d->baseTable));
    if (Status s = d->runWrite(sql, {key}, QStringLiteral("The record was not deleted")); !s)
        return s;
    d->keys.erase(d->keys.begin() + d->position);
    d->onDeletedRow = true;
    d->loaded = false;
    return Status::success();
}

EditMode RecordSet::editMode() const
{
    return d ? d->mode : EditMode::None;
}

Status RecordSet::requery()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    return d->loadKeys();
}

int RecordSet::fieldCount() const
{
    return d ? int(d->columns.size()) : 0;
}

QString RecordSet::fieldName(int index) const
{
    if (!d || index < 0 || index >= fieldCount())
        return QString();
    return d->columns[std::size_t(index)].name;
}

int RecordSet::fieldIndex(const QString &name) const
{
    if (!d)
        return -1;
    for (int i = 0; i < fieldCount(); ++i) {
        if (d->columns[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < fieldCount(); ++i) {
        const QString &base = d->columns[std::size_t(i)].baseName;
        if (!base.isEmpty() && base.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FieldType RecordSet::fieldType(int index) const
{
    if (!d || index < 0 || index >= fieldCount())
        return FieldType::Text;
    return d->columns[std::size_t(index)].type;
}

int RecordSet::fieldSize(int index) const
{
    if (!d || index < 0 || index >= fieldCount())
        return 0;
    return d->columns[std::size_t(index)].maxChars;
}

Result<QVariant> RecordSet::value(int index) const
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (index < 0 || index >= fieldCount())
        return Status::failure(QStringLiteral("Item not found in this collection (field %1).").arg(index));
    if (d->mode != EditMode::None)
        return d->buffer.at(index);
    if (Status s = d->loadCurrent(); !s)
        return s;
    return d->current.at(index);
}

Result<QVariant> RecordSet::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        return Status::failure(QStringLiteral("Item not found in this collection (field '%1').").arg(name));
    return value(index);
}

Status RecordSet::setValue(int index, const QVariant &value)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The record set is closed."));
    if (index < 0 || index >= fieldCount())
        return Status::failure(QStringLiteral("Item not found in this collection (field %1).").arg(index));
    if (d->mode == EditMode::None)
        return Status::failure(QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const detail::ColumnInfo &column = d->columns[std::size_t(index)];
    if (column.baseName.isEmpty())
        return Status::failure(QStringLiteral("The field '%1' cannot be updated.").arg(column.name));
    // Refused here, where the caller can still tell which field is at fault;
    // the table's own CHECK refuses the same at Update.
    if (column.maxChars > 0 && !value.isNull() && value.typeId() != QMetaType::QByteArray) {
        const qsizetype length = detail::codePointCount(value.toString());
        if (length > column.maxChars)
            return Status::failure(QStringLiteral("The field '%1' is too small for the value: the value has %2 "
                                                  "characters, the field holds at most %3.")
                                       .arg(column.name)
                                       .arg(length)
                                       .arg(column.maxChars));
    }
    d->buffer[index] = value;
    d->changed[std::size_t(index)] = true;
    return Status::success();
}

Status RecordSet::setValue(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return Status::failure(QStringLiteral("Item not found in this collection (field '%1').").arg(name));
    return setValue(index, value);
}

} // namespace db
