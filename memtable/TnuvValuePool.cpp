// The pool of rows and value blocks: one address range reserved at the first block
// (32 GB, less where the system refuses, made usable as it fills), a bump
// offset, and a free list per size class threaded through the freed blocks by
// handle. Classes go in 8-byte steps up to 1 KB, then four per doubling. Freed
// blocks of 64 KB and more give their whole pages back to the system.
#include "memtable/TnuvValuePool.h"

#include <bit>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define VALGRIND_MALLOCLIKE_BLOCK(addr, size, redzone, zeroed) ((void)0)
#define VALGRIND_FREELIKE_BLOCK(addr, redzone) ((void)0)
#define VALGRIND_MAKE_MEM_DEFINED(addr, size) ((void)0)
#endif

namespace memtable::valuepool {

namespace detail {
std::uint8_t* Base = nullptr;
}

namespace {

constexpr std::size_t Unit = 8;
constexpr std::size_t FineLimit = 1024;
constexpr int FineClasses = int(FineLimit / Unit);
constexpr int ClassCount = 256;
// Handles count 8-byte units in 32 bits: the range can reach 32 GB.
constexpr std::size_t RangeLimit = std::size_t(1) << 35;
constexpr std::size_t RangeFloor = std::size_t(1) << 26;
constexpr std::size_t CommitStep = std::size_t(4) << 20;
constexpr std::size_t ReturnPagesFrom = std::size_t(64) << 10;
constexpr std::size_t PageSize = 4096;

// Everything below is guarded by the lock; plain data, so that tables freed
// while the program ends still find the pool in place.
constinit std::mutex lock;
constinit std::size_t reserved = 0;
constinit std::size_t committed = 0;
constinit std::size_t top = Unit; // offset 0 stays unused: handle 0 names no block
constinit std::size_t inUse = 0;
constinit TnuvValueHandle freeHeads[ClassCount] = {};

// The class of a request and the size of its blocks.
int ClassOf(std::size_t n, std::size_t& size)
{
    if (n == 0)
        n = 1;
    if (n <= FineLimit) {
        size = (n + Unit - 1) & ~(Unit - 1);
        return int(size / Unit);
    }
    const int p = int(std::bit_width(n - 1)) - 1; // 2^p < n <= 2^(p+1)
    const std::size_t low = std::size_t(1) << p, step = low >> 2;
    const std::size_t k = (n - low + step - 1) / step; // 1 to 4
    size = low + k * step;
    return FineClasses + (p - 10) * 4 + int(k);
}

void Reserve()
{
    for (std::size_t size = RangeLimit; size >= RangeFloor; size >>= 1) {
        void* range = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range != MAP_FAILED) {
            detail::Base = static_cast<std::uint8_t*>(range);
            reserved = size;
            return;
        }
    }
    throw std::bad_alloc();
}

void CommitUpTo(std::size_t end)
{
    std::size_t target = (end + CommitStep - 1) / CommitStep * CommitStep;
    if (target > reserved)
        target = reserved;
    if (mprotect(detail::Base + committed, target - committed, PROT_READ | PROT_WRITE) != 0)
        throw std::bad_alloc();
    committed = target;
}

} // namespace

std::uint8_t* Allocate(std::size_t n)
{
    std::size_t size = 0;
    const int c = ClassOf(n, size);
    if (c >= ClassCount)
        throw std::bad_alloc();
    const std::lock_guard<std::mutex> g(lock);
    if (!detail::Base)
        Reserve();
    // Under valgrind the pool's blocks are followed as heap blocks are: bytes
    // of a freed block or never written are caught when read.
    if (const TnuvValueHandle h = freeHeads[c]) {
        std::uint8_t* block = BlockOf(h);
        VALGRIND_MAKE_MEM_DEFINED(block, sizeof h);
        std::memcpy(&freeHeads[c], block, sizeof h);
        inUse += size;
        VALGRIND_MALLOCLIKE_BLOCK(block, n, 0, 0);
        return block;
    }
    if (size > reserved - top)
        throw std::bad_alloc();
    if (top + size > committed)
        CommitUpTo(top + size);
    std::uint8_t* block = detail::Base + top;
    top += size;
    inUse += size;
    VALGRIND_MALLOCLIKE_BLOCK(block, n, 0, 0);
    return block;
}

void Release(std::uint8_t* block, std::size_t n)
{
    if (!block)
        return;
    std::size_t size = 0;
    const int c = ClassOf(n, size);
    if (size >= ReturnPagesFrom) {
        // The link stays in the first bytes; the whole pages after it go back.
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + sizeof(TnuvValueHandle) + PageSize - 1) &
                                    ~std::uintptr_t(PageSize - 1);
        const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + size) & ~std::uintptr_t(PageSize - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    const std::lock_guard<std::mutex> g(lock);
    std::memcpy(block, &freeHeads[c], sizeof(TnuvValueHandle));
    freeHeads[c] = HandleOf(block);
    inUse -= size;
    VALGRIND_FREELIKE_BLOCK(block, 0);
}

std::size_t BytesHeld()
{
    const std::lock_guard<std::mutex> g(lock);
    return top - Unit;
}

std::size_t BytesInUse()
{
    const std::lock_guard<std::mutex> g(lock);
    return inUse;
}

} // namespace memtable::valuepool
