// Where programs that share data folders keep the records of what they are
// writing: a record folder (RecordFolderName) right in each data folder,
// which every program that uses that data folder reads, and one per user for
// what lies outside every data folder. Records of the temporary files of
// atomic saves (AtomicSave.h) and of the work folders of long runs (below)
// live there, one file per process, locked by its process while it lives; a
// record folder is never packed nor restored with the data, and a restore
// that replaces a data folder carries its records over.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rtl {

// The name of the record folder in each data folder.
extern const char* const RecordFolderName;

// The data folders this program uses; the first one (the data that other
// programs share) also keeps the records of work folders. Set once at start,
// before any save.
void SetDataFolders(const std::vector<std::string>& folders);
// Whether the absolute path is a data folder or lies in one, by the path the
// data folder was set with or by its real path.
bool InsideDataFolder(const std::string& path);
// The record folders of the data folders, by their absolute paths.
std::vector<std::string> DataRecordFolders();

// Records a work folder by its exact path before it is made, in the record of
// this process; false when it cannot be recorded (the run must then not
// begin).
bool WorkFolderTaken(const std::string& path);
// The work folder is gone: the record no longer names it.
void WorkFolderDone(const std::string& path);
// Every work folder recorded now, of processes at work and ended.
std::vector<std::string> RecordedWorkFolders();
// For each record of an ended process, calls remove for every work folder it
// names; the record goes when every call answered true, else it stays for a
// later clean-up.
void RemoveEndedWorkFolders(const std::function<bool(const std::string&)>& remove);

} // namespace rtl
