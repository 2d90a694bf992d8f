// Picking from stored documents into the document being composed: the lines
// of the ticked documents of the list (and, for a new document, the recipient
// of the first one), optional reference lines before each document's lines,
// descriptive lines left out on request, lines of the same article merged by
// the chosen mode, and the references text ("Rif. FT 12, 15") that can go
// into the comment. Picked lines are appended in list order.
#pragma once

#include "archive/ListaDocumenti.h"

#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
}

namespace archive {

// The merge-mode dialog's answer: the mode (-1 cancelled, 0 to 4), the
// reference lines and leaving out descriptive lines.
struct SceltaAggregazione {
    int Modalita = -1;
    bool Riferimenti = false;
    bool IgnoraDescrittive = false;
};

class TPrelievoDocumenti {
public:
    TPrelievoDocumenti(TArchivioDocumenti& archivio, memtable::TnuvMemTable& righe,
                       memtable::TnuvMemTable* testata);

    memtable::TnuvMemTable& RigheDestinazione;
    memtable::TnuvMemTable* TestataDestinazione;
    SceltaAggregazione Scelta;

    // Imports the documents in order (the first one also gives the recipient,
    // without date, when there is a header target: both targets are emptied
    // first), merges the picked lines among themselves, appends them to the
    // lines target and returns "Rif. " + code +
    // " " + the numbers separated by ", " ("" when none). A document that
    // cannot be read is reported and left out.
    std::string ImportaDocumentiSelezionati(const std::vector<DocumentoElencato>& documenti,
                                            const std::string& codice);
    std::string ImportaDocumento(const DocumentoElencato& documento, bool primo, const std::string& codice);
    // Appends "Rif." + KIND line and returns its description.
    std::string RigaRiferimento(int numero, rtl::TDateTime data, const std::string& parte);
    void ImportaArticoliTabella(const DocumentoElencato& documento, const std::string& codice);
    void ImportaClienteTabella(const DocumentoElencato& documento, const std::string& codice);
    // Merges the lines of a table by the chosen mode.
    void AggregaArticoli(memtable::TnuvMemTable& righe);
    // Appends the references text to the comment of the header's first record.
    void RiferimentiInCommento(const std::string& riferimenti);

private:
    TArchivioDocumenti& archivio_;
    // Where the lines being picked go: a scratch table during an import.
    memtable::TnuvMemTable* raccolta_;
};

// Deletes the lines whose Descrittivo is true; returns how many.
int EliminaRigheDescrittive(memtable::TnuvMemTable& tabella);

} // namespace archive
