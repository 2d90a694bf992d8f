// The main window's customer registry command: the registry is shown with its
// card, and a new document asked for from the card starts here for that
// customer, of the kind asked or from the template chosen.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/SimpleDictionary.h"
#include "data/DataModule.h"
#include "data/DataWrapper.h"
#include "documents/Composizione.h"
#include "masterdata/ui/FormDatiClienti.h"

namespace documents {

void TFormAnteprimaFattura::PopAnagraficaClientiClick()
{
    const auto richiesta = masterdata::VisualizzaAnagraficaClienti(masterdata::TFormDatiClienti::Create(this));
    if (!richiesta) return;
    const std::string tipologia = richiesta->LeggiValore("TipologiaDocumento");
    const std::string modello = richiesta->LeggiValore("Modello");
    const auto* cliente = dynamic_cast<const data::TDataWrapper*>(richiesta->LeggiOggetto("ClienteSelezionato"));
    if ((tipologia.empty() && modello.empty()) || !cliente) return;
    memtable::TnuvMemTable& testata = data::DC->TabellaClienteInFattura;
    testata.EmptyTable();
    cliente->Inserisci(testata);
    // The lines of the document shown before are offered again.
    if (modello.empty()) Composizione().NuovoDocumentoDaDati(tipologia);
    else Composizione().NuovoDocumentoDaModello(modello);
}

} // namespace documents
