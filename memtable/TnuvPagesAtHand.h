// Making fresh memory ready before it is filled: the pages of a range are
// written into by the system in one call, where touching them one by one
// would fault on each (a fault costs many times a page's copy on a virtual
// machine). The bytes already there stay as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace memtable {

// The whole pages inside [start, start + size); nothing where the system
// cannot do it, or where they are only a few.
void PrepareForWriting(void* start, std::size_t size);

// From the first call on, the process's heap keeps the large blocks it is
// given back (up to 32 MB each), as it keeps small ones, instead of returning
// them to the system: the working memory of the next operation then comes
// from pages the process holds, not fresh ones. A year's load gives back
// megabytes it made ready (the rooms its row lists were read into before
// they were fitted to their rows), which the first save after another
// writer's change takes for the lists it works in.
void KeepFreedBlocksAtHand() noexcept;

// Large pages (2 MB) for the whole ones inside the range, where the system has
// free blocks of them for several times its size: a large page costs one fault
// where its small pages cost hundreds, each of them far dearer on a virtual
// machine. Where free blocks are fewer, nothing: a fault would then wait while
// the system compacts memory to make one, a stall of up to half a second.
inline constexpr std::size_t LargePage = std::size_t(2) << 20;
void PreferLargePages(void* start, std::size_t size);
// The bytes free in blocks of large pages, as the system's list of free blocks
// by order (/proc/buddyinfo) gives them.
std::size_t LargePagesFree(std::string_view buddyInfo);

} // namespace memtable
