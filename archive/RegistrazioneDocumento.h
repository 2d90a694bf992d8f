// The document core's save into the archive: the document file and its index
// row stored as one journaled change under the company's lock, checked against
// what another program did since the document was read (its edited copy, a
// number or a file name taken meanwhile). A new document that a program just
// started stores goes at the end of an index not read when the index's
// summary holds.
#pragma once

#include "archive/ContestoArchivio.h"
#include "archive/CopieLette.h"
#include "archive/SommarioElenco.h"
#include "documents/ServizioArchivio.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace archive {

class ElencoCaricato;
class FileDocumenti;

class RegistrazioneDocumento {
public:
    RegistrazioneDocumento(ContestoArchivio& contesto, ElencoCaricato& elenco, FileDocumenti& documenti,
                           CopieLette& copie)
        : c_(contesto), elenco_(elenco), documenti_(documenti), copie_(copie)
    {
    }

    // See TArchivioDocumenti::RegistraDocumento.
    void Registra(int vecchioNumero, const std::string& vecchioModificatore,
                  const documents::TAggregazioneImporti& totali, bool protetta);
    // The user agreed that the next save replaces the loaded index's row of
    // that number and suffix as it stands now; a number below 0, or no such
    // row, withdraws the agreement.
    void ConfermaSovrascrittura(int numero, const std::string& modificatore);
    // A document file written in place of the files sostituiti, with the
    // index rows cambiate (deleted, edited or added) that TabellaFatture
    // holds, as one journaled save; tolte and messe: the rows taken out and
    // put in, for the index's summary (ElencoCaricato::DopoModifica). Gives
    // what the user is to be told once the company is released (the disk
    // failed to flush a complete save), empty when nothing.
    std::string ScriviDocumento(const std::string& nuovoFile, const std::vector<std::string>& sostituiti,
                                const std::vector<memtable::TnuvRowRef>& cambiate, int anno,
                                const std::vector<VoceSommario>& tolte = {},
                                const std::vector<VoceSommario>& messe = {});

private:
    // What one attempt of the save has found: the files it replaces, the
    // index rows it changes, and what the user is to be told of a number it
    // could not take.
    struct Tentativo {
        std::vector<std::string> sostituiti;
        std::vector<memtable::TnuvRowRef> cambiate;
        std::vector<VoceSommario> tolte, messe;
        std::string avviso;
        void Sostituisci(const std::string& file);
    };
    // The current row's number, suffix and date.
    VoceSommario VoceCorrente() const;
    // The save under the lock, from finding the rows it replaces to the index
    // written; numero becomes the number the document took. Gives what the
    // user is to be told once the company is released, empty when nothing.
    std::function<void()> RegistraSottoBlocco(int vecchioNumero, const std::string& vecchioModificatore, int& numero,
                                              const documents::TAggregazioneImporti& totali, bool protetta,
                                              const std::optional<RigaNota>& confermata);
    // The edited document's row, as the edit found it, leaves the index (its
    // file among those replaced); raises documents::EDocumentoCambiato when
    // another program changed it since.
    void TogliRigaModificata(const CopiaLetta& modificata, Tentativo& t);
    // The number the document takes: its own, unless another document holds
    // it (not the row the user agreed to replace) or a file that is none of
    // the index's holds its name; then the next free one. Gives the path of
    // the document file under it.
    std::string ScegliNumero(int& numero, bool nuovaChiave, bool modificata,
                             const std::optional<RigaNota>& confermata, Tentativo& t);
    // The document file's path under a number, as spelled.
    std::string PercorsoNuovo(int numero) const;
    // The change that adds the rows named, which TabellaFatture alone holds,
    // at the end of an index file not read, whose rows' end tag lies at fine:
    // the bytes a save from the whole index writes. None when the file does
    // not begin as this program writes the index or holds no end tag there.
    std::optional<memtable::TnuvTableFileChange> ModificaInCoda(const std::string& indice, std::int64_t fine,
                                                                const std::vector<memtable::TnuvRowRef>& cambiate);
    // ScriviDocumento into the index file found at indice (the year's, as
    // the save found it under its hold).
    std::string ScriviNellElenco(const std::string& indice, const std::string& nuovoFile,
                                 const std::vector<std::string>& sostituiti,
                                 const std::vector<memtable::TnuvRowRef>& cambiate,
                                 const std::vector<VoceSommario>& tolte, const std::vector<VoceSommario>& messe);
    // The same save with the change of that index made (none: the index is
    // written whole).
    std::string ScriviConModificaElenco(const std::string& nuovoFile, const std::vector<std::string>& sostituiti,
                                        std::optional<memtable::TnuvTableFileChange> modifica,
                                        const std::string& indice, const std::vector<VoceSommario>& tolte = {},
                                        const std::vector<VoceSommario>& messe = {});

    ContestoArchivio& c_;
    ElencoCaricato& elenco_;
    FileDocumenti& documenti_;
    CopieLette& copie_;
    // The index row the user agreed to replace by the next save.
    std::optional<RigaNota> sovrascrittura_;
};

} // namespace archive
