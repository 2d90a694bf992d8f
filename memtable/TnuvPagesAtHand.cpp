// Pages made ready with one call to the system.
#include "memtable/TnuvPagesAtHand.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <malloc.h>
#include <sys/mman.h>

#ifndef MADV_HUGEPAGE
#define MADV_HUGEPAGE 14
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace memtable {

void PrepareForWriting(void* start, std::size_t size)
{
    constexpr std::uintptr_t Page = 4096;
    // A few pages cost less faulted in than the call, which a range of pages
    // the process holds already costs in vain.
    constexpr std::uintptr_t FewPages = 16 * Page;
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + Page - 1) & ~(Page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(Page - 1);
    if (to >= from + FewPages)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

void KeepFreedBlocksAtHand() noexcept
{
    // Blocks from this size on are still the system's own mappings, given
    // back whole when freed (the largest the heap takes).
    constexpr int OwnMappingsFrom = 32 << 20;
    static const bool kept = ::mallopt(M_MMAP_THRESHOLD, OwnMappingsFrom) != 0;
    (void)kept;
}

std::size_t LargePagesFree(std::string_view buddyInfo)
{
    // Each line: "Node 0, zone   Normal" and the free blocks of order 0, 1, ...
    // (blocks of 2^order pages of 4 KB); order 9 is a large page.
    constexpr int LargeOrder = 9;
    std::size_t free = 0;
    std::istringstream lines{std::string(buddyInfo)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t zone = line.find("zone");
        if (zone == std::string::npos)
            continue;
        std::istringstream fields(line.substr(zone + 4));
        std::string name;
        fields >> name;
        std::size_t count = 0;
        for (int order = 0; fields >> count; ++order)
            if (order >= LargeOrder)
                free += count * (LargePage << (order - LargeOrder));
    }
    return free;
}

void PreferLargePages(void* start, std::size_t size)
{
    constexpr std::size_t Margin = 4;
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + LargePage - 1) & ~(LargePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(LargePage - 1);
    if (to <= from)
        return;
    std::ifstream file("/proc/buddyinfo");
    std::stringstream info;
    info << file.rdbuf();
    if (LargePagesFree(info.str()) >= Margin * (to - from))
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

} // namespace memtable
