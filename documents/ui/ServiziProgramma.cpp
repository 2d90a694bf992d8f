// The composition's services in the running program.
#include "documents/ui/ServiziProgramma.h"

#include "documents/FinestraPrincipale.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "documents/ServizioArchivio.h"

namespace documents::ui {

// Only a reference to the archive service is kept, so that service has to outlive this object.
ServiziProgramma::ServiziProgramma(archive::TArchivioDocumenti& archivio, FinestreProgramma finestre)
    : archivio_(archivio), finestre_(std::move(finestre))
{
}

std::string ServiziProgramma::SelezionaArchivio(const std::string& nomeTipo)
{
    // This and the archive calls that follow pass their arguments straight through and return the
    // archive service's answer.
    return archivio_.SelezionaArchivio(nomeTipo);
}

std::string ServiziProgramma::SelezionaArchivioDaTipologia(const std::string& tipologia)
{
    return archivio_.SelezionaArchivioDaTipologia(tipologia);
}

std::string ServiziProgramma::CartellaArchivio(const std::string& codice)
{
    return archivio_.CartellaArchivio(codice);
}

void ServiziProgramma::IniziaModifica(int anno)
{
    archivio_.IniziaModifica(anno);
}

int ServiziProgramma::ProssimoNumero(int anno)
{
    return archivio_.ProssimoNumero(anno);
}

int ServiziProgramma::NumeroProposto(int anno)
{
    return archivio_.NumeroProposto(anno);
}

bool ServiziProgramma::VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    return archivio_.VerificaProgressivita(numero, modificatore, data);
}

bool ServiziProgramma::TrovaDocumento(int numero, const std::string& modificatore)
{
    // The answer is whether the archive already holds that number and modifier (NumeroPreso).
    return archivio_.NumeroPreso(numero, modificatore);
}

void ServiziProgramma::ConfermaSovrascrittura(int numero, const std::string& modificatore)
{
    archivio_.ConfermaSovrascrittura(numero, modificatore);
}

void ServiziProgramma::AmmettiDittaRipristinata(bool ammessa)
{
    archivio_.AmmettiDittaRipristinata(ammessa);
}

bool ServiziProgramma::ApriDittaRinominata()
{
    // False when the main window set no handler.
    return OnDittaRinominata && OnDittaRinominata();
}

bool ServiziProgramma::RendiModificabile(int numero, const std::string& modificatore, int anno)
{
    return archivio_.RendiModificabile(numero, modificatore, anno);
}

int ServiziProgramma::ChiediNumeroIniziale(const std::string& nomeTipo)
{
    // Without the window, -1 is returned, the same value as a cancelled dialog.
    return finestre_.ChiediNumeroIniziale ? finestre_.ChiediNumeroIniziale(nomeTipo) : -1;
}

bool ServiziProgramma::EstraiFileFatturaInTemp(const std::string& file)
{
    // The qualified name calls the namespace function of the same name, not this method.
    return documents::EstraiFileFatturaInTemp(file);
}

bool ServiziProgramma::Disponibile(Finestra finestra)
{
    // ElencoDocumenti counts as available when ScegliDocumentiRighe is set; ScegliDocumentiCliente
    // is not checked.
    switch (finestra) {
    case Finestra::NuovoModello: return static_cast<bool>(finestre_.NuovoModello);
    case Finestra::ElencoDocumenti: return static_cast<bool>(finestre_.ScegliDocumentiRighe);
    case Finestra::AliquoteIva: return static_cast<bool>(finestre_.GestisciAliquoteIva);
    case Finestra::Trasporti: return static_cast<bool>(finestre_.GestisciTrasporti);
    }
    // Reached only for a value outside the listed cases.
    return false;
}

bool ServiziProgramma::ScegliDocumentiCliente()
{
    // This and the pick windows below return false when their function is not set.
    return finestre_.ScegliDocumentiCliente && finestre_.ScegliDocumentiCliente();
}

bool ServiziProgramma::ScegliDocumentiRighe()
{
    return finestre_.ScegliDocumentiRighe && finestre_.ScegliDocumentiRighe();
}

bool ServiziProgramma::ScegliCliente()
{
    return finestre_.ScegliCliente && finestre_.ScegliCliente();
}

bool ServiziProgramma::ScegliArticolo()
{
    return finestre_.ScegliArticolo && finestre_.ScegliArticolo();
}

void ServiziProgramma::GestisciAliquoteIva()
{
    // Does nothing when the window was not set.
    if (finestre_.GestisciAliquoteIva) finestre_.GestisciAliquoteIva();
}

void ServiziProgramma::GestisciTrasporti()
{
    if (finestre_.GestisciTrasporti) finestre_.GestisciTrasporti();
}

bool ServiziProgramma::NuovoModello()
{
    return finestre_.NuovoModello && finestre_.NuovoModello();
}

void ServiziProgramma::AggiornaMenuModelli()
{
    if (OnModelliCambiati) OnModelliCambiati();
}

void ServiziProgramma::SalvaDocumento(int numeroPrecedente, const std::string& modificatorePrecedente,
                                      bool protetta, bool mostra)
{
    // The save itself never shows anything, because false is passed for mostra; an exception from
    // it leaves this method before any preview is attempted.
    IstanzaCalcolaImporti().SalvaDocumento(numeroPrecedente, modificatorePrecedente, protetta, false);
    if (!mostra) return;
    // The document is stored: a preview that cannot be made is told, but
    // must not look like a failed save.
    const auto& testata = data::DC->TabellaClienteInFattura;
    try {
        MostraDocumento(testata.FieldByName("Numero")->AsInteger(), testata.FieldByName("Modificatore")->AsString(),
                        testata.FieldByName("Denominazione")->AsString(), testata.FieldByName("Data")->AsDateTime());
    } catch (const std::exception& e) {
        // Only std::exception is reported here; the document stays stored.
        support::GestisciEccezione("Errore nella generazione dell'anteprima.\n" + std::string(e.what()), e,
                                   "SalvaDocumento", __LINE__, "ServiziProgramma", 1);
    }
}

std::string ServiziProgramma::Valuta()
{
    // Read from the user's configuration on each call.
    return ValutaImpostata(support::ConfigurazioneUtente());
}

} // namespace documents::ui
