// Whether a file's times, read at a known moment, prove it unchanged for as
// long as it keeps them. A file system gives every write within one tick of
// its clock the same times (a second, or two, on FAT, exFAT and many shares;
// a few milliseconds on a local disk): times read within the tick of the
// file's last change do not show a later write in that same tick, and the
// file is then to be compared with what was read of it. A share stamps files
// with its own clock, which may run behind or ahead of this machine's, or be
// stepped back: its "now" is read from the share itself, as the share stamps
// a file it makes, and a clock found gone back since an earlier reading
// settles nothing read in the span it repeats.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>
#include <string>

namespace rtl {

// The file in a data folder that every program working there opens for
// writing (the folder's lock); a share's clock is read only in a folder that
// has it.
inline constexpr const char* FolderClockFile = ".blocco";

// The clock of the file system the folder ("/"-ended) lies on, counted as
// its file times are: the system clock where the kernel stamps the files (a
// local disk); on a share, the time the share gives a file it has just made
// in the folder (a client fills in its own clock for a touch, as an SMB
// client does, never for a new file's times), removed at once; those that
// programs killed meanwhile left there are removed once certainly stale (all
// their times a minute before the share's now). 0 where the share's clock
// cannot be read (no clock file, or no file can be made there), and where
// the file system's time of change follows its time of data (FAT,
// exFAT, or a share found to do the same: a program that sets a file's time
// of data back, as touch -r does, sets it back too): no time is then
// settled by it, and files are compared by their bytes.
std::int64_t FileSystemNow(const std::string& folder);
// Whether times read at takenNs (FileSystemNow of their folder, read before
// the stat), the latest of them changedNs, were read past the tick of that
// change. Whole seconds are taken for a file system that keeps 2 s, finer
// times for the system clock's tick; each with a margin. Never where a later
// reading of a clock found it gone back to takenNs or before (see NowHeld).
bool TimesSettled(std::int64_t changedNs, std::int64_t takenNs);
inline bool StampSettled(const FileStamp& stamp, std::int64_t takenNs)
{
    return stamp.exists && TimesSettled(stamp.LatestNs(), takenNs);
}
// Whether a time of a clock (a "now" read, or a time a file was stamped
// with) lies outside every span a clock was found to repeat: read after it
// was stepped back, a clock's "now" below one it gave before makes the span
// between them repeat, and a file written in it may get the times of one
// written before the step.
bool NowHeld(std::int64_t timeNs);
} // namespace rtl
