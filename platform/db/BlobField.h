// Blob fields (ftBlob, ftMemo, ftGraphic and the other blob types): their value is
// read and written only through a blob stream that the data set makes
// (CreateBlobStream). TMemoField holds Windows-1252 text, shown as UTF-8;
// TBlobField and TGraphicField hold bytes.
#pragma once

#include "platform/db/Field.h"

#include <cstdint>
#include <vector>

namespace db {

class TBlobField : public TField {
public:
    explicit TBlobField(TFieldType type = ftBlob) : TField(type, 0), blobType_(type) {}
    std::vector<std::uint8_t> AsBytes() const;
    void SetAsBytes(const std::vector<std::uint8_t>& bytes);
    // Set when a write stream changed the value in the current edit; the data
    // set then lets its implementation release the edit copy (CloseBlob).
    bool Modified() const { return modified_; }
    void SetModified(bool on) { modified_ = on; }
    // The kind of content (ftBlob, ftMemo, ftGraphic, ...), the field's type by default.
    TFieldType BlobType() const { return blobType_; }
    void SetBlobType(TFieldType type) { blobType_ = type; }

protected:
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    Variant ReadVariant() const override;
    void WriteVariant(const Variant& value, const rtl::FormatSettings& fs) override;
    std::string GetText(bool displayText, const rtl::FormatSettings& fs) const override;
    std::string ReadRaw() const;
    void WriteRaw(const std::string& bytes);

private:
    bool modified_ = false;
    TFieldType blobType_;
};

class TMemoField : public TBlobField {
public:
    TMemoField() : TBlobField(ftMemo) {}

protected:
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    Variant ReadVariant() const override;
};

class TGraphicField : public TBlobField {
public:
    TGraphicField() : TBlobField(ftGraphic) {}
};

} // namespace db
