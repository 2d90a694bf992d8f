// Blob and memo fields: values move through the data set's blob streams.
#include "platform/db/BlobField.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Streams.h"

namespace db {

std::string TBlobField::ReadRaw() const
{
    // Blob values exist only in the data set's streams, so a field without a data set cannot be
    // read or written.
    if (!DataSet()) FieldError("Field '" + FieldName() + "' has no dataset");
    // CreateBlobStream takes a non-const field, hence the const_cast. The stream is opened only
    // for reading.
    const auto stream = DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), bmRead);
    // The whole stream is read from position 0 into a string of its size. An empty stream skips
    // the read.
    std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
    stream->SetPosition(0);
    if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

void TBlobField::WriteRaw(const std::string& bytes)
{
    if (!DataSet()) FieldError("Field '" + FieldName() + "' has no dataset");
    // The write stream is made even for empty bytes. Only a non-empty value is then written into
    // it.
    const auto stream = DataSet()->CreateBlobStream(this, bmWrite);
    if (!bytes.empty()) stream->WriteBuffer(bytes);
}

std::vector<std::uint8_t> TBlobField::AsBytes() const
{
    const std::string raw = ReadRaw();
    return {raw.begin(), raw.end()};
}

void TBlobField::SetAsBytes(const std::vector<std::uint8_t>& bytes)
{
    WriteRaw({bytes.begin(), bytes.end()});
}

std::string TBlobField::ReadString(const rtl::FormatSettings&) const { return ReadRaw(); }
void TBlobField::WriteString(const std::string& text, const rtl::FormatSettings&) { WriteRaw(text); }

Variant TBlobField::ReadVariant() const
{
    if (IsNull()) return Variant::Null();
    return Variant(AsBytes());
}

void TBlobField::WriteVariant(const Variant& value, const rtl::FormatSettings& fs)
{
    // A non-byte variant is turned into text with fs and stored through the virtual WriteString. A
    // memo therefore applies its Windows-1252 conversion here too.
    if (value.Type() == varBytes) SetAsBytes(value.Bytes());
    else WriteString(value.AsString(fs), fs);
}

std::string TBlobField::GetText(bool displayText, const rtl::FormatSettings& fs) const
{
    // The edit text is the value itself. Display text shows only the kind of content.
    if (!displayText) return ReadString(fs);
    // Grids show the kind of value, in capitals when there is one.
    std::string kind = DataType() == ftMemo ? "memo" : DataType() == ftGraphic ? "graphic" : "blob";
    if (!IsNull())
        for (char& c : kind) c = static_cast<char>(c - 'a' + 'A');
    return "(" + kind + ")";
}

std::string TMemoField::ReadString(const rtl::FormatSettings&) const
{
    // The stored Windows-1252 bytes are converted to UTF-8 for the caller.
    return rtl::Cp1252ToUtf8(ReadRaw());
}

void TMemoField::WriteString(const std::string& text, const rtl::FormatSettings&)
{
    const rtl::Cp1252Result bytes = rtl::TryUtf8ToCp1252(text);
    // Text holding characters that Windows-1252 cannot represent is reported through FieldError
    // before WriteRaw is reached.
    if (!bytes.Ok) FieldError("Field '" + DisplayName() + "': " + rtl::Cp1252ErrorMessage(bytes));
    WriteRaw(bytes.Text);
}

Variant TMemoField::ReadVariant() const
{
    if (IsNull()) return Variant::Null();
    // A memo gives its value as text rather than as the byte array of the base class.
    return Variant(AsString());
}

} // namespace db
