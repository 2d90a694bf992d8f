// The hand-off to the layout designer: dumps, arguments, start and wait.
#include "printing/EditorReport.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"
#include "platform/rtl/StringList.h"
#include "printing/XMLDataset.h"
#include "platform/rtl/FolderRights.h"

#include <QEventLoop>
#include <QProcess>
#include <QStringList>

#include <filesystem>

namespace printing {

namespace {

// The data module's tables in its declaration order.
const std::vector<std::string>& NomiTabelle()
{
    // Built once on first call. A name the data module does not have is skipped by
    // EsportaDataSets.
    static const std::vector<std::string> nomi = {
        "TabellaArticoliInFattura", "TabellaClienti", "TabellaClienteInFattura", "TabellaDitta",
        "TabellaFattureReport", "TabellaArticoli", "TabellaFatture", "TabellaStampaArticoli", "TabellaContributi",
        "TabellaFattureFiltrate", "TabellaMastrino", "TabellaRiepilogo", "TabellaAppunti", "TabellaRiepilogoIva",
        "TabellaAliquoteIva", "TabellaRiepilogoContributi", "TabellaDettaglioCalcolo", "TabellaAltroFatture",
        "TabellaUnitaMisura", "TabellaDiciture", "TabellaCommenti", "TabellaFiscaleClienti", "TabellaDocumenti",
        "TabellaDocumentiFiltrati", "TabellaRiba", "TabellaFormati", "TabellaTipologieDocumenti",
        "TabellaRibaDebitore", "TabellaRibaCreditore", "TabellaClientiFiltrati", "TabellaGruppiClienti",
        "TabellaGruppi", "TabellaTrasporto"};
    return nomi;
}

// Puts the paths into a TStringList, the form EliminaFiles takes.
void Elimina(const std::vector<std::string>& files)
{
    rtl::TStringList lista;
    for (const auto& f : files)
        lista.Add(f);
    support::EliminaFiles(lista);
}

} // namespace

std::string EsportaDataSets(std::vector<std::string>& files)
{
    // The folder is created and returned even when there is no data module and so no dump.
    const std::string cartella = support::SottocartellaTemp("DataSets");
    rtl::MakeFolders(cartella);
    if (!data::DC)
        return cartella;
    for (const auto& nome : NomiTabelle()) {
        auto* tabella = data::DC->Tabella(nome);
        if (!tabella)
            continue;
        // Each dump is the folder plus the table name plus ".dst", e.g. "TabellaClienti.dst".
        const std::string file = cartella + nome + ".dst";
        TXMLDataset xml;
        xml.SetDataSet(tabella);
        // If this save throws, `files` holds only the earlier dumps, which ApriEditorReport then
        // removes.
        xml.SaveToFile(file);
        // Appended only after a successful save.
        files.push_back(file);
    }
    return cartella;
}

std::vector<std::string> NomiDataSetReport()
{
    std::vector<std::string> nomi;
    // Report data sets with an empty name are left out, so they are not passed to the designer.
    if (data::DC)
        for (const auto* ds : data::DC->ReportDataSets().Items())
            if (!ds->Name().empty())
                nomi.push_back(ds->Name());
    return nomi;
}

std::string ProgrammaEditorReport() { return support::CartellaApplicazione("libs") + "Modulista"; }

std::vector<std::string> ArgomentiEditorReport(const std::string& formato, const std::string& cartellaDump)
{
    // Argument order: layout path, "DC", dump folder, then one argument per report data set name.
    std::vector<std::string> argomenti = {formato, "DC", cartellaDump};
    for (const auto& nome : NomiDataSetReport())
        argomenti.push_back(nome);
    return argomenti;
}

bool ApriEditorReport(const std::string& formato, const std::function<void(bool)>& abilita)
{
    // The caller's controls are disabled before any work, including the missing-program check.
    if (abilita)
        abilita(false);
    // Declared outside the try so the catch can remove the dumps written before a failure.
    std::vector<std::string> dump;
    bool avviato = false;
    try {
        const std::string programma = ProgrammaEditorReport();
        std::error_code errore;
        // The error_code overload makes a failed check count as a missing program instead of
        // throwing.
        if (!std::filesystem::exists(programma, errore)) {
            support::MessaggioErroreTitolo("Il programma di modifica dei formati non è stato trovato.\n\nFile: '" +
                                               programma + "'",
                                           "Modifica avanzata");
        } else {
            const std::string cartella = EsportaDataSets(dump);
            QStringList argomenti;
            for (const auto& a : ArgomentiEditorReport(formato, cartella))
                argomenti << QString::fromStdString(a);
            QProcess processo;
            processo.setProgram(QString::fromStdString(programma));
            processo.setArguments(argomenti);
            processo.setWorkingDirectory(
                QString::fromStdString(std::filesystem::path(formato).parent_path().string()));
            // A local event loop keeps handling events, so windows stay painted, until the process
            // finishes or fails to start. A crash also emits finished.
            QEventLoop attesa;
            QObject::connect(&processo, &QProcess::finished, &attesa, &QEventLoop::quit);
            QObject::connect(&processo, &QProcess::errorOccurred, &attesa, [&attesa](QProcess::ProcessError e) {
                // Only a start failure ends the wait here; any other error leaves the wait to
                // finished.
                if (e == QProcess::FailedToStart)
                    attesa.quit();
            });
            processo.start();
            // When the process is not running after start, the loop is skipped so it is never
            // entered for a process that will not signal.
            if (processo.state() != QProcess::NotRunning)
                attesa.exec();
            // Only a failure to start counts as not started; a crash or a non-zero exit still
            // returns true.
            avviato = processo.error() != QProcess::FailedToStart;
            if (!avviato)
                support::MessaggioErroreTitolo("Impossibile avviare il programma di modifica dei formati.\n\nFile: '" +
                                                   programma + "'",
                                               "Modifica avanzata");
        }
    } catch (...) {
        // Any exception removes the dumps and re-enables the controls before it is rethrown.
        Elimina(dump);
        if (abilita)
            abilita(true);
        throw;
    }
    Elimina(dump);
    if (abilita)
        abilita(true);
    return avviato;
}

} // namespace printing
