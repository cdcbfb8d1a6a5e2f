// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scrollable, updatable result of a SELECT on one table, behaving as the
// dynaset the page databases' forms were written for:
// - it opens on its first row; BOF and EOF are both true exactly when it is
//   empty; MoveFirst and MoveLast fail on an empty set, MoveNext at EOF and
//   MovePrevious at BOF fail, moving past either end sets EOF or BOF;
// - AddNew / Edit open a buffer, values are set by column index or by name
//   (letter case ignored), Update writes the buffer in one statement or fails
//   and writes nothing (the buffer stays pending so it can be corrected);
// - a row added stays at the set's end until Requery, whatever its sort key,
//   and after Update the row current before AddNew is current again;
// - a move, Bookmark set or Requery while AddNew/Edit is pending drops it;
// - Delete removes the current row; until the next move there is no current
//   row, and MoveNext then goes to the row that followed it.
//
// The set holds only the rows' keys in order; a row's values are read when a
// value of the current row is first asked for, so a large table costs one
// integer per row, never its texts.
#include "store/db_status.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {

class RecordSet;

namespace detail {
class Connection;
class RecordSetData;
Result<RecordSet> openRecordSet(const std::shared_ptr<Connection> &connection, const QString &sql,
                                const QVariantList &parameters);
} // namespace detail

// Column types, numbered as the original engine numbered them.
enum class FieldType {
    Boolean = 1,
    Long = 4,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    Memo = 12,
};

enum class EditMode { None, Editing, Adding };

class RecordSet {
public:
    RecordSet();
    ~RecordSet();
    RecordSet(RecordSet &&) noexcept;
    RecordSet &operator=(RecordSet &&) noexcept;
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    bool isOpen() const;
    void close();

    bool bof() const;
    bool eof() const;
    int recordCount() const;
    bool hasCurrentRow() const;

    Status moveFirst();
    Status moveLast();
    Status moveNext();
    Status movePrevious();

    // Opaque; setting it makes that row current again.
    Result<QByteArray> bookmark() const;
    Status setBookmark(const QByteArray &bookmark);

    Status addNew();
    Status edit();
    Status update();
    void cancelUpdate();
    Status deleteCurrent();
    EditMode editMode() const;

    // Re-runs the statement with the same parameters, on its first row.
    Status requery();

    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString &name) const; // -1 when there is none
    FieldType fieldType(int index) const;
    // Characters the column holds at most, 0 when it has no declared limit.
    int fieldSize(int index) const;

    // Values of the current row, or of the pending buffer while AddNew/Edit is
    // pending. Null is a null QVariant; text is QString, binary QByteArray.
    Result<QVariant> value(int index) const;
    Result<QVariant> value(const QString &name) const;
    Status setValue(int index, const QVariant &value);
    Status setValue(const QString &name, const QVariant &value);

private:
    friend Result<RecordSet> detail::openRecordSet(const std::shared_ptr<detail::Connection> &, const QString &,
                                                   const QVariantList &);
    explicit RecordSet(std::unique_ptr<detail::RecordSetData> data);
    std::unique_ptr<detail::RecordSetData> d;
};

} // namespace db
