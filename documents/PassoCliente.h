// The logic of the recipient step that needs no window: the checks of the VAT
// number and fiscal code, the automatic delivery address, and whether a recipient stored in the customer registry updates
// the customer of the same name.
#pragma once

#include <string>

namespace db {
class TDataSet;
}

namespace documents {

// The field a failed check refers to.
enum class CampoCliente { Nessuno, PartitaIVA, CodiceFiscale };

struct EsitoControlloCliente {
    std::string messaggio; // empty when the checks pass
    CampoCliente campo = CampoCliente::Nessuno;
    bool Valido() const { return messaggio.empty(); }
};

// The VAT number first, then the fiscal code, each unless ignored; the first
// failure stops. Empty values pass.
EsitoControlloCliente ControlloCampiCliente(const std::string& partitaIva, const std::string& codiceFiscale,
                                            bool ignoraPartitaIva, bool ignoraCodiceFiscale);

// Two lines: the name, then address + ", " + postal code + " " + town + " (" + province + ")".
std::string DestinazioneAutomatica(const std::string& denominazione, const std::string& indirizzo,
                                   const std::string& cap, const std::string& citta, const std::string& provincia);

// Before the recipient is stored in the registry: when a customer of that
// exact name exists the user is asked whether to update it. True when the
// registry row is to be written (a new name, or Yes); the table is left on
// the customer of that name when there is one.
bool ConfermaArchiviazioneCliente(db::TDataSet& clienti, const std::string& denominazione);

} // namespace documents
