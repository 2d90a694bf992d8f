// Base64 of RFC 2045 (MIME): the standard alphabet, "=" padding, lines of 76
// characters separated by CR LF with no break after the last line. The data-set
// files carry text and binary values this way.
#pragma once

#include <string>
#include <string_view>

namespace printing {

std::string CodificaBase64(std::string_view dati);

// Every character outside the alphabet ("=" and line breaks included) is skipped;
// a trailing group of two or three characters gives one or two bytes.
std::string DecodificaBase64(std::string_view testo);

} // namespace printing
