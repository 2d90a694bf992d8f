// What the document core asks of the archive service and of the main window.
// The archive library builds on this one, so the document core reaches the
// archive's one service through this interface, which the archive registers
// when it is made; the main window registers how it shows a stored document
// and which one it shows.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <functional>
#include <optional>
#include <string>

namespace documents {

struct TAggregazioneImporti;

// The save of an edit refused: another program renumbered, changed or deleted
// the edited document since it was shown, and nothing was stored. The
// message says which document and what happened to it; ProssimoNumero is the
// number after the highest of the document's year, which it can take as a
// new document; NumeroAttuale the document's number now, -1 when the archive
// no longer holds it.
class EDocumentoCambiato : public rtl::Exception {
public:
    EDocumentoCambiato(const std::string& messaggio, int prossimoNumero, int numeroAttuale,
                       std::source_location dove = std::source_location::current())
        : rtl::Exception(messaggio, dove), prossimoNumero_(prossimoNumero), numeroAttuale_(numeroAttuale)
    {
    }
    const char* ClassName() const noexcept override { return "EDocumentoCambiato"; }
    int ProssimoNumero() const { return prossimoNumero_; }
    int NumeroAttuale() const { return numeroAttuale_; }

private:
    int prossimoNumero_;
    int numeroAttuale_;
};

class IServizioArchivio {
public:
    virtual ~IServizioArchivio() = default;

    // Makes the archive of a kind name ("Fatture", "PREVENTIVO", ...) current
    // and returns its kind code ("FT.FT", "PV.PV", ...).
    virtual std::string SelezionaArchivio(const std::string& nome) = 0;
    // The same from a document part ("FT", "AC", "NA", "PV", "DT"); returns the
    // upper-case singular name.
    virtual std::string SelezionaArchivioDaTipologia(const std::string& parte) = 0;
    // Loads the year's index of the current archive into TabellaFatture and
    // returns the number after its highest.
    virtual int ProssimoNumero(int anno) = 0;
    // True when the number and date keep the order of their series, or when the
    // user accepts breaking it.
    virtual bool VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data) = 0;
    // Opens a stored document of the current archive into the in-document
    // tables and shows it, noting the copy shown (its index row and file as
    // read), from which an edit of it starts; false (and the empty layout)
    // when it failed.
    virtual bool ApriDocumento(int numero, const std::string& modificatore, const std::string& nome,
                               rtl::TDateTime data) = 0;
    // Stores the in-document tables, whose totals are written, as the document
    // of the header's number and suffix: the new document file first, then the
    // index, then the old files go. A previous number of 0 or more names the
    // document being edited, which must still be in its year's index and
    // file as it was shown (EDocumentoCambiato when another program
    // renumbered, changed, replaced or deleted it since). Raises on failure,
    // with every file as it was.
    virtual void RegistraDocumento(int vecchioNumero, const std::string& vecchioModificatore,
                                   const TAggregazioneImporti& totali, bool protetta) = 0;
};

// The service in use (not owned); nullptr clears it.
void ImpostaServizioArchivio(IServizioArchivio* servizio);
// Raises rtl::Exception when no archive service was registered.
IServizioArchivio& ServizioArchivio();

// The main window's display of a stored document and of its empty layout. Until
// the main window sets them, showing does nothing.
using MostraDocumentoFn =
    std::function<void(int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data)>;
void ImpostaMostraDocumento(MostraDocumentoFn mostra, std::function<void()> mostraVuoto);
void MostraDocumento(int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data);
void MostraDocumentoVuoto();

// The stored document the main window shows, so that the archive can tell it
// when that document moves to another number or is deleted.
struct DocumentoInVista {
    std::string parte; // "FT", "NA", "AC", "PV", "DT"
    int numero = 0;
    std::string modificatore;
    std::string nome;
    rtl::TDateTime data = 0;
};
using DocumentoInVistaFn = std::function<std::optional<DocumentoInVista>()>;
// None while no document is shown, or until the main window sets it.
void ImpostaDocumentoInVista(DocumentoInVistaFn documento);
std::optional<DocumentoInVista> LeggiDocumentoInVista();

} // namespace documents
