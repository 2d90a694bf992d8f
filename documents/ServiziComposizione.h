// What the composition of a document asks of the rest of the program: the
// archive manager (current archive, yearly index, next number, date order, the
// document pick lists, templates), the save of the composed document and the
// registry pick windows. The main window hands the composition an object that
// reaches the real services; tests hand it a recording stand-in. Every call
// that shows a window returns what the user chose, never throws for a cancel.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace documents {

class ServiziComposizione {
public:
    virtual ~ServiziComposizione() = default;

    // ---- archive manager ----
    // Makes the archive of a kind name current and returns the kind code.
    virtual std::string SelezionaArchivio(const std::string& nomeTipo) = 0;
    // Makes the archive of a document part current and returns its kind name.
    virtual std::string SelezionaArchivioDaTipologia(const std::string& tipologia) = 0;
    // The folder of an archive code in the current company.
    virtual std::string CartellaArchivio(const std::string& codice) = 0;
    // An edit of the document the in-document tables hold begins: loads the
    // yearly index of the current archive into TabellaFatture; the save of
    // the edit checks the document as it was shown.
    virtual void IniziaModifica(int anno) = 0;
    // Loads the index of that year and returns its highest number + 1 (1 when empty).
    virtual int ProssimoNumero(int anno) = 0;
    // The number a new document of that year is offered, the index's highest
    // + 1 (1 when empty), which the archive may give without loading the index.
    virtual int NumeroProposto(int anno) { return ProssimoNumero(anno); }
    // Asks before a number that breaks the date order of the year's index;
    // false when the user declined.
    virtual bool VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data) = 0;
    // Whether the index of the year last proposed holds a document of that
    // number and suffix.
    virtual bool TrovaDocumento(int numero, const std::string& modificatore) = 0;
    // The user agreed that the document composed replaces the loaded index's
    // row of that number and suffix, as it stands now (-1: agreement
    // withdrawn). The save stores over no other row: a row that another
    // program stored or changed meanwhile keeps its number.
    virtual void ConfermaSovrascrittura(int numero, const std::string& modificatore) = 0;
    // The company was replaced by a restore while the document was composed,
    // and the user agreed to store it there (true), or withdrew (false):
    // until the next save ends, the archive works on the restored company.
    virtual void AmmettiDittaRipristinata(bool ammessa) = 0;
    // Another program renamed the current company while the document was
    // composed: the program goes on in the company under its new name, the
    // in-document tables kept as typed; false when no rename could be followed.
    virtual bool ApriDittaRinominata() { return false; }
    // Clears the protection of a stored document of the current archive and
    // stores it in the year's index; false when there is no such document.
    virtual bool RendiModificabile(int numero, const std::string& modificatore, int anno) = 0;
    // The first number of an empty archive, -1 when cancelled.
    virtual int ChiediNumeroIniziale(const std::string& nomeTipo) = 0;
    // Unpacks a document file or template into the work folder (CartellaTemp);
    // false when it could not, with no entry file left there.
    virtual bool EstraiFileFatturaInTemp(const std::string& file) = 0;

    // ---- pick lists and windows of other subsystems ----
    // The windows a command opens; a command whose window the program does not
    // offer is disabled.
    enum class Finestra { ElencoDocumenti, AliquoteIva, Trasporti, NuovoModello };
    virtual bool Disponibile(Finestra finestra) = 0;
    // Empties the two in-document tables and fills them from picked documents;
    // false (tables untouched) when cancelled.
    virtual bool ScegliDocumentiCliente() = 0;
    // Appends the lines of picked documents to the lines table.
    virtual bool ScegliDocumentiRighe() = 0;
    // Leaves the picked customer current in TabellaClienti.
    virtual bool ScegliCliente() = 0;
    // Leaves the picked article current in TabellaArticoli.
    virtual bool ScegliArticolo() = 0;
    // The VAT rates registry, shown modally.
    virtual void GestisciAliquoteIva() = 0;
    // The transport preset registry, shown modally.
    virtual void GestisciTrasporti() = 0;
    // The new-template window; true when a template was stored.
    virtual bool NuovoModello() = 0;
    // The main window rebuilds its templates menu.
    virtual void AggiornaMenuModelli() = 0;

    // ---- saving ----
    // Stores the document of the in-document tables (previous number -1 for a
    // new document) and shows it when asked.
    virtual void SalvaDocumento(int numeroPrecedente, const std::string& modificatorePrecedente, bool protetta,
                                bool mostra) = 0;
    // The currency text of the main window ("Valuta" of "Fatture").
    virtual std::string Valuta() = 0;
};

} // namespace documents
