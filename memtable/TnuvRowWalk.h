// Reading every row of a data set in its current order. A memory table that
// nothing watches row by row (browsing, not filtered, no range, master or
// status filter, no calculated or lookup field, no scroll or calculation
// event) is read straight from its current index: its fields give the values
// of the row at hand and its cursor does not move. Any other data set is
// walked with First and Next. The table must not change during the walk.
#pragma once

#include "memtable/TnuvCommon.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace memtable {

class TnuvCustomMemTable;
class TnuvRowRefs;
struct TnuvRecord;

class TnuvRowWalk {
public:
    explicit TnuvRowWalk(db::TDataSet& data);
    ~TnuvRowWalk();
    TnuvRowWalk(const TnuvRowWalk&) = delete;
    TnuvRowWalk& operator=(const TnuvRowWalk&) = delete;

    // Goes to the first row at the first call, then to the next one; false
    // when there is none left.
    bool Next();
    // Whether the rows are read from the store without moving the cursor.
    bool Direct() const { return table_ != nullptr; }

    // The value of a field of the row at hand as AsFloat (a float field) and
    // AsDateTime (a date or time field) give it, 0 for a null: a fixed-size
    // data field of a walk over the store is read from the stored row's place,
    // any other through the field.
    double Float(const db::TField& field) const;
    double DateTime(const db::TField& field) const;
    // An integer field's value as AsInteger gives it, and a text field's as
    // AsStringView does (its UTF-8 in scratch where it is not plain ASCII):
    // read from the stored row's place as above.
    int Integer(const db::TField& field) const;
    std::string_view Text(const db::TField& field, std::string& scratch) const;

private:
    // The reads a field's place serves: each takes the place only for the
    // field classes whose value it reads as the field would.
    enum class Read : std::uint8_t { Float, DateTime, Integer, Text };
    // Where a field is read for a kind of read, worked out at its first read
    // of the walk (nothing of it changes during the walk): its offset in the
    // stored rows, -1 where it is read through itself.
    struct Column {
        const db::TField* field;
        Read read;
        int offset;
        int index;                     // the field's in the store
        TnuvCommon::PlaceCache packed; // its place in rows packing their places
    };

    static bool CanReadStore(TnuvCustomMemTable& table);
    static bool ReadsStoredPlace(const db::TField& field, Read read);
    // The field's place in the stored row at hand; null where the field is
    // read through itself.
    const std::uint8_t* StoredPlace(const db::TField& field, Read read) const
    {
        if (!rowData_)
            return nullptr;
        for (const Column& c : columns_)
            if (c.field == &field && c.read == read)
                return c.offset < 0 ? nullptr : packed_ ? PackedPlace(c) : rowData_ + c.offset;
        return NewColumn(field, read);
    }
    // The same at the field's first read of the walk, its place worked out.
    const std::uint8_t* NewColumn(const db::TField& field, Read read) const;
    // The column's place in a row holding its places otherwise than a record.
    const std::uint8_t* PackedPlace(const Column& c) const
    {
        return store_->FixedPlaceOf(row_, c.index, const_cast<Column&>(c).packed);
    }

    db::TDataSet& data_;
    TnuvCustomMemTable* table_ = nullptr;
    const TnuvCommon* store_ = nullptr; // the table's store
    TnuvRecord* previous_ = nullptr;                  // the row the table's fields read before the walk
    const TnuvRowRefs* rows_ = nullptr; // the current index's rows
    TnuvRecord* row_ = nullptr;                       // the stored row at hand
    const std::uint8_t* rowData_ = nullptr;           // its data
    bool packed_ = false;                             // whether it holds its places otherwise than a record
    std::size_t next_ = 0;
    bool started_ = false;
    mutable std::vector<Column> columns_;
};

} // namespace memtable
