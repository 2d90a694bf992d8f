// The output of the old methods' decoders: bytes go on to a sink in chunks
// while the last 64 KB stay at hand for back-references, so an entry of any
// size is decoded in bounded memory; or, when the whole entry is wanted in
// memory, straight into the caller's buffer of the stated size. The CRC-32 is
// kept as the bytes pass, and nothing beyond the stated size is produced.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace zip::detail {

class OutputWindow {
public:
    // Receives the decoded bytes in order, a chunk at a time; it may throw.
    using Sink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

    OutputWindow(std::size_t size, Sink sink);
    // Decodes into destination, which holds size bytes; nothing is sent on.
    OutputWindow(std::uint8_t* destination, std::size_t size);

    std::size_t Size() const { return size_; }
    std::size_t Count() const { return count_; }
    bool Full() const { return count_ >= size_; }

    // Adds one byte; nothing once the stated size is reached.
    void Put(std::uint8_t byte)
    {
        if (count_ >= size_)
            return;
        window_[count_ & mask_] = byte;
        if ((++count_ & (kHalf - 1)) == 0)
            Flush();
    }
    // Adds count bytes; those beyond the stated size are dropped.
    void Put(const std::uint8_t* bytes, std::size_t count)
    {
        count = std::min(count, size_ - count_);
        while (count > 0) {
            // A piece never crosses the end of a half, so it is one copy.
            const std::size_t piece = std::min(count, kHalf - (count_ & (kHalf - 1)));
            std::memcpy(window_ + (count_ & mask_), bytes, piece);
            bytes += piece;
            count -= piece;
            if (((count_ += piece) & (kHalf - 1)) == 0)
                Flush();
        }
    }
    // Where the next count bytes go when they fit before the stated size and
    // before the next hand-on to the sink, else nullptr: a decoder may write
    // them there in any order and then Advance.
    std::uint8_t* Room(std::size_t count)
    {
        return count <= size_ - count_ && count < kHalf - (count_ & (kHalf - 1)) ? window_ + (count_ & mask_)
                                                                                  : nullptr;
    }
    // Takes the count bytes written into Room(count).
    void Advance(std::size_t count) { count_ += count; }
    // Repeats a string of at most kShort bytes that lies whole before the
    // count, distance back, in one move of kShort bytes, when those fit before
    // the stated size (and, in a ring, within reach, short of the next hand-on
    // and without wrapping); false, with nothing done, otherwise. Straight
    // into a buffer the CRC-32 is kept at the next hand-on as well, so the
    // move may pass a half's end.
    bool CopyShort(std::size_t distance, std::size_t length)
    {
        if (length > kShort || length > distance || distance > count_ || kShort > size_ - count_)
            return false;
        if (ring_ && (distance > kReach || kShort >= kHalf - (count_ & (kHalf - 1)) ||
                      ((count_ - distance) & kMask) + kShort > kWindow))
            return false;
        // Read whole before the write: the bytes past the string are left
        // beyond the count, where nothing reads them.
        std::uint8_t block[kShort];
        std::memcpy(block, window_ + ((count_ - distance) & mask_), kShort);
        std::memcpy(window_ + (count_ & mask_), block, kShort);
        count_ += length;
        return true;
    }
    static constexpr std::size_t kShort = 16;
    // The farthest back a copy may reach.
    static constexpr std::size_t kReach = std::size_t(1) << 15;

    // Repeats length bytes from distance back (1 to kReach); bytes before the
    // start of the output read as 0.
    void Copy(std::size_t distance, std::size_t length);
    // Sends what is left to the sink.
    void Finish() { Flush(); }
    // The CRC-32 of the bytes sent so far.
    std::uint32_t Crc() const { return crc_; }

private:
    static constexpr std::size_t kWindow = std::size_t(1) << 16;
    static constexpr std::size_t kHalf = kWindow / 2;
    static constexpr std::size_t kMask = kWindow - 1;

    void Flush();

    // The ring, when this window owns one. Not cleared when made: only bytes
    // already put are ever read back.
    std::unique_ptr<std::uint8_t[]> ring_;
    // Where byte n goes: window_[n & mask_] (the ring, or the caller's buffer
    // with a mask that keeps every bit).
    std::uint8_t* window_;
    std::size_t mask_;
    std::size_t size_;
    std::size_t count_ = 0;
    std::size_t sent_ = 0;
    std::uint32_t crc_;
    Sink sink_;
};

// A sink that appends to bytes (for whole-buffer decoding).
inline OutputWindow::Sink AppendTo(std::vector<std::uint8_t>& bytes)
{
    return [&bytes](const std::uint8_t* data, std::size_t count) { bytes.insert(bytes.end(), data, data + count); };
}

} // namespace zip::detail
