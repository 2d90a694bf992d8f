// The year's index that TabellaFatture holds: which company, archive and year
// it is, and its file as this program last read or wrote it (its stamp, its
// row count, where each row lies); loading it whole, reading again only the
// rows another program changed, and writing it back, in place where it can.
#pragma once

#include "archive/ContestoArchivio.h"
#include "archive/SommarioElenco.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/rtl/FolderNames.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
}

namespace archive {

class ElencoCaricato {
public:
    // recupera finishes or undoes a save of the company stopped half way;
    // every load calls it first.
    ElencoCaricato(ContestoArchivio& contesto, std::function<bool()> recupera);

    // Which index TabellaFatture holds, as this service loaded it: the index
    // is saved back to its own file. An empty archive code: unknown.
    // Its file's stamp and its row count as loaded or last written tell whether
    // the table is still in step with the file: the stamp alone once read past
    // the tick of the file's last change, the file's bytes compared with the
    // ones kept otherwise. Where each row lies in the file is known once the
    // service wrote it, so that a save changes only the rows it touches.
    struct Identita {
        std::string ditta, codice;
        int anno = 0;
        rtl::FileStamp file;
        // When the stamp was read, or found true by the bytes (rtl::FileSystemNow).
        std::int64_t preso = 0;
        int righe = -1;
        memtable::TnuvRowPlaces posti;
    };
    const Identita& Stato() const { return stato_; }
    // TabellaFatture no longer holds an index known to this service.
    void Dimentica()
    {
        stato_ = {};
        sommario_.reset();
        sommarioRinviato_ = false;
    }

    // Empties TabellaFatture and loads the year's index of the current archive
    // sorted on Fattura (see TArchivioDocumenti::CaricaElencoDocumenti); with
    // the summary its writes keep up to date, unless the load only serves a
    // reader (the summary is then made by the first write that follows).
    void Carica(int anno, bool perLeggere = false);
    // Whether TabellaFatture holds the year's index of the current company
    // and archive as this service last read or wrote it, whatever its file
    // holds now.
    bool DellAnno(int anno) const;
    // The same, and its file holds it so now.
    bool Allineato(int anno);
    // TabellaFatture holds the year's index as its file holds it now: read
    // whole only when it is not the index loaded, otherwise only the rows
    // another program changed since, and not at all when none. A save stopped
    // half way is finished or undone first (recuperato: the caller did so
    // under the hold of the company it still holds, and no journal can be
    // there); the index loaded and unchanged, with no journal, costs two
    // stats, and a read of its bytes within the tick of its last change.
    void Prepara(int anno, bool recuperato = false);
    // The same for a reader of the index: a whole load leaves the summary to
    // the first write (see Carica).
    void PreparaPerLeggere(int anno);
    // Finishes or undoes a save of the company stopped half way.
    void Recupera() { recupera_(); }
    // The number after the highest of the loaded index.
    int NumeroDopoUltimo() const;
    // The loaded index's row of that number and suffix becomes current; the
    // position is kept when there is none.
    bool Trova(int numero, const std::string& modificatore) const;

    // Writes TabellaFatture to the file of the index it holds (the year given
    // only when the service did not load it).
    void Salva(int anno);
    // Writes the table as the year's index of the current archive, atomically;
    // a file that already holds its bytes is left as it is.
    void SalvaTabella(memtable::TnuvMemTable& tabella, int anno);
    // The file of the index TabellaFatture holds (the year given only when the
    // service did not load it).
    std::string FileCaricato(int anno) const;
    // Writes TabellaFatture whole to that file, atomically.
    void Scrivi(const std::string& percorso);
    // The file's stamp as it is now, once this program wrote it.
    void Timbra(const std::string& percorso);
    // After the change of the index file in place: the table is in step with
    // it again, its rows where the change put them, and the index's summary
    // follows the rows the change took out and put in (their number, suffix
    // or date changed; a row whose number and date stay, a payment, needs
    // not be named).
    void DopoModifica(const std::string& percorso, const memtable::TnuvTableFileChange& modifica,
                      const std::vector<VoceSommario>& tolte = {}, const std::vector<VoceSommario>& messe = {});
    // Stores with the file the summary of the index loaded whole, as its file
    // holds it.
    void RegistraSommario();

private:
    // One look at the loaded year's index file: its path, the clock of its
    // folder's file system (rtl::FileSystemNow), read first, and its stamp.
    struct Sguardo {
        std::string percorso;
        std::int64_t preso = 0;
        rtl::FileStamp file;
    };
    Sguardo Guarda(int anno) const;
    // Allineato, from a look taken under the hold.
    bool Allineato(const Sguardo& visto);
    // Brings the table in step with the file as Prepara does, short of a
    // whole load: false when the index is to be loaded whole.
    bool AlPasso(int anno, bool recuperato);
    // The file holds the bytes the table was loaded from or last written as.
    bool TieneIByteNoti(const std::string& percorso) const;
    // After another program wrote the year's index (as looked at since the
    // last save stopped half way was finished or undone), reads again only
    // the rows it changed; false when the index is to be loaded whole.
    bool RileggiRigheCambiate(int anno, const Sguardo& visto);

    // The summary of the index loaded, as its file holds it; made when first
    // needed from the table and the file's bytes.
    const SommarioElenco& Sommario();

    ContestoArchivio& c_;
    std::function<bool()> recupera_;
    Identita stato_;
    std::optional<SommarioElenco> sommario_;
    // The table holds the index as a reader's load left it, without its
    // summary: the next write's preparation makes it before any row changes.
    bool sommarioRinviato_ = false;
};

} // namespace archive
