// Entry names of an archive. Names are written as the old DOS tools wrote them,
// in code page 437 with flags 0; a name that is not plain ASCII also carries its
// UTF-8 form in a Unicode path extra field (tag 0x7075: version 1, the CRC-32 of
// the stored name, the UTF-8 name), which current readers prefer. Reading gives
// the UTF-8 name from that field when its CRC matches the stored name, else from
// the stored bytes (UTF-8 when flag bit 11 says so, else code page 437). The path
// check keeps every extracted file inside the extraction folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zip {

struct StoredName {
    std::string bytes;                // code page 437; "_" for a character it lacks
    std::vector<std::uint8_t> extra;  // the Unicode path field, empty for ASCII names
};

// The header form of a UTF-8 file name.
StoredName EntryNameForArchive(std::string_view utf8Name);

// The name of an entry as UTF-8, from its stored bytes, its flags and the
// extra field of its central header.
std::string EntryNameText(std::string_view stored, std::uint16_t flags, std::string_view extra);

// The relative path an entry may be extracted to, with "/" between folders
// ("\" is read as a folder separator too, and "." parts are dropped); empty when
// the name is refused: empty, absolute, with a drive, a ".." part or a control
// character. A name for a folder keeps its final "/".
std::string SafeRelativePath(std::string_view name);

} // namespace zip
