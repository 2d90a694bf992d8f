// Byte fields: fixed (Size bytes) and variable (16-bit length + bytes).
#include "platform/db/BinaryFields.h"

#include <algorithm>
#include <cstring>

namespace db {

std::vector<std::uint8_t> TBinaryField::AsBytes() const
{
    // The buffer has the field's DataSize. When GetData fails, the result is an empty array.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(DataSize()));
    if (!GetData(raw.data())) return {};
    if (DataType() == ftVarBytes) {
        std::uint16_t n = 0;
        std::memcpy(&n, raw.data(), 2);
        // A stored length larger than Size is cut back to Size, so the copy never takes more than
        // Size bytes after the prefix.
        n = static_cast<std::uint16_t>(std::min<int>(n, Size()));
        return {raw.begin() + 2, raw.begin() + 2 + n};
    }
    return raw;
}

void TBinaryField::SetAsBytes(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(DataSize()), 0);
    // Longer input is cut to Size bytes. For example, with Size 16 only the first 16 of 20 bytes
    // are kept. The rest of the buffer stays zero, so a short value in a fixed field ends in zero
    // bytes.
    const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(Size()));
    if (DataType() == ftVarBytes) {
        const std::uint16_t len = static_cast<std::uint16_t>(n);
        std::memcpy(raw.data(), &len, 2);
        std::copy_n(bytes.begin(), n, raw.begin() + 2);
    } else {
        std::copy_n(bytes.begin(), n, raw.begin());
    }
    SetData(raw.data());
}

std::string TBinaryField::ReadString(const rtl::FormatSettings&) const
{
    const auto bytes = AsBytes();
    return {bytes.begin(), bytes.end()};
}

void TBinaryField::WriteString(const std::string& text, const rtl::FormatSettings&)
{
    SetAsBytes({text.begin(), text.end()});
}

Variant TBinaryField::ReadVariant() const
{
    // A null field gives a Null variant, not an empty byte array.
    if (IsNull()) return Variant::Null();
    return Variant(AsBytes());
}

void TBinaryField::WriteVariant(const Variant& value, const rtl::FormatSettings& fs)
{
    // A byte array is stored directly. Any other variant is handled by TField's own conversion.
    if (value.Type() == varBytes) SetAsBytes(value.Bytes());
    else TField::WriteVariant(value, fs);
}

} // namespace db
