// The document list's index copy, filters, ticks and counters.
#include "archive/ListaDocumenti.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/NomiTipologia.h"
#include "data/DataModule.h"
#include "data/ErroreLetturaTabella.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"

#include <filesystem>

namespace archive {

// Keeps the document list of one archive and year. CaricaElencoAnno fills the index table from the
// yearly index file under the company's read lock. FiltraDocumenti then rebuilds the filtered
// table from it through FiltraElenco and Filtri, and sets the counters. CambiaAnno runs both, in
// that order. InvertiSelezione keeps the selected count and amount in step with the ticks, and
// DocumentoCorrente and DocumentiSelezionati read filtered rows back as DocumentoElencato values.
TListaDocumenti::TListaDocumenti(data::TDC& dc, TArchivioDocumenti& archivio) : dc_(dc), archivio_(archivio) {}

memtable::TnuvMemTable& TListaDocumenti::Indice()
{
    return dc_.TabellaDocumenti;
}

memtable::TnuvMemTable& TListaDocumenti::Elenco()
{
    return dc_.TabellaDocumentiFiltrati;
}

std::string TListaDocumenti::ArchivioDaScheda() const
{
    const std::string codice = CodiceTipologiaDaNome(Scheda);
    // The archive is the type code up to its first dot, so "X.1" gives "X"; with no dot, find
    // returns npos and the whole code is kept.
    return codice.substr(0, codice.find('.'));
}

std::string TListaDocumenti::NomeFileElenco() const
{
    return archivio_.PercorsoElencoDocumenti(AnnoElenco, ArchivioDaScheda());
}

void TListaDocumenti::CaricaElencoAnno()
{
    memtable::TnuvMemTable& indice = Indice();
    indice.EmptyTable();
    // Read under the company's lock, as the archive reads it: never half way
    // through another program's write, and refused once a restore replaced it.
    const std::string ditta = dc_.CartellaTabelle(false, "Data");
    const BloccoDitta blocco(ditta, std::filesystem::path(ditta).parent_path().filename().string(),
                             archivio_.AttesaDitta, UsoDitta::Lettura);
    const std::string percorso = rtl::ResolvePathCase(NomeFileElenco());
    // A year without an index file leaves the index empty instead of raising.
    if (!rtl::FileExists(percorso))
        return;
    try {
        data::LeggiFileElenco(indice, percorso, dc_.SaveFormat);
        indice.SortOn("Fattura", indice.SortOptions());
    } catch (...) {
        // A failed read or sort empties the half-filled index before the error goes on, so the
        // list never shows part of a file.
        indice.EmptyTable();
        throw;
    }
}

void TListaDocumenti::FiltraDocumenti()
{
    NumeroSelezionati = NumeroDocumenti = 0;
    ImportoSelezionati = ImportoDocumenti = 0;
    const EsitoFiltro esito = FiltraElenco(Indice(), Elenco(), Filtri, true);
    NumeroDocumenti = esito.Numero;
    ImportoDocumenti = esito.Importo;
}

void TListaDocumenti::CambiaAnno(int anno)
{
    AnnoElenco = anno;
    Filtri.AnnoIntero(anno);
    try {
        CaricaElencoAnno();
    } catch (...) {
        // The filtered table and counters are rebuilt even when loading raises, so they never stay
        // those of the previous year.
        FiltraDocumenti();
        throw;
    }
    FiltraDocumenti();
}

void TListaDocumenti::InvertiSelezione()
{
    memtable::TnuvMemTable& elenco = Elenco();
    if (elenco.IsEmpty())
        return;
    const bool selezionato = !elenco.FieldByName("Selezione")->AsBoolean();
    elenco.Edit();
    elenco.FieldByName("Selezione")->SetAsBoolean(selezionato);
    elenco.Post();
    const double importo = elenco.FieldByName("ImportoComplessivo")->AsFloat();
    // The counters move by one row and its amount, e.g. 2 selected for 50 plus a ticked row of 100
    // gives 3 and 150, so they stay right only while ticks change here.
    NumeroSelezionati += selezionato ? 1 : -1;
    ImportoSelezionati += selezionato ? importo : -importo;
}

DocumentoElencato DocumentoDaRiga(const db::TDataSet& riga)
{
    DocumentoElencato d;
    // An empty table gives a document with default values.
    if (riga.IsEmpty())
        return d;
    d.Fattura = riga.FieldByName("Fattura")->AsInteger();
    d.Modificatore = riga.FieldByName("Modificatore")->AsString();
    d.Denominazione = riga.FieldByName("Denominazione")->AsString();
    d.Data = riga.FieldByName("Data")->AsDateTime();
    d.Tipologia = riga.FieldByName("Tipologia")->AsString();
    // The amount is read only where the row's table has that field; otherwise it keeps its
    // default.
    if (db::TFieldRef importo = riga.FindField("ImportoComplessivo"))
        d.ImportoComplessivo = importo->AsFloat();
    return d;
}

DocumentoElencato TListaDocumenti::DocumentoCorrente() const
{
    return DocumentoDaRiga(dc_.TabellaDocumentiFiltrati);
}

std::vector<DocumentoElencato> TListaDocumenti::DocumentiSelezionati() const
{
    std::vector<DocumentoElencato> scelti;
    memtable::TnuvMemTable& elenco = dc_.TabellaDocumentiFiltrati;
    if (elenco.IsEmpty())
        return scelti;
    // Controls stay still while the scan moves the cursor, and the bookmark puts it back on the
    // row it was on.
    db::TDataSet::ControlsDisabledScope fermo(elenco);
    const db::TBookmark posizione = elenco.GetBookmark();
    for (elenco.First(); !elenco.Eof(); elenco.Next())
        if (elenco.FieldByName("Selezione")->AsBoolean())
            scelti.push_back(DocumentoDaRiga(elenco));
    elenco.GotoBookmark(posizione);
    return scelti;
}

} // namespace archive
