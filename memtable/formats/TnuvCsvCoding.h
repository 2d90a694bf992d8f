// The two value codings of the CSV table file. Percent coding keeps a text on
// one line: NUL "%0", line feed "%n", carriage return "%c", "%" itself "%%".
// The 6-bit coding writes bytes as printable characters: the bytes form one
// bit stream (least significant bit of the first byte first), cut into 6-bit
// groups, each written as the character with code group + 32; n bytes give
// (4n + 2) / 3 characters and c characters read back (3c) / 4 bytes.
#pragma once

#include <string>
#include <string_view>

namespace memtable {

std::string StringToCodedString(std::string_view text);
// A "%" before any other character (or at the end) is kept as it is.
std::string CodedStringToString(std::string_view coded);
std::string StringToBase64(std::string_view bytes);
std::string Base64ToString(std::string_view text);

} // namespace memtable
