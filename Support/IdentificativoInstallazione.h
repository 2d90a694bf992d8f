// The installation identifier: "PN_" and 16 upper-case hexadecimal digits made
// from the serial number of the volume the program runs from, or "NO_ID". It
// tells installations apart without naming the user; the about box shows it and
// support requests carry it.
#pragma once

#include <string>

namespace support {

// The identifier of this run: computed on the first call, then kept.
std::string LeggiIdentificativoInstallazione();
// Computes the identifier from the volume of the program's folder at every call.
std::string IdentificativoInstallazione();
// The identifier of a volume serial text (8 hexadecimal digits): each character
// XOR the key character at the same place, as two hexadecimal digits; "NO_ID"
// for an empty serial.
std::string IdentificativoDaSeriale(const std::string& seriale);

} // namespace support
