// The engine side of a memory table: its record store, its indexes, the
// cursor position over the current index and the hooks by which the store and
// the indexes reach the table (open state, row filter, field lists, calculated
// fields). TnuvCustomMemTable adds the data-set side on top of it.
#pragma once

#include "memtable/NuvTypes.h"
#include "memtable/TnuvCommon.h"
#include "memtable/TnuvIndexes.h"

#include "platform/db/FieldType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TField;
}

namespace memtable {

// Where a field's value lies in a record.
struct TnuvFieldSlot {
    int FieldNo = 0;      // 1-based for data fields, 0 or less for calculated ones
    int CalcOffset = 0;   // offset inside the calculated area
    db::TFieldType DataType = db::ftUnknown;
    bool Calculated = false;
};

class TnuvTableCore {
public:
    TnuvTableCore();
    virtual ~TnuvTableCore();
    TnuvTableCore(const TnuvTableCore&) = delete;
    TnuvTableCore& operator=(const TnuvTableCore&) = delete;

    TnuvCommon& Common() const { return *common_; }
    TnuvIndexes& GetIndexes() { return *indexes_; }
    TnuvIndex* CurrentIndex() const { return currentIndex_; }
    void SetCurrentIndexRaw(TnuvIndex* index)
    {
        cursorRowID_ = -1;
        currentIndex_ = index;
    }
    TnuvIndex* SortIndex() const { return sortIndex_; }
    void ForgetSortIndex() { sortIndex_ = nullptr; }
    // The cursor's place in the current index. A post into a sorted index that
    // takes new rows in batches leaves the cursor standing on the posted row;
    // its number is settled when the cursor's place is next asked for.
    int CurrentPosition()
    {
        SettleCursor();
        return currentPosition_;
    }
    void SetCurrentPosition(int p)
    {
        cursorRowID_ = -1;
        currentPosition_ = p;
    }
    void StandOnPendingRow(const TnuvRecord* row)
    {
        cursorRowID_ = row->RecordID;
        cursorUniqueID_ = row->UniqueRecordID;
    }
    // The row the cursor stands on while its number waits, or null.
    TnuvRecord* PendingCursorRow() const;
    void SettleCursor();
    int RepositionTarget() const { return repositionTarget_; }
    void SetRepositionTarget(int p) { repositionTarget_ = p; }
    TnuvState TableState() const { return tableState_; }
    void SetTableState(TnuvState s) { tableState_ = s; }
    TnuvRecord* ForcedActiveRecord() const { return forcedActive_; }
    void SetForcedActiveRecord(TnuvRecord* r) { forcedActive_ = r; }
    // Makes a row the forced active record for its lifetime; the one before
    // comes back on the way out, also when a read in between throws.
    class ForcedActiveScope {
    public:
        ForcedActiveScope(TnuvTableCore& table, TnuvRecord* row) : table_(table), previous_(table.forcedActive_)
        {
            table_.forcedActive_ = row;
        }
        ~ForcedActiveScope() { table_.forcedActive_ = previous_; }
        ForcedActiveScope(const ForcedActiveScope&) = delete;
        ForcedActiveScope& operator=(const ForcedActiveScope&) = delete;

    private:
        TnuvTableCore& table_;
        TnuvRecord* previous_;
    };
    bool EnableIndexes() const { return enableIndexes_; }
    bool RecalcOnIndex() const { return recalcOnIndex_; }
    void SetRecalcOnIndex(bool on) { recalcOnIndex_ = on; }
    int AttachSlot() const { return attachSlot_; }
    void SetAttachSlot(int slot) { attachSlot_ = slot; }
    void ForgetStore(TnuvCommon* store);
    bool IsFieldListsEqual(const TnuvFieldList& a, const TnuvFieldList& b) const;
    void Progress(int percent, TnuvProgressCode code);

    // Hooks to the data-set side.
    virtual bool Active() const = 0;
    virtual void Close() = 0;
    virtual void Refresh() = 0;
    virtual db::TDataSetState State() const = 0;
    virtual void ResyncRows() = 0;
    virtual void EmptyOwnState() = 0;
    virtual void UpdateIndexes() = 0;
    virtual bool FilterRecord(TnuvRecord* row, bool forFind) = 0;
    virtual bool IsFiltered() = 0;
    virtual void BuildFieldList(TnuvFieldList& list, const std::string& text) = 0;
    virtual TnuvFieldSlot FieldSlot(const db::TField* field) const = 0;
    virtual void CalculateRowFields(TnuvRecord* row) = 0;
    virtual std::vector<TnuvFieldLayoutInput> LayoutInputs(int& calcFieldsSize) = 0;
    void DoSetupField(int fieldIndex, std::uint8_t& flags);

    // Events.
    std::function<void(TnuvTableCore&, int, TnuvProgressCode)> OnProgress;
    std::function<void(TnuvTableCore&, TnuvIndex&, bool&)> OnFilterIndex;
    std::function<void(TnuvTableCore&, const std::uint8_t*, const std::uint8_t*, db::TFieldType,
                       TnuvMemTableCompareOptions, bool&, int&)> OnCompareFields;
    // Variable-length value (un)packing: (field index, bytes, size in/out) -> bytes.
    std::function<std::vector<std::uint8_t>(TnuvTableCore&, int, const std::uint8_t*, int&)> OnCompressField;
    std::function<std::vector<std::uint8_t>(TnuvTableCore&, int, const std::uint8_t*, int&)> OnDecompressField;
    std::function<void(TnuvTableCore&, int, std::uint8_t&)> OnSetupField;
    TnuvProgressCodes ProgressFlags = ProgressBit(TnuvProgressCode::mtpcLoad) |
                                      ProgressBit(TnuvProgressCode::mtpcSave) |
                                      ProgressBit(TnuvProgressCode::mtpcCopy);

protected:
    // A fresh store of the table's own with a fresh row-order index.
    void NewOwnStore();
    TnuvCommon* common_ = nullptr;
    bool ownsStore_ = true;
    std::unique_ptr<TnuvIndexes> indexes_;
    TnuvIndex* currentIndex_ = nullptr;
    TnuvIndex* sortIndex_ = nullptr;
    int currentPosition_ = -1;
    std::int32_t cursorRowID_ = -1, cursorUniqueID_ = -1; // see StandOnPendingRow
    int repositionTarget_ = -1;
    TnuvState tableState_ = TnuvState::mtstBrowse;
    TnuvRecord* forcedActive_ = nullptr;
    bool enableIndexes_ = true;
    bool recalcOnIndex_ = false;
    int attachSlot_ = 0;
};

} // namespace memtable
