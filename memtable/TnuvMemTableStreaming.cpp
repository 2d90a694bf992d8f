// A memory table handed to a stream format: saving into and loading from files
// and streams, the rows as comma text and as one byte-array value.
#include "memtable/TnuvCustomMemTable.h"

#include "memtable/TnuvStreamFormatSteps.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <filesystem>

namespace memtable {

namespace {
void CheckFormat(const TnuvStreamFormatSteps* format)
{
    if (!format)
        throw rtl::EMemTableError("No format specified.");
}
} // namespace

// The shared save step. The public saves fire OnSave first and then end here, so the format writes
// only after the event has seen the stream.
void TnuvCustomMemTable::InternalSaveToStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format)
{
    CheckFormat(format);
    format->SaveTable(*this, stream);
}

void TnuvCustomMemTable::InternalLoadFromStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format)
{
    CheckFormat(format);
    format->LoadTable(*this, stream);
}

// Where the format appends and the file exists, the table is written after the file's current
// bytes. Otherwise the whole file is written through AtomicSave. The error_code overload keeps
// exists from throwing: an error reads as no file and takes the atomic path.
void TnuvCustomMemTable::SaveToFileViaFormat(const std::string& fileName, TnuvStreamFormatSteps* format)
{
    CheckActive();
    CheckFormat(format);
    std::error_code ec;
    if (format->SaveAppends() && std::filesystem::exists(fileName, ec)) {
        rtl::TFileStream file(fileName, rtl::fmOpenReadWrite | rtl::fmShareDenyWrite);
        // Without the seek, the appended table would overwrite the file from its first byte.
        file.Seek(0, rtl::soEnd);
        if (OnSave)
            OnSave(*this, TnuvMemTableStorageType::mtstFile, &file);
        InternalSaveToStreamViaFormat(file, format);
        return;
    }
    // A new copy replaces the file only once it was written whole.
    rtl::AtomicSave(fileName, [&](rtl::TStream& file) {
        if (OnSave)
            OnSave(*this, TnuvMemTableStorageType::mtstFile, &file);
        InternalSaveToStreamViaFormat(file, format);
    });
}

// Unlike the saves, a load does not call CheckActive.
void TnuvCustomMemTable::LoadFromFileViaFormat(const std::string& fileName, TnuvStreamFormatSteps* format)
{
    CheckFormat(format);
    // The file is read whole at once, unless the load's event is to see it
    // as a stream first.
    if (!OnLoad) {
        // This path skips OnLoad's stream entirely: LoadTableFile opens and reads the file itself.
        format->LoadTableFile(*this, fileName);
        return;
    }
    rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    OnLoad(*this, TnuvMemTableStorageType::mtstFile, &file);
    InternalLoadFromStreamViaFormat(file, format);
}

// CheckActive runs before OnSave, so an inactive table throws before the event fires. A null
// format is caught only after the event, in InternalSaveToStreamViaFormat.
void TnuvCustomMemTable::SaveToStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format)
{
    CheckActive();
    if (OnSave)
        OnSave(*this, TnuvMemTableStorageType::mtstStream, &stream);
    InternalSaveToStreamViaFormat(stream, format);
}

std::string TnuvCustomMemTable::SaveToStringViaFormat(TnuvStreamFormatSteps* format)
{
    rtl::TStringStream stream;
    SaveToStreamViaFormat(stream, format);
    return stream.DataString();
}

void TnuvCustomMemTable::LoadFromStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format)
{
    if (OnLoad)
        OnLoad(*this, TnuvMemTableStorageType::mtstStream, &stream);
    InternalLoadFromStreamViaFormat(stream, format);
}

// Writes straight through commaTextFormat_, with no CheckActive and no OnSave.
std::string TnuvCustomMemTable::CommaText()
{
    rtl::TStringStream stream;
    InternalSaveToStreamViaFormat(stream, commaTextFormat_);
    return stream.DataString();
}

void TnuvCustomMemTable::SetCommaText(const std::string& text)
{
    // The format is checked before EmptyTable, so a missing format throws with the rows still in
    // place. Emptying first makes the text replace the rows instead of adding to them.
    CheckFormat(commaTextFormat_);
    EmptyTable();
    rtl::TStringStream stream(text);
    InternalLoadFromStreamViaFormat(stream, commaTextFormat_);
}

db::Variant TnuvCustomMemTable::AllData()
{
    // An inactive table gives Unassigned rather than throwing. An active one gives the stream's
    // Size() bytes, copied from Memory() into a byte vector.
    if (!Active())
        return db::Variant::Unassigned();
    rtl::TMemoryStream stream;
    InternalSaveToStreamViaFormat(stream, allDataFormat_);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.Memory());
    return db::Variant(std::vector<std::uint8_t>(bytes, bytes + stream.Size()));
}

void TnuvCustomMemTable::SetAllData(const db::Variant& value)
{
    // Null, empty and non-array values are ignored and leave the table unchanged.
    if (value.IsNullOrEmpty() || !value.IsArray())
        return;
    CheckFormat(allDataFormat_);
    rtl::TMemoryStream stream;
    // A byte array is copied whole. Any other array is read item by item from 0 through its high
    // bound, and each integer is cut to its low 8 bits (300 becomes 44).
    if (value.Type() == db::varBytes) {
        const auto& bytes = value.Bytes();
        stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
    } else {
        for (int i = 0; i <= value.ArrayHighBound(); ++i) {
            auto b = static_cast<std::uint8_t>(value.ArrayItem(i).AsInteger());
            stream.WriteBuffer(&b, 1);
        }
    }
    // Rewinding lets the format read from the first byte written. Emptying only after the stream
    // is built leaves the rows intact if reading the value throws.
    stream.SetPosition(0);
    EmptyTable();
    InternalLoadFromStreamViaFormat(stream, allDataFormat_);
}

} // namespace memtable
