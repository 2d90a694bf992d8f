// How each field of a table file's rows goes into the row being read, worked
// out once per load for a table that nothing watches row by row (no load
// events). A field whose value may go straight into its place in the row (a
// data field of the table's own class that no check watches) is written there
// by the reader's loop; every other field goes through the field, as a load
// with events reads them all. Either way the row ends up the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace db {
class TField;
} // namespace db

namespace memtable {

class TnuvCommon;
class TnuvFormatTable;

// The way a value of one field goes into the row.
enum class TnuvLoadStep : std::uint8_t {
    General,  // through the field (and its null through the field, or in place)
    Integer,  // native integer of 2 or 4 bytes, in place
    Boolean,  // 16-bit flag, in place
    Float,    // double, in place
    DateTime, // date, time or both in their native form, in place
    Text,     // text in its place or in a value block
};

// What to do with a null of one field.
enum class TnuvNullStep : std::uint8_t {
    Clear,   // through the field
    Marker,  // the place's marker byte to 0
    VarSlot, // the slot of a variable-length value emptied
};

struct TnuvFieldLoadStep {
    db::TField* Field = nullptr;
    TnuvLoadStep Step = TnuvLoadStep::General;
    TnuvNullStep Null = TnuvNullStep::Clear;
    bool AutoInc = false;
    bool VarLength = false;
    bool Compressed = false;
    std::uint8_t Type = 0; // the field's data type
    int Index = 0;         // the field's index in the store
    int Offset = 0;        // its place in the row data
    int Size = 0;          // its native size
    int PlaceSize = 0;     // its fixed place's bytes where the plan writes it; 0 otherwise
    std::uint64_t MaskBit = 0; // its bit in a packed row's mask, read as one number, where it has a place
    std::int32_t Lowest = 0, Highest = 0; // the integers the field takes
};

class TnuvRowLoadPlan {
public:
    void Build(TnuvFormatTable& table);
    const std::vector<TnuvFieldLoadStep>& Steps() const { return steps_; }
    TnuvCommon& Store() const { return *store_; }
    // Whether the plan writes every fixed place of the store itself, in field
    // order: a row may then be read with its places packed as they come.
    bool WritesPacked() const { return writesPacked_; }

private:
    std::vector<TnuvFieldLoadStep> steps_;
    TnuvCommon* store_ = nullptr;
    bool writesPacked_ = false;
};

// Whether a value of the field may go straight into its fixed place in the
// rows being read: a data field held in place that no check watches, of a table
// that is open.
bool FieldTakesValueInPlace(TnuvFormatTable& table, const db::TField& field);
// Whether a text may go straight into the rows being read (its place or a
// value block): nothing in between asks for the way through the field (a check
// of the field, the table's own packing of values).
bool FieldTakesTextInPlace(TnuvFormatTable& table, const db::TField& field);
// Puts a text into a field's place in a row as a write through the field would
// (the modified flag aside): cut to room - 1 bytes and zero-filled in place; in
// a value block the place whole, or packed up to its first zero byte.
void PutTextInPlace(TnuvCommon& store, std::uint8_t* place, int index, std::size_t room, std::string_view text);

} // namespace memtable
