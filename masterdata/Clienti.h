// The rules of the customer registry that need no window: the name that must
// stay unique, the destination written from the address, and the customer's
// bank data kept beside it in TabellaFiscaleClienti by the customer's name.
#pragma once

#include <string>

namespace db {
class TDataSet;
}

namespace masterdata {

// The uniqueness check of a customer's name about to be stored: a modify that
// keeps the current row's name is accepted; an add, or a modify that renames,
// is refused when a row holds the name exactly (letter case counts). The
// message for the information line, or "".
std::string ControllaDenominazioneCliente(db::TDataSet& clienti, const std::string& denominazione, bool modifica);

// The two lines of the automatic destination: the name, then address + ", " +
// postcode + " " + town + " (" + province + ")".
std::string DestinazioneAutomatica(const std::string& denominazione, const std::string& indirizzo,
                                   const std::string& cap, const std::string& citta, const std::string& provincia);

} // namespace masterdata
