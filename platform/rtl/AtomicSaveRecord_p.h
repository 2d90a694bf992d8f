// The record of the temporary files that atomic saves give a name: one file
// per process and data folder, kept in the data folder's own record folder
// (RecordFolderName) where every program that uses that data folder reads
// it, locked (flock) by its process for as long as it lives, listing by exact
// path each temporary name before the file takes it. A temporary outside
// every data folder is recorded in the per-user record folder. A record whose
// lock can be taken belongs to a process that ended: the temporary files it
// lists that still exist were left by a save killed half way, and are removed
// with the record. A record is trusted only for names with the temporary's
// own shape, of its own process, inside its own data folder; anything else
// in it is ignored. Where the record cannot be written, a save goes on
// unrecorded: a temporary file it leaves is then left alone.
#pragma once

#include <string>
#include <vector>

namespace rtl::atomicsaverecord {

// Records the absolute path before a file takes it as a temporary name; the
// save then owns it until Done.
void Taken(const std::string& path);
// The name was another file's (the link or the creation found it taken): the
// record no longer names it.
void Refused(const std::string& path);
// The save that took a name ended, renamed or removed.
void Done();

// Removes what ended processes left, as their records name it.
void RemoveLeftovers();

// The recorded temporary files that exist, of processes at work and ended.
std::vector<std::string> Existing();

} // namespace rtl::atomicsaverecord
