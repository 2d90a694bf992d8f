// Layout folders, style lists and the copies of the common and default layouts.
#include "documents/FormatiStampa.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supportstring.h"
#include "Support/UserDialogs.h"
#include "Support/ZipFiles.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <filesystem>
#include <memory>

namespace documents {

namespace {

constexpr const char* VersioneProgramma = "3.3.2";

std::string DittaCorrente()
{
    // The result is empty when there is no data module, or when the company table is closed or
    // empty. Otherwise the short name comes from the table's current record.
    if (!data::DC)
        return {};
    const db::TDataSet& ditta = data::DC->TabellaDitta;
    if (!ditta.Active() || ditta.IsEmpty())
        return {};
    return ditta.FieldByName("DenominazioneBreve")->AsString();
}

} // namespace

std::string CartellaFormatiPredefiniti() { return support::SottocartellaCondivisa("Default"); }

std::string CartellaReport(bool comune)
{
    if (comune)
        return support::SottocartellaCondivisa("Report");
    // SafeFilePath raises when the short name cannot name a folder inside the shared one.
    // Resolving the case at both levels reuses an existing folder of another case. The trailing
    // "/" lets callers append a mask such as "*.frf" directly.
    const std::string ditta = rtl::ResolvePathCase(rtl::SafeFilePath(support::CartellaCondivisaCorrente(), DittaCorrente()));
    return rtl::ResolvePathCase(ditta + "/Report") + "/";
}

std::string NomeFileFormato(const std::string& cartella, const std::string& tipo, const std::string& stile)
{
    return rtl::SafeFilePath(cartella, tipo + "." + stile + EstensioneFormato);
}

std::string PercorsoFormato(bool comune, const std::string& tipo, const std::string& stile)
{
    return NomeFileFormato(CartellaReport(comune), tipo, stile);
}

std::string PercorsoFormatoStampa(const std::string& tipo, const std::string& stile)
{
    // The comparison is exact. "predefinito" in lower case is looked up in the company's folder,
    // not in the default one.
    const std::string percorso = stile == StilePredefinito
                                     ? NomeFileFormato(CartellaFormatiPredefiniti(), tipo, StilePredefinito)
                                     : PercorsoFormato(false, tipo, stile);
    return rtl::ResolvePathCase(percorso);
}

std::string PercorsoFormatoVuoto() { return rtl::ResolvePathCase(CartellaFormatiPredefiniti() + "Empty.frf"); }

void ElencoFormatiStampa(rtl::TStringList& elenco, const std::string& tipo)
{
    // The list is cleared first, so it holds only this kind's styles. For example,
    // "FT.Elegante.frf" adds "Elegante" for kind "FT" or "ft". A company "FT.PREDEFINITO.frf" is
    // skipped because SameText ignores case.
    elenco.Clear();
    const std::unique_ptr<rtl::TStringList> files(support::ElencoFiles(CartellaReport(false) + "*.frf"));
    const std::string tipoMaiuscolo = rtl::UpperCase(tipo);
    for (int i = 0; i < files->Count(); ++i) {
        const std::string nome = rtl::ExtractFileName((*files)[i]);
        if (rtl::UpperCase(support::TestoPrimaDiOIntero(nome, ".")) != tipoMaiuscolo)
            continue;
        const std::string stile = support::TestoPrimaDiOIntero(support::TestoDopoDi(nome, "."), ".");
        if (!rtl::SameText(stile, StilePredefinito))
            elenco.Add(stile);
    }
}

std::vector<std::string> ElencoStili(const std::string& tipo)
{
    rtl::TStringList elenco;
    ElencoFormatiStampa(elenco, tipo);
    // The result always has at least two items: "Predefinito" first and "Crea nuovo" last, with
    // company styles in between.
    std::vector<std::string> stili{StilePredefinito};
    for (int i = 0; i < elenco.Count(); ++i)
        stili.push_back(elenco[i]);
    stili.push_back(VoceCreaNuovo);
    return stili;
}

int IndiceFormatoPreferito(const std::vector<std::string>& stili, const std::string& tipo)
{
    auto indice = [&](const std::string& stile) {
        if (stile.empty())
            return -1;
        for (std::size_t i = 0; i < stili.size(); ++i)
            if (rtl::SameText(stili[i], stile))
                return static_cast<int>(i);
        return -1;
    };
    // The table's row first; a style it names that no longer exists gives way to the setting.
    int trovato = -1;
    if (data::DC) {
        db::TDataSet& formati = data::DC->TabellaFormati;
        if (formati.Active() && !formati.IsEmpty()) {
            // LocalizzaRecord moves the table's cursor. The bookmark puts it back, so other code
            // reading TabellaFormati finds the same current record.
            const db::TBookmark posizione = formati.GetBookmark();
            if (data::LocalizzaRecord(formati, "Tipologia", tipo))
                trovato = indice(formati.FieldByName("Formato")->AsString());
            formati.GotoBookmark(posizione);
        }
    }
    // The user setting is consulted only when the table gave no listed style. That covers no row,
    // an empty `Formato`, or a style no longer in the list.
    if (trovato < 0)
        if (const support::TConfigurazione* configurazione = support::ConfigurazioneUtente())
            trovato = indice(configurazione->ReadString("FormatiStampa", "FormatoStampa" + tipo, ""));
    return trovato < 0 ? 0 : trovato;
}

void VerificaFormatiAzienda()
{
    const std::unique_ptr<rtl::TStringList> files(support::ElencoFiles(CartellaReport(false) + "*.frf"));
    // Any single company layout suppresses the question.
    if (files->Count() > 0)
        return;
    if (support::MessaggioDomandaChiave(
            "MsgQst.NoReportFound",
            "Non sono stati trovati formati di stampa. Senza importazione, saranno disponibili unicamente i "
            "formati predefiniti.\nVuoi importare ulteriori formati di stampa dai formati comuni?") ==
        support::IDYES)
        ImportaFormatiComuni();
}

void InstallaFormatiComuni(const std::string& cartellaSpedita)
{
    std::error_code errore;
    // The error_code form turns a missing or unreadable shipped folder into "nothing to install"
    // instead of an exception. The common folder is created before copying into it.
    if (std::filesystem::is_directory(cartellaSpedita, errore))
        support::CopiaCartella(cartellaSpedita, support::CreaCartella(CartellaReport(true)), true);
}

int ImportaFormatiComuni()
{
    // The shipped layouts are installed into the common folder first, so the import that follows
    // copies them to the company too.
    InstallaFormatiComuni(support::PercorsoEseguibile() + "Report/");
    const std::string destinazione = support::CreaCartella(CartellaReport(false));
    return support::CopiaCartella(CartellaReport(true), destinazione, false);
}

void RegistraVersione()
{
    support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    // The setting is written only when it differs, so an unchanged version causes no write.
    // Without a user configuration, nothing happens.
    if (configurazione && configurazione->ReadString("Generale", "Versione", "") != VersioneProgramma)
        configurazione->WriteString("Generale", "Versione", VersioneProgramma);
}

std::string FileRipristinoFormati() { return support::CartellaApplicazione("Restore") + "Reports.rep"; }

bool RipristinaFormati(const std::string& fileRipristino)
{
    std::error_code errore;
    if (!std::filesystem::is_regular_file(fileRipristino, errore))
        return false;
    // EstraiFiles receives an empty name list and the default-layouts folder as its target.
    const rtl::TStringList nessuno;
    return support::EstraiFiles(fileRipristino, nessuno, CartellaFormatiPredefiniti(), true);
}

bool ConfermaRipristinoFormati(const std::string& fileRipristino)
{
    std::error_code errore;
    // Existence is checked here to show the keyed error box. RipristinaFormati checks again, since
    // it can also be called on its own.
    if (!std::filesystem::is_regular_file(fileRipristino, errore)) {
        support::MessaggioErroreChiaveTitolo(
            "MsgErr.CantFindRestore",
            "Il file di riprisino non \xC3\xA8 stato trovato. Impossibile procedere con il rispristino.",
            "Errore ripristino");
        return false;
    }
    // The second button is the default one, and only an explicit Yes goes on to the restore.
    if (support::MessaggioDomandaChiaveTitolo(
            "MsgQst.ConfirmReportRestore",
            "Il ripristino dei formati coinvolger\xC3\xA0 esclusivamente i formati standard del programma. Sono "
            "esclusi tutti i moduli creati dopo l'installazione. Questa operazione sovrascriver\xC3\xA0 tutti i "
            "moduli di stampa standard del programma. Si vuole continuare?",
            "Conferma ripristino", support::MB_DEFBUTTON2) != support::IDYES)
        return false;
    return RipristinaFormati(fileRipristino);
}

} // namespace documents
