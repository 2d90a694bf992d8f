// The one pool of the memory tables' blocks in the process. Rows, their
// variable-length values and the collation keys of indexes are carved from a
// single reserved address range in size classes (8-byte steps up to 1 KB), with
// a free list per class, so a block costs its bytes rounded up to 8 instead of
// a heap chunk, and a row names a value by a 32-bit handle (its offset in 8-byte
// units) instead of a pointer. Callable from any thread; a freed block serves
// the next request of its class.
#pragma once

#include <cstddef>
#include <cstdint>

namespace memtable {

// A block's place in the pool; 0 names no block.
using TnuvValueHandle = std::uint32_t;

namespace valuepool {

// n bytes (n > 0), 8-aligned, left as the pool holds them; std::bad_alloc when
// the pool's range is spent.
std::uint8_t* Allocate(std::size_t n);
// The same, zero-filled: a block never handed out before comes as the system
// gave its pages, already zero, and is not written again.
std::uint8_t* AllocateZeroed(std::size_t n);
// Gives back a block of n bytes that Allocate returned for the same n.
void Release(std::uint8_t* block, std::size_t n);

// Gives back many blocks with one hold of the pool's lock, in the order they
// are added, as a Release of each would: a table emptied returns its rows and
// values through one run. Added blocks go back at the latest when the run ends.
class ReleaseRun {
public:
    ReleaseRun() = default;
    ~ReleaseRun() { Flush(); }
    ReleaseRun(const ReleaseRun&) = delete;
    ReleaseRun& operator=(const ReleaseRun&) = delete;

    // A block of n bytes that Allocate returned for the same n; null is ignored.
    void Add(std::uint8_t* block, std::size_t n)
    {
        if (!block)
            return;
        if (count_ == Capacity)
            Flush();
        items_[count_++] = Item{block, n};
    }
    // Gives back the blocks added so far.
    void Flush() noexcept;
    // Whether n blocks more can be added without giving back any added before
    // (the blocks added so far go back first where needed).
    bool MakeRoom(int n)
    {
        if (count_ + n > Capacity)
            Flush();
        return count_ + n <= Capacity;
    }

private:
    struct Item {
        std::uint8_t* Block;
        std::size_t Size;
    };
    static constexpr int Capacity = 256;
    int count_ = 0;
    Item items_[Capacity];
};

// While it lives, the blocks its thread asks for (a table's rows and values
// read from a file) are carved from room taken off the pool's top many
// blocks at a time, under one hold of the pool's lock for them all, where a
// block's class has no freed block to serve it and the pool holds few freed
// ones; they lie one after the other as blocks taken one by one from the top
// would. The room not handed out goes back when the run ends. One run a
// thread at a time; a run inside another serves nothing.
class TakeRun {
public:
    TakeRun();
    ~TakeRun();
    TakeRun(const TakeRun&) = delete;
    TakeRun& operator=(const TakeRun&) = delete;

    // What the pool's takes ask of the run: a block of a class size from
    // the room at hand, null when it is short (fresh as for a block taken
    // alone); and, under the pool's lock, where the block's class has no
    // freed block, new room for it after the rest of the old one went back,
    // whether the run takes it.
    std::uint8_t* CarveAtHand(std::size_t size, bool& fresh)
    {
        if (std::size_t(end_ - next_) < size)
            return nullptr;
        std::uint8_t* block = next_;
        next_ += size;
        fresh = block >= zeroFrom_;
        return block;
    }
    bool TakeRoomLocked(std::size_t size);
    // Takes a block of a class size given back into the room when it is the
    // block carved last (a row read and let go): whether it did.
    bool TakeBack(std::uint8_t* block, std::size_t size);

private:
    // Gives back the room not handed out; under the pool's lock.
    void GiveBackRoomLocked() noexcept;

    bool serving_ = false;
    std::uint8_t* next_ = nullptr;
    std::uint8_t* end_ = nullptr;
    std::uint8_t* zeroFrom_ = nullptr; // the room's bytes from it up are zero, as the system gave them
};

namespace detail {
// The start of the pool's range, set once before the first block is handed out.
extern std::uint8_t* Base;
} // namespace detail

inline TnuvValueHandle HandleOf(const std::uint8_t* block)
{
    return block ? TnuvValueHandle(std::size_t(block - detail::Base) >> 3) : 0;
}
inline std::uint8_t* BlockOf(TnuvValueHandle handle)
{
    return handle ? detail::Base + (std::size_t(handle) << 3) : nullptr;
}

// Bytes the pool has carved from its range, in blocks in use and on free lists.
std::size_t BytesHeld();
// Bytes in blocks handed out and not yet given back (class sizes).
std::size_t BytesInUse();

} // namespace valuepool
} // namespace memtable
