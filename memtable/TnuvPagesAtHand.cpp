// Pages made ready with one call to the system.
#include "memtable/TnuvPagesAtHand.h"

#include <cstdint>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace memtable {

void PrepareForWriting(void* start, std::size_t size)
{
    constexpr std::uintptr_t Page = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + Page - 1) & ~(Page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(Page - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

} // namespace memtable
