// The archive reader: reads the archive into memory, checks its directory, then
// decodes, checks and writes one entry at a time. Each file is written through
// a temporary file renamed into place, inside the extraction folder only (also
// when a folder on the way is a symbolic link).
#include "platform/zip/UnZip.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/zip/EntryName.h"
#include "platform/zip/Explode.h"
#include "platform/zip/FileBytes.h"
#include "platform/zip/Unreduce.h"
#include "platform/zip/Unshrink.h"
#include "platform/zip/ZipDirectory.h"
#include "platform/zip/ZipFormat.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace zip {
namespace {

// The most a method can expand its data: a larger stated size is not believed.
std::size_t MaximumSize(const ZipEntry& entry)
{
    const std::size_t packed = entry.compressedSize;
    switch (entry.method) {
    case 0:
        return packed;
    case 1:
        return (packed * 8 / 9 + 1) * 8192;  // one 9-bit code per string of up to 8191 bytes
    default:
        return packed * 400 + 1024;  // a back-reference of at most 385 bytes per byte of input
    }
}

bool Decode(const ZipEntry& entry, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out)
{
    switch (entry.method) {
    case 0:
        out.assign(data.begin(), data.end());
        return true;
    case 1:
        return Unshrink(data, entry.size, out);
    case 2:
    case 3:
    case 4:
    case 5:
        return Unreduce(data, entry.method - 1u, entry.size, out);
    case 6:
        return Explode(data, entry.flags, entry.size, out);
    default:
        return false;
    }
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// True when path lies in base or below it (both canonical).
bool Inside(const fs::path& path, const fs::path& base)
{
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (b->empty())
            continue;
        if (p == path.end() || *p != *b)
            return false;
    }
    return true;
}

// Walks (and creates) the folders of relative below base one at a time, so that
// no folder is made outside base even when one on the way is a symbolic link.
// Gives the real folder, or an empty path when the way leaves base.
fs::path FolderInside(const fs::path& base, const fs::path& relative)
{
    std::error_code ec;
    fs::path current = base;
    for (const fs::path& part : relative) {
        if (part.empty())
            continue;
        const fs::path next = current / part;
        if (fs::exists(fs::symlink_status(next, ec))) {
            const fs::path real = fs::canonical(next, ec);
            if (ec || !Inside(real, base) || !fs::is_directory(real, ec))
                return {};
            current = real;
        } else {
            if (!fs::create_directory(next, ec) && ec)
                return {};
            current = next;
        }
    }
    return current;
}

} // namespace

void TUnZip::Report(const std::string& text) const
{
    if (OnMessage)
        OnMessage(text);
}

bool TUnZip::Run()
{
    extracted_.clear();
    try {
        return Extract();
    } catch (const std::exception& e) {
        Report("Impossibile estrarre l'archivio '" + archiveName_ + "': " + e.what());
        return false;
    }
}

// Checks, decodes and writes one entry; false when it was skipped for a fault.
// Nothing is created for an entry before its data decoded and checked.
bool TUnZip::ExtractEntry(const ZipEntry& entry, std::span<const std::uint8_t> archive, const fs::path& base,
                          std::vector<std::uint8_t>& data)
{
    const std::string relative = SafeRelativePath(entry.name);
    if (relative.empty()) {
        Report("Il nome '" + entry.name + "' porta fuori dalla cartella di estrazione: voce saltata.");
        return false;
    }
    const bool isFolder = relative.back() == '/';
    const fs::path target(relative);
    if (!isFolder) {
        if (entry.flags & detail::kFlagEncrypted) {
            Report("Il file " + entry.name + " è cifrato: voce saltata.");
            return false;
        }
        if (entry.method > 6) {
            Report("Unknown compress method (" + std::to_string(entry.method) + ") use on " + entry.name +
                   " ! Skip next...");
            return false;
        }
        if (entry.size > MaximumSize(entry)) {
            Report("Il file " + entry.name + " dichiara una dimensione impossibile: voce saltata.");
            return false;
        }
        if (!Decode(entry, archive.subspan(entry.dataOffset, entry.compressedSize), data) ||
            data.size() != entry.size) {
            Report("I dati compressi del file " + entry.name + " non sono validi: voce saltata.");
            return false;
        }
        const auto crc = static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
        if (crc != entry.crc) {
            Report("File " + entry.name + " has bad CRC ! Stored CRC is " + Hex(entry.crc) +
                   ", computed CRC is " + Hex(crc) + ".");
            return false;
        }
    }
    const fs::path realParent = FolderInside(base, isFolder ? target : target.parent_path());
    if (realParent.empty()) {
        Report("Il nome '" + entry.name + "' porta fuori dalla cartella di estrazione: voce saltata.");
        return false;
    }
    if (isFolder)
        return true;
    const fs::path destination = realParent / target.filename();
    if (!overwrite_ && fs::exists(fs::symlink_status(destination)))
        return true;
    try {
        rtl::AtomicSave(destination.string(),
                        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        extracted_.push_back(destination.string());
    } catch (const rtl::Exception& e) {
        Report("Impossibile scrivere il file '" + destination.string() + "': " + e.Message());
        return false;
    }
    return true;
}

bool TUnZip::Extract()
{
    std::vector<std::uint8_t> archive;
    if (!detail::ReadFileBytes(archiveName_, archive)) {
        Report("Impossibile leggere l'archivio '" + archiveName_ + "'.");
        return false;
    }
    std::vector<ZipEntry> entries;
    std::string error;
    if (!ReadZipDirectory(archive, entries, error)) {
        Report("Archivio '" + archiveName_ + "': " + error);
        return false;
    }

    std::error_code ec;
    const fs::path folder = extractPath_.empty() ? fs::path(".") : fs::path(extractPath_);
    fs::create_directories(folder, ec);
    const fs::path base = fs::canonical(folder, ec);
    if (ec) {
        Report("Impossibile creare la cartella '" + extractPath_ + "'.");
        return false;
    }

    bool complete = true;
    std::vector<std::uint8_t> data;
    for (const ZipEntry& entry : entries) {
        if (!ExtractEntry(entry, archive, base, data))
            complete = false;
    }
    return complete;
}

} // namespace zip
