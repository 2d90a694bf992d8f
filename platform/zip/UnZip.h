// TUnZip: extracts every entry of a zip archive into a folder. It reads stored,
// shrunk, reduced (factors 1 to 4) and imploded entries; an entry of another
// method, an encrypted one, one with broken data or a wrong CRC-32, one whose
// bytes overlap another entry's, one whose name would leave the folder or
// cannot be written is skipped and makes Run fail, while the other entries are
// still extracted. An archive that declares more than the folder's free space
// writes nothing. A file is replaced only once its entry was decoded whole and
// checked; a file whose name differs only in case counts as the entry's file.
// Entries are decoded in bounded memory. Problems are described through
// OnMessage; nothing is raised. ExtractToMemory decodes chosen entries into
// memory instead, writing nothing.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zip {

struct ZipEntry;
class ReadAhead;
namespace detail {
class MappedFile;
}

class TUnZip {
public:
    TUnZip();
    ~TUnZip();
    TUnZip(const TUnZip&) = delete;
    TUnZip& operator=(const TUnZip&) = delete;

    const std::string& ArchiveName() const { return archiveName_; }
    void SetArchiveName(const std::string& name) { archiveName_ = name; }
    // The folder that receives the entries; created when missing.
    const std::string& ExtractPath() const { return extractPath_; }
    void SetExtractPath(const std::string& path) { extractPath_ = path; }
    // When off, existing files are kept and their entries skipped.
    bool Overwrite() const { return overwrite_; }
    void SetOverwrite(bool on) { overwrite_ = on; }

    // Receives each problem met while working, as a text for a warning box.
    std::function<void(const std::string&)> OnMessage;

    // Extracts the archive; true when every entry was extracted (or kept).
    bool Run();
    // The files the last run wrote, as full paths inside the extraction folder.
    const std::vector<std::string>& Extracted() const { return extracted_; }

    // Decodes the entries named in names (whole names compared without case)
    // into contents, in the same order, each checked against its CRC-32; the
    // archive's other entries are not decoded. False, with the reason through
    // OnMessage, when a named entry is missing, is there more than once, or
    // cannot be decoded whole; contents is then empty.
    bool ExtractToMemory(const std::vector<std::string>& names, std::vector<std::string>& contents);
    // The stamp of the archive file the last run or extraction opened, from
    // the open file itself; not existing when it could not be opened.
    const rtl::FileStamp& ArchiveStamp() const { return archiveStamp_; }
    // The next run or extraction takes the archive already read by readAhead
    // when it is the next file there under the archive's name; otherwise it
    // opens the archive itself.
    void TakeFrom(ReadAhead& readAhead);

private:
    // Maps the archive (unless it was given already read) and reads its
    // directory; false with the reason.
    bool OpenArchive(detail::MappedFile& file, bool given, std::vector<ZipEntry>& entries);
    bool Extract();
    bool ReadToMemory(const std::vector<std::string>& names, std::vector<std::string>& contents);
    bool Decodable(const ZipEntry& entry) const;
    bool CrcMatches(const ZipEntry& entry, std::uint32_t crc) const;
    bool ExtractEntry(const ZipEntry& entry, std::span<const std::uint8_t> archive, const std::filesystem::path& base);
    bool RoomFor(const std::vector<ZipEntry>& entries, const std::filesystem::path& base) const;
    void Report(const std::string& text) const;

    std::string archiveName_;
    std::string extractPath_;
    bool overwrite_ = false;
    std::vector<std::string> extracted_;
    rtl::FileStamp archiveStamp_;
    std::unique_ptr<detail::MappedFile> given_;  // the archive already read, for the next use
};

} // namespace zip
