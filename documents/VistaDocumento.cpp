// The document view: shown document, layout choice, preparation.
#include "documents/VistaDocumento.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "documents/ServizioArchivio.h"
#include "documents/TipologiaCorrente.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <filesystem>

namespace documents {

namespace {

// The default layouts as the program folder ships them, put in the shared
// "Default" folder where missing; the ones there are kept.
void InstallaFormatiPredefiniti()
{
    const std::string spediti = support::PercorsoEseguibile() + "Default/";
    std::error_code errore;
    if (std::filesystem::is_directory(spediti, errore))
        support::CopiaCartella(spediti, CartellaFormatiPredefiniti(), true);
}

// What a layout file itself can be at fault for: missing, unreadable or empty,
// an expression that cannot be read, a band over a data set the program does
// not have. Preparing reads the print tables only, so nothing else is meant.
bool ErroreDelFormato(const rtl::Exception& e)
{
    return dynamic_cast<const rtl::EFOpenError*>(&e) || dynamic_cast<const rtl::EReadError*>(&e) ||
           dynamic_cast<const rtl::EConvertError*>(&e) || dynamic_cast<const rtl::EDatabaseError*>(&e);
}

} // namespace

TVistaDocumento::TVistaDocumento()
{
    Report.Title = "PN Stampa";
    if (data::DC)
        Report.DataSetScopes = {&data::DC->ReportDataSets()};
    Report.OnGetValue = [this](const std::string& nome, report::TrpValue& valore) {
        Stampa.ReportGetValue(nome, valore);
    };
    stili_ = {StilePredefinito, VoceCreaNuovo};
    InstallaFormatiPredefiniti();
    ImpostaMostraDocumento(
        [this](int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data) {
            MostraDocumento(numero, modificatore, nome, data);
        },
        [this] { MostraDocumentoVuoto(); });
    ImpostaDocumentoInVista([this]() -> std::optional<DocumentoInVista> {
        if (!DocumentoMostrato())
            return std::nullopt;
        return DocumentoInVista{documento_.Tipologia, documento_.Numero, documento_.Modificatore,
                                documento_.NomeDestinatario, documento_.Data};
    });
}

TVistaDocumento::~TVistaDocumento()
{
    ImpostaMostraDocumento(nullptr, nullptr);
    ImpostaDocumentoInVista(nullptr);
}

std::string TVistaDocumento::Didascalia() const
{
    return documento_.Nome.empty() ? "Pennaverde" : "Pennaverde - " + documento_.Nome;
}

bool TVistaDocumento::DocumentoRichiesto() const
{
    if (DocumentoMostrato())
        return true;
    support::MessaggioErroreChiave("MsgErr.NeedADoc", "E' necessario creare o caricare una fattura");
    return false;
}

std::string TVistaDocumento::StileCorrente() const
{
    return indiceStile_ >= 0 && indiceStile_ < static_cast<int>(stili_.size()) ? stili_[indiceStile_]
                                                                               : StilePredefinito;
}

std::string TVistaDocumento::PercorsoFormatoStampa(const std::string& stile) const
{
    return documents::PercorsoFormatoStampa(TipologiaCorrente(), stile);
}

void TVistaDocumento::Notifica() const
{
    if (OnStatoCambiato)
        OnStatoCambiato();
}

void TVistaDocumento::MostraDocumento(int numero, const std::string& modificatore,
                                      const std::string& nomeDestinatario, rtl::TDateTime data)
{
    documento_ = {data::TDC::NomeDocumento(numero, modificatore, nomeDestinatario, data), numero, modificatore,
                  nomeDestinatario, data, TipologiaCorrente()};

    const int precedente = indiceStile_;
    AggiornaElencoStili();
    const std::string tipo = TipologiaCorrente();
    if (tipo != tipoFormato_) {
        tipoFormato_ = tipo;
        indiceStile_ = IndiceFormatoPreferito(stili_, tipo);
    } else {
        // "Crea nuovo" is never a style to show a document with.
        indiceStile_ = precedente > 0 && precedente < static_cast<int>(stili_.size()) - 1 ? precedente : 0;
    }
    Notifica();

    Stampa.PreparaDocumento();
    AggiornaAnteprima();
}

void TVistaDocumento::MostraDocumentoVuoto()
{
    documento_ = {};
    Notifica();
    try {
        Report.LoadFromFile(PercorsoFormatoVuoto());
    } catch (const rtl::Exception& e) {
        if (!ErroreDelFormato(e))
            throw;
        // Without the empty layout the preview shows a blank page; the log keeps why.
        Report.Layout().Clear();
        Report.Layout().Pages.emplace_back();
        support::GestisciEccezione("Errore nella generazione dell'anteprima.\n" + std::string(e.what()), e,
                                   "MostraDocumentoVuoto", __LINE__, __FILE__, 2);
    }
    Prepara();
}

void TVistaDocumento::AggiornaElencoStili()
{
    const std::string selezionato = StileCorrente();
    aggiornandoStili_ = true;
    stili_ = ElencoStili(TipologiaCorrente());
    indiceStile_ = 0;
    for (std::size_t i = 1; i + 1 < stili_.size(); ++i)
        if (rtl::SameText(stili_[i], selezionato))
            indiceStile_ = static_cast<int>(i);
    aggiornandoStili_ = false;
}

void TVistaDocumento::Prepara()
{
    Stampa.ImpostaFormatiNumerici(Report.Layout());
    Report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    if (OnReportPronto)
        OnReportPronto();
}

void TVistaDocumento::AggiornaAnteprima()
{
    const std::string stile = StileCorrente();
    try {
        Report.LoadFromFile(PercorsoFormatoStampa(stile));
        Prepara();
        return;
    } catch (const rtl::Exception& e) {
        if (!ErroreDelFormato(e))
            throw;
        support::GestisciEccezione("Errore nella generazione dell'anteprima.\n" + std::string(e.what()), e,
                                   "AggiornaAnteprima", __LINE__, __FILE__, 1);
    }
    if (stile == StilePredefinito)
        return;
    if (support::MessaggioDomandaChiaveTitolo(
            "MsgQst.TryDefaultReport", "Si desidera provare a generare l'anteprima con il modulo predefinito?",
            "Errore in generazione anteprima") != support::IDYES)
        return;
    indiceStile_ = 0;
    Notifica();
    AggiornaAnteprima();
}

void TVistaDocumento::EditStileChange(int indice)
{
    if (aggiornandoStili_ || indice < 0 || indice >= static_cast<int>(stili_.size()))
        return;
    if (indice == static_cast<int>(stili_.size()) - 1) {
        const std::string nuovo = OnCreaNuovoReport ? OnCreaNuovoReport() : std::string();
        if (!nuovo.empty()) {
            aggiornandoStili_ = true;
            ModificaFormato(nuovo);
            aggiornandoStili_ = false;
            AggiornaElencoStili();
            for (std::size_t i = 0; i + 1 < stili_.size(); ++i)
                if (rtl::SameText(stili_[i], nuovo))
                    indiceStile_ = static_cast<int>(i);
            // The document is shown with the style the list now selects.
            ApplicaStileCorrente();
            return;
        }
        // Cancelled: the style shown before stays selected.
        Notifica();
        return;
    }
    indiceStile_ = indice;
    Notifica();
    if (!DocumentoMostrato())
        return;
    try {
        Report.LoadFromFile(PercorsoFormatoStampa(StileCorrente()));
    } catch (const rtl::EFOpenError& e) {
        support::GestisciEccezione("Impossibile trovare il file di report della fattura.", e, "EditStileChange",
                                   __LINE__, __FILE__, 1);
        return;
    } catch (const rtl::EReadError&) {
        // Reported, with the offer of the default layout, when the document is shown again.
    }
    IServizioArchivio& archivio = ServizioArchivio();
    archivio.SelezionaArchivioDaTipologia(TipologiaCorrente());
    archivio.ApriDocumento(documento_.Numero, documento_.Modificatore, documento_.NomeDestinatario, documento_.Data);
}

bool TVistaDocumento::ModificaFormatoCorrente()
{
    if (indiceStile_ <= 0) {
        support::MessaggioErroreChiave("MsgErr.PredefinedReadOnly",
                                       "Il report predefinito non \xC3\xA8 modificabile. Per poter personalizzare "
                                       "il layout di stampa, selezionare un report differente.");
        return false;
    }
    ModificaFormato(StileCorrente());
    return true;
}

bool TVistaDocumento::SelezionaStile(const std::string& stile)
{
    for (std::size_t i = 0; i + 1 < stili_.size(); ++i)
        if (rtl::SameText(stili_[i], stile)) {
            indiceStile_ = static_cast<int>(i);
            Notifica();
            return true;
        }
    return false;
}

void TVistaDocumento::ModificaFormato(const std::string& stile)
{
    if (OnEditorFormato)
        OnEditorFormato(stile);
    ApplicaStileCorrente();
}

} // namespace documents
