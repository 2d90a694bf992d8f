// An archive opened for reading: a large one as a read-only memory map, so that
// its size costs address space, not memory; a small one (a document, a few KB)
// read into memory, which costs less than making and dropping a map. Entries
// are decoded straight from the bytes.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zip::detail {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Opens the regular file at path; false when it cannot be opened or read.
    // Anything else at the name (a link, a FIFO, a device) is refused at once,
    // without waiting on it, and Refusal() says so naming the file.
    bool Open(const std::string& path);
    // Why the last Open refused the file: empty unless it was no regular file.
    const std::string& Refusal() const { return refusal_; }
    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }
    // The stamp of the file opened, taken from its descriptor: the file these
    // bytes are, whatever its name leads to since. Not existing when it could
    // not be opened.
    const rtl::FileStamp& Stamp() const { return stamp_; }

    // Files up to this size are read rather than mapped.
    static constexpr std::size_t kReadLimit = std::size_t(1) << 20;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    rtl::FileStamp stamp_;
    std::vector<std::uint8_t> read_;
    std::string refusal_;
};

} // namespace zip::detail
