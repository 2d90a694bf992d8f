// Whether a file's times, read at a known moment, prove it unchanged for as
// long as it keeps them. A file system gives every write within one tick of
// its clock the same times (a second, or two, on FAT, exFAT and many shares;
// a few milliseconds on a local disk): times read within the tick of the
// file's last change do not show a later write in that same tick, and the
// file is then to be compared with what was read of it. A share stamps files
// with its own clock, which may run behind or ahead of this machine's, or be
// stepped back: its "now" is read from the share itself.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>
#include <string>

namespace rtl {

// The file in a data folder that every program working there opens for
// writing (the folder's lock), whose times a share's clock is read from.
inline constexpr const char* FolderClockFile = ".blocco";

// The clock of the file system the folder ("/"-ended) lies on, counted as
// its file times are: the system clock where the kernel stamps the files (a
// local disk); on a share, the time the share gives the folder's clock file
// touched now. 0 where the share's clock cannot be read (no clock file, or
// not writable): no time is then settled by it.
std::int64_t FileSystemNow(const std::string& folder);
// Whether times read at takenNs (FileSystemNow of their folder, read before
// the stat), the latest of them changedNs, were read past the tick of that
// change. Whole seconds are taken for a file system that keeps 2 s, finer
// times for the system clock's tick; each with a margin.
bool TimesSettled(std::int64_t changedNs, std::int64_t takenNs);
inline bool StampSettled(const FileStamp& stamp, std::int64_t takenNs)
{
    return stamp.exists && TimesSettled(stamp.LatestNs(), takenNs);
}

} // namespace rtl
