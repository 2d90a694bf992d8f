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
// Gives back a block of n bytes that Allocate returned for the same n.
void Release(std::uint8_t* block, std::size_t n);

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
