// The stream over a blob field of a memory table: a memory stream holding a
// copy of the field's value block; when freed after a write it puts the bytes
// back into the record being edited (through the table's compression event
// when one is set). Reading takes the edit copy, else the stored row's block.
#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Streams.h"

namespace db {
class TField;
}

namespace memtable {

class TnuvCustomMemTable;
struct TnuvRecord;

class TnuvBlobStream : public rtl::TMemoryStream {
public:
    TnuvBlobStream(db::TField* field, db::TBlobStreamMode mode);
    ~TnuvBlobStream() override;

    std::int64_t Write(const void* buffer, std::int64_t count) override;
    void Truncate();

private:
    void ReadBlobData();
    void WriteBlobData();
    std::uint8_t* Place() const;

    db::TField* field_;
    db::TBlobStreamMode mode_;
    TnuvCustomMemTable* table_;
    TnuvRecord* work_ = nullptr;
    TnuvRecord* storedRow_ = nullptr;
    bool modified_ = false;
    bool reading_ = false;
};

} // namespace memtable
