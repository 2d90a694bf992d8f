// Windows-1252 <-> UTF-8. Table rows and several file formats hold Windows-1252
// bytes; the rest of the program works in UTF-8. Every byte decodes (0x80 is the
// euro sign, the five unassigned bytes become the C1 controls U+0081 ... U+009D);
// a character that Windows-1252 cannot hold is reported, never replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

// True when every byte is below 0x80: such text reads the same in UTF-8 and
// Windows-1252.
bool IsAscii(std::string_view bytes);

// Windows-1252 bytes to UTF-8. Never fails.
std::string Cp1252ToUtf8(std::string_view bytes);

// Code point of one Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page cannot hold it.
int UnicodeToCp1252(char32_t code);

// The outcome of a conversion to Windows-1252. When ok is false, Text is empty,
// BadChar is the offending character (U+FFFD with Malformed set for a malformed
// UTF-8 sequence) and BadOffset its byte offset in the input.
struct Cp1252Result {
    bool Ok = true;
    std::string Text;
    char32_t BadChar = 0;
    bool Malformed = false;
    std::size_t BadOffset = 0;
};

Cp1252Result TryUtf8ToCp1252(std::string_view utf8);

// As TryUtf8ToCp1252, raising EConvertError with a message that names the
// character when the text cannot be converted.
std::string Utf8ToCp1252(std::string_view utf8);

// The message that names a character Windows-1252 cannot hold, for callers that
// report it in their own exception class (e.g. the field that refused it).
std::string Cp1252ErrorMessage(const Cp1252Result& failed);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Text read from a file: UTF-8 (a leading byte-order mark removed) when the
// bytes are valid UTF-8, else decoded as Windows-1252.
std::string TextFromFileBytes(std::string_view bytes);
// The same, reusing the buffer of the bytes when they are UTF-8 already.
std::string TextFromOwnedFileBytes(std::string&& bytes);

// The code point at pos, pos moved past it. A malformed sequence gives false,
// U+FFFD and moves one byte on.
bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& code);

// One code point appended to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t code);

} // namespace rtl
