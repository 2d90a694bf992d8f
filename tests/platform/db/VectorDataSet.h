// A small data set over a vector of rows, for testing the data-set layer and its
// views without the memory-table engine. Record buffer: a header (position, row
// id, bookmark flag) followed by one place per field definition (marker byte +
// native value) and the calculated area. Rows keep everything after the header,
// calculated area included, as the memory tables do, so that values code wrote
// into calculated fields survive post and fetch. With Filtered set and an
// OnFilterRecord handler, only the rows it accepts are shown (record numbers
// count those rows).
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"

#include <cstring>
#include <vector>

namespace testsupport {

// Rows are reached three ways: by index in rows (pos, and the position in a buffer's header), by a
// stable id (bookmarks, InternalSetToRecord) and by record number, which counts only the rows the
// filter accepts.
class VectorDataSet : public db::TDataSet {
public:
    // id is given once from nextId_ and kept when other rows are inserted or deleted, so it still
    // names the row after indexes shift.
    struct Row {
        int id;
        std::vector<std::uint8_t> data;
    };
    std::vector<Row> rows;
    // Cursor index into rows: -1 before the first row, RowCount() after the last, otherwise the
    // row GetRecord reads in current mode.
    int pos = -1;
    // Counts InternalEdit calls so tests can see whether the base started an edit.
    int editCalls = 0;

    ~VectorDataSet() override { Close(); }

    int RowCount() const { return static_cast<int>(rows.size()); }

    // Reads from the buffer Record() picks for the current state. A zero marker byte means null
    // and returns false; with a null buffer it only reports whether the field has a value.
    bool GetFieldData(db::TField* field, void* buffer) override
    {
        std::uint8_t* rec = Record();
        if (!rec) return false;
        const std::uint8_t* place = Place(rec, field);
        if (!place[0]) return false;
        if (buffer) std::memcpy(buffer, place + 1, static_cast<std::size_t>(field->DataSize()));
        return true;
    }

    // Validate runs before anything is written, so a value it rejects leaves the record as it was.
    // A null buffer clears the marker and makes the field null. dsSetKey lifts only the read-only
    // check.
    void SetFieldData(db::TField* field, const void* buffer) override
    {
        using enum db::TDataSetState;
        const db::TDataSetState s = State();
        if (s != dsEdit && s != dsInsert && s != dsCalcFields && s != dsSetKey && s != dsFilter)
            db::DatabaseError("Dataset is not in edit mode.", this);
        if (field->ReadOnly() && s != dsSetKey) db::DatabaseError("Field " + field->DisplayName() + " is read only", this);
        std::uint8_t* rec = Record();
        field->Validate(buffer);
        std::uint8_t* place = Place(rec, field);
        place[0] = buffer ? 2 : 0;
        if (buffer) std::memcpy(place + 1, buffer, static_cast<std::size_t>(field->DataSize()));
        // Writes made while calculated fields are computed or while the filter handler runs send
        // no field-change notice.
        if (s != dsCalcFields && s != dsFilter) DataEvent(db::deFieldChange, reinterpret_cast<std::intptr_t>(field));
    }

    // Checks only that a row with that id still exists; a row the filter hides still counts as
    // valid here.
    bool BookmarkValid(const db::TBookmark& b) override { return IndexOfId(IdOf(b)) >= 0; }

    // Moving to the first row reloads the buffers, so the cursor lands on a row the new filter
    // accepts.
    void SetFiltered(bool on) override
    {
        TDataSet::SetFiltered(on);
        if (Active()) First();
    }

protected:
    // Header bytes: 0-3 hold the row index, 4-7 the row id (also the bookmark data), 8 the
    // bookmark flag.
    static constexpr int kHeader = 12;

    // The trailing () zero-fills the buffer, so every marker starts at zero, which means null.
    db::TRecordBuffer AllocRecordBuffer() override { return new std::uint8_t[std::size_t(recordSize_)](); }
    void FreeRecordBuffer(db::TRecordBuffer& b) override { delete[] b; b = nullptr; }
    void InternalInitRecord(db::TRecordBuffer b) override
    {
        std::memset(b, 0, std::size_t(recordSize_));
        // Id -1 matches no row, since ids start at 1, so a record being inserted cannot be found
        // by id.
        SetId(b, -1);
    }
    int GetRecordSize() override { return recordSize_; }

    // Next and prior step over rejected rows and leave pos unchanged when no accepted row remains.
    // With three rows and pos 2, gmNext returns grEOF and pos stays 2; after InternalFirst (pos
    // -1) it lands on row 0.
    db::TGetResult GetRecord(db::TRecordBuffer b, db::TGetMode mode, bool) override
    {
        const int n = RowCount();
        if (mode == db::gmNext) {
            int p = pos;
            do {
                if (p >= n - 1) return db::grEOF;
                ++p;
            } while (!Accepts(p));
            pos = p;
        } else if (mode == db::gmPrior) {
            int p = pos;
            do {
                if (p < 1) return db::grBOF;
                --p;
            } while (!Accepts(p));
            pos = p;
        } else if (pos < 0) {
            return db::grBOF;
        } else if (pos >= n) {
            return db::grEOF;
        } else if (!Accepts(pos)) {
            return db::grError;
        }
        CopyRow(pos, b);
        return db::grOK;
    }

    // recNo is 1-based over accepted rows; 0, a negative number or one past the count returns
    // false and leaves b untouched.
    bool GetRecordAt(int recNo, db::TRecordBuffer b) override
    {
        const int i = RowOfRecNo(recNo);
        if (i < 0) return false;
        CopyRow(i, b);
        return true;
    }

    void InternalOpen() override
    {
        // Fields are made here only when code made none before opening.
        if (DefaultFields()) CreateFields();
        BindFields(true);
        offsets_.clear();
        int offset = kHeader;
        for (int i = 0; i < FieldDefs().Count(); ++i) {
            offsets_.push_back(offset);
            // Each field definition takes one marker byte plus its native size; offsets_[k]
            // belongs to the field with FieldNo k+1.
            offset += db::FieldDataSize(FieldDefs()[i].DataType(), FieldDefs()[i].Size()) + 1;
        }
        calcOffset_ = offset;
        // Calculated and lookup fields share one area after the last physical field.
        recordSize_ = offset + CalcFieldsSize();
        filterBuffer_.assign(std::size_t(recordSize_), 0);
        // Four bytes, the size of the row id.
        SetBookmarkSize(4);
        open_ = true;
        pos = -1;
    }
    // Default fields are destroyed, so handles to them go stale; the rows stay.
    void InternalClose() override
    {
        BindFields(false);
        if (DefaultFields()) DestroyFields();
        open_ = false;
    }
    bool IsCursorOpen() const override { return open_; }
    void InternalInitFieldDefs() override {}
    void InternalFirst() override { pos = -1; }
    // Off the end, so the next gmPrior lands on the last accepted row.
    void InternalLast() override { pos = RowCount(); }
    void InternalSetToRecord(db::TRecordBuffer b) override
    {
        // An unknown id, such as the -1 of a new record, leaves the cursor where it was.
        const int i = IndexOfId(Id(b));
        if (i >= 0) pos = i;
    }
    // Runs the filter handler over every row on each call.
    int GetRecordCount() override
    {
        CheckActive();
        int count = 0;
        for (int i = 0; i < RowCount(); ++i) count += Accepts(i) ? 1 : 0;
        return count;
    }
    int GetRecNo() override
    {
        db::TRecordBuffer b = ActiveBuffer();
        if (!b || State() == db::dsInsert) return -1;
        int recNo = 0;
        // Counts accepted rows up to and including the buffer's own row. With rows 0 and 2
        // accepted, row 1 rejected and the buffer on row 2, the result is 2.
        for (int i = 0; i <= Pos(b); ++i) recNo += Accepts(i) ? 1 : 0;
        return recNo;
    }
    void SetRecNo(int n) override
    {
        CheckActive();
        if (n < 1 || n > RecordCount() || n == RecNo()) return;
        MoveBy(n - RecNo());
        CursorPosChanged();
    }

    void InternalEdit() override { ++editCalls; }
    void InternalPost() override
    {
        db::TRecordBuffer b = ActiveBuffer();
        // Stores everything after the header, the calculated area included.
        std::vector<std::uint8_t> data(b + kHeader, b + recordSize_);
        if (State() == db::dsEdit) {
            rows[std::size_t(pos)].data = std::move(data);
            return;
        }
        // An append (flag bfEOF) or a cursor before the first row adds the row at the end. An
        // insert goes at pos and pushes the current row down: with pos 1 the new row becomes index
        // 1 and the old one index 2.
        const int at = GetBookmarkFlag(b) == db::bfEOF || pos < 0 ? RowCount() : pos;
        rows.insert(rows.begin() + at, Row{nextId_++, std::move(data)});
        pos = at;
    }
    void InternalDelete() override { rows.erase(rows.begin() + pos); }

    void InternalGotoBookmark(const db::TBookmark& bm) override
    {
        const int i = IndexOfId(IdOf(bm));
        // A missing row, or one the filter rejects, leaves pos where it was.
        if (i >= 0 && Accepts(i)) pos = i;
    }
    void GetBookmarkData(db::TRecordBuffer b, std::uint8_t* data) override { std::memcpy(data, b + 4, 4); }
    void SetBookmarkData(db::TRecordBuffer b, const std::uint8_t* data) override { std::memcpy(b + 4, data, 4); }
    db::TBookmarkFlag GetBookmarkFlag(db::TRecordBuffer b) override { return db::TBookmarkFlag(b[8]); }
    void SetBookmarkFlag(db::TRecordBuffer b, db::TBookmarkFlag f) override { b[8] = std::uint8_t(f); }

private:
    // Calculated fields are written into CalcBuffer, filter checks read filterBuffer_, and every
    // other state uses the active record.
    std::uint8_t* Record()
    {
        switch (State()) {
        case db::dsCalcFields: return CalcBuffer();
        case db::dsFilter: return filterBuffer_.data();
        default: return ActiveBuffer();
        }
    }
    std::uint8_t* Place(std::uint8_t* rec, const db::TField* f) const
    {
        // Physical fields have FieldNo from 1; calculated and lookup fields have 0 and sit at
        // their Offset in the calculated area.
        return f->FieldNo() > 0 ? rec + offsets_[std::size_t(f->FieldNo() - 1)] : rec + calcOffset_ + f->Offset();
    }
    void CopyRow(int i, db::TRecordBuffer b)
    {
        // Zeroing first means that a row stored with fewer bytes than the record (after a field
        // definition was added, say) reads its missing fields as null.
        std::memset(b, 0, std::size_t(recordSize_));
        std::memcpy(b, &i, 4);
        SetId(b, rows[std::size_t(i)].id);
        b[8] = std::uint8_t(db::bfCurrent);
        const auto& data = rows[std::size_t(i)].data;
        std::memcpy(b + kHeader, data.data(), std::min(data.size(), std::size_t(recordSize_ - kHeader)));
        // Calculated fields are recomputed each time a row is loaded.
        GetCalcFields(b);
    }
    // The filter handler looks at row i in the dsFilter state.
    bool Accepts(int i)
    {
        if (!Filtered() || !OnFilterRecord) return true;
        const auto& data = rows[std::size_t(i)].data;
        // Zeroed first for the same reason as in CopyRow.
        std::fill(filterBuffer_.begin(), filterBuffer_.end(), 0);
        std::memcpy(filterBuffer_.data() + kHeader, data.data(), std::min(data.size(), filterBuffer_.size() - kHeader));
        // The temporary dsFilter state points Record() at filterBuffer_. The old state is restored
        // whether the handler returns or throws.
        const db::TDataSetState old = SetTempState(db::dsFilter);
        bool accept = true;
        try {
            OnFilterRecord(*this, accept);
        } catch (...) {
            RestoreState(old);
            throw;
        }
        RestoreState(old);
        return accept;
    }
    // recNo 1 returns the first accepted row; 0, or a number past the accepted count, returns -1.
    int RowOfRecNo(int recNo)
    {
        for (int i = 0, seen = 0; i < RowCount(); ++i)
            if (Accepts(i) && ++seen == recNo) return i;
        return -1;
    }
    static int Pos(const std::uint8_t* b) { int v; std::memcpy(&v, b, 4); return v; }
    static int Id(const std::uint8_t* b) { int v; std::memcpy(&v, b + 4, 4); return v; }
    static void SetId(std::uint8_t* b, int id) { std::memcpy(b + 4, &id, 4); }
    // A bookmark of any size other than four bytes, the empty one included, gives -1, which no row
    // has.
    static int IdOf(const db::TBookmark& bm)
    {
        int v = -1;
        if (bm.Data().size() == 4) std::memcpy(&v, bm.Data().data(), 4);
        return v;
    }
    int IndexOfId(int id) const
    {
        for (int i = 0; i < RowCount(); ++i)
            if (rows[std::size_t(i)].id == id) return i;
        return -1;
    }

    std::vector<int> offsets_;
    std::vector<std::uint8_t> filterBuffer_;
    int calcOffset_ = 0;
    int recordSize_ = kHeader;
    // Starts at 1, so the -1 of an initialized record never matches a row.
    int nextId_ = 1;
    bool open_ = false;
};

} // namespace testsupport
