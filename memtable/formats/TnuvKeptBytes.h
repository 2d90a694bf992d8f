// The bytes of a table file kept in memory beside its rows. They grow as a
// string's do, but room they are sized into is not zero-filled first: a file
// read straight into it is written once, not twice (for a year's index, a
// pass over megabytes of fresh memory saved on every first read), and the
// room of a large file is held in large pages where the system has them free.
// The room of a large file let go is kept for the next one that fits in it
// (one room, the largest): a year's index read again, whole or in part, goes
// into pages the process holds already, not fresh ones the system must fault
// in and zero at every reading.
#pragma once

#include "memtable/TnuvPagesAtHand.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace memtable {

namespace keptroom {
struct Free {
    void operator()(char* bytes) const noexcept;
};
// A room's bytes, as New gives them.
using Room = std::unique_ptr<char[], Free>;
// Rooms of at least this many bytes are kept when let go.
inline constexpr std::size_t KeptFrom = std::size_t(256) << 10;
// A room of n bytes from the heap, not zero-filled; onLargePage, one of a
// large page or more begins on a large page's boundary, so that all of it
// but its last part can be large pages: at a random place up to two
// megabytes at each end would be small pages, a fault each.
Room New(std::size_t n, bool onLargePage);
// The room kept, when it holds at least n bytes (its size in room); null otherwise.
Room Take(std::size_t n, std::size_t& room);
// Keeps the room for the next Take (the larger of it and the one kept).
void GiveBack(Room bytes, std::size_t room) noexcept;
} // namespace keptroom

class TnuvKeptBytes {
public:
    TnuvKeptBytes() = default;
    ~TnuvKeptBytes() { LetGo(); }
    TnuvKeptBytes(const TnuvKeptBytes& other) { assign(other.data(), other.size()); }
    TnuvKeptBytes(TnuvKeptBytes&& other) noexcept { Take(other); }
    TnuvKeptBytes& operator=(const TnuvKeptBytes& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    TnuvKeptBytes& operator=(TnuvKeptBytes&& other) noexcept
    {
        if (this != &other)
            Take(other);
        return *this;
    }
    TnuvKeptBytes& operator=(std::string_view bytes)
    {
        assign(bytes.data(), bytes.size());
        return *this;
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return room_; }
    bool empty() const { return size_ == 0; }
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    char operator[](std::size_t i) const { return bytes_[i]; }
    std::string_view view() const { return {bytes_.get(), size_}; }
    operator std::string_view() const { return view(); }

    void clear() { size_ = 0; }
    // Room for n bytes in all, the bytes held kept; a new one onLargePage
    // (keptroom::New). True when the room is new from the heap, whose pages
    // the process may not hold yet (not the room it held, nor the one kept
    // from an earlier reading).
    bool reserve(std::size_t n, bool onLargePage = false)
    {
        if (n <= room_)
            return false;
        std::size_t room = n;
        keptroom::Room bigger = n >= keptroom::KeptFrom ? keptroom::Take(n, room) : nullptr;
        const bool fresh = !bigger;
        if (fresh) {
            bigger = keptroom::New(n, onLargePage);
            PreferLargePages(bigger.get(), n);
        }
        if (size_ > 0)
            std::memcpy(bigger.get(), bytes_.get(), size_);
        LetGo();
        bytes_ = std::move(bigger);
        room_ = room;
        return fresh;
    }
    // n bytes: the first ones held stay; the ones past them are whatever the
    // memory holds, for the caller to write over.
    void resize_for_overwrite(std::size_t n)
    {
        if (n > room_)
            reserve(std::max(n, room_ * 2));
        size_ = n;
    }
    // The first n bytes, n no more than the size.
    void truncate(std::size_t n) { size_ = std::min(n, size_); }
    void assign(const char* bytes, std::size_t n)
    {
        clear();
        append(bytes, n);
    }
    void append(const char* bytes, std::size_t n)
    {
        const std::size_t at = size_;
        resize_for_overwrite(at + n);
        if (n > 0)
            std::memcpy(bytes_.get() + at, bytes, n);
    }
    TnuvKeptBytes& operator+=(std::string_view bytes)
    {
        append(bytes.data(), bytes.size());
        return *this;
    }
    // Writes bytes over as many held from at on (all of them held).
    void overwrite(std::size_t at, std::string_view bytes)
    {
        if (!bytes.empty())
            std::memcpy(bytes_.get() + at, bytes.data(), bytes.size());
    }

    friend bool operator==(const TnuvKeptBytes& a, const TnuvKeptBytes& b) { return a.view() == b.view(); }

private:
    void Take(TnuvKeptBytes& other)
    {
        LetGo();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        room_ = std::exchange(other.room_, 0);
    }

    // The room held goes to be kept, when large.
    void LetGo() noexcept
    {
        if (room_ >= keptroom::KeptFrom)
            keptroom::GiveBack(std::move(bytes_), room_);
        bytes_.reset();
        room_ = 0;
    }

    keptroom::Room bytes_;
    std::size_t size_ = 0, room_ = 0;
};

} // namespace memtable
