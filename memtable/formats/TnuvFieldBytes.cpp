// Field bytes in and out of the native stored forms.
#include "memtable/formats/TnuvFieldBytes.h"

#include "platform/db/BlobField.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace memtable {

// Reads the stored form into a zero-filled buffer one byte longer than DataSize, so a String
// field's text always meets a terminating zero even when it fills the field; the other types take
// only DataSize bytes of it. Blob types go to the default case.
std::string FieldBytes(db::TField& f)
{
    std::vector<char> stored(std::size_t(f.DataSize()) + 1, '\0');
    switch (f.DataType()) {
    case db::ftString:
        f.GetData(stored.data());
        return std::string(stored.data());
    case db::ftBytes:
        f.GetData(stored.data());
        return std::string(stored.data(), std::size_t(f.DataSize()));
    case db::ftVarBytes: {
        f.GetData(stored.data());
        // A VarBytes field stores a two-byte little-endian count, then the bytes. For example, lo
        // 5 and hi 1 give 261. The count is capped at DataSize - 2, so a count larger than the
        // field never reads past the buffer.
        const auto lo = std::uint8_t(stored[0]), hi = std::uint8_t(stored[1]);
        const std::size_t n = std::min<std::size_t>(std::size_t(lo | (hi << 8)), std::size_t(f.DataSize()) - 2);
        return std::string(stored.data() + 2, n);
    }
    default: {
        const auto bytes = static_cast<db::TBlobField&>(f).AsBytes();
        return std::string(bytes.begin(), bytes.end());
    }
    }
}

void SetFieldBytes(db::TField& f, const std::string& bytes)
{
    // The buffer is exactly DataSize bytes. A String keeps its last byte zero, so its text is cut
    // to DataSize - 1 bytes: a 30-byte text in a 21-byte field keeps 20.
    std::vector<char> stored(std::size_t(f.DataSize()), '\0');
    switch (f.DataType()) {
    case db::ftString:
        std::memcpy(stored.data(), bytes.data(), std::min(bytes.size(), stored.size() - 1));
        f.SetData(stored.data());
        break;
    case db::ftBytes:
        std::memcpy(stored.data(), bytes.data(), std::min(bytes.size(), stored.size()));
        f.SetData(stored.data());
        break;
    case db::ftVarBytes: {
        // The count is capped at the room left after the two count bytes, and written low byte
        // first, as FieldBytes reads it.
        const std::size_t n = std::min(bytes.size(), stored.size() - 2);
        stored[0] = char(n & 0xFF);
        stored[1] = char(n >> 8);
        std::memcpy(stored.data() + 2, bytes.data(), n);
        f.SetData(stored.data());
        break;
    }
    default:
        static_cast<db::TBlobField&>(f).SetAsBytes({bytes.begin(), bytes.end()});
        break;
    }
}

} // namespace memtable
