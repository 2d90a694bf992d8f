// The table file: one memory table (field definitions, index definitions, rows
// with their update status and a null flag per field) in the filer's value
// encoding (platform/rtl/Filer.h). Version 251 is written; 100 to 251 are read.
//
//   signature       "TPF0" (raw)
//   file version    integer 251                        (absent in version 100)
//   field defs      list of: name, type name, size, label, edit mask,
//                   display width, required, read-only, kind name (from 250),
//                   reserved "" (from 251)
//   index defs      list of: name, fields, name again, descending,
//                   case-insensitive, reserved false, unique    (from 200)
//   rows            list of rows; a row (from 230) is a list of versions, newest
//                   first; a version is the status (0x02 and one byte), then per
//                   saved field its null flag (from 249) and, when not null, its
//                   value. Before 230 a row is just its field values.
//
// Values by type: integers for SmallInt/Integer/Word/AutoInc, booleans, floats
// for Float, Currency and BCD (the amount) and for dates and times (the day
// count since 30/12/1899; 0 reads as null, except a Time from version 249),
// strings (Windows-1252 bytes, or the raw bytes of byte and blob fields) for the
// rest. The texts of the definitions are Windows-1252 too.
#pragma once

#include "memtable/formats/TnuvCustomStreamFormat.h"
#include "memtable/formats/TnuvRowLoadPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {
class TReader;
class TWriter;
} // namespace rtl

namespace db {
class TField;
struct TIndexDef;
} // namespace db

namespace memtable {

struct TnuvRecord;
struct TnuvRowPlaces;

inline constexpr int NuvBinaryFileVersion = 251;

// The field type of a name written in a table file (exact, case-sensitive), or
// ftUnknown when the name is none of the supported types.
db::TFieldType FieldTypeFromName(const std::string& name);
const char* FieldKindName(db::TFieldKind kind);
// The kind of a kind name (exact); an unknown name, and "Aggregate", read as data.
db::TFieldKind FieldKindFromName(const std::string& name);

// Whether rows of one store can live in the other: the same places for every
// field and area, and the same fields read in the same order.
bool RowsLaidOutAlike(TnuvFormatTable& table, TnuvFormatTable& other);
// Moves every row of the table from (in the order of its slots) to the end of
// the table's store; the places noted for them (null: none) then name them
// where they went, or are cleared when they do not name them in that order.
// The number of rows moved; -1 (nothing moved) when rows of the one cannot
// live in the other.
int TakeOverRows(TnuvFormatTable& table, TnuvFormatTable& from, TnuvRowPlaces* places);

class TnuvCustomBinaryStreamFormat : public TnuvCustomStreamFormat {
public:
    TnuvCustomBinaryStreamFormat();
    ~TnuvCustomBinaryStreamFormat() override;

    TnuvStreamFormatFlags sfUsingIndex{sfSaveUsingIndex};
    int BufferSize() const { return bufferSize_; }
    void SetBuffSize(int size);

    // The rows of a scratch table that the last load read from the same stream
    // (and that it alone holds): the next load takes them over instead of
    // reading them again, when they are laid out as its table lays rows out and
    // nothing has to see them one by one. Null withdraws the offer.
    void OfferReadRows(TnuvFormatTable* scratch) { offeredRows_ = scratch; }

    // The saves that follow note where each row they write begins and where
    // the list of rows ends (TnuvTableFileRows.h); the loads, where each row
    // they read began, with the bytes before the list (none for a
    // decompressed stream, or when a row was passed over or the load stopped
    // early). Null: no more.
    void NoteRowPlaces(TnuvRowPlaces* places) { rowPlaces_ = places; }
    TnuvRowPlaces* NotedRowPlaces() const { return rowPlaces_; }
    // Whether the loads that note places keep a copy of the bytes they read
    // (TnuvRowPlaces::bytes); off, the places of a load hold no bytes, which
    // its caller, holding the stream's bytes already, gives them itself.
    void KeepReadBytes(bool keep) { keepReadBytes_ = keep; }
    bool KeepsReadBytes() const { return keepReadBytes_; }
    // The loads of a table file that follow, where they note places and keep
    // the bytes read, pass them to watch as they read them, piece after piece
    // in the file's order, each while it is still in the processor's cache.
    // Null: no more.
    void WatchReadBytes(std::function<void(std::string_view)> watch) { watchReadBytes_ = std::move(watch); }
    const std::function<void(std::string_view)>& ReadBytesWatch() const { return watchReadBytes_; }
    // The saves that follow write only these rows, as the list of rows holds
    // them (no signature, definitions or list tags): the bytes a change of a
    // table file in place puts in; with head, the signature, the version and
    // the definitions come first, as a whole file begins. Null: whole files again.
    void WriteOnlyRows(const std::vector<TnuvRecord*>* rows, bool head = false)
    {
        onlyRows_ = rows;
        onlyRowsHead_ = head;
    }

    std::string GetVersion() const override { return "3.00"; }
    void BeforeSave(TnuvFormatTable& table) override;
    void SaveDef(TnuvFormatTable& table) override;
    void SaveData(TnuvFormatTable& table) override;
    void AfterSave(TnuvFormatTable& table) override;
    void DetermineLoadFields(TnuvFormatTable& table, TnuvDetermineLoadFieldsSituation situation) override;
    void BeforeLoad(TnuvFormatTable& table) override;
    void LoadDef(TnuvFormatTable& table) override;
    void LoadData(TnuvFormatTable& table) override;
    void AfterLoad(TnuvFormatTable& table) override;

    // The file version of the load in progress (or the last one).
    int FileVersion() const { return fileVersion_; }
    // Where the list of rows of the last load began in its stream: the bytes
    // before it are the signature, the version and the definitions.
    std::int64_t RowsStart() const { return rowsStart_; }
    // The loads that follow read streams that begin with the definitions of
    // the last one (its bytes up to RowsStart()): when they apply no
    // definitions they skip them unread. -1: they read them.
    void SkipKnownDefinitions(std::int64_t rowsStart) { knownRowsStart_ = rowsStart; }

private:
    // The definition texts of the save in progress, in Windows-1252.
    struct FieldTexts {
        const db::TField* field;
        std::string name, label, editMask;
    };
    struct IndexTexts {
        const db::TIndexDef* def;
        std::string name, fields;
    };
    void ConvertDefinitionTexts(TnuvFormatTable& table);
    void WriteVersion(TnuvFormatTable& table, TnuvRecord* record, bool newest);
    void WriteValue(db::TField& field);
    // A version's update status (from version 230; older files: unmodified).
    void ReadStatus(TnuvRecord* record);
    void ReadVersion(TnuvFormatTable& table, TnuvRecord* record, bool newest);
    // The same for a table without load events, by the plan of the load
    // (TnuvRowLoadPlan.cpp), into a row laying its places out whole or, where
    // the plan writes them all, packing them; the bytes a packed row's mask
    // and places take.
    int ReadPlannedVersion(TnuvFormatTable& table, TnuvRecord* record, bool packed);
    template <bool Packed>
    int ReadPlannedVersionAs(TnuvFormatTable& table, TnuvRecord* record);
    void ReadValue(TnuvFormatTable& table, db::TField& field);
    // The place of a field in the row being read where a value may go
    // straight in, bypassing the field (FieldTakesValueInPlace); null otherwise.
    std::uint8_t* PlaceInRow(TnuvFormatTable& table, const db::TField& field);
    // Puts the native bytes of a value into that place; false where there is none.
    bool WriteInPlace(TnuvFormatTable& table, db::TField& field, const void* native);
    // Puts the text last read straight into the row being read (in its place or
    // in a value block) where the field allows it (FieldTakesTextInPlace).
    bool WriteTextInPlace(TnuvFormatTable& table, db::TField& field);
    bool TakeOverOfferedRows(TnuvFormatTable& table);
    // The places a load notes from its list of rows at rowsStart on (with room
    // for mostRows of them, likelyRows of it made ready); null when it notes none.
    TnuvRowPlaces* StartNotingReadPlaces(std::int64_t rowsStart, std::int64_t mostRows, std::int64_t likelyRows);
    // The most rows the stream from rowsStart to its end can hold.
    std::int64_t MostRows(TnuvFormatTable& table, std::int64_t rowsStart) const;

    std::vector<FieldTexts> fieldTexts_;
    std::vector<IndexTexts> indexTexts_;
    int bufferSize_ = 16384;
    std::unique_ptr<rtl::TWriter> writer_;
    std::unique_ptr<rtl::TReader> reader_;
    std::string text_; // the last text read
    TnuvRowLoadPlan plan_;
    std::vector<std::uint64_t> readingRoom_; // the row a load reads packed rows into
    bool flagsSet_ = false; // the planned load has set the fields' modified flags
    TnuvFormatTable* offeredRows_ = nullptr;
    TnuvRowPlaces* rowPlaces_ = nullptr;
    bool keepReadBytes_ = true;
    std::function<void(std::string_view)> watchReadBytes_;
    const std::vector<TnuvRecord*>* onlyRows_ = nullptr;
    bool onlyRowsHead_ = false;
    // Where the list of rows of the last load began and ended (-1: not read whole).
    std::int64_t rowsStart_ = -1, rowsEnd_ = -1;
    std::int64_t knownRowsStart_ = -1;
    int fileVersion_ = NuvBinaryFileVersion;
    bool indexDefsRead_ = false;
    int rowCounter_ = 0;
    std::int64_t streamSize_ = 0;
};

class TnuvBinaryStreamFormat : public TnuvCustomBinaryStreamFormat {};

} // namespace memtable
