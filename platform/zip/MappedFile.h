// An archive opened for reading as a read-only memory map, so that its size
// costs address space, not memory: entries are decoded straight from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zip::detail {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps the regular file at path; false when it cannot be opened or mapped.
    bool Open(const std::string& path);
    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace zip::detail
