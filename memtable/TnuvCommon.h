// The record store of the memory tables: lays a row out from the owner table's
// field definitions, allocates (from the memory tables' pool, see
// TnuvValuePool.h), copies, moves and frees rows, keeps them in one
// list of slots (deleted slots are reused), keeps older versions for
// transactions, and serialises access with one re-entrant lock. Tables that
// attach to a store share its rows.
#pragma once

#include "memtable/NuvTypes.h"
#include "memtable/TnuvRecord.h"

#include "memtable/TnuvCollation.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace db {
class TField;
}

namespace memtable {

// What the store needs to know of one field definition to lay it out.
struct TnuvFieldLayoutInput {
    std::string Name;
    db::TFieldType DataType = db::ftUnknown;
    int Size = 0;
    bool IsDataField = true; // a data field (not calculated or lookup)
};

// The bytes of a table's bookmark slot in a record: the row's two 32-bit
// identifiers and the bookmark flag.
inline constexpr int BookmarkSlotSize = 9;

// The most bytes a row's layout may take (fixed places, calculated area,
// bookmarks and variable-length slots).
inline constexpr std::int64_t MaxRecordDataSize = std::int64_t(1) << 20;

class TnuvCommon {
public:
    explicit TnuvCommon(TnuvTableCore* owner);
    ~TnuvCommon();
    TnuvCommon(const TnuvCommon&) = delete;
    TnuvCommon& operator=(const TnuvCommon&) = delete;

    void Lock()
    {
        if (!standalone_)
            lock_.lock();
    }
    void Unlock()
    {
        if (!standalone_)
            lock_.unlock();
    }
    // Holds the lock for a scope (nothing when the store is standalone).
    class Guard {
    public:
        explicit Guard(TnuvCommon& s) : s_(s) { s_.Lock(); }
        ~Guard() { s_.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    private:
        TnuvCommon& s_;
    };

    // Holds the lock for a read by an open table where other tables may share
    // the rows; a store with room for one table has no one else to wait for.
    class ReadGuard {
    public:
        explicit ReadGuard(TnuvCommon& s) : s_(s.HoldsOneTable() ? nullptr : &s)
        {
            if (s_)
                s_->Lock();
        }
        ~ReadGuard()
        {
            if (s_)
                s_->Unlock();
        }
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;
    private:
        TnuvCommon* s_;
    };

    TnuvTableCore* Owner() const { return owner_; }

    // Layout.
    void LayoutRecord();
    void LayoutRecord(const std::vector<TnuvFieldLayoutInput>& defs, int calcFieldsSize);
    static int GetFieldSize(db::TFieldType dataType, int size);
    bool GetFieldIsVarLength(db::TFieldType dataType, int size) const;
    static bool IsSupportedType(db::TFieldType dataType);
    // The field's place in a record: fieldNo > 0 a data field, else a calculated
    // field at calcOffset inside the calculated area. Null for no record. Every
    // read of a stored row's field goes through here or RecordLayoutData: a
    // row may hold its fixed places packed (see RecordPlacesPacked), and for a
    // field it holds no place for this gives an empty place no write may reach
    // (IsNoPlace); a stored row's places are written by WritePlaces, or a
    // field at a time through PlaceToWrite.
    std::uint8_t* GetFieldPointer(TnuvRecord* record, int fieldNo, int calcOffset = 0) const
    {
        if (!record)
            return nullptr;
        if (fieldNo <= 0)
            return record->Data() + calcAreaOffset_ + calcOffset;
        if (fieldNo > fieldCount_)
            return nullptr;
        const int index = fieldNo - 1;
        if (!(record->Flags & RecordPlacesElsewhere) || IsVarLength(index))
            return record->Data() + fieldOffsets_[index];
        return (record->Flags & RecordPlacesApart) ? PlaceApart(record, index) : PackedPlace(record, index);
    }
    const std::uint8_t* GetFieldPointer(const TnuvRecord* record, int fieldNo, int calcOffset = 0) const;
    // The same, for a write: a stored row packing its places that holds none
    // for the field first moves them apart, whole.
    std::uint8_t* PlaceToWrite(TnuvRecord* record, int fieldNo, int calcOffset = 0);
    // The place of a fixed-size data field of the store in a record (its
    // marker, then the value); null for no record or any other field.
    std::uint8_t* FixedFieldPointer(TnuvRecord* record, const db::TField& field) const;
    int FieldCount() const { return fieldCount_; }
    int FieldOffset(int index) const { return fieldOffsets_[index]; }
    int FieldStorageSize(int index) const { return fieldSizes_[index]; }
    bool IsVarLength(int index) const { return (fieldFlags_[index] & 1) != 0; }
    bool IsCompressed(int index) const { return (fieldFlags_[index] & 2) != 0; }
    std::uint8_t& FieldFlags(int index) { return fieldFlags_[index]; }
    // The fixed places of a record, after the calculated area: all fields'
    // places as a record lays them out take FixedAreaSize bytes.
    int FixedAreaOffset() const { return fixedAreaOffset_; }
    int FixedAreaSize() const { return fixedAreaSize_; }
    static bool IsNoPlace(const std::uint8_t* place);
    // The row's fixed places as a record lays them out (FixedAreaSize bytes).
    void ReadPlaces(const TnuvRecord* row, std::uint8_t* places) const;
    // Stores places laid out as in a record into a row, in the form the row
    // holds them; a packed row short of room for them keeps them apart.
    void WritePlaces(TnuvRecord* row, const std::uint8_t* places);
    // A row's data laid out as a record's (without the bookmark slots), for
    // reading: the row's own, or a copy in scratch where it packs its places.
    const std::uint8_t* RecordLayoutData(const TnuvRecord* row, std::vector<std::uint8_t>& scratch) const;
    // A row just filled in a record's layout, not yet in the store, as the
    // store keeps it: where its empty places take a quarter of its block or
    // more, a row packing them takes its place (header, areas and older
    // versions the same) and the first is freed.
    TnuvRecord* FitStoredRow(TnuvRecord* row);
    // The same, the first row kept: null where the row keeps its layout;
    // else the packed copy, which takes the row's values and older versions
    // (the row, left without them, can be cleared and filled again).
    TnuvRecord* _InternalPackedCopy(TnuvRecord* row);
    // A row to read stored rows into one after the other, their places
    // packed as they come (a mask, then the places of the fields holding a
    // value, in field order), made in room of the reader's of ReadingRowSize
    // bytes, 8-aligned: room for every place. It is no block of the pool.
    std::size_t ReadingRowSize() const;
    TnuvRecord* _InternalStartReadingRow(void* room) const;
    // Frees the values and older versions read into it, and leaves it empty.
    void _InternalEmptyReadingRow(TnuvRecord* reading);
    // The row read into it, whose mask and places take placesBytes, as the
    // store keeps it: packed in a block of its size where that takes less,
    // else laid out whole. Its values and older versions go with it; the
    // reading row is left empty for the next.
    TnuvRecord* _InternalTakeReadRow(TnuvRecord* reading, int placesBytes);
    // The bytes of a packed row's mask, and of the fixed places.
    int PlaceMaskBytes() const { return placeMaskBytes_; }
    int FixedPlaceCount() const { return int(fixedPlaces_.size()); }
    // The 8-byte units of a row whose mask and places take placesBytes,
    // packed; 0 where it keeps its places laid out whole.
    std::size_t PackedUnitsFor(int placesBytes) const
    {
        const int size = std::max(placesBytes, LeastPackedBytes);
        return size <= mostPackedBytes_ ? (sizeof(TnuvRecord) + std::size_t(fixedAreaOffset_) + std::size_t(size) + 7) / 8
                                        : 0;
    }
    // The most bytes a packed row's mask and places may take; -1 where no row packs.
    int MostPackedBytes() const { return mostPackedBytes_; }
    // A fixed field's place in stored rows read one after another: a row
    // packing its places behind the same mask as the last one the cache saw
    // holds it where that one did. Where the row holds no place, the empty
    // one (IsNoPlace).
    // A row packing its places behind a mask of 8 bytes at most: the mask,
    // read as one number.
    bool PackedMask(const TnuvRecord* row, std::uint64_t& mask) const
    {
        if (!(row->Flags & RecordPlacesPacked) || placeMaskBytes_ > 8)
            return false;
        // A packed row's mask and places take 8 bytes at least.
        std::memcpy(&mask, row->Data() + fixedAreaOffset_, sizeof mask);
        mask &= maskBits_;
        return true;
    }
    struct PlaceCache {
        std::uint64_t mask = 0;
        int offset = Unknown; // from the row's data; NoPlaceOffset: none
        static constexpr int Unknown = -2, NoPlaceOffset = -1;
    };
    const std::uint8_t* FixedPlaceOf(const TnuvRecord* row, int index, PlaceCache& cache) const
    {
        const std::uint8_t* data = row->Data();
        if (!(row->Flags & RecordPlacesElsewhere))
            return data + fieldOffsets_[index];
        std::uint64_t mask;
        if (!PackedMask(row, mask))
            return GetFieldPointer(const_cast<TnuvRecord*>(row), index + 1);
        if (cache.offset != PlaceCache::Unknown && cache.mask == mask)
            return cache.offset == PlaceCache::NoPlaceOffset ? noPlace_ : data + cache.offset;
        const std::uint8_t* place = PackedPlace(const_cast<TnuvRecord*>(row), index);
        cache.mask = mask;
        cache.offset = place == noPlace_ ? PlaceCache::NoPlaceOffset : int(place - data);
        return place;
    }
    int CalcAreaOffset() const { return calcAreaOffset_; }
    int CalcAreaSize() const { return calcAreaSize_; }
    int BookmarkAreaOffset() const { return bookmarkAreaOffset_; }
    int BookmarkAreaSize() const { return bookmarkAreaSize_; }
    int VarLengthAreaOffset() const { return varAreaOffset_; }
    int VarLengthFieldCount() const { return varCount_; }
    int DataSize() const { return dataSize_; }
    int RecordSize() const { return dataSize_ + int(sizeof(TnuvRecord)); }
    // The data of a row of the store: all of a record's but the bookmark
    // slots, which come last and only a table's record buffers use.
    int StoredRowDataSize() const { return bookmarkAreaOffset_; }
    // Default packing of a variable-length value when the table has no handler:
    // a text keeps its bytes up to and including the terminating zero.
    static const std::uint8_t* CompressFieldBuffer(db::TFieldType dataType, const std::uint8_t* buffer, int& size);
    static const std::uint8_t* DecompressFieldBuffer(db::TFieldType dataType, const std::uint8_t* buffer, int& size);

    // Records.
    // A zero-filled record with room for every area (a record buffer, a key).
    TnuvRecord* _InternalAllocRecord();
    // A zero-filled row for the store, without the bookmark slots.
    TnuvRecord* _InternalAllocStoredRow();
    void _InternalClearRecord(TnuvRecord* record);
    void _InternalFreeRecordVarLengths(TnuvRecord* record);
    void _InternalFreeRecord(TnuvRecord* record, bool freeValues, bool freeVersions);
    // Copies the header's fields and the data fields, calculated values and
    // markers of the variable-length values (not their blocks, nor the
    // bookmark slots, which a stored row has not).
    void _InternalMoveRecord(const TnuvRecord* source, TnuvRecord* destination);
    void _InternalCopyVarLength(const TnuvRecord* source, TnuvRecord* destination, int fieldIndex);
    void _InternalCopyVarLengths(const TnuvRecord* source, TnuvRecord* destination);
    // A row for the store (or an older version of one) copied from a record.
    TnuvRecord* _InternalCopyRecord(const TnuvRecord* record, bool withValues);
    void _InternalTransferRecord(TnuvRecord* source, TnuvRecord* destination);
    void AppendRecord(TnuvRecord* record);
    void _InternalAppendRecord(TnuvRecord* record);
    void DeleteRecord(TnuvRecord* record);
    void _InternalDeleteRecord(TnuvRecord* record);
    void PackRecords();
    void _InternalPackRecords();
    void _InternalEmpty();
    // Frees the rows of the slots from slot on (with their versions): rows
    // added next take the slots after the others.
    void _InternalDropSlotsFrom(int slot);
    // Holds these rows, which must be every row of the store, in this order
    // in the first slots, each under a new identifier taken in that order
    // (as a load gives them: equal keys of a sorted index keep that order);
    // raises (changing nothing) when they are not the store's rows.
    void _InternalPlaceInOrder(const std::vector<TnuvRecord*>& rows);
    // The same for the rows of the slots from first on, named by their slots
    // in their new order, each of them once: the rows before keep their
    // slots and identifiers. With held, the identifier each row is to hold
    // before it takes its new one, in the new order (-1 where none is
    // checked), is checked as the rows take their new ones: where one held
    // another, the rows take their new slots and identifiers all the same,
    // and it raises then.
    void _InternalPlaceInOrderFrom(std::size_t first, const std::vector<std::size_t>& slots,
                                   const std::vector<std::int32_t>* held = nullptr);
    // Takes every row of another store whole, in its slots and under its
    // identifiers, which are then the ones appending them here one by one
    // would give: this store holds no row and has given no identifier, and
    // the other's rows fill their slots in the order they were added. False
    // (nothing moved) otherwise.
    bool _InternalTakeAllRows(TnuvCommon& from);
    int RecordCount();
    int DeletedRecordCount();
    int GetDeletedRecordsCount() const { return deletedCount_; }
    void SetDeletedRecordsCount(int n) { deletedCount_ = n; }
    // The row in a slot, or null for an empty slot or a slot out of range.
    TnuvRecord* RecordAt(int slot) const
    {
        return slot >= 0 && slot < int(records_.size()) ? records_[slot] : nullptr;
    }
    const std::vector<TnuvRecord*>& Records() const { return records_; }
    // Replace the row held in a slot (roll-back of versions, check points).
    void SetRecordAt(int slot, TnuvRecord* record) { records_[slot] = record; }
    std::int32_t DataID() const { return dataID_; }
    std::int32_t GetUniqueDataID();
    // The next unique identifier (for tests of the counter's limit).
    void SetNextUniqueRecordID(std::int32_t n) { nextUniqueID_ = n; }

    // Compares two records over a field list (at most limit fields when limit > 0),
    // from its field first on (the fields before it known equal).
    int _InternalCompareRecords(TnuvFieldList& list, int limit, TnuvRecord* key, TnuvRecord* other,
                                bool ignoreNulls, bool partial, TnuvCompareHow how, int first = 0);
    // The stored value of a field in a record (after its marker), or null when
    // the field is null. Variable-length values not held by the record come from
    // the stored row with the record's identifier; packed ones are unpacked into scratch.
    const std::uint8_t* FieldValue(TnuvRecord* record, const TnuvFieldSlot& slot,
                                   std::vector<std::uint8_t>& scratch);

    // Versions and transactions.
    int GetTransactionLevel();
    void IncTransactionLevel();
    void DecTransactionLevel();
    void Commit();
    void RollBack();

    // Modified flags.
    void ClearModifiedFlags();
    bool GetModifiedFlag(int fieldIndex);
    void SetModifiedFlag(int fieldIndex, bool on);

    // Locale.
    void SetLocaleID(int id);
    void SetLanguageID(int id);
    void SetSubLanguageID(int id);
    void SetSortID(int id);
    int GetLocaleID() const { return localeID_; }
    int GetLanguageID() const { return languageID_; }
    int GetSubLanguageID() const { return subLanguageID_; }
    int GetSortID() const { return sortID_; }

    // Settings.
    void SetAutoIncMin(int v);
    void SetAutoIncMax(int v);
    int GetAutoIncMin() const { return autoIncMin_; }
    int GetAutoIncMax() const { return autoIncMax_; }
    void SetPerformance(TnuvPerformance p);
    TnuvPerformance GetPerformance() const { return performance_; }
    void SetVersioningMode(TnuvVersioningMode m);
    TnuvVersioningMode GetVersioningMode() const { return versioningMode_; }
    void SetEnableVersioning(bool on);
    bool GetEnableVersioning() const { return enableVersioning_; }
    // Room for n rows in the row list, its pages made ready at once: the
    // room is asked for the rows about to come in.
    void SetCapacity(int n);
    int GetCapacity();
    // Gives back the room a load reserved beyond its rows (it reserves for as
    // many as the file could hold), keeping RoomForRows of it: the rows a
    // session adds, and the references of the indexes, which take the list's
    // room, then seldom copy themselves.
    void FitRoomToRows() noexcept;
    static std::size_t RoomForRows(std::size_t rows) { return rows + rows / 64 + 64; }
    void SetIsDataModified(bool on);
    bool GetIsDataModified();
    void SetStandalone(bool on);
    bool GetStandalone() const { return standalone_; }

    // Attached tables.
    void AttachTable(TnuvTableCore* table);
    void DeAttachTable(TnuvTableCore* table);
    int GetAttachMaxCount();
    int GetAttachCount();
    // Room for one table only: while it is open no other table can share the rows
    // (the room changes only with every table closed).
    bool HoldsOneTable() const { return attachMaxCount_ == 1; }
    void SetAttachMaxCount(int n);
    bool IsAnyTableActive();
    void CloseTables(TnuvTableCore* except);
    void RefreshTables(TnuvTableCore* except);
    void ResyncTables();
    void EmptyTables();
    void RebuildIndexes();
    void RebuildOutdatedIndexes();
    void MarkIndexesDirty();
    void ClearIndexes();
    void UpdateIndexes();
    void ReflectToIndexes(TnuvTableCore* table, TnuvIndexUpdateHow how, TnuvRecord* record,
                          TnuvRecord* other, int position);
    // Many rows at once, in every attached table's indexes (TnuvIndexes::TakeOut,
    // TakeNew, PlaceAmongEquals, PlaceMovedAmongEquals).
    void TakeOutOfIndexes(const std::vector<TnuvRecord*>& rows);
    void TakeNewInIndexes(const std::vector<TnuvRecord*>& rows);
    void PlaceAmongEqualsInIndexes(const std::vector<TnuvRecord*>& rows);
    void PlaceMovedAmongEqualsInIndexes(const std::vector<TnuvRecord*>& moved, const std::vector<TnuvRecord*>& added);
    const std::vector<TnuvTableCore*>& AttachedTables() const { return attached_; }

    // Italian text order of the store's rows, made on first use.
    TnuvCollation& Collation();

private:
    // Raises when count new identifiers would pass the highest one.
    void CheckNewIdentifiers(std::size_t count) const;
    // The rows of the slots from first on, each under a new identifier taken
    // in slot order; false when one of them held another identifier than
    // the one held gives for its slot (-1: any).
    bool TakeNewIdentifiersFrom(std::size_t first, const std::int32_t* held = nullptr);
    // A record with a fresh header, its data zero-filled or left as the
    // allocator gave it; a stored row has no bookmark slots.
    TnuvRecord* AllocRecord(bool zeroed, bool storedRow);
    // Gives a row's block back to where it came from (values and versions aside).
    void FreeRowMemory(TnuvRecord* record, valuepool::ReleaseRun& run) const;
    // The place of a data field in a row holding its places apart, and in a
    // row packing them (an empty place where it holds none).
    std::uint8_t* PlaceApart(TnuvRecord* record, int index) const;
    // Moves a packed row's places, as a record lays them out, to a block of their own.
    void MovePlacesApart(TnuvRecord* row, const std::uint8_t* places);
    std::uint8_t* PackedPlace(TnuvRecord* record, int index) const
    {
        std::uint8_t* area = record->Data() + fixedAreaOffset_;
        const std::uint8_t* mask = area;
        const int byte = index >> 3;
        const unsigned bit = 1u << (index & 7);
        if (!(mask[byte] & bit))
            return const_cast<std::uint8_t*>(noPlace_);
        // The places held before it, a byte of the mask at a time.
        const std::int32_t* sums = placeSums_.data();
        int at = placeMaskBytes_;
        for (int b = 0; b < byte; ++b)
            at += sums[std::size_t(b) * 256 + mask[b]];
        return area + at + sums[std::size_t(byte) * 256 + (mask[byte] & (bit - 1))];
    }
    // The least bytes a packed row's mask and places take: room for a
    // block's handle, should the row's values outgrow it, and for the mask
    // read as one number.
    static constexpr int LeastPackedBytes = 8;
    int MostPackedBytesOfLayout() const;
    // The place of a field a packed row holds no place for: an empty one, in
    // memory no write may reach.
    alignas(8) static const std::uint8_t noPlace_[db::MaxFieldSize + 1];
    // Bytes packed places take (a mask, then the places holding a value).
    int PackedPlacesSize(const std::uint8_t* places) const;
    void PackPlaces(const std::uint8_t* places, std::uint8_t* area) const;
    // The 8-byte units of a row packing these places, or 0 where it would
    // not be smaller than a row laying them out whole.
    std::size_t PackedRowUnits(const std::uint8_t* places) const;
    // A row with room for these places, packed where that takes less.
    TnuvRecord* AllocStoredRowFor(const std::uint8_t* places);
    // Adds a row's value blocks to a run, the last slot first, and leaves its slots null.
    void ReleaseVarLengths(TnuvRecord* record, valuepool::ReleaseRun& run);
    void FreeVersionChain(TnuvRecord* record, bool freeValues, valuepool::ReleaseRun& run);
    void ReleaseRecord(TnuvRecord* record, bool freeValues, bool freeVersions, valuepool::ReleaseRun& run);

    std::recursive_mutex lock_;
    bool standalone_ = false;
    std::vector<TnuvRecord*> records_;
    TnuvTableCore* owner_;
    int fieldCount_ = 0;
    std::array<int, NUV_MAX_FIELDS> fieldOffsets_{};
    std::array<int, NUV_MAX_FIELDS> fieldSizes_{};
    std::array<std::uint8_t, NUV_MAX_FIELDS> fieldFlags_{};
    // The fixed places in field order (offset inside the fixed area, bytes),
    // and for each byte of a packed row's mask and each value of it the
    // bytes of the places it names.
    struct FixedPlace {
        int Index, Offset, Size;
    };
    std::vector<FixedPlace> fixedPlaces_;
    std::vector<std::int32_t> placeSums_;
    int languageID_ = 0, subLanguageID_ = 1, sortID_ = 0, localeID_ = 1024;
    std::int32_t dataID_ = 0;
    std::uint64_t maskBits_ = 0; // the bits of a mask read as one number
    int mostPackedBytes_ = -1;
    int fixedAreaOffset_ = 0, fixedAreaSize_ = 0, placeMaskBytes_ = 0, calcAreaOffset_ = 0, calcAreaSize_ = 0, bookmarkAreaOffset_ = 0,
        bookmarkAreaSize_ = 0, varAreaOffset_ = 0, varAreaSize_ = 0, varCount_ = 0, dataSize_ = 0;
    bool isDataModified_ = false;
    int autoIncMin_ = 0, autoIncMax_ = 0;
    int deletedCount_ = 0;
    std::int32_t nextUniqueID_ = 0;
    std::int32_t nextRecordID_ = 0;
    TnuvPerformance performance_ = TnuvPerformance::mtpfFast;
    int attachMaxCount_ = 1;
    std::vector<TnuvTableCore*> attached_;
    std::vector<int> freeSlots_;
    TnuvVersioningMode versioningMode_ = TnuvVersioningMode::mtvm1SinceCheckPoint;
    bool enableVersioning_ = false;
    int transactionLevel_ = 0;
    std::unique_ptr<TnuvCollation> collation_;
};

} // namespace memtable
