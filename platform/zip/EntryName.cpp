// Entry name decoding and the path check applied before anything is written.
#include "platform/zip/EntryName.h"

#include "platform/rtl/Cp1252.h"
#include "platform/zip/ZipFormat.h"

#include <zlib.h>

#include <cstdint>

namespace zip {

using detail::kFlagUtf8;

namespace {

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Written and read as two little-endian bytes at the head of each extra-field record.
constexpr std::uint16_t kUnicodePathTag = 0x7075;

// Plain zlib CRC-32 from a zero seed over the bytes exactly as stored.
std::uint32_t Crc(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The code page 437 byte of a character, or 0 when the code page lacks it.
std::uint8_t Cp437Byte(char32_t c)
{
    // Below 0x80 code page 437 matches ASCII; above, a linear search of the table. A found byte is
    // at least 0x80, so 0 means only "absent" (or NUL itself), which the caller turns into "_".
    if (c < 0x80)
        return static_cast<std::uint8_t>(c);
    for (unsigned i = 0; i < 128; ++i)
        if (kCp437High[i] == c)
            return static_cast<std::uint8_t>(0x80 + i);
    return 0;
}

// The UTF-8 name of a Unicode path field whose CRC matches the stored name.
bool UnicodePath(std::string_view stored, std::string_view extra, std::string& name)
{
    // Records are a 2-byte tag, a 2-byte length and that many data bytes; the walk stops once
    // fewer than 4 bytes remain.
    for (std::size_t at = 0; extra.size() - at >= 4;) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(extra[at + i]); };
        const unsigned tag = byte(0) | (byte(1) << 8);
        const std::size_t length = byte(2) | (byte(3) << 8);
        // A record that runs past the end of the field ends the search with no name.
        if (extra.size() - at - 4 < length)
            return false;
        // Data layout: version at offset 4, CRC at 5 to 8, the name from 9; a length of at least 5
        // guarantees the version and CRC are there.
        if (tag == kUnicodePathTag && length >= 5 && byte(4) == 1) {
            // The top byte is widened first, since shifting a promoted int left by 24 could
            // overflow.
            const std::uint32_t crc = byte(5) | (byte(6) << 8) | (byte(7) << 16) | (std::uint32_t(byte(8)) << 24);
            const std::string_view text = extra.substr(at + 9, length - 5);
            // A stale CRC or a name that isn't UTF-8 fails the whole search; later records are not
            // tried.
            if (crc != Crc(stored) || !rtl::IsValidUtf8(text))
                return false;
            name = std::string(text);
            return true;
        }
        at += 4 + length;
    }
    return false;
}

} // namespace

// Each code point becomes exactly one stored byte, "_" where code page 437 lacks it, so a name of
// n characters stores n bytes.
StoredName EntryNameForArchive(std::string_view utf8Name)
{
    StoredName result;
    bool ascii = true;
    for (std::size_t pos = 0; pos < utf8Name.size();) {
        char32_t c = 0;
        rtl::NextUtf8(utf8Name, pos, c);
        const std::uint8_t byte = Cp437Byte(c);
        result.bytes += static_cast<char>(byte != 0 ? byte : '_');
        ascii = ascii && c < 0x80;
    }
    // A pure ASCII name needs no extra field.
    if (ascii)
        return result;
    // The data length counts the version byte, the four CRC bytes and the UTF-8 name, not the
    // 4-byte header: a 9-byte name gives 14.
    const std::size_t length = 5 + utf8Name.size();
    // The CRC is taken over the code page 437 bytes, the same bytes a reader checks it against.
    const std::uint32_t crc = Crc(result.bytes);
    result.extra = {static_cast<std::uint8_t>(kUnicodePathTag), static_cast<std::uint8_t>(kUnicodePathTag >> 8),
                    static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 1,
                    static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                    static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
    result.extra.insert(result.extra.end(), utf8Name.begin(), utf8Name.end());
    return result;
}

// Preference order: a matching Unicode path field, then the stored bytes as UTF-8 when the flag
// says so, else code page 437.
std::string EntryNameText(std::string_view stored, std::uint16_t flags, std::string_view extra)
{
    std::string name;
    if (UnicodePath(stored, extra, name))
        return name;
    if (flags & kFlagUtf8)
        return std::string(stored);
    for (const char ch : stored) {
        const auto byte = static_cast<std::uint8_t>(ch);
        // Each byte from 0x80 up maps through the table, so every byte yields one character.
        rtl::AppendUtf8(name, byte < 0x80 ? char32_t(byte) : char32_t(kCp437High[byte - 0x80]));
    }
    return name;
}

std::string SafeRelativePath(std::string_view name)
{
    // Refuses a leading separator (absolute) and, below, a second character ":" such as "C:".
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return {};
    if (name.size() >= 2 && name[1] == ':')
        return {};
    std::string result;
    std::string part;
    // A ".." part refuses the whole name; empty parts (from "a//b") and "." are dropped, and a
    // separator follows only a kept part. "./a//b/" gives "a/b/".
    auto closePart = [&](bool separator) {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".") {
            result += part;
            if (separator)
                result += '/';
        }
        part.clear();
        return true;
    };
    for (const char ch : name) {
        // Control characters, NUL and DEL included, refuse the name.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return {};
        if (ch == '/' || ch == '\\') {
            if (!closePart(true))
                return {};
        } else {
            part += ch;
        }
    }
    // Closes the last part without a separator, so only a name ending in a separator keeps its
    // final "/".
    if (!closePart(false))
        return {};
    return result;
}

} // namespace zip
