// The copies of stored documents that the user works on, as they were read
// (the document shown, the edit being composed, a list's row), and the rule
// of every write made from one: it goes on only when the archive still holds
// the copy as it was read, otherwise the user is told what another program
// did to the document.
#pragma once

#include "Support/SecHash.h"
#include "archive/ContestoArchivio.h"
#include "platform/rtl/DateTime.h"

#include <functional>
#include <optional>
#include <string>

namespace archive {

class ElencoCaricato;
class FileDocumenti;

// An index row as this program knows it: which index, its key and
// recipient, and every value it holds.
struct RigaNota {
    std::string ditta, codice;
    int anno = 0, numero = -1;
    std::string modificatore, nome, valori;
    bool operator==(const RigaNota&) const = default;
};

// A copy of a stored document that the user works on, as it was read:
// the index row it came from (without values when no row was read, only
// its number and recipient being known) and the digest of the bytes of
// the document's file (none for a list's row, which reads no file).
struct CopiaLetta {
    RigaNota riga;
    std::optional<support::TSecHash::Digest> file;
};

class CopieLette {
public:
    CopieLette(ContestoArchivio& contesto, ElencoCaricato& elenco, FileDocumenti& documenti)
        : c_(contesto), elenco_(elenco), documenti_(documenti)
    {
    }

    // The current row of TabellaFatture.
    RigaNota RigaCorrente() const;
    // Under the lock, the row's index is read again when it changed on disk
    // and the row found again by number and recipient (it is then the
    // current row), holding the values it was read with, its file the bytes.
    // Empty then; otherwise what another program did to the document, for
    // the user: renumbered (and to which number), paid, changed or replaced,
    // or removed; numeroAttuale, when given, gets the document's number now
    // (-1: the index lacks it).
    std::string CopiaCambiata(const CopiaLetta& copia, int* numeroAttuale = nullptr);
    // The digest of a document file's bytes; none when it cannot be read.
    // Anything at its name but a regular file (a FIFO, a device, a link) is
    // refused at once: EFOpenError names it.
    static std::optional<support::TSecHash::Digest> Impronta(const std::string& percorso);
    std::optional<support::TSecHash::Digest> Impronta(int numero, const std::string& modificatore,
                                                      const std::string& nome, rtl::TDateTime data) const;
    // Whether the row is of the document of that key in the current company
    // and archive.
    bool DiQuestaChiave(const RigaNota& riga, int numero, const std::string& modificatore, int anno) const;
    // The copy of the document of that key as the loaded index lists it (its
    // row when the index is of its year and names its recipient and date)
    // with the digest given.
    CopiaLetta CopiaDelDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                 rtl::TDateTime data, std::optional<support::TSecHash::Digest> file);
    // The copy the save of an edit of that document checks.
    CopiaLetta CopiaInModifica(int numero, const std::string& modificatore, int anno);
    // A write of this program on a stored document of the current archive:
    // when the in-document tables hold that document as its files hold it
    // now, the copy shown follows the write.
    void SeguiCopiaMostrata(int numero, const std::string& modificatore, int anno, const std::function<void()>& scrivi);
    // Loads the year's index and notes the copy the edit of the document the
    // in-document tables hold starts from.
    void IniziaModifica(int anno);

    // The document the in-document tables hold as it was read when it was
    // shown (opened from the archive, or stored by this program).
    void Mostrata(CopiaLetta copia) { mostrata_ = std::move(copia); }
    // The edit is stored: the next one notes its row again.
    void FineModifica() { modifica_.reset(); }
    // Nothing read before is known any more.
    void Dimentica()
    {
        mostrata_.reset();
        modifica_.reset();
    }

private:
    // What another program changed in the current row, which holds the
    // document of the row read earlier, said for the user after the
    // document's name: its payment alone, or the document.
    std::string CambiamentoDellaRiga(const RigaNota& riga) const;

    ContestoArchivio& c_;
    ElencoCaricato& elenco_;
    FileDocumenti& documenti_;
    std::optional<CopiaLetta> mostrata_;
    // The copy the edit being composed started from.
    std::optional<CopiaLetta> modifica_;
};

} // namespace archive
