// A bookmark: an opaque value that names a row of a data set. Its bytes are the
// data set implementation's own (for the memory tables: a row identifier and the
// identifier of the store's contents), checked by that implementation before use;
// an empty bookmark names no row.
#pragma once

#include <cstdint>
#include <vector>

namespace db {

class TBookmark {
public:
    TBookmark() = default;
    explicit TBookmark(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

    bool IsEmpty() const { return data_.empty(); }
    const std::vector<std::uint8_t>& Data() const { return data_; }
    friend bool operator==(const TBookmark&, const TBookmark&) = default;

private:
    std::vector<std::uint8_t> data_;
};

} // namespace db
