// A small table for the stream format tests: a data set whose fields read and
// write rows of a real record store (fixed places and value blocks), shown in
// row order, with the switches, counters and events a format drives. Editing is
// append-only: enough to build fixtures and check what a load produced.
#pragma once

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvIndex.h"
#include "memtable/TnuvTableCore.h"
#include "memtable/formats/TnuvFormatTable.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Streams.h"

#include <cstring>
#include <functional>
#include <sstream>

namespace memtable::testing {

// Is at once the data set, the store core and the format's table; each record buffer holds only a
// TnuvRecord pointer, and every field value lives in the store row it points to.
class FormatTestTable : public db::TDataSet, public TnuvTableCore, public TnuvFormatTable {
public:
    ~FormatTestTable() override
    {
        // The data set is closed before the store frees its records, so no buffer still points at
        // a freed row.
        db::TDataSet::Close();
        Common()._InternalEmpty();
    }

    // TnuvFormatTable.
    db::TDataSet& DataSet() override { return *this; }
    TnuvTableCore& Core() override { return *this; }
    bool RangeActive() const override { return rangeActive; }
    void SetRangeActive(bool on) override { rangeActive = on; }
    bool MasterDetailFiltering() const override { return masterDetail; }
    void SetMasterDetailFiltering(bool on) override { masterDetail = on; }
    bool Persistent() const override { return persistent; }
    void SetPersistent(bool on) override { persistent = on; }
    void SetEnableIndexes(bool on) override { enableIndexes_ = on; }
    void SetIgnoreReadOnly(bool on) override { ignoreReadOnly = on; }
    void SetIgnoreAutoIncPopulation(bool on) override { keepAutoInc = on; }
    bool AutoReposition() const override { return false; }
    // Drops the rows, the index contents, the field definitions and the fields, so the next open
    // builds its fields from whatever definitions are added afterwards.
    void DeleteTable() override
    {
        db::TDataSet::Close();
        Common()._InternalEmpty();
        GetIndexes().EmptyAll();
        FieldDefs().Clear();
        Fields().Clear();
    }
    // Only counts the calls and leaves the indexes as they are, so a test can check how often a
    // format asked for it.
    void DestroyIndexes() override { ++destroyIndexesCalls; }
    void CreateIndexes() override
    {
        for (int i = 0; i < IndexDefs().Count(); ++i) {
            const db::TIndexDef& d = IndexDefs()[i];
            int options = 0;
            // Maps each index option to a store flag: a unique, descending definition gives
            // mtcoUnique | mtcoDescending.
            if (d.Options.Contains(db::ixUnique))
                options |= mtcoUnique;
            if (d.Options.Contains(db::ixDescending))
                options |= mtcoDescending;
            if (d.Options.Contains(db::ixCaseInsensitive))
                options |= mtcoCaseInsensitive;
            // A name already in the store is skipped, so calling this twice adds no index twice.
            if (!GetIndexes().Get(d.Name))
                GetIndexes().Add(d.Name, d.Fields, options);
        }
    }
    // Sets the highest auto-increment value back to the lowest.
    void ResetAutoInc() override { Common().SetAutoIncMax(Common().GetAutoIncMin()); }
    void SetLoadingRecords(bool on) override { loadingRecords = on; }
    void ClearBuffers() override { db::TDataSet::ClearBuffers(); }
    int SaveLimit() const override { return saveLimit; }
    int LoadLimit() const override { return loadLimit; }
    void SetSaveCount(int n) override { saveCount = n; }
    void SetLoadCount(int n) override { loadCount = n; }
    void SetSavedCompletely(bool on) override { savedCompletely = on; }
    void SetLoadedCompletely(bool on) override { loadedCompletely = on; }
    bool DoSaveRecord() override
    {
        // The record is accepted unless the test's handler clears the flag; the flag the handler
        // leaves is what the format gets.
        bool accept = true;
        if (OnSaveRecord)
            OnSaveRecord(accept);
        return accept;
    }
    void DoSaveField(int, db::TField&) override {}
    void DoLoadField(int, db::TField&) override {}
    bool DoLoadRecord() override
    {
        bool accept = true;
        if (OnLoadRecord)
            OnLoadRecord(accept);
        return accept;
    }
    // A fresh, empty table of the same kind, with none of this table's fields or rows.
    std::unique_ptr<TnuvFormatTable> NewScratchTable() override { return std::make_unique<FormatTestTable>(); }

    // TnuvTableCore.
    bool Active() const override { return db::TDataSet::Active(); }
    void Close() override { db::TDataSet::Close(); }
    void Refresh() override { db::TDataSet::Refresh(); }
    db::TDataSetState State() const override { return db::TDataSet::State(); }
    void ResyncRows() override {}
    void EmptyOwnState() override { GetIndexes().EmptyAll(); }
    void UpdateIndexes() override {}
    bool FilterRecord(TnuvRecord* row, bool) override
    {
        // With an empty filter every row but a deleted one is shown; otherwise the status's digit
        // must appear in the text, so "02" shows the statuses 0 and 2.
        return statusFilter.empty() ? row->UpdateStatus != db::usDeleted
                                    : statusFilter.find(char('0' + int(row->UpdateStatus))) != std::string::npos;
    }
    bool IsFiltered() override { return false; }
    void BuildFieldList(TnuvFieldList& list, const std::string& text) override
    {
        list.Clear();
        std::stringstream ss(text);
        std::string name;
        // Each name is looked up among the data set's fields.
        while (std::getline(ss, name, ';'))
            list.Add(Fields().FieldByName(name), 0);
    }
    TnuvFieldSlot FieldSlot(const db::TField* field) const override
    {
        TnuvFieldSlot s;
        s.FieldNo = field->FieldNo();
        s.CalcOffset = field->Offset();
        s.DataType = field->DataType();
        // A field with no positive field number is taken as calculated, and its place is then
        // found by its offset.
        s.Calculated = field->FieldNo() <= 0;
        return s;
    }
    void CalculateRowFields(TnuvRecord*) override {}
    std::vector<TnuvFieldLayoutInput> LayoutInputs(int& calcSize) override
    {
        // The calculated size comes from the data set, while the field list comes from the field
        // definitions.
        calcSize = CalcFieldsSize();
        std::vector<TnuvFieldLayoutInput> v;
        for (int i = 0; i < FieldDefs().Count(); ++i)
            v.push_back({FieldDefs()[i].Name(), FieldDefs()[i].DataType(), FieldDefs()[i].Size(), true});
        return v;
    }

    // Field values of the row being read or written.
    bool GetFieldData(db::TField* field, void* buffer) override
    {
        // No current row reads as null, and so does a place whose first byte, the value flag, is
        // zero. A null buffer only asks whether a value is there.
        TnuvRecord* row = CurrentRow();
        if (!row)
            return false;
        const std::uint8_t* place = Common().GetFieldPointer(row, field->FieldNo(), field->Offset());
        if (!place[0])
            return false;
        if (buffer)
            std::memcpy(buffer, place + 1, std::size_t(field->DataSize()));
        return true;
    }
    void SetFieldData(db::TField* field, const void* buffer) override
    {
        TnuvRecord* row = CurrentRow();
        // Expects a current row, from the active buffer or forced by AddRow.
        std::uint8_t* place = Common().GetFieldPointer(row, field->FieldNo(), field->Offset());
        if (!buffer) {
            // A variable-length field's slot is cleared before its flag is zeroed.
            if (IsVarField(field))
                ClearVarSlot(place);
            place[0] = 0;
            return;
        }
        place[0] = FieldHasValue;
        // Copies the field's data size after the flag byte and marks the value as present.
        std::memcpy(place + 1, buffer, std::size_t(field->DataSize()));
    }
    std::unique_ptr<rtl::TStream> CreateBlobStream(db::TField* field, db::TBlobStreamMode mode) override
    {
        // The stream writes its bytes into the row only when it is destroyed, so a write takes
        // effect once the caller lets the stream go.
        struct BlobStream : rtl::TMemoryStream {
            std::function<void(const std::string&)> store;
            ~BlobStream() override
            {
                if (store)
                    store(std::string(Memory(), std::size_t(Size())));
            }
        };
        auto stream = std::make_unique<BlobStream>();
        std::uint8_t* slot = Common().GetFieldPointer(CurrentRow(), field->FieldNo());
        if (mode == db::bmWrite) {
            // Captures the slot's place, which must stay valid until the stream is destroyed; the
            // old block is freed before the new one is set.
            stream->store = [slot](const std::string& bytes) {
                FreeValueBlock(VarSlotBlock(slot));
                SetVarSlotBlock(slot, MakeValueBlock(bytes.data(), std::uint32_t(bytes.size())));
                slot[0] = FieldHasValue;
            };
        } else if (slot && slot[0]) {
            const TnuvValueBlock* b = VarSlotBlock(slot);
            stream->WriteBuffer(ValueBlockBytes(b), ValueBlockLength(b));
            stream->SetPosition(0);
        }
        return stream;
    }

    // Test helpers: add a field definition, append a row through a setter.
    void Define(const std::string& name, db::TFieldType type, int size = 0) { FieldDefs().Add(name, type, size); }
    void AddRow(const std::function<void(FormatTestTable&)>& fill, db::TUpdateStatus status = db::usUnmodified)
    {
        TnuvRecord* row = Common()._InternalAllocRecord();
        // Forcing the new record active makes the field setters called by fill write into it
        // through CurrentRow.
        SetForcedActiveRecord(row);
        fill(*this);
        SetForcedActiveRecord(nullptr);
        Common()._InternalAppendRecord(row);
        // The status is set after fill, so the setters never see it.
        row->UpdateStatus = status;
        GetIndexes().ReflectToIndexes(TnuvIndexUpdateHow::mtiuhInsert, row, row, -1);
    }
    // A field of the row at a position of the current index, read as text.
    db::TField& At(int row, const std::string& field)
    {
        // The row stays forced after this returns, so later reads of any field see it until the
        // next At or AddRow.
        SetForcedActiveRecord(CurrentIndex()->References()[std::size_t(row)]);
        return *Fields().FieldByName(field);
    }
    int Rows() { return CurrentIndex()->Count(); }

    bool rangeActive = false, masterDetail = true, persistent = false, ignoreReadOnly = false, keepAutoInc = false;
    bool loadingRecords = false, savedCompletely = false, loadedCompletely = false;
    // Every limit and count starts at -1 until a format sets it.
    int saveLimit = -1, loadLimit = -1, saveCount = -1, loadCount = -1, destroyIndexesCalls = 0;
    std::string statusFilter; // digits of the statuses shown; empty: all but deleted
    std::function<void(bool&)> OnSaveRecord, OnLoadRecord;

protected:
    // A buffer holds one TnuvRecord pointer and starts zeroed, which CurrentRow reads as no row.
    db::TRecordBuffer AllocRecordBuffer() override { return new std::uint8_t[sizeof(TnuvRecord*)](); }
    void FreeRecordBuffer(db::TRecordBuffer& b) override
    {
        delete[] b;
        b = nullptr;
    }
    void InternalInitRecord(db::TRecordBuffer b) override { std::memset(b, 0, sizeof(TnuvRecord*)); }
    int GetRecordSize() override { return int(sizeof(TnuvRecord*)); }
    db::TGetResult GetRecord(db::TRecordBuffer b, db::TGetMode mode, bool) override
    {
        // Positions are places in the current index. With n = 3, gmNext moves from -1 to 0 and at
        // 2 gives EOF; gmPrior at 0 gives BOF; the current mode only checks that the position lies
        // in [0, n).
        const int n = CurrentIndex()->Count();
        if (mode == db::gmNext) {
            if (currentPosition_ >= n - 1)
                return db::grEOF;
            ++currentPosition_;
        } else if (mode == db::gmPrior) {
            if (currentPosition_ < 1)
                return db::grBOF;
            --currentPosition_;
        } else if (currentPosition_ < 0 || currentPosition_ >= n) {
            return currentPosition_ < 0 ? db::grBOF : db::grEOF;
        }
        TnuvRecord* row = CurrentIndex()->References()[std::size_t(currentPosition_)];
        std::memcpy(b, &row, sizeof row);
        return db::grOK;
    }
    void InternalOpen() override
    {
        // Fields are created from the definitions only when none exist, so fields made beforehand
        // are kept.
        if (Fields().Count() == 0)
            CreateFields();
        BindFields(true);
        Common().LayoutRecord();
        // The row order index is rebuilt from the store after the layout, before the cursor starts
        // before the first row.
        GetIndexes().RowOrder()->Rebuild();
        currentPosition_ = -1;
        open_ = true;
    }
    void InternalClose() override
    {
        BindFields(false);
        open_ = false;
    }
    bool IsCursorOpen() const override { return open_; }
    void InternalInitFieldDefs() override {}
    void InternalFirst() override { currentPosition_ = -1; }
    // Placing the cursor one past the end lets gmPrior give the last row, Count() - 1, just as -1
    // lets gmNext give row 0.
    void InternalLast() override { currentPosition_ = CurrentIndex()->Count(); }
    void InternalSetToRecord(db::TRecordBuffer) override {}
    int GetRecordCount() override { return CurrentIndex()->Count(); }
    // Post and delete change nothing; rows are added only through AddRow.
    void InternalPost() override {}
    void InternalDelete() override {}
    void InternalGotoBookmark(const db::TBookmark&) override {}
    void GetBookmarkData(db::TRecordBuffer, std::uint8_t*) override {}
    void SetBookmarkData(db::TRecordBuffer, const std::uint8_t*) override {}
    db::TBookmarkFlag GetBookmarkFlag(db::TRecordBuffer) override { return db::bfCurrent; }
    void SetBookmarkFlag(db::TRecordBuffer, db::TBookmarkFlag) override {}

private:
    TnuvRecord* CurrentRow()
    {
        // A forced record wins over the active buffer; with neither, the result is null.
        if (ForcedActiveRecord())
            return ForcedActiveRecord();
        db::TRecordBuffer b = ActiveBuffer();
        TnuvRecord* row = nullptr;
        if (b)
            std::memcpy(&row, b, sizeof row);
        return row;
    }
    // The store counts fields from zero, the data set from one.
    bool IsVarField(const db::TField* f) const { return Common().IsVarLength(f->FieldNo() - 1); }
    bool open_ = false;
};

} // namespace memtable::testing
