// A row of the record store: a 28-byte header followed in the same block
// by the row's data (slots of variable-length values, calculated area, fixed
// places, bookmark slots). Value blocks hold variable-length values: a 32-bit
// length followed by that many bytes. Rows and value blocks come from the
// memory tables' pool; a slot names its value block by the pool's 32-bit handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "memtable/TnuvValuePool.h"
#include "platform/db/FieldType.h"

namespace memtable {

using db::TUpdateStatus;

struct TnuvRecord;

// A row's link to another row of the pool (its older version): the row's
// 32-bit block handle, read and written as the row itself; null for none.
class TnuvRowLink {
public:
    TnuvRowLink() = default;
    TnuvRowLink(TnuvRecord* row) : handle_(valuepool::HandleOf(reinterpret_cast<const std::uint8_t*>(row))) {}
    operator TnuvRecord*() const { return reinterpret_cast<TnuvRecord*>(valuepool::BlockOf(handle_)); }
    TnuvRecord* operator->() const { return *this; }

private:
    TnuvValueHandle handle_ = 0;
};

struct TnuvRecord {
    std::int32_t RecordNo = -1;       // position in the index it was fetched from
    std::int32_t RecordID = -1;       // slot in the store's row list
    std::int32_t UniqueRecordID = -1; // never given to another row of the store
    std::uint8_t Flags = 0;           // RecordIsStoredRow, RecordViewsStoredRow, RecordPlacesPacked, RecordPlacesApart
    TUpdateStatus UpdateStatus = TUpdateStatus::usUnmodified;
    std::uint16_t PoolUnits = 0;      // the row's size in 8-byte units; 0: above 512 KB, its size in the 8 bytes before it
    std::int32_t TransactionLevel = -1;
    std::int32_t Tag = 0;
    TnuvRowLink OlderVersion;

    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    bool IsStoredRow() const { return (Flags & 1) != 0; }
    bool ViewsStoredRow() const { return (Flags & 2) != 0; }
};
static_assert(sizeof(TnuvRecord) == 28, "the row header is 28 bytes");

// Asks memory for the first bytes of a row a walk reads a few rows later: a
// walk over a large table reads each row once, and would otherwise wait for
// each in turn.
inline void PrefetchRow(const TnuvRecord* row)
{
    const auto* bytes = reinterpret_cast<const char*>(row);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
}
// How many rows ahead a walk asks for them.
inline constexpr std::size_t PrefetchAhead = 6;

// Flags of a record: a row of the store (not a buffer or an old version); a
// browse buffer whose data fields are read from the stored row its identifiers
// name (its own data area holds only the calculated values and bookmarks).
inline constexpr std::uint8_t RecordIsStoredRow = 1;
inline constexpr std::uint8_t RecordViewsStoredRow = 2;
// A stored row's fixed places, held otherwise than a record lays them out (see
// TnuvCommon): only the places of fields holding a value, behind a mask of
// them; or, for a row whose values outgrew its room, all of them in a block of
// their own, which the row names where its places begin.
inline constexpr std::uint8_t RecordPlacesPacked = 4;
inline constexpr std::uint8_t RecordPlacesApart = 8;
inline constexpr std::uint8_t RecordPlacesElsewhere = RecordPlacesPacked | RecordPlacesApart;

inline constexpr std::uint8_t FieldHasValue = 2; // marker byte written for a value

// The 32-bit whole number a field's fixed place holds (its marker byte, then
// the number); none when the field is null.
inline std::optional<std::int32_t> WholeNumberAtPlace(const std::uint8_t* place)
{
    if (place[0] == 0)
        return std::nullopt;
    std::int32_t value = 0;
    std::memcpy(&value, place + 1, sizeof value);
    return value;
}

// Value block: 32-bit length, then the bytes.
using TnuvValueBlock = std::uint8_t;

// A block of n bytes left as the pool holds them: the caller writes them all.
TnuvValueBlock* AllocValueBlock(std::uint32_t n);
TnuvValueBlock* MakeValueBlock(const void* bytes, std::uint32_t n);
TnuvValueBlock* CopyValueBlock(const TnuvValueBlock* block);
inline std::uint32_t ValueBlockLength(const TnuvValueBlock* block)
{
    std::uint32_t n = 0;
    if (block)
        std::memcpy(&n, block, 4);
    return n;
}
inline std::uint8_t* ValueBlockBytes(TnuvValueBlock* block) { return block + 4; }
inline const std::uint8_t* ValueBlockBytes(const TnuvValueBlock* block) { return block + 4; }
// The bytes a value block was allocated for: its length and the bytes.
inline std::size_t ValueBlockSize(const TnuvValueBlock* block)
{
    return std::size_t(ValueBlockLength(block)) + 4;
}
void FreeValueBlock(TnuvValueBlock* block);

// A slot of a variable-length value in the row data: a marker byte and the
// pool handle of its block (0 for none).
inline constexpr int VarSlotSize = 1 + static_cast<int>(sizeof(TnuvValueHandle));
inline TnuvValueBlock* VarSlotBlock(const std::uint8_t* slot)
{
    TnuvValueHandle h;
    std::memcpy(&h, slot + 1, sizeof h);
    return valuepool::BlockOf(h);
}
inline void SetVarSlotBlock(std::uint8_t* slot, TnuvValueBlock* b)
{
    const TnuvValueHandle h = valuepool::HandleOf(b);
    std::memcpy(slot + 1, &h, sizeof h);
}
// Releases the slot's value block and leaves the slot null. A browse buffer
// clears all its slots at every row it shows and holds no block in them: the
// release is called only for a block.
inline void ClearVarSlot(std::uint8_t* slot)
{
    if (TnuvValueBlock* block = VarSlotBlock(slot)) {
        FreeValueBlock(block);
        SetVarSlotBlock(slot, nullptr);
    }
    slot[0] = 0;
}

} // namespace memtable
