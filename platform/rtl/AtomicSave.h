// Saving a file the user cannot afford to lose: the bytes go to a temporary file
// in the target's folder, which is flushed to disk and then renamed over the
// target. On any failure the temporary file is removed, the old file stays as it
// was and the caller gets the error. A save killed half way leaves at most a
// temporary file, recorded by its exact path, that the next save removes, or
// RemoveAtomicSaveLeftovers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TStream;

// Raises EFCreateError when the temporary file cannot be made, EWriteError when
// writing, flushing or renaming fails; a writer's own exception passes through
// after the temporary file is removed. An existing target keeps its permissions;
// a target stored under another case of its name is replaced, not duplicated.
// ByCaller leaves the folder's flush, which makes the new name durable, to a
// caller that flushes that folder itself before anything depends on the file.
enum class FolderFlush { Now, ByCaller };
// FileFlush::ByCaller leaves the flush of the file's own bytes to a caller
// that flushes the file (FlushFile) before anything depends on them, so that
// its work meanwhile overlaps their write: the bytes are only sent on their
// way to the disk before the rename. Until that flush a power cut may leave
// the new name with fewer bytes; a target that was there is flushed now all
// the same.
enum class FileFlush { Now, ByCaller };
void AtomicSave(const std::string& target, std::string_view bytes, FolderFlush flush = FolderFlush::Now,
                FileFlush fileFlush = FileFlush::Now);
void AtomicSave(const std::string& target, const std::function<void(TStream&)>& writer,
                FolderFlush flush = FolderFlush::Now, FileFlush fileFlush = FileFlush::Now);

// Makes what changed among the folder's entries (a rename, a removal)
// durable: the folder flushed to disk. False, with errno, when it could not be.
bool FlushFolder(const std::string& folder);
// Makes a file's bytes durable: the file flushed to disk. False, with errno,
// when it could not be.
bool FlushFile(const std::string& file);

// Removes the temporary files that saves of processes no longer running left
// behind, wherever they are, as the records of those saves name them; those of
// a running writer, and any file no record names, stay. A record folder is
// listed again only once its stamp shows a change, or a process whose record
// it held then has ended. Failures are ignored.
void RemoveAtomicSaveLeftovers();

// The saves of one operation, under its data's lock: while one lives on this
// thread (nested ones count as one), a save clears what ended processes left
// only when nothing cleared it yet in the operation; RemoveAtomicSaveLeftovers
// always clears.
class AtomicSaveOperation {
public:
    AtomicSaveOperation();
    ~AtomicSaveOperation();
    AtomicSaveOperation(const AtomicSaveOperation&) = delete;
    AtomicSaveOperation& operator=(const AtomicSaveOperation&) = delete;
};

// The temporary files of saves that exist now, by their absolute paths: those
// of saves at work and those left behind.
std::vector<std::string> AtomicSaveTemporaries();

// The points a save passes, reported to a hook so that a test can stop a
// writer process at a known moment: the temporary file is open, its bytes
// are flushed (or started, when the caller flushes them), it has its
// temporary name (right before the rename).
enum class AtomicSaveStage { Opened, Written, Named };
// Sets the hook of every save in the process (nullptr: none).
void SetAtomicSaveHook(void (*hook)(AtomicSaveStage));

} // namespace rtl
