// The archive writer: local header and data of each file, then the central
// directory and the end record (layout in ZipFormat.h). Names are written as
// EntryName.h describes, so every header keeps flags 0.
#include "platform/zip/Zip.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/zip/EntryName.h"
#include "platform/zip/FileBytes.h"
#include "platform/zip/Shrink.h"
#include "platform/zip/ZipFormat.h"

#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <filesystem>
#include <limits>

namespace zip {

using namespace detail;

namespace {

// Header fields of one entry, kept after its local header is written so that the central directory
// can repeat them.
struct Written {
    StoredName name;
    std::uint16_t method, time, date;
    std::uint32_t crc, compressedSize, size, offset;
};

// The file's modification time (now for an entry given whole, or a file that
// cannot be asked) in the DOS form of the headers (local time).
void DosTime(const std::string* path, std::uint16_t& time, std::uint16_t& date)
{
    struct stat info {};
    std::tm tm {};
    // A null path, meaning an in-memory entry, or a failed stat falls back to the current time.
    time_t when = path && ::stat(path->c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
    localtime_r(&when, &tm);
    // tm_year counts from 1900, so 80 is 1980. The date packs month 1 in bits 5 to 8 and day 1 in
    // bits 0 to 4.
    if (tm.tm_year < 80) {  // before 1980: the first day DOS can say
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    // The DOS year field is 7 bits from 1980, so 127 is its last year. Seconds 29 stands for 58,
    // since seconds are stored halved.
    if (tm.tm_year > 207) {  // after 2107: the last moment DOS can say
        time = (23 << 11) | (59 << 5) | 29;
        date = (127 << 9) | (12 << 5) | 31;
        return;
    }
    // 14:37:45 packs as (14 << 11) | (37 << 5) | 22 = 29878; odd seconds round down to even.
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// These fields are shared by the local header and the central entry, from the version needed
// through the extra length, so both headers agree.
void PutCommon(std::vector<std::uint8_t>& out, const Written& w)
{
    Put16(out, 10);  // version needed: 1.0
    Put16(out, 0);  // flags
    Put16(out, w.method);
    Put16(out, w.time);
    Put16(out, w.date);
    Put32(out, w.crc);
    Put32(out, w.compressedSize);
    Put32(out, w.size);
    Put16(out, static_cast<std::uint32_t>(w.name.bytes.size()));
    Put16(out, static_cast<std::uint32_t>(w.name.extra.size()));
}

void AppendName(std::vector<std::uint8_t>& out, const StoredName& name)
{
    out.insert(out.end(), name.bytes.begin(), name.bytes.end());
    out.insert(out.end(), name.extra.begin(), name.extra.end());
}

} // namespace

void TZip::Report(const std::string& text) const
{
    if (OnMessage)
        OnMessage(text);
}

bool TZip::Run()
{
    try {
        return Write();
    } catch (const std::exception& e) {
        Report("Impossibile scrivere l'archivio '" + archiveName_ + "': " + e.what());
        return false;
    }
}

bool TZip::Write()
{
    if (archiveName_.empty()) {
        Report("Nome dell'archivio non indicato.");
        return false;
    }
    if (!overwrite_ && std::filesystem::exists(archiveName_)) {
        Report("L'archivio '" + archiveName_ + "' esiste già.");
        return false;
    }
    // The end record counts entries in 16 bits.
    if (fileList_.size() + entries_.size() > 0xFFFF) {
        Report("Troppi file per un archivio.");
        return false;
    }
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint8_t> archive;
    std::vector<Written> written;
    std::vector<std::uint8_t> data;
    // Files from fileList_ come first, then the in-memory entries; k past fileList_.size() indexes
    // entries_.
    for (std::size_t k = 0; k < fileList_.size() + entries_.size(); ++k) {
        const std::string* path = k < fileList_.size() ? &fileList_[k] : nullptr;
        // A file entry keeps only its file name, so two files with the same name in different
        // folders give equal entry names.
        const std::string name = path ? rtl::ExtractFileName(*path) : entries_[k - fileList_.size()].name;
        const std::string shown = path ? *path : name;
        Written w {};
        w.name = EntryNameForArchive(name);
        // An empty name or an unreadable file stops the whole run before anything is saved.
        if (name.empty() || (path && !ReadFileBytes(*path, data))) {
            Report("Impossibile leggere il file '" + shown + "'.");
            return false;
        }
        // data is reused across iterations; an in-memory entry overwrites it here, as
        // ReadFileBytes does for a file.
        if (!path) {
            const std::string& bytes = entries_[k - fileList_.size()].bytes;
            data.assign(bytes.begin(), bytes.end());
        }
        if (data.size() > kLimit || w.name.bytes.size() > 0xFFFF || w.name.extra.size() > 0xFFFF) {
            Report("Il file '" + shown + "' è troppo grande per l'archivio.");
            return false;
        }
        w.crc = static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
        std::vector<std::uint8_t> shrunk = Shrink(data);
        // Ties go to storing: a 10-byte file that shrinks to 10 or more bytes is written as method
        // 0.
        const bool stored = shrunk.size() >= data.size();
        const std::vector<std::uint8_t>& body = stored ? data : shrunk;
        w.method = stored ? 0 : 1;
        w.size = static_cast<std::uint32_t>(data.size());
        w.compressedSize = static_cast<std::uint32_t>(body.size());
        DosTime(path, w.time, w.date);
        // The offset recorded is the current archive size, so it must fit in 32 bits before this
        // header is written.
        if (archive.size() > kLimit) {
            Report("L'archivio supera i 4 GB.");
            return false;
        }
        w.offset = static_cast<std::uint32_t>(archive.size());

        Put32(archive, kLocalSignature);
        PutCommon(archive, w);
        AppendName(archive, w.name);
        archive.insert(archive.end(), body.begin(), body.end());
        written.push_back(std::move(w));
    }

    const std::size_t directoryOffset = archive.size();
    for (const Written& w : written) {
        Put32(archive, kCentralSignature);
        Put16(archive, 10);  // made by: MS-DOS, 1.0
        PutCommon(archive, w);
        Put16(archive, 0);  // comment length
        Put16(archive, 0);  // disk
        Put16(archive, 0);  // internal attributes
        Put32(archive, 0);  // external attributes
        Put32(archive, w.offset);
        AppendName(archive, w.name);
    }
    const std::size_t directorySize = archive.size() - directoryOffset;
    // Checking after the directory covers both the directory offset and its size, since both are
    // at most the archive's size.
    if (archive.size() > kLimit) {
        Report("L'archivio supera i 4 GB.");
        return false;
    }
    // Disk numbers are 0, the entry count appears twice (this disk and total), and the comment
    // length is 0.
    Put32(archive, kEndSignature);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(written.size()));
    Put16(archive, static_cast<std::uint32_t>(written.size()));
    Put32(archive, static_cast<std::uint32_t>(directorySize));
    Put32(archive, static_cast<std::uint32_t>(directoryOffset));
    Put16(archive, 0);

    try {
        // The archive is built whole in memory and handed over in one call. Errors other than
        // rtl::Exception reach Run's catch instead.
        rtl::AtomicSave(archiveName_,
                        std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()));
    } catch (const rtl::Exception& e) {
        Report("Impossibile scrivere l'archivio '" + archiveName_ + "': " + e.Message());
        return false;
    }
    return true;
}

} // namespace zip
