// Whether a file's times, read at a known moment, prove it unchanged for as
// long as it keeps them. A file system gives every write within one tick of
// its clock the same times (a second, or two, on FAT, exFAT and many shares;
// a few milliseconds on a local disk): times read within the tick of the
// file's last change do not show a later write in that same tick, and the
// file is then to be compared with what was read of it.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>

namespace rtl {

// The system clock now, counted as file times are.
std::int64_t NowNs();
// Whether times read at takenNs (NowNs read before the stat), the latest of
// them changedNs, were read past the tick of that change. Whole seconds are
// taken for a file system that keeps 2 s, finer times for the system clock's
// tick; each with a margin for a share's clock.
bool TimesSettled(std::int64_t changedNs, std::int64_t takenNs);
inline bool StampSettled(const FileStamp& stamp, std::int64_t takenNs)
{
    return stamp.exists && TimesSettled(stamp.modifiedNs, takenNs);
}

} // namespace rtl
