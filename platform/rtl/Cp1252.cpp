// Windows-1252 tables and the UTF-8 coder shared by the text conversions.
#include "platform/rtl/Cp1252.h"

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rtl {

namespace {

// Code points of the bytes 0x80 ... 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One past the last code point 0x10FFFF, so no decoded value can equal it and callers can compare
// against it to detect a failure.
constexpr char32_t kMalformed = 0x110000; // beyond every code point

// Decodes one UTF-8 sequence at pos; returns kMalformed and advances one byte
// on a malformed, overlong or surrogate sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // Worked example: the bytes C3 A9 give extra 1 and code 0x03, then (0x03 << 6) | 0x29 = 0xE9,
    // which is at least the minimum 0x80, so the decoder accepts it and advances pos by 2.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1; code = b0 & 0x1F; minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; code = b0 & 0x0F; minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; code = b0 & 0x07; minimum = 0x10000;
    } else {
        ++pos;
        return kMalformed;
    }
    // The last continuation byte sits at pos + extra, so it must lie below the size, or the
    // sequence is cut short.
    if (pos + extra >= s.size()) {
        ++pos;
        return kMalformed;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // It advances only one byte, so the caller resumes at the next byte, which may begin a
            // valid sequence.
            ++pos;
            return kMalformed;
        }
        code = (code << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return kMalformed;
    }
    pos += extra + 1;
    return code;
}

} // namespace

bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& code)
{
    // Even on failure pos has moved one byte, so a loop calling this always makes progress.
    code = NextCodePoint(text, pos);
    if (code == kMalformed) {
        code = 0xFFFD;
        return false;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t code)
{
    // The number of bytes comes from the range of the code: 1 below 0x80, 2 below 0x800, 3 below
    // 0x10000, otherwise 4.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char32_t Cp1252ToUnicode(unsigned char byte)
{
    // Only the bytes 0x80 to 0x9F differ from Latin-1; every other byte is its own code point.
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

int UnicodeToCp1252(char32_t code)
{
    // Codes in the Latin-1 ranges map to themselves; any other code is searched among the 32 table
    // entries, and -1 means the code page cannot hold it.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == code)
            return 0x80 + i;
    }
    return -1;
}

bool IsAscii(std::string_view bytes)
{
    // Eight bytes at a time, the last few four, two and one at a time.
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t any = 0;
    // All words are ORed together, so a high bit in any byte survives into `any`; the same mask
    // covers every byte position, so byte order does not matter.
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    // Fewer than 8 bytes remain here; the 4, 2 and 1 bits of left cover them, for example 7 = 4 +
    // 2 + 1.
    if (left & 4) {
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        any |= word;
        p += 4;
    }
    if (left & 2) {
        std::uint16_t word;
        std::memcpy(&word, p, 2);
        any |= word;
        p += 2;
    }
    if (left & 1) any |= static_cast<unsigned char>(*p);
    return (any & HighBits) == 0;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    // ASCII bytes are the same in both encodings and are copied unchanged.
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    // The reservation guesses that about one byte in eight grows.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

Cp1252Result TryUtf8ToCp1252(std::string_view utf8)
{
    Cp1252Result result;
    if (IsAscii(utf8)) {
        result.Text = std::string(utf8);
        return result;
    }
    result.Text.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t code = NextCodePoint(utf8, pos);
        // A malformed sequence or a code outside the code page stops the conversion; Text is
        // cleared so that no partial output survives, and BadOffset is the byte offset where the
        // sequence starts.
        const int byte = code == kMalformed ? -1 : UnicodeToCp1252(code);
        if (byte < 0) {
            result.Ok = false;
            result.Text.clear();
            result.Malformed = code == kMalformed;
            result.BadChar = result.Malformed ? 0xFFFD : code;
            result.BadOffset = start;
            return result;
        }
        result.Text += static_cast<char>(byte);
    }
    return result;
}

std::string Cp1252ErrorMessage(const Cp1252Result& failed)
{
    if (failed.Malformed) {
        // The offset is shown counting from 1.
        return "Il testo contiene una sequenza UTF-8 non valida alla posizione " +
               std::to_string(failed.BadOffset + 1);
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(failed.BadChar));
    std::string shown;
    // Characters below 0x20 are shown only by their U+ number.
    if (failed.BadChar >= 0x20)
        AppendUtf8(shown, failed.BadChar);
    std::string message = "Il carattere ";
    if (!shown.empty())
        message += "\"" + shown + "\" ";
    message += "(" + std::string(code) + ") non può essere memorizzato: la codifica Windows-1252 non lo prevede";
    return message;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    Cp1252Result result = TryUtf8ToCp1252(utf8);
    if (!result.Ok)
        throw EConvertError(Cp1252ErrorMessage(result));
    return std::move(result.Text);
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Plain ASCII, the bulk of most texts, eight bytes at a time.
        std::uint64_t otto;
        // The comma operator copies the eight bytes first, then tests their high bits.
        if (pos + 8 <= bytes.size() && (std::memcpy(&otto, bytes.data() + pos, 8), (otto & 0x8080808080808080ULL) == 0)) {
            pos += 8;
            continue;
        }
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        // A valid sequence moves pos past its last byte.
        if (NextCodePoint(bytes, pos) == kMalformed)
            return false;
    }
    return true;
}

std::string TextFromFileBytes(std::string_view bytes)
{
    // A UTF-8 byte order mark is dropped before the check.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    // Text that is not valid UTF-8 is read as Windows-1252, where every byte maps to a code point,
    // so this branch cannot fail.
    return Cp1252ToUtf8(bytes);
}

std::string TextFromOwnedFileBytes(std::string&& bytes)
{
    const std::size_t bom = std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Valid input keeps the caller's buffer: only the mark is erased in place, with no copy of the
    // text.
    if (!IsValidUtf8(std::string_view(bytes).substr(bom)))
        return Cp1252ToUtf8(std::string_view(bytes).substr(bom));
    bytes.erase(0, bom);
    return std::move(bytes);
}

} // namespace rtl
