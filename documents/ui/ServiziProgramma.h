// What the composition asks of the running program: the archive service for
// the current archive, its yearly index, next number and date order; the
// archive's and the registries' windows, given by the program; the document
// save of the amount computation; the template files. The main window makes
// one and hands it to its composition; it sets the templates menu rebuild.
#pragma once

#include "documents/ServiziComposizione.h"

#include <functional>

namespace archive {
class TArchivioDocumenti;
}

namespace documents::ui {

// The windows of other subsystems the composition opens, set by the program
// (programma/CollegamentiProgramma.h), which knows them all: the document list
// picking a customer's documents into the in-document tables or the lines of
// stored documents, the first-number dialog of an empty archive (-1 when
// cancelled), the new-template dialog; the customer and article registries in
// pick mode (true leaves the chosen row current in TabellaClienti or
// TabellaArticoli), the VAT-rate and transport-preset registries, modal. One
// not set is not offered.
struct FinestreProgramma {
    std::function<bool()> ScegliDocumentiCliente;
    std::function<bool()> ScegliDocumentiRighe;
    std::function<int(const std::string& nomeTipo)> ChiediNumeroIniziale;
    std::function<bool()> NuovoModello;
    std::function<bool()> ScegliCliente;
    std::function<bool()> ScegliArticolo;
    std::function<void()> GestisciAliquoteIva;
    std::function<void()> GestisciTrasporti;
};

class ServiziProgramma : public ServiziComposizione {
public:
    ServiziProgramma(archive::TArchivioDocumenti& archivio, FinestreProgramma finestre);

    std::string SelezionaArchivio(const std::string& nomeTipo) override;
    std::string SelezionaArchivioDaTipologia(const std::string& tipologia) override;
    std::string CartellaArchivio(const std::string& codice) override;
    void IniziaModifica(int anno) override;
    int ProssimoNumero(int anno) override;
    int NumeroProposto(int anno) override;
    bool VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data) override;
    bool TrovaDocumento(int numero, const std::string& modificatore) override;
    void ConfermaSovrascrittura(int numero, const std::string& modificatore) override;
    void AmmettiDittaRipristinata(bool ammessa) override;
    bool ApriDittaRinominata() override;
    bool RendiModificabile(int numero, const std::string& modificatore, int anno) override;
    // The first-number window of the archive.
    int ChiediNumeroIniziale(const std::string& nomeTipo) override;
    bool EstraiFileFatturaInTemp(const std::string& file) override;

    bool Disponibile(Finestra finestra) override;
    bool ScegliDocumentiCliente() override;
    bool ScegliDocumentiRighe() override;
    bool ScegliCliente() override;
    bool ScegliArticolo() override;
    void GestisciAliquoteIva() override;
    void GestisciTrasporti() override;
    bool NuovoModello() override;
    void AggiornaMenuModelli() override;

    // Stores the document; a preview that then cannot be made is reported on
    // its own, the document staying stored.
    void SalvaDocumento(int numeroPrecedente, const std::string& modificatorePrecedente, bool protetta,
                        bool mostra) override;
    // Setting "Valuta" of section "Fatture", the euro sign and a full stop by default.
    std::string Valuta() override;

    // Rebuilds the main window's templates menu.
    std::function<void()> OnModelliCambiati;
    // The main window opens the current company under the name another
    // program renamed it to (ApriDittaRinominata).
    std::function<bool()> OnDittaRinominata;

private:
    archive::TArchivioDocumenti& archivio_;
    FinestreProgramma finestre_;
};

} // namespace documents::ui
