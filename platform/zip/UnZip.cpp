// The archive reader: maps the archive, checks its directory and the free space
// for what it declares, then decodes each entry twice in bounded memory: once
// to check its size and CRC, once into a temporary file renamed into place,
// inside the extraction folder only (also when a folder on the way is a
// symbolic link). A file of the same name in another case is that entry's file.
// Reading into memory decodes only the entries asked for, once each, straight
// into buffers of their stated sizes.
#include "platform/zip/UnZip.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"
#include "platform/zip/EntryName.h"
#include "platform/zip/Explode.h"
#include "platform/zip/MappedFile.h"
#include "platform/zip/OutputWindow.h"
#include "platform/zip/ReadAhead.h"
#include "platform/zip/Unreduce.h"
#include "platform/zip/Unshrink.h"
#include "platform/zip/ZipDirectory.h"
#include "platform/zip/ZipFormat.h"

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

bool DecodeInto(const ZipEntry& entry, std::span<const std::uint8_t> data, detail::OutputWindow& out)
{
    switch (entry.method) {
    case 0:
        if (data.size() != entry.size)
            return false;
        out.Put(data.data(), data.size());
        return true;
    case 1:
        return Unshrink(data, out);
    case 2:
    case 3:
    case 4:
    case 5:
        return Unreduce(data, entry.method - 1u, out);
    case 6:
        return Explode(data, entry.flags, out);
    default:
        return false;
    }
}

// Decodes the entry's data into out; false when the data is broken or ends
// early. crc receives the CRC-32 of what was decoded.
bool Decode(const ZipEntry& entry, std::span<const std::uint8_t> data, detail::OutputWindow& out, std::uint32_t& crc)
{
    const bool ok = DecodeInto(entry, data, out) && out.Full();
    out.Finish();
    crc = out.Crc();
    return ok;
}

bool Decode(const ZipEntry& entry, std::span<const std::uint8_t> data, detail::OutputWindow::Sink sink,
            std::uint32_t& crc)
{
    detail::OutputWindow out(entry.size, std::move(sink));
    return Decode(entry, data, out, crc);
}

bool IsFolderName(const std::string& name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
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
            try {
                rtl::MakeFolders(next.string());
            } catch (const rtl::Exception&) {
                return {};
            }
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

// False, with the reason, for an entry that is not to be decoded at all.
bool TUnZip::Decodable(const ZipEntry& entry) const
{
    if (entry.flags & detail::kFlagEncrypted) {
        Report("Il file " + entry.name + " è cifrato: voce saltata.");
        return false;
    }
    if (entry.method > 6) {
        Report("Unknown compress method (" + std::to_string(entry.method) + ") use on " + entry.name +
               " ! Skip next...");
        return false;
    }
    if (entry.overlapping) {
        Report("I dati del file " + entry.name + " si sovrappongono a quelli di un'altra voce: voce saltata.");
        return false;
    }
    if (entry.size > MaximumSize(entry)) {
        Report("Il file " + entry.name + " dichiara una dimensione impossibile: voce saltata.");
        return false;
    }
    return true;
}

bool TUnZip::CrcMatches(const ZipEntry& entry, std::uint32_t crc) const
{
    if (crc == entry.crc)
        return true;
    Report("File " + entry.name + " has bad CRC ! Stored CRC is " + Hex(entry.crc) + ", computed CRC is " + Hex(crc) +
           ".");
    return false;
}

bool TUnZip::Run()
{
    extracted_.clear();
    archiveStamp_ = {};
    try {
        return Extract();
    } catch (const std::exception& e) {
        Report("Impossibile estrarre l'archivio '" + archiveName_ + "': " + e.what());
        return false;
    }
}

// Checks, decodes and writes one entry; false when it was skipped for a fault.
// Nothing is created for an entry before its data decoded and checked.
bool TUnZip::ExtractEntry(const ZipEntry& entry, std::span<const std::uint8_t> archive, const fs::path& base)
{
    const std::string relative = SafeRelativePath(entry.name);
    if (relative.empty()) {
        Report("Il nome '" + entry.name + "' porta fuori dalla cartella di estrazione: voce saltata.");
        return false;
    }
    const bool isFolder = relative.back() == '/';
    const fs::path target(relative);
    const auto packed = archive.subspan(entry.dataOffset, entry.compressedSize);
    if (!isFolder) {
        if (!Decodable(entry))
            return false;
        std::uint32_t crc = 0;
        if (!Decode(entry, packed, nullptr, crc)) {
            Report("I dati compressi del file " + entry.name + " non sono validi: voce saltata.");
            return false;
        }
        if (!CrcMatches(entry, crc))
            return false;
    }
    const fs::path realParent = FolderInside(base, isFolder ? target : target.parent_path());
    if (realParent.empty()) {
        Report("Il nome '" + entry.name + "' porta fuori dalla cartella di estrazione: voce saltata.");
        return false;
    }
    if (isFolder)
        return true;
    // An existing file whose name differs only in case is this entry's file.
    const std::string destination = rtl::ResolvePathCase((realParent / target.filename()).string());
    std::error_code ec;
    if (!overwrite_ && fs::exists(fs::symlink_status(destination, ec)))
        return true;
    try {
        rtl::AtomicSave(destination, [&](rtl::TStream& stream) {
            const auto write = [&stream](const std::uint8_t* bytes, std::size_t count) {
                stream.WriteBuffer(bytes, static_cast<std::int64_t>(count));
            };
            std::uint32_t crc = 0;
            if (!Decode(entry, packed, write, crc) || crc != entry.crc)
                throw rtl::Exception("i dati sono cambiati durante l'estrazione.");
        });
        extracted_.push_back(destination);
    } catch (const rtl::Exception& e) {
        Report("Impossibile scrivere il file '" + destination + "': " + e.Message());
        return false;
    }
    return true;
}

// False, with the message, when the target's file system lacks the room for
// the sizes the archive declares.
bool TUnZip::RoomFor(const std::vector<ZipEntry>& entries, const fs::path& base) const
{
    std::uintmax_t total = 0;
    for (const ZipEntry& entry : entries)
        if (!IsFolderName(entry.name))
            total += entry.size;
    std::error_code ec;
    const fs::space_info space = fs::space(base, ec);
    if (ec || total <= space.available)
        return true;
    Report("Spazio insufficiente nella cartella '" + extractPath_ + "': l'archivio '" + archiveName_ +
           "' dichiara " + std::to_string(total / (1024 * 1024) + 1) + " MB di file, ne sono liberi " +
           std::to_string(space.available / (1024 * 1024)) + ".");
    return false;
}

TUnZip::TUnZip() = default;
TUnZip::~TUnZip() = default;

void TUnZip::TakeFrom(ReadAhead& readAhead)
{
    given_ = readAhead.Take(archiveName_);
}

bool TUnZip::OpenArchive(detail::MappedFile& file, bool given, std::vector<ZipEntry>& entries)
{
    const bool opened = given || file.Open(archiveName_);
    archiveStamp_ = file.Stamp();
    if (!opened) {
        Report(file.Refusal().empty() ? "Impossibile leggere l'archivio '" + archiveName_ + "'." : file.Refusal());
        return false;
    }
    std::string error;
    if (!ReadZipDirectory(file.Bytes(), entries, error)) {
        Report("Archivio '" + archiveName_ + "': " + error);
        return false;
    }
    return true;
}

bool TUnZip::Extract()
{
    const std::unique_ptr<detail::MappedFile> given = std::move(given_);
    detail::MappedFile opened;
    detail::MappedFile& file = given ? *given : opened;
    std::vector<ZipEntry> entries;
    if (!OpenArchive(file, given != nullptr, entries))
        return false;
    const std::span<const std::uint8_t> archive = file.Bytes();

    std::error_code ec;
    const fs::path folder = extractPath_.empty() ? fs::path(".") : fs::path(extractPath_);
    try {
        rtl::MakeFolders(folder.string());
    } catch (const rtl::Exception&) {
    }
    const fs::path base = fs::canonical(folder, ec);
    if (ec) {
        Report("Impossibile creare la cartella '" + extractPath_ + "'.");
        return false;
    }

    if (!RoomFor(entries, base))
        return false;

    // A failure of one entry, whatever its kind, fails that entry alone.
    bool complete = true;
    for (const ZipEntry& entry : entries) {
        try {
            if (!ExtractEntry(entry, archive, base))
                complete = false;
        } catch (const std::exception& e) {
            Report("Impossibile estrarre il file '" + entry.name + "': " + e.what());
            complete = false;
        }
    }
    return complete;
}

} // namespace zip

namespace zip {

bool TUnZip::ExtractToMemory(const std::vector<std::string>& names, std::vector<std::string>& contents)
{
    contents.clear();
    archiveStamp_ = {};
    try {
        if (ReadToMemory(names, contents))
            return true;
    } catch (const std::exception& e) {
        Report("Impossibile leggere l'archivio '" + archiveName_ + "': " + e.what());
    }
    contents.clear();
    return false;
}

bool TUnZip::ReadToMemory(const std::vector<std::string>& names, std::vector<std::string>& contents)
{
    const std::unique_ptr<detail::MappedFile> given = std::move(given_);
    detail::MappedFile opened;
    detail::MappedFile& file = given ? *given : opened;
    std::vector<ZipEntry> entries;
    if (!OpenArchive(file, given != nullptr, entries))
        return false;
    const std::span<const std::uint8_t> archive = file.Bytes();
    // Each name must match exactly one entry: a second one would leave the
    // reader to pick one of two contents.
    std::vector<const ZipEntry*> found(names.size(), nullptr);
    for (const ZipEntry& entry : entries)
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!rtl::SameText(entry.name, names[i]))
                continue;
            if (found[i]) {
                Report("L'archivio '" + archiveName_ + "' contiene più volte il file " + names[i] + ".");
                return false;
            }
            found[i] = &entry;
        }
    contents.assign(names.size(), std::string());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!found[i]) {
            Report("L'archivio '" + archiveName_ + "' non contiene il file " + names[i] + ".");
            return false;
        }
        const ZipEntry& entry = *found[i];
        if (!Decodable(entry))
            return false;
        // Decoded straight into its place: the stated size was checked against
        // what the method can give, and no more than it is ever written.
        std::string& bytes = contents[i];
        bytes.resize(entry.size);
        detail::OutputWindow out(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        std::uint32_t crc = 0;
        if (!Decode(entry, archive.subspan(entry.dataOffset, entry.compressedSize), out, crc)) {
            Report("I dati compressi del file " + entry.name + " non sono validi.");
            return false;
        }
        if (!CrcMatches(entry, crc))
            return false;
    }
    return true;
}

} // namespace zip
