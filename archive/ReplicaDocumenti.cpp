// Replicating the document on screen for several customers at one date: each
// copy gets the customer as recipient and the next number of the series, and
// is stored through the document core's save in the archive of the copied
// document's kind, whichever archive the archive manager showed last.
#include "archive/ArchivioDocumenti.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FunzioniData.h"
#include "data/DataModule.h"
#include "data/DataWrapper.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "documents/TipologiaCorrente.h"
#include "platform/db/Field.h"

namespace archive {
namespace {

// Reads the currency from the user configuration's "Fatture" section; with no user configuration
// it gives an empty text, so the prefix built from it then begins with ". ".
std::string Valuta()
{
    const support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    return configurazione ? configurazione->ReadString("Fatture", "Valuta", "") : std::string();
}

} // namespace

// Builds one confirmation line per customer, in the order given. Each line carries the currency,
// the current header's total and a document name whose number climbs from the next free one: with
// ProssimoNumero giving 12 and three customers, the lines name 12, 13 and 14.
std::vector<std::string> TArchivioDocumenti::VociReplica(const std::vector<const data::TDwCliente*>& clienti,
                                                         rtl::TDateTime data)
{
    SelezionaArchivioDaTipologia(documents::TipologiaCorrente());
    const db::TDataSet& testata = dc_.TabellaClienteInFattura;
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    const double totale = testata.FieldByName("ImportoTotale")->AsFloat();
    int numero = ProssimoNumero(support::AnnoData(data));
    const std::string prefisso = Valuta() + ". " + documents::FormattaTotale(totale) + ", ";
    std::vector<std::string> voci;
    for (const data::TDwCliente* cliente : clienti)
        voci.push_back(prefisso +
                       data::TDC::NomeDocumento(numero++, modificatore, cliente->Valore("Denominazione"), data));
    return voci;
}

// Shows the lines of VociReplica for confirmation, titled with the header's kind. It gives false
// when no confirmation callback is set, and true only when every line comes back confirmed.
bool TArchivioDocumenti::ConfermaReplica(const std::vector<const data::TDwCliente*>& clienti, rtl::TDateTime data)
{
    const std::vector<std::string> voci = VociReplica(clienti, data);
    if (!ConfermaElementi)
        return false;
    const std::string tipo = dc_.TabellaClienteInFattura.FieldByName("Tipologia")->AsString();
    const std::vector<std::string> confermate =
        ConfermaElementi("Conferma replica " + tipo,
                         "Verranno generati i documenti sotto indicati. Premere <b>Conferma</b> per procedere o "
                         "<b>Annulla</b> per annullare la generazione.",
                         voci);
    return confermate.size() == voci.size();
}

// Checks the date order once, against the first number the run would take. Each copy is then given
// its own number through ReplicaDocumento with the check turned off. A false check stops the run
// before any copy is made.
bool TArchivioDocumenti::ReplicaDocumenti(const std::vector<const data::TDwCliente*>& clienti, rtl::TDateTime data)
{
    SelezionaArchivioDaTipologia(documents::TipologiaCorrente());
    const std::string modificatore = dc_.TabellaClienteInFattura.FieldByName("Modificatore")->AsString();
    const int numero = ProssimoNumero(support::AnnoData(data));
    if (!VerificaProgressivita(numero, modificatore, data))
        return false;
    const int totale = static_cast<int>(clienti.size());
    // Reports progress only when a Progresso callback is set. A position of -1 closes the progress
    // display, both at the normal end and when a copy raises.
    auto progresso = [&](const std::string& etichetta, int posizione) {
        if (Progresso)
            Progresso("Replica documenti", etichetta, posizione, totale);
    };
    progresso("In attesa", 0);
    try {
        for (int i = 0; i < totale; ++i) {
            progresso("Replica documento " + std::to_string(i) + "/" + std::to_string(totale), i);
            // Only the last copy is passed true for mostra. The date order is not checked again
            // for each copy, since it was already checked above.
            ReplicaDocumento(*clienti[i], data, i == totale - 1, false);
        }
    } catch (...) {
        progresso("", -1);
        throw;
    }
    progresso("Finalizzazione", totale);
    progresso("", -1);
    return true;
}

// Stores one copy of the header for a customer. It returns false only when verifica is set and the
// date-order check fails.
bool TArchivioDocumenti::ReplicaDocumento(const data::TDwCliente& cliente, rtl::TDateTime data, bool mostra,
                                          bool verifica)
{
    SelezionaArchivioDaTipologia(documents::TipologiaCorrente());
    memtable::TnuvMemTable& testata = dc_.TabellaClienteInFattura;
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    const int anno = support::AnnoData(data);
    // Loops until a number seen without the hold is still the next one once the company is held;
    // blocco is released at the end of each pass.
    for (;;) {
        // The date order is asked about with the company released.
        const int numero = ProssimoNumero(anno);
        if (verifica && !VerificaProgressivita(numero, modificatore, data))
            return false;
        // The number stays free until the document takes it; one another
        // program took while the user answered is asked about again.
        const BloccoDitta blocco = Blocca();
        if (ProssimoNumero(anno) != numero)
            continue;
        // The header's first row receives the customer through Modifica, then the chosen date and
        // number, before the document core stores it.
        testata.First();
        cliente.Modifica(testata);
        testata.Edit();
        testata.FieldByName("Data")->SetAsDateTime(data);
        testata.FieldByName("Numero")->SetAsInteger(numero);
        testata.Post();
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, mostra);
        return true;
    }
}

} // namespace archive
