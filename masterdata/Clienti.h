// The customer registry's automatic destination, written from the address.
#pragma once

#include <string>

namespace masterdata {

// The two lines of the automatic destination: the name, then address + ", " +
// postcode + " " + town + " (" + province + ")".
std::string DestinazioneAutomatica(const std::string& denominazione, const std::string& indirizzo,
                                   const std::string& cap, const std::string& citta, const std::string& provincia);

} // namespace masterdata
