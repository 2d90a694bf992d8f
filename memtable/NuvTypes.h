// Enumerations and option sets shared by the memory table engine: compare
// options of field lists and indexes, storage performance, versioning, table
// states and progress codes. Values keep the order the engine always had.
#pragma once

#include <cstdint>

namespace memtable {

class TnuvTableCore;
class TnuvCustomMemTable;
class TnuvCommon;
class TnuvIndex;
class TnuvIndexes;
class TnuvFieldList;
struct TnuvRecord;
struct TnuvFieldSlot;

// Compare options of a field inside a field list or an index, held as bits.
using TnuvMemTableCompareOptions = int;
inline constexpr int mtcoDescending = 1 << 0;
inline constexpr int mtcoCaseInsensitive = 1 << 1;
inline constexpr int mtcoPartialKey = 1 << 2;
inline constexpr int mtcoIgnoreNullKey = 1 << 3;
inline constexpr int mtcoIgnoreLocale = 1 << 4;
inline constexpr int mtcoUnique = 1 << 5;
inline constexpr int mtcoNonMaintained = 1 << 6;

enum class TnuvPerformance { mtpfFast, mtpfBalanced, mtpfSmall };
enum class TnuvVersioningMode { mtvm1SinceCheckPoint, mtvmAllSinceCheckPoint };
enum class TnuvCompareHow { chBreakNE, chBreakLT, chBreakGT, chBreakLTE, chBreakGTE };
enum class TnuvIndexUpdateHow { mtiuhInsert, mtiuhEdit, mtiuhDelete };
enum class TnuvIndexType { mtitNonSorted, mtitSorted };
enum class TnuvState { mtstBrowse, mtstLoad, mtstSave, mtstEmpty, mtstPack, mtstCheckPoint,
                       mtstSearch, mtstUpdate, mtstSort };
enum class TnuvProgressCode { mtpcLoad, mtpcSave, mtpcEmpty, mtpcPack, mtpcCheckPoint, mtpcSearch,
                              mtpcCopy, mtpcUpdate, mtpcSort };
using TnuvProgressCodes = unsigned; // bit (1 << code) per code
inline constexpr TnuvProgressCodes ProgressBit(TnuvProgressCode c) { return 1u << static_cast<int>(c); }

// Where a save or load goes, told to OnSave and OnLoad.
enum class TnuvMemTableStorageType { mtstDataSet, mtstStream, mtstBinaryStream, mtstFile, mtstBinaryFile };

// Limit of field definitions a table lays out.
inline constexpr int NUV_MAX_FIELDS = 256;

} // namespace memtable
