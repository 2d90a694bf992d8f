// Two passes of the program's text cipher with two keys: the settings store and
// the branding file use them. The first key is the 15 characters of the key
// text from its second character on; the result has four letters a byte.
#pragma once

#include <string>

namespace support {

// Enciphers with the second key, then the letters again with the first key.
std::string CifraTesto(const std::string& testo, const std::string& chiave,
                       const std::string& secondaChiave);
// The reverse: deciphers with the first key, then with the second.
std::string DecifraTesto(const std::string& testo, const std::string& chiave,
                         const std::string& secondaChiave);

} // namespace support
