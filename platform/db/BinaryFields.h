// Fixed and variable byte fields: TBytesField stores Size bytes, TVarBytesField a
// 16-bit length followed by up to Size bytes. Their value is a byte array; as text
// they give the bytes unchanged.
#pragma once

#include "platform/db/Field.h"

#include <cstdint>
#include <vector>

namespace db {

class TBinaryField : public TField {
public:
    std::vector<std::uint8_t> AsBytes() const;
    void SetAsBytes(const std::vector<std::uint8_t>& bytes);

protected:
    TBinaryField(TFieldType type, int size) : TField(type, size) {}
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    Variant ReadVariant() const override;
    void WriteVariant(const Variant& value, const rtl::FormatSettings& fs) override;
};

class TBytesField : public TBinaryField {
public:
    explicit TBytesField(int size = 16) : TBinaryField(ftBytes, size) {}
};

class TVarBytesField : public TBinaryField {
public:
    explicit TVarBytesField(int size = 16) : TBinaryField(ftVarBytes, size) {}
};

} // namespace db
