// The document list without its window: the yearly index of one archive read
// into TabellaDocumenti (so the archive service's loaded index stays as it is),
// the rows passing the filters copied into TabellaDocumentiFiltrati, the tick
// of each row and the counters of ticked, unticked and all rows. The picking
// of lines, the multiple printing and the bank receipts read the ticked rows
// through DocumentiSelezionati.
#pragma once

#include "archive/FiltriElenco.h"

#include <string>
#include <vector>

namespace data {
class TDC;
}
namespace memtable {
class TnuvMemTable;
}

namespace archive {

class TArchivioDocumenti;

// The key and name of a listed document, as the list row holds them.
struct DocumentoElencato {
    int Fattura = 0;
    std::string Modificatore;
    std::string Denominazione;
    rtl::TDateTime Data = 0;
    std::string Tipologia;
    double ImportoComplessivo = 0;
};

class TListaDocumenti {
public:
    TListaDocumenti(data::TDC& dc, TArchivioDocumenti& archivio);

    // The tab's caption ("Fatture", "Preventivi", "DDT") and the year.
    std::string Scheda = "Fatture";
    int AnnoElenco = 0;
    FiltriElenco Filtri;

    int NumeroSelezionati = 0;
    double ImportoSelezionati = 0;
    int NumeroDocumenti = 0;
    double ImportoDocumenti = 0;

    // The archive code of the tab: "FT", "PV" or "DT".
    std::string ArchivioDaScheda() const;
    // Company folder + archive code + year + ".DAT".
    std::string NomeFileElenco() const;
    // Empties TabellaDocumenti and loads the year's index sorted on Fattura; a
    // missing file is an empty list; a damaged one raises, the list empty.
    void CaricaElencoAnno();
    // Refills TabellaDocumentiFiltrati, every tick and counter cleared.
    void FiltraDocumenti();
    // The year's whole period, every customer, paid or not; then load and refill.
    void CambiaAnno(int anno);
    // Inverts the tick of the list's current row and moves the counters.
    void InvertiSelezione();

    struct Contatori {
        int Numero;
        double Importo;
    };
    Contatori Selezionati() const { return {NumeroSelezionati, ImportoSelezionati}; }
    Contatori NonSelezionati() const
    {
        return {NumeroDocumenti - NumeroSelezionati, ImportoDocumenti - ImportoSelezionati};
    }
    Contatori Totale() const { return {NumeroDocumenti, ImportoDocumenti}; }

    // The ticked rows in list order.
    std::vector<DocumentoElencato> DocumentiSelezionati() const;
    // The list's current row.
    DocumentoElencato DocumentoCorrente() const;

    memtable::TnuvMemTable& Indice();
    memtable::TnuvMemTable& Elenco();

private:
    data::TDC& dc_;
    TArchivioDocumenti& archivio_;
};

// The row of a list table as a document.
DocumentoElencato DocumentoDaRiga(const db::TDataSet& riga);

} // namespace archive
