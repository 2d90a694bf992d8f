// The composition of a document: the state the three steps read (editing, from
// a template, first number chosen), the ways a composition starts (a new
// document of a kind, from a template, from other documents, editing the shown
// one), unlocking the shown document, and the loop that runs the steps one
// after the other until a step hands back no next step. The steps are windows
// made by a factory the window layer gives; the loop itself needs no window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace documents {

class ServiziComposizione;
class EDocumentoCambiato;

struct StatoComposizione {
    bool modifica = false;          // the shown, stored document is being edited
    bool daModello = false;         // the tables were filled from a template
    bool primoNumeroScelto = false; // the archive was empty and the user chose the first number
    int primoNumero = 0;
    // The registry's customer as the recipient step read it (field -> value),
    // for that step made again by "Indietro".
    std::map<std::string, std::string> clienteLetto;
    // The registry's article as each line of the lines step read it, by the
    // line (its bookmark's bytes), for the line taken up again.
    std::map<std::vector<std::uint8_t>, std::map<std::string, std::string>> articoliLetti;
};

// One step of the composition: shown modally by Esegui, which hands back the
// step to run next, or none when the composition ends (saved or abandoned).
class PassoComposizione {
public:
    virtual ~PassoComposizione() = default;
    virtual std::unique_ptr<PassoComposizione> Esegui() = 0;
};

class TComposizione;
// Makes the recipient step; the flag tells it the tables were filled from
// other documents (started from existing data).
using CreaPassoCliente = std::function<std::unique_ptr<PassoComposizione>(TComposizione&, bool daDati)>;

class TComposizione {
public:
    TComposizione(ServiziComposizione& servizi, CreaPassoCliente creaPasso);

    ServiziComposizione& Servizi() { return servizi_; }
    StatoComposizione& Stato() { return stato_; }
    const StatoComposizione& Stato() const { return stato_; }

    // Makes the archive of the kind current and writes its document part into
    // the header (a record is inserted when the header is empty).
    void ImpostaTipologia(const std::string& nomeTipo);
    // True when the folder holds no "*.pnt" file.
    static bool ArchivioVuoto(const std::string& cartella);

    // A new document of a kind; false when the first-number question of an
    // empty archive was cancelled (tables and shown document untouched).
    bool NuovoDocumento(const std::string& nomeTipo, bool tieniTestata, bool tieniRighe);
    bool NuovoDocumentoVuoto(const std::string& nomeTipo) { return NuovoDocumento(nomeTipo, false, false); }
    bool NuovoDocumentoDaDati(const std::string& nomeTipo) { return NuovoDocumento(nomeTipo, true, true); }
    // A template's tables, its kind from its header; a template that cannot be
    // read is reported and the wizard opens on what the tables hold.
    void NuovoDocumentoDaModello(const std::string& nomeModello);
    // Loads "Templates/" + name + ".pnt" into the two in-document tables.
    void CaricaModello(const std::string& nomeModello);
    // Picks stored documents and starts from their recipient and lines.
    bool NuovoDocumentoDaAltriDocumenti(const std::string& nomeTipo);
    // Edits what the in-document tables hold, the shown document, with the
    // index of the document's own year loaded.
    void ModificaDocumento();
    // Asks, then clears Protetta of the shown document in its year's index and
    // stores the index; true when done.
    bool SproteggiDocumento();
    // The save of an edit was refused: another program renumbered, changed or
    // deleted the document. Tells the user so and offers to store what was
    // typed as a new document, under the number after the highest of its
    // year; true, with the header made a new document's (ComeNuovoDocumento),
    // when the user accepts. Otherwise what was typed stays in the steps,
    // and when the composition ends without storing it the main window
    // shows the document as the archive holds it now.
    bool OffriSalvataggioComeNuovo(const EDocumentoCambiato& rifiuto);
    // The save met the company replaced by a restore (motivo says so). Offers
    // to store what was typed in the restored company as a new document,
    // under the number after the highest of its year there; true, with the
    // header made a new document's (ComeNuovoDocumento) and the archive
    // admitting the restored company for the save, when the user accepts.
    bool OffriSalvataggioNellaDittaRipristinata(const std::string& motivo);
    // The save met the company renamed by another program (motivo says
    // so, shown as the error it is when no rename can be followed). Tells the user
    // so and offers to open the company under its new name and store what
    // was typed there as a new document, under the number after the highest
    // of its year; true, with the renamed company open and the header made a
    // new document's (ComeNuovoDocumento), when the user accepts. Otherwise
    // what was typed stays in the steps (the message says it can be kept as
    // a template).
    bool OffriSalvataggioNellaDittaRinominata(const std::string& motivo);
    // What was typed becomes a new document of that number, as step 2 gives
    // a new number: the user is asked when the number breaks the date order
    // of the loaded index, and the header loses what belonged to the stored
    // document (its payment). False, with the header as it was, when the
    // user declines.
    bool ComeNuovoDocumento(int numero);

    // Runs the steps, each modally, until one hands back none.
    static void ComponiDocumento(std::unique_ptr<PassoComposizione> passo);

private:
    // Runs the steps; a refused edit not stored as new leaves the main window
    // showing the document as the archive holds it now.
    void Componi(bool daDati);
    void RileggiDocumentoRifiutato();

    ServiziComposizione& servizi_;
    CreaPassoCliente creaPasso_;
    StatoComposizione stato_;
    // The document whose edit was refused, under its number now (-1: gone),
    // until the typing is stored as a new document.
    struct DocumentoRifiutato {
        std::string parte, modificatore;
        int numero = -1, anno = 0;
    };
    std::optional<DocumentoRifiutato> rifiutato_;
};

} // namespace documents
