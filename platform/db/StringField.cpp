// Text fields: UTF-8 outside, zero-terminated Windows-1252 inside the record.
#include "platform/db/StringField.h"

#include "platform/db/DatabaseError.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/NumberText.h"

#include <cstring>
#include <vector>

namespace db {

// When GetDataView hands out the stored bytes directly, they are converted from them; otherwise
// the bytes are copied into a zero-filled buffer below.
std::string TStringField::ReadString(const rtl::FormatSettings&) const
{
    std::string_view bytes;
    if (GetDataView(bytes)) return rtl::Cp1252ToUtf8(bytes);
    // Most fields fit a buffer on the stack; reading a row's texts allocates nothing else.
    constexpr std::size_t StackSize = 512;
    // One byte more than the stored data, so the buffer always ends in a zero. Then strlen finds
    // an end even when the data fills DataSize bytes. For example, DataSize 600 gives 601 bytes,
    // which exceeds StackSize, so the vector holds them.
    const std::size_t size = static_cast<std::size_t>(DataSize()) + 1;
    char local[StackSize];
    std::vector<char> heap;
    char* buffer = local;
    if (size > StackSize) {
        heap.resize(size);
        buffer = heap.data();
    }
    std::memset(buffer, 0, size);
    // When GetData reports no data, the text is empty.
    if (!GetData(buffer)) return {};
    return rtl::Cp1252ToUtf8(std::string_view(buffer, std::strlen(buffer)));
}

// The view returned points either into the record's bytes or into scratch, so it lives only as
// long as the one it points into.
std::string_view TStringField::ReadStringView(std::string& scratch, const rtl::FormatSettings& fs) const
{
    std::string_view bytes;
    if (!GetDataView(bytes)) {
        scratch = ReadString(fs);
        return scratch;
    }
    // ASCII bytes read the same in Windows-1252 and UTF-8, so they are returned without a
    // conversion or a copy.
    if (rtl::IsAscii(bytes)) return bytes;
    scratch = rtl::Cp1252ToUtf8(bytes);
    return scratch;
}

void TStringField::WriteString(const std::string& text, const rtl::FormatSettings&)
{
    rtl::Cp1252Result bytes = rtl::TryUtf8ToCp1252(text);
    // FieldError receives the field's display name with the converter's message when a character
    // has no Windows-1252 byte.
    if (!bytes.Ok) FieldError("Field '" + DisplayName() + "': " + rtl::Cp1252ErrorMessage(bytes));
    // The stored form ends at the first zero byte and holds at most Size characters.
    std::string& s = bytes.Text;
    if (const auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    // Windows-1252 uses one byte per character, so cutting at Size bytes keeps Size characters:
    // with Size 20, a 25-character text keeps its first 20.
    if (s.size() > static_cast<std::size_t>(Size())) s.resize(static_cast<std::size_t>(Size()));
    // The rest of the buffer stays zero, which ends the stored text after the copied bytes.
    std::vector<char> buffer(static_cast<std::size_t>(DataSize()), '\0');
    std::memcpy(buffer.data(), s.data(), s.size());
    SetData(buffer.data());
}

int TStringField::ReadInteger() const { return rtl::StrToInt(AsString()); }
void TStringField::WriteInteger(int value) { SetAsString(rtl::IntToStr(value)); }
double TStringField::ReadFloat() const { return static_cast<double>(rtl::StrToFloat(AsString(), Settings())); }
void TStringField::WriteFloat(double value) { SetAsString(rtl::FloatToStr(value, Settings())); }

bool TStringField::ReadBoolean() const
{
    const std::string s = AsString();
    // Only the first character counts: "Yes" and "true" read true, while "1", "N" and "" read
    // false.
    return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

// "T" and "F" read back through ReadBoolean as true and false.
void TStringField::WriteBoolean(bool value) { SetAsString(value ? "T" : "F"); }
double TStringField::ReadDateTime() const { return rtl::StrToDateTime(AsString(), Settings()); }
void TStringField::WriteDateTime(double value) { SetAsString(rtl::DateTimeToStr(value, Settings())); }

Variant TStringField::ReadVariant() const
{
    if (IsNull()) return Variant::Null();
    return Variant(AsString());
}

} // namespace db
