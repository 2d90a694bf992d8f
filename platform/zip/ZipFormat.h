// The zip container as this program writes and reads it (no Zip64, one disk).
// All numbers are little-endian.
//
//   local header      off size  central header        off size   end record       off size
//   signature 504B0304  0   4   signature 504B0102      0   4    signature 504B0506 0  4
//   version needed      4   2   version made by         4   2    this disk          4  2
//   flags               6   2   version needed          6   2    directory's disk   6  2
//   method              8   2   flags                   8   2    entries here       8  2
//   time, date (DOS)   10   4   method                 10   2    entries in all    10  2
//   CRC-32             14   4   time, date (DOS)       12   4    directory size    12  4
//   compressed size    18   4   CRC-32                 16   4    directory offset  16  4
//   size               22   4   compressed size        20   4    comment length    20  2
//   name length        26   2   size                   24   4    (then the comment)
//   extra length       28   2   name, extra, comment   28   6
//   (name, extra, data) 30      disk, internal attrs   34   4
//                               external attrs         38   4
//                               local header offset    42   4
//                               (name, extra, comment)  46
//
// Flags: bit 0 encrypted, bits 1-2 the implode options, bit 3 sizes in a data
// descriptor after the data, bit 11 the name is UTF-8 (else code page 437).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zip::detail {

inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::size_t kLocalSize = 30;
inline constexpr std::size_t kCentralSize = 46;
inline constexpr std::size_t kEndSize = 22;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

inline std::uint16_t Get16(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

inline std::uint32_t Get32(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace zip::detail
