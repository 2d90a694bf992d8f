// Percent and 6-bit codings of CSV values.
#include "memtable/formats/TnuvCsvCoding.h"

#include <cstdint>

namespace memtable {

// Each of the four special characters becomes a two-character pair starting with "%", so the
// output never holds a line break or NUL; for example "a%b\n" becomes "a%%b%n".
std::string StringToCodedString(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\0': out += "%0"; break;
        case '\n': out += "%n"; break;
        case '\r': out += "%c"; break;
        case '%': out += "%%"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string CodedStringToString(std::string_view coded)
{
    std::string out;
    out.reserve(coded.size());
    for (std::size_t i = 0; i < coded.size(); ++i) {
        // A lone "%" at the very end has no partner and is copied as it is; otherwise the "%" and
        // the next character are read as one pair, which is why the index is stepped past the
        // second character below.
        if (coded[i] != '%' || i + 1 == coded.size()) {
            out += coded[i];
            continue;
        }
        switch (coded[i + 1]) {
        case '0': out += '\0'; break;
        case 'n': out += '\n'; break;
        case 'c': out += '\r'; break;
        case '%': out += '%'; break;
        default: out += '%'; out += coded[i + 1]; break; // nothing of the user's text is lost
        }
        ++i;
    }
    return out;
}

std::string StringToBase64(std::string_view bytes)
{
    std::string out;
    // The reserve matches the coded length: 2 bytes are 16 bits, which give two full 6-bit groups
    // plus 4 leftover bits, so (4 * 2 + 2) / 3 = 3 characters.
    out.reserve((4 * bytes.size() + 2) / 3);
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : bytes) {
        bits |= std::uint32_t(std::uint8_t(c)) << held;
        held += 8;
        while (held >= 6) {
            out += char((bits & 63) + 32);
            bits >>= 6;
            held -= 6;
        }
    }
    // Leftover bits (fewer than 6) still make one last character, with its unused high bits zero.
    if (held > 0)
        out += char((bits & 63) + 32);
    return out;
}

std::string Base64ToString(std::string_view text)
{
    std::string out;
    // The byte count 3c / 4 keeps the zero padding of the last character from turning into an
    // extra byte; for example 3 characters carry 18 bits, so 9 / 4 = 2 bytes.
    const std::size_t count = 3 * text.size() / 4;
    out.reserve(count);
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        // Each character adds 6 bits, so at most 13 bits are ever held and one byte per character
        // is enough to drain them.
        bits |= std::uint32_t((std::uint8_t(c) - 32) & 63) << held;
        held += 6;
        if (held >= 8 && out.size() < count) {
            out += char(bits & 0xFF);
            bits >>= 8;
            held -= 8;
        }
    }
    return out;
}

} // namespace memtable
