// The import from the previous version of the program.
#include "services/ImportazioneVecchiaVersione.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ZipFiles.h"
#include "archive/ArchivioDocumenti.h"
#include "data/AggiornamentoStruttura.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "memtable/TnuvCopy.h"
#include "memtable/TnuvMemTable.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <cctype>
#include <memory>

namespace services {

namespace {

// The dialog's answer is compared with this value; only that answer lets the import go on.
const int Si = 6;
// Each code is both the old program's folder name and the key passed to CartellaArchivio for the
// current company.
const char* const Archivi[] = {"FT", "PV", "DT"};

// Only exactly four ASCII digits pass: "0000" passes, "202" and "+202" fail.
bool AnnoValido(const std::string& anno)
{
    if (anno.size() != 4) return false;
    for (char c : anno)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

bool TImportazioneVecchiaVersione::SalvaRigheVuote(const std::string& percorso)
{
    try {
        memtable::TnuvMemTable righe;
        // The empty table copies the structure of TabellaArticoliInFattura, so the zipped document
        // has a lines table the current program reads.
        memtable::CreateTableAs(righe, &dc_.TabellaArticoliInFattura, {});
        if (!righe.Active()) righe.Open();
        righe.SaveToFileViaFormat(percorso, &dc_.SaveFormat);
        return true;
    } catch (const std::exception& e) {
        // Any exception while creating or writing is logged here and reported only as false.
        support::GestisciEccezione("", e, "SalvaRigheVuote", __LINE__, "ImportazioneVecchiaVersione", 2);
        return false;
    }
}

void EliminaFilesDaMaschera(const std::string& maschera)
{
    // The list returned by the call is owned here and freed on return.
    std::unique_ptr<rtl::TStringList> files(support::ElencoFilesFiltrato(maschera, false, true));
    support::EliminaFiles(*files);
}

TImportazioneVecchiaVersione::TImportazioneVecchiaVersione(data::TDC& dc, archive::TArchivioDocumenti& archivio)
    : dc_(dc), archivio_(archivio)
{
}

std::string TImportazioneVecchiaVersione::FileErrori()
{
    return data::FileErroriImportazione();
}

std::string TImportazioneVecchiaVersione::ChiediCartellaVecchia()
{
    // The warning comes before the folder browser; stopping at either returns "".
    if (support::MostraMessaggio("L'operazione sovrascriverà i contenuti attuali. Si desidera continuare?",
                                 "Conferma importazione", 52 | support::MB_DEFBUTTON2) != Si)
        return {};
    const std::string cartella =
        support::UserDialogs::Current().FolderName("Seleziona la cartella contenente la vecchia versione", "");
    // The trailing delimiter lets callers append a subfolder name directly.
    return cartella.empty() ? cartella : rtl::IncludeTrailingPathDelimiter(cartella);
}

void TImportazioneVecchiaVersione::PopImportaArticoliClick()
{
    ImportaTabellaVecchia(dc_.TabellaArticoli, "Data", "Articoli");
}

void TImportazioneVecchiaVersione::PopImportaClientiClick()
{
    ImportaTabellaVecchia(dc_.TabellaClienti, "Data", "Clienti");
}

bool TImportazioneVecchiaVersione::PopImportaDitteClick()
{
    if (!ImportaTabellaVecchia(dc_.TabellaDitta, "Data", "Ditta")) return false;
    // After a successful import, the company table is reloaded from what SalvaTabella just wrote.
    dc_.CaricaTabellaDat(true, dc_.TabellaDitta, "Data", "Ditta");
    return true;
}

bool TImportazioneVecchiaVersione::ImportaTabellaVecchia(db::TDataSet& tabella, const std::string& cartella,
                                                         const std::string& nome)
{
    // Every table import asks its own warning and folder.
    const std::string vecchia = ChiediCartellaVecchia();
    if (vecchia.empty()) return false;
    // The old file is expected at <old>/<cartella>/<nome>.dat, with the name's case matched by
    // ResolvePathCase.
    const std::string percorso = rtl::ResolvePathCase(vecchia + cartella + "/" + nome + ".dat");
    if (!rtl::FileExists(percorso)) {
        support::MessaggioErroreTitolo("Errore accedendo il file " + percorso + ".", "Errore lettura");
        return false;
    }
    bool riuscito = false;
    try {
        memtable::TnuvMemTable temporanea;
        temporanea.LoadFromFileViaFormat(percorso, &dc_.SaveFormat);
        if (!temporanea.Active()) temporanea.Open();
        // A load that throws and a copy that returns false end in the same failure path.
        riuscito = data::CopiaTabellaPerNome(temporanea, tabella);
    } catch (const std::exception&) {
        riuscito = false;
    }
    if (!riuscito) {
        support::MessaggioErroreChiaveTitolo(
            "MsgErr.CantImportTable",
            "Si è verificato un errore nell'importazione della tabella. Per prevenire ulteriori errori, "
            "l'applicazione verrà terminata.",
            "Importazione fallita");
        // With no callback set, the failure only shows the message and returns false.
        if (OnTerminaApplicazione) OnTerminaApplicazione();
        return false;
    }
    support::MessaggioInformazioneChiaveTitolo("MsgInfo.TableImportOk", "Importazione tabella avvenuta con successo",
                                               "Importazione conclusa");
    // The table is saved only after the success message, so a failed import leaves the saved file
    // as it was.
    dc_.SalvaTabella(tabella, cartella, nome, 1);
    return true;
}

void TImportazioneVecchiaVersione::PopImportaFattureClick()
{
    const std::string vecchia = ChiediCartellaVecchia();
    if (vecchia.empty()) return;
    // The prompt repeats until it gets a valid year or an empty answer.
    for (;;) {
        const std::string anno =
            support::UserDialogs::Current().Prompt("Specificare anno da importare", "Anno", 0, 0, nullptr);
        if (anno.empty()) {
            support::MessaggioInformazioneChiaveTitolo("MsgInfo.CancelledOpOk",
                                                       "Operazione annullata su richiesta dell'utente",
                                                       "Importazione annullata");
            return;
        }
        if (!AnnoValido(anno)) {
            support::MessaggioErroreChiaveTitolo("MsgErr.InvalidYear",
                                                 "L'anno indicato non sembra essere nel formato corretto. L'anno "
                                                 "deve essere composto da 4 cifre.",
                                                 "Errore formato");
            continue;
        }
        ImportaFattureVecchie(vecchia, anno);
        return;
    }
}

void TImportazioneVecchiaVersione::ImportaFattureVecchie(const std::string& vecchia, const std::string& anno)
{
    rtl::TStringList errori;
    const std::string lavoro = support::SottocartellaTemp("ImportsTemp");
    // The year's current document files in all three archives are deleted before any old document
    // is read. The import then replaces, rather than merges with, that year.
    for (const char* codice : Archivi)
        EliminaFilesDaMaschera(archivio_.CartellaArchivio(codice) + "*" + anno + ").pnt");
    for (const char* codice : Archivi)
        ImportaDocumentiVecchi(vecchia, codice, lavoro, anno, errori);
    // A document file the upgrade cannot read is listed, not fatal: the
    // index rebuild below reports the files it leaves out.
    try {
        // Conversion errors and a thrown exception both land in the same list, so one failure does
        // not stop the index rebuild.
        dc_.ConvertiArchiviDitta(&errori);
    } catch (const std::exception& e) {
        errori.Add(e.what());
    }
    for (const char* codice : Archivi)
        archivio_.RicostruisciElencoDocumenti(codice, std::stoi(anno));
    // The list is saved every time, also when it is empty.
    data::SalvaErroriImportazione(errori);
    // The last word is never a success over a failure.
    if (errori.Count() > 0)
        support::MessaggioErroreTitolo("Non è stato possibile importare o convertire " +
                                           std::to_string(errori.Count()) +
                                           " documenti. L'elenco è nel file \"" + FileErrori() + "\".",
                                       "Importazione incompleta");
}

void TImportazioneVecchiaVersione::ImportaDocumentiVecchi(const std::string& vecchia, const std::string& codice,
                                                          const std::string& lavoro, const std::string& anno,
                                                          rtl::TStringList& errori)
{
    const std::string cartella = rtl::IncludeTrailingPathDelimiter(rtl::ResolvePathCase(vecchia + codice));
    // Only headers whose name ends with the year followed by ")" are taken.
    std::unique_ptr<rtl::TStringList> testate(support::ElencoFilesFiltrato(cartella + "*" + anno + ").cft", false, true));
    const std::string destinazione = archivio_.CartellaArchivio(codice);
    for (int i = 0; i < testate->Count(); ++i) {
        const std::string testata = (*testate)[i];
        const std::string nome = rtl::ChangeFileExt(rtl::ExtractFileName(testata), "");
        rtl::TStringList copiati;
        // Every document reuses the same two work file names, so each copy overwrites the previous
        // document's.
        if (support::CopiaFile(testata, lavoro + "Cliente.cft", false)) copiati.Add(lavoro + "Cliente.cft");
        const std::string righe = rtl::ResolvePathCase(rtl::ChangeFileExt(testata, ".aft"));
        if (support::CopiaFile(righe, lavoro + "Articoli.aft", false)) copiati.Add(lavoro + "Articoli.aft");
        // A header whose copy failed, with no lines copied either, is skipped without being listed
        // as an error.
        if (copiati.Count() == 0) continue;
        // A header saved without its lines becomes a document without lines:
        // a document file holds both tables.
        if (copiati.Count() == 1 && copiati[0] == lavoro + "Cliente.cft" && SalvaRigheVuote(lavoro + "Articoli.aft"))
            copiati.Add(lavoro + "Articoli.aft");
        // The document name keeps what follows the header name's first seven characters:
        // "XXXXXXX123" gives "Doc123.pnt". A name of seven characters or fewer is listed as an
        // error without zipping.
        const std::string documento = destinazione + "Doc" + (nome.size() > 7 ? nome.substr(7) : "") + ".pnt";
        if (nome.size() <= 7 || !support::ComprimiFiles(documento, copiati, lavoro, true, false)) {
            errori.Add("Impossibile chiudere il file '" + testata + "'.");
            // On failure the work copies are deleted, so they cannot be zipped into the next
            // document.
            support::EliminaFiles(copiati);
        }
    }
}

} // namespace services
