// Checks of Italian tax identifiers typed by the user: the VAT number (11 digits
// with a Luhn check digit) and the fiscal code (16 letters and digits with a check
// letter; a company's may be its VAT number). Each returns an empty text when the
// value is acceptable, an empty value included, else an Italian message.
#pragma once

#include <string>

namespace support {

std::string ControllaPartitaIva(const std::string& testo);
std::string ControllaCodiceFiscale(const std::string& testo);

} // namespace support
