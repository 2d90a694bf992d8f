// Fills TabellaDocumentiFiltrati from a year's invoice index for a bank-receipt
// run and ticks the documents that can be collected.
#include "archive/SelezioneRiba.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/DatiRiba.h"

#include "data/DataModule.h"
#include "data/ErroreLetturaTabella.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Paths.h"

namespace archive {

int ScegliDocumentiRiba(data::TDC& dc, TArchivioDocumenti& archivio, int anno)
{
    if (anno == 0) {
        int mese = 0, giorno = 0;
        rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    }
    memtable::TnuvMemTable indice;
    const std::string file = archivio.PercorsoElencoDocumenti(anno, "FT");
    auto& lista = dc.TabellaDocumentiFiltrati;
    // The list is emptied before the file check, so a missing index leaves it empty and the
    // function returns 0.
    lista.EmptyTable();
    if (!rtl::FileExists(file))
        return 0;
    // The year's index is read into the local table only, so the archive service's own loaded
    // index stays as it was.
    data::LeggiFileElenco(indice, file, dc.SaveFormat);
    // The file's rows follow the saves, not the numbers.
    indice.SortOn("Fattura", indice.SortOptions());
    int spuntati = 0;
    for (indice.First(); !indice.Eof(); indice.Next()) {
        lista.Append();
        for (const char* c : {"Fattura", "Modificatore", "Data", "Denominazione", "DataScadenza", "Tipologia"})
            lista.FieldByName(c)->SetAsString(indice.FieldByName(c)->AsString());
        const double importo = TotaliRigaDocumento(indice).totale;
        lista.FieldByName("ImportoComplessivo")->SetAsFloat(importo);
        // The debtor is built from the list row just filled, so the field copy above must come
        // first.
        const TDatiDebitoreCBI debitore(dc, lista);
        // A row is ticked only with a positive amount, a due date that is set (not 0), and
        // positive Abi and Cab codes.
        const bool riscuotibile = importo > 0 && lista.FieldByName("DataScadenza")->AsDateTime() != 0 &&
                                  debitore.Abi > 0 && debitore.Cab > 0;
        lista.FieldByName("Selezione")->SetAsBoolean(riscuotibile);
        lista.Post();
        // The return value counts only the ticked rows, not every row copied.
        spuntati += riscuotibile ? 1 : 0;
    }
    return spuntati;
}

} // namespace archive
