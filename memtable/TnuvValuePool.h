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

private:
    struct Item {
        std::uint8_t* Block;
        std::size_t Size;
    };
    static constexpr int Capacity = 256;
    int count_ = 0;
    Item items_[Capacity];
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
