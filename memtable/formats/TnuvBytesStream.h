// Bytes held in memory read as a stream, without a copy of them: a file read
// whole, or pieces of one read one after the other (a file's head, then the
// rows of it read again).
#pragma once

#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace memtable {

class TnuvBytesStream : public rtl::TStream {
public:
    explicit TnuvBytesStream(std::string_view bytes) : TnuvBytesStream(std::vector<std::string_view>{bytes}) {}
    // The bytes of each piece, in their order, as one stream.
    explicit TnuvBytesStream(std::vector<std::string_view> pieces) : pieces_(std::move(pieces))
    {
        starts_.reserve(pieces_.size());
        for (const std::string_view piece : pieces_) {
            starts_.push_back(size_);
            size_ += std::int64_t(piece.size());
        }
    }

    std::int64_t Read(void* buffer, std::int64_t count) override
    {
        const std::int64_t n = std::clamp<std::int64_t>(size_ - position_, 0, std::max<std::int64_t>(count, 0));
        auto* to = static_cast<char*>(buffer);
        for (std::int64_t done = 0; done < n;) {
            const std::string_view bytes = BytesFrom(position_ + done);
            const std::size_t step = std::min(bytes.size(), std::size_t(n - done));
            std::memcpy(to + done, bytes.data(), step);
            done += std::int64_t(step);
        }
        position_ += n;
        return n;
    }
    std::string_view ReadInPlace() override
    {
        if (position_ >= size_)
            return {};
        const std::string_view bytes = BytesFrom(position_);
        position_ += std::int64_t(bytes.size());
        return bytes;
    }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, rtl::TSeekOrigin origin) override
    {
        const std::int64_t base = origin == rtl::soBeginning ? 0 : origin == rtl::soCurrent ? position_ : size_;
        position_ = std::max<std::int64_t>(base + offset, 0);
        return position_;
    }
    std::int64_t Size() override { return size_; }

private:
    // The bytes from at (below the size) to the end of the piece that holds
    // them: the reads go forwards, the last piece found is tried first.
    std::string_view BytesFrom(std::int64_t at)
    {
        if (at < starts_[piece_] || at >= starts_[piece_] + std::int64_t(pieces_[piece_].size()))
            piece_ = std::size_t(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
        return pieces_[piece_].substr(std::size_t(at - starts_[piece_]));
    }

    std::vector<std::string_view> pieces_;
    std::vector<std::int64_t> starts_;
    std::int64_t size_ = 0, position_ = 0;
    std::size_t piece_ = 0;
};

} // namespace memtable
