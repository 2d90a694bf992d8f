// Starting a composition and running its steps.
#include "documents/Composizione.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/OwnedLists.h"
#include "Support/Supportstring.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "documents/ServiziComposizione.h"
#include "documents/ServizioArchivio.h"
#include "documents/TipologiaCorrente.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <utility>

namespace documents {

// The services are held by reference and must outlive the composition; the factory is kept to make
// the first step of every run of Componi.
TComposizione::TComposizione(ServiziComposizione& servizi, CreaPassoCliente creaPasso)
    : servizi_(servizi), creaPasso_(std::move(creaPasso))
{
}

void TComposizione::ImpostaTipologia(const std::string& nomeTipo)
{
    // The selected code carries the archive before its "." and the document part after it;
    // NuovoDocumento reads the part before it, this method writes the part after it into
    // Tipologia.
    const std::string codice = servizi_.SelezionaArchivio(nomeTipo);
    auto& testata = data::DC->TabellaClienteInFattura;
    testata.Edit();
    testata.FieldByName("Tipologia")->SetAsString(support::TestoDopoDi(codice, "."));
    testata.Post();
}

bool TComposizione::ArchivioVuoto(const std::string& cartella)
{
    // A list that could not be made counts as empty; the list is freed with its objects before the
    // result is returned.
    rtl::TStringList* elenco = support::ElencoFiles(cartella + "*.pnt");
    const bool vuoto = !elenco || elenco->Count() == 0;
    support::LiberaStringListConOggetti(elenco);
    return vuoto;
}

bool TComposizione::NuovoDocumento(const std::string& nomeTipo, bool tieniTestata, bool tieniRighe)
{
    const std::string archivio = support::TestoPrimaDiOIntero(servizi_.SelezionaArchivio(nomeTipo), ".");
    const std::string cartella = servizi_.CartellaArchivio(archivio);
    // Reset on every call, so a first number chosen for an earlier empty archive is never reused.
    stato_.primoNumeroScelto = false;
    if (ArchivioVuoto(cartella)) {
        const int numero = servizi_.ChiediNumeroIniziale(nomeTipo);
        // A cancelled question returns before any table is emptied, so the shown document stays as
        // it was.
        if (numero < 0) return false;
        stato_.primoNumeroScelto = true;
        stato_.primoNumero = numero;
    }
    if (!tieniTestata) data::DC->TabellaClienteInFattura.EmptyTable();
    if (!tieniRighe) data::DC->TabellaArticoliInFattura.EmptyTable();
    stato_.modifica = false;
    stato_.daModello = false;
    ImpostaTipologia(nomeTipo);
    // The kept header tells the recipient step that it starts from existing data.
    Componi(tieniTestata);
    return true;
}

void TComposizione::NuovoDocumentoDaModello(const std::string& nomeModello)
{
    stato_.modifica = false;
    stato_.primoNumeroScelto = false;
    stato_.daModello = true;
    // The template is loaded before the archive is picked, because the archive follows the kind
    // written in the loaded header; a failed load leaves the archive picked from what the header
    // already held.
    CaricaModello(nomeModello);
    servizi_.SelezionaArchivioDaTipologia(TipologiaCorrente());
    Componi(false);
}

void TComposizione::CaricaModello(const std::string& nomeModello)
{
    const std::string file = support::SottocartellaCondivisa("Templates") + nomeModello + ".pnt";
    // A template that cannot be unpacked was reported by the unpacking, with
    // the archive's own reason: nothing is left to load.
    if (!servizi_.EstraiFileFatturaInTemp(file))
        return;
    // Both load failures are reported here and not raised, so NuovoDocumentoDaModello still opens
    // the steps on whatever the tables now hold.
    try {
        const std::string temp = support::CartellaTemp();
        data::DC->TabellaClienteInFattura.LoadFromFileViaFormat(temp + "Cliente.cft", &data::DC->SaveFormat);
        data::DC->TabellaArticoliInFattura.LoadFromFileViaFormat(temp + "Articoli.aft", &data::DC->SaveFormat);
    } catch (const rtl::EFOpenError& e) {
        support::GestisciEccezione(
            "Impossibile trovare il file relativo al template indicato\nIl file potrebbe essere stato eliminato", e,
            "CaricaModello", __LINE__, "AnteprimaFattura", 1);
    } catch (const rtl::EReadError& e) {
        support::GestisciEccezione(
            "Impossibile caricare il file relativo al template indicato.\nIl file potrebbe essere danneggiato", e,
            "CaricaModello", __LINE__, "AnteprimaFattura", 1);
    }
}

bool TComposizione::NuovoDocumentoDaAltriDocumenti(const std::string& nomeTipo)
{
    // A cancelled choice returns false with the tables and state untouched; otherwise header and
    // lines are kept as the choice filled them.
    if (!servizi_.ScegliDocumentiCliente()) return false;
    return NuovoDocumentoDaDati(nomeTipo);
}

void TComposizione::ModificaDocumento()
{
    stato_.modifica = true;
    stato_.daModello = false;
    stato_.primoNumeroScelto = false;
    servizi_.SelezionaArchivioDaTipologia(TipologiaCorrente());
    // The index of the document's own year (the document may have been opened
    // from another year than the archive window's); the save of the edit
    // checks the document as it was shown.
    servizi_.IniziaModifica(
        support::AnnoData(data::DC->TabellaClienteInFattura.FieldByName("Data")->AsDateTime()));
    Componi(false);
}

bool TComposizione::SproteggiDocumento()
{
    if (support::MessaggioDomandaChiave("MsgQst.UnlockDoc", "Si desidera rendere modificabile il documento corrente?")
        != 6)
        return false;
    // The shown document's row, stored at once: the next save reads the index
    // from its file.
    const auto& testata = data::DC->TabellaClienteInFattura;
    // The archive of the document's kind is selected first, so the unlock works on the index of
    // that kind.
    servizi_.SelezionaArchivioDaTipologia(TipologiaCorrente());
    return servizi_.RendiModificabile(testata.FieldByName("Numero")->AsInteger(),
                                      testata.FieldByName("Modificatore")->AsString(),
                                      support::AnnoData(testata.FieldByName("Data")->AsDateTime()));
}

bool TComposizione::OffriSalvataggioComeNuovo(const EDocumentoCambiato& rifiuto)
{
    auto& testata = data::DC->TabellaClienteInFattura;
    testata.First();
    // Recorded before the question, so that if the user declines and the composition ends unsaved,
    // Componi shows the document as stored now; ComeNuovoDocumento clears it on success.
    rifiutato_ = DocumentoRifiutato{TipologiaCorrente(), testata.FieldByName("Modificatore")->AsString(),
                                    rifiuto.NumeroAttuale(),
                                    support::AnnoData(testata.FieldByName("Data")->AsDateTime())};
    // With next number 42 and modifier "bis" the question offers "42bis".
    const std::string numero =
        std::to_string(rifiuto.ProssimoNumero()) + testata.FieldByName("Modificatore")->AsString();
    if (support::MostraMessaggio(rifiuto.Message() +
                                     "\n\nIl documento non è stato salvato: quanto scritto è ancora nella "
                                     "composizione. Salvarlo come nuovo documento, con il numero " +
                                     numero + "?",
                                 "Documento non salvato", support::MB_YESNO | support::MB_ICONWARNING) !=
        support::IDYES)
        return false;
    // The refused save read the index of the document's year again: the
    // date order is asked about on it.
    return ComeNuovoDocumento(rifiuto.ProssimoNumero());
}

bool TComposizione::OffriSalvataggioNellaDittaRipristinata(const std::string& motivo)
{
    if (support::MostraMessaggio(motivo +
                                     "\n\nIl documento non è stato salvato: quanto scritto è ancora nella "
                                     "composizione. Salvarlo come nuovo documento nella ditta ripristinata?",
                                 "Documento non salvato", support::MB_YESNO | support::MB_ICONWARNING) !=
        support::IDYES)
        return false;
    // Admitted only for this save: it is withdrawn when the user declines the order question and
    // when anything raises, and stays on only when the header became a new document.
    servizi_.AmmettiDittaRipristinata(true);
    try {
        auto& testata = data::DC->TabellaClienteInFattura;
        testata.First();
        // The number after the highest of the restored company's year.
        if (ComeNuovoDocumento(
                servizi_.ProssimoNumero(support::AnnoData(testata.FieldByName("Data")->AsDateTime()))))
            return true;
    } catch (...) {
        servizi_.AmmettiDittaRipristinata(false);
        throw;
    }
    servizi_.AmmettiDittaRipristinata(false);
    return false;
}

bool TComposizione::OffriSalvataggioNellaDittaRinominata(const std::string& motivo)
{
    data::TDC& dc = *data::DC;
    const std::string ditta = dc.TabellaDitta.FieldByName("DenominazioneBreve")->AsString();
    const std::string nuovo = data::NomeDittaRinominata(dc.CartellaDatiDitta(false, "Data", ditta));
    // An empty name means no rename can be followed, so the reason is shown as a plain error
    // without offering anything.
    if (nuovo.empty()) {
        support::MessaggioErrore("Impossibile salvare il documento.\n" + motivo);
        return false;
    }
    if (support::MostraMessaggio("La ditta \"" + ditta + "\" è stata rinominata \"" + nuovo +
                                     "\" da un altro programma: il documento non è stato salvato, e quanto "
                                     "scritto è ancora nella composizione.\n\nAprire la ditta \"" + nuovo +
                                     "\" e salvarvi il documento come nuovo documento?\n\nCon \"No\" la "
                                     "composizione resta aperta: \"Chiudi e salva come modello\" conserva quanto "
                                     "scritto come modello.",
                                 "Documento non salvato", support::MB_YESNO | support::MB_ICONWARNING) !=
        support::IDYES)
        return false;
    // Opening the renamed company happens before the header is read again, so the year and archive
    // below are those of the renamed company.
    if (!servizi_.ApriDittaRinominata()) {
        support::MessaggioErrore("La ditta \"" + nuovo + "\" non è nell'elenco delle aziende: il documento non è "
                                 "stato salvato, e quanto scritto è ancora nella composizione.");
        return false;
    }
    auto& testata = dc.TabellaClienteInFattura;
    testata.First();
    servizi_.SelezionaArchivioDaTipologia(TipologiaCorrente());
    // The number after the highest of the renamed company's year.
    return ComeNuovoDocumento(servizi_.ProssimoNumero(support::AnnoData(testata.FieldByName("Data")->AsDateTime())));
}

bool TComposizione::ComeNuovoDocumento(int numero)
{
    auto& testata = data::DC->TabellaClienteInFattura;
    testata.First();
    // Checked before Edit, so a refusal leaves the header exactly as it was.
    if (!servizi_.VerificaProgressivita(numero, testata.FieldByName("Modificatore")->AsString(),
                                        testata.FieldByName("Data")->AsDateTime()))
        return false;
    testata.Edit();
    testata.FieldByName("Numero")->SetAsInteger(numero);
    // The payment was the other document's.
    testata.FieldByName("Pagato")->SetAsBoolean(false);
    testata.FieldByName("DataPagamento")->Clear();
    testata.Post();
    // No longer an edit of the stored document, and nothing is left to reread when the steps end.
    stato_.modifica = false;
    rifiutato_.reset();
    return true;
}

void TComposizione::ComponiDocumento(std::unique_ptr<PassoComposizione> passo)
{
    while (passo) passo = passo->Esegui();
}

void TComposizione::Componi(bool daDati)
{
    rifiutato_.reset();
    // Values read from the registry by an earlier run must not be offered to the steps of this
    // one.
    stato_.clienteLetto.clear();
    stato_.articoliLetti.clear();
    ComponiDocumento(creaPasso_(*this, daDati));
    if (rifiutato_)
        RileggiDocumentoRifiutato();
}

void TComposizione::RileggiDocumentoRifiutato()
{
    // The refused document is taken out before any work, so rifiutato_ is empty whatever happens
    // below.
    const DocumentoRifiutato documento = *std::exchange(rifiutato_, std::nullopt);
    try {
        servizi_.SelezionaArchivioDaTipologia(documento.parte);
        servizi_.ProssimoNumero(documento.anno);
        auto& elenco = data::DC->TabellaFatture;
        // A number of -1 marks a document that is gone, and a number not found in the list is
        // treated the same way: the main window then shows an empty document.
        if (documento.numero >= 0 && TrovaDocumento(elenco, documento.numero, documento.modificatore))
            ServizioArchivio().ApriDocumento(documento.numero, documento.modificatore,
                                             elenco.FieldByName("Denominazione")->AsString(),
                                             elenco.FieldByName("Data")->AsDateTime());
        else
            MostraDocumentoVuoto();
    } catch (const std::exception& e) {
        // Errors are reported and not raised, so Componi and its callers return normally after the
        // steps end.
        support::GestisciEccezione(e.what(), e, "RileggiDocumentoRifiutato", __LINE__, "Composizione", 1);
    }
}

} // namespace documents
