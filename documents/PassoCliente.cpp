// Checks and helpers of the recipient step.
#include "documents/PassoCliente.h"

#include "Support/ControlliFiscali.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/SupportDB.h"

namespace documents {

EsitoControlloCliente ControlloCampiCliente(const std::string& partitaIva, const std::string& codiceFiscale,
                                            bool ignoraPartitaIva, bool ignoraCodiceFiscale)
{
    // The VAT number is checked first, and its error wins when both fail; the returned field tells
    // the window which control the message is about.
    if (!ignoraPartitaIva) {
        std::string errore = support::ControllaPartitaIva(partitaIva);
        if (!errore.empty()) return {std::move(errore), CampoCliente::PartitaIVA};
    }
    if (!ignoraCodiceFiscale) {
        std::string errore = support::ControllaCodiceFiscale(codiceFiscale);
        if (!errore.empty()) return {std::move(errore), CampoCliente::CodiceFiscale};
    }
    return {};
}

std::string DestinazioneAutomatica(const std::string& denominazione, const std::string& indirizzo,
                                   const std::string& cap, const std::string& citta, const std::string& provincia)
{
    // For example, "Ditta", "Via Uno 1", "00100", "Roma" and "RM" give "Ditta\r\nVia Uno 1, 00100
    // Roma (RM)". Empty parts still keep their separators.
    return denominazione + "\r\n" + indirizzo + ", " + cap + " " + citta + " (" + provincia + ")";
}

bool ConfermaArchiviazioneCliente(db::TDataSet& clienti, const std::string& denominazione)
{
    // A name not in the registry is written without a question.
    if (!data::LocalizzaRecord(clienti, "Denominazione", denominazione)) return true;
    const int risposta = support::MostraMessaggio(
        "Un cliente con la denominazione specificata è già presente in archivio.\n"
        "Si desidera aggiornare i dati relativi a tale cliente?",
        "Cliente già presente", 3 | support::MB_ICONQUESTION | support::MB_DEFBUTTON2);
    // Any answer other than IDYES, a cancel included, keeps the registry row unwritten.
    return risposta == support::IDYES;
}

} // namespace documents
