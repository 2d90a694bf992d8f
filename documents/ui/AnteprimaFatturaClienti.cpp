// A new document asked for from the customer registry's card starts here for
// that customer, of the kind asked or from the template chosen; a renamed
// company stays the current one.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/SimpleDictionary.h"
#include "data/DataModule.h"
#include "data/DataWrapper.h"
#include "documents/Composizione.h"
#include "platform/widgets/Controls.h"

namespace documents {

void TFormAnteprimaFattura::NuovoDocumentoPerCliente(const support::TSimpleDictionary& richiesta)
{
    const std::string tipologia = richiesta.LeggiValore("TipologiaDocumento");
    const std::string modello = richiesta.LeggiValore("Modello");
    const auto* cliente = dynamic_cast<const data::TDataWrapper*>(richiesta.LeggiOggetto("ClienteSelezionato"));
    if ((tipologia.empty() && modello.empty()) || !cliente) return;
    memtable::TnuvMemTable& testata = data::DC->TabellaClienteInFattura;
    testata.EmptyTable();
    cliente->Inserisci(testata);
    // The lines of the document shown before are offered again.
    if (modello.empty()) Composizione().NuovoDocumentoDaDati(tipologia);
    else Composizione().NuovoDocumentoDaModello(modello);
}

void TFormAnteprimaFattura::AziendaRinominata(const std::string& vecchio, const std::string& nuovo)
{
    if (AziendaCorrente() == vecchio)
        LblAzienda->setProperty("Azienda", QString::fromStdString(nuovo));
}

} // namespace documents
