// Comparison of two records over a field list, field by field, with nulls
// first (also in descending order) and the stop rules of range checks.
#include "memtable/TnuvCommon.h"

#include "memtable/TnuvCompare.h"
#include "memtable/TnuvFieldList.h"
#include "memtable/TnuvTableCore.h"
#include "memtable/TnuvVarLengthValue.h"
#include "platform/rtl/Exceptions.h"

namespace memtable {

// Returns the bytes after the marker, or nullptr for a missing or null place. Calculated fields
// (FieldNo <= 0) and fixed fields are read in place. Variable-length values are copied into
// scratch with a trailing zero, so the pointer lasts only until scratch is next changed.
const std::uint8_t* TnuvCommon::FieldValue(TnuvRecord* record, const TnuvFieldSlot& slot,
                                           std::vector<std::uint8_t>& scratch)
{
    const std::uint8_t* place = GetFieldPointer(record, slot.FieldNo, slot.CalcOffset);
    if (!place || place[0] == 0)
        return nullptr;
    int index = slot.FieldNo - 1;
    if (slot.FieldNo <= 0 || !IsVarLength(index))
        return place + 1;
    int size = 0;
    const std::uint8_t* bytes = VarLengthValue(*this, record, slot, scratch, size);
    if (!bytes)
        return nullptr;
    // When a decompression handler has already filled scratch, copying scratch onto itself is
    // skipped.
    if (bytes != scratch.data())
        scratch.assign(bytes, bytes + size);
    // Texts are compared as zero-terminated bytes.
    scratch.push_back(0);
    return scratch.data();
}

bool UnpacksWithHandler(TnuvCommon& store, int index)
{
    TnuvTableCore* owner = store.Owner();
    // True only for a compressed field whose owner has an OnDecompressField handler.
    return store.IsCompressed(index) && owner && owner->OnDecompressField;
}

const std::uint8_t* VarLengthValue(TnuvCommon& store, TnuvRecord* record, const TnuvFieldSlot& slot,
                                   std::vector<std::uint8_t>& scratch, int& size)
{
    const std::uint8_t* place = store.GetFieldPointer(record, slot.FieldNo, slot.CalcOffset);
    if (!place || place[0] == 0)
        return nullptr;
    TnuvValueBlock* block = VarSlotBlock(place);
    // A slot without a block of its own, as in a browse buffer, takes the block from the stored
    // row at RecordID. A negative RecordID throws.
    if (!block) {
        if (record->RecordID < 0)
            throw rtl::EMemTableError("Invalid record ");
        TnuvRecord* row = store.RecordAt(record->RecordID);
        block = row ? VarSlotBlock(store.GetFieldPointer(row, slot.FieldNo)) : nullptr;
        if (!block)
            return nullptr;
    }
    // The stored length is set first; the handler's output replaces it.
    size = int(ValueBlockLength(block));
    const std::uint8_t* bytes = ValueBlockBytes(block);
    const int index = slot.FieldNo - 1;
    if (UnpacksWithHandler(store, index)) {
        TnuvTableCore* owner = store.Owner();
        scratch = owner->OnDecompressField(*owner, index, bytes, size);
        size = int(scratch.size());
        // A non-null pointer to a static byte makes an empty decompressed value read as present,
        // not null.
        static constexpr std::uint8_t noBytes = 0;
        return scratch.empty() ? &noBytes : scratch.data();
    }
    return TnuvCommon::DecompressFieldBuffer(slot.DataType, bytes, size);
}

// Compares fields from first up to limit; a limit of 0, or one past the list's count, means every
// field. Against a null, a value is greater: key value and other null gives 1. A null key field is
// skipped under ignoreNulls or mtcoIgnoreNullKey. With no stop, the last field's result is
// returned. For chBreakLT with results 0, 1, -1, the walk stops at the third field and returns -1.
int TnuvCommon::_InternalCompareRecords(TnuvFieldList& list, int limit, TnuvRecord* key, TnuvRecord* other,
                                        bool ignoreNulls, bool partial, TnuvCompareHow how, int first)
{
    // A missing record compares equal.
    if (!key || !other)
        return 0;
    int count = list.GetCount();
    if (limit > 0 && limit < count)
        count = limit;
    int result = 0;
    std::vector<std::uint8_t> sa, sb;
    for (int i = first; i < count; ++i) {
        TnuvMemTableCompareOptions o = list.GetVal(i);
        // Only chBreakNE keeps mtcoDescending; the range modes always compare ascending.
        if (how != TnuvCompareHow::chBreakNE)
            o &= ~mtcoDescending;
        bool skipNulls = ignoreNulls || (o & mtcoIgnoreNullKey);
        if (partial)
            o |= mtcoPartialKey;
        TnuvFieldSlot slot = owner_->FieldSlot(list.Get(i));
        const std::uint8_t* a = FieldValue(key, slot, sa);
        if (skipNulls && !a)
            continue;
        const std::uint8_t* b = FieldValue(other, slot, sb);
        bool full = true;
        if (a && !b)
            result = 1;
        else if (!a && b)
            result = -1;
        else if (!a && !b)
            result = 0;
        else if (owner_->OnCompareFields) {
            // The handler starts from result 0 and full true. If it leaves them unchanged, the
            // field reads as fully equal.
            result = 0;
            owner_->OnCompareFields(*owner_, a, b, slot.DataType, o, full, result);
        } else {
            result = CompareFields(a, b, slot.DataType, Collation(), o, full);
        }
        bool stop = false;
        switch (how) {
        // chBreakNE also stops on an incomplete match (full false), as partial keys produce.
        case TnuvCompareHow::chBreakNE: stop = result != 0 || !full; break;
        case TnuvCompareHow::chBreakLT: stop = result < 0; break;
        case TnuvCompareHow::chBreakGT: stop = result > 0; break;
        case TnuvCompareHow::chBreakLTE: stop = result <= 0; break;
        case TnuvCompareHow::chBreakGTE: stop = result >= 0; break;
        }
        if (stop)
            return result;
    }
    return result;
}

} // namespace memtable
