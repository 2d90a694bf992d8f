// The enumerations of the data-set layer: field types and kinds, data-set states,
// control notifications, record fetch modes, bookmark flags and the option sets of
// searches, filters and index definitions. Field type numbers are the ones the
// table files store, so their order never changes.
#pragma once

#include <cstdint>
#include <string>

namespace db {

enum class TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
};
using enum TFieldType;

// The names the table files write for each type, indexed by type number.
const char* FieldTypeName(TFieldType type);

// ftBlob .. ftTypedBinary: values read and written through blob streams.
bool IsBlobType(TFieldType type);

// Bytes of a value in its native stored form (after the one-byte null marker of a
// record place): String size + 1 (zero-terminated Windows-1252), Smallint/Word/
// Boolean 2, Integer/AutoInc 4, Float/Currency/Date/Time/DateTime 8 (Date and Time
// use the first 4 as a 32-bit integer), BCD 34, Bytes size, VarBytes size + 2,
// 0 for blobs and unknown types.
int FieldDataSize(TFieldType type, int size);

// The largest declared size of a String, Bytes or VarBytes field (the table
// file states sizes in 16 bits); a larger one is refused where it is defined.
inline constexpr int MaxFieldSize = 65535;

enum class TFieldKind : int { fkData = 0, fkCalculated = 1, fkLookup = 2, fkInternalCalc = 3 };
using enum TFieldKind;

enum class TDataSetState : int {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
};
using enum TDataSetState;

// What a data set tells its observers (data sources, grids, bound controls).
enum class TDataEvent : int {
    deFieldChange,      // info: the TField* that changed
    deRecordChange,     // the current record's values changed (edit began, cancel)
    deDataSetChange,    // rows may have changed everywhere: re-read all
    deDataSetScroll,    // the current row moved
    deLayoutChange,     // fields were created, destroyed or re-ordered
    deUpdateRecord,     // controls are asked to write their pending values now
    deUpdateState,      // the state changed (open, close, edit, insert, browse)
    deCheckBrowseMode,  // a post or cancel is about to happen
};
using enum TDataEvent;

enum class TGetMode : int { gmCurrent, gmNext, gmPrior };
using enum TGetMode;

enum class TGetResult : int { grOK, grBOF, grEOF, grError };
using enum TGetResult;

enum class TBookmarkFlag : std::uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };
using enum TBookmarkFlag;

enum class TUpdateStatus : std::uint8_t { usUnmodified, usModified, usInserted, usDeleted };
using enum TUpdateStatus;

enum class TBlobStreamMode : int { bmRead, bmWrite, bmReadWrite };
using enum TBlobStreamMode;

// What an OnPostError/OnEditError/OnDeleteError handler decides.
enum class TDataAction : int { daFail, daAbort, daRetry };
using enum TDataAction;

// Small option sets, held as bit masks.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items) bits_ |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr TSet& Include(E e) { bits_ |= Bit(e); return *this; }
    constexpr TSet& Exclude(E e) { bits_ &= ~Bit(e); return *this; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint32_t Bits() const { return bits_; }
    static constexpr TSet FromBits(std::uint32_t bits) { TSet s; s.bits_ = bits; return s; }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint32_t Bit(E e) { return std::uint32_t(1) << static_cast<int>(e); }
    std::uint32_t bits_ = 0;
};

enum class TLocateOption : int { loCaseInsensitive, loPartialKey };
using enum TLocateOption;
using TLocateOptions = TSet<TLocateOption>;

enum class TFilterOption : int { foCaseInsensitive, foNoPartialCompare };
using enum TFilterOption;
using TFilterOptions = TSet<TFilterOption>;

enum class TIndexOption : int {
    ixPrimary,
    ixUnique,
    ixDescending,
    ixCaseInsensitive,
    ixExpression,
    ixNonMaintained,
};
using enum TIndexOption;
using TIndexOptions = TSet<TIndexOption>;

} // namespace db
