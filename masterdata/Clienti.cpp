// The automatic destination of a customer.
#include "masterdata/Clienti.h"

namespace masterdata {

std::string DestinazioneAutomatica(const std::string& denominazione, const std::string& indirizzo,
                                   const std::string& cap, const std::string& citta, const std::string& provincia)
{
    return denominazione + "\r\n" + indirizzo + ", " + cap + " " + citta + " (" + provincia + ")";
}

} // namespace masterdata
