// The registry windows' CSV import command and its two small windows.
#include "masterdata/ui/ImportazioneCSV.h"

#include "masterdata/ui/FormTabellaBase.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supporto.h"
#include "Support/UserDialogs.h"
#include "memtable/TnuvMemTable.h"
#include "printing/ImportCSV.h"
#include "printing/InterfacciaCSV.h"
#include "printing/ui/DettaglioErroriCSV.h"

#include <QProgressDialog>

namespace masterdata {

// Returns what Importa returns, the count the caller reports as imported rows; the bar runs from 0
// to 100 as the percentages Importa passes.
int ImportaConAvanzamento(QWidget* genitore, printing::ImportCSV& importazione, db::TDataSet& tabella,
                          const std::string& fileInterfaccia, const std::string& fileCSV, bool accoda)
{
    QProgressDialog avanzamento(QString::fromUtf8("Importazione del file CSV in corso..."), "Annulla", 0, 100,
                                genitore);
    avanzamento.setObjectName("FormAvanzamentoImportazione");
    avanzamento.setWindowTitle("Importazione CSV");
    // Blocks input to genitore, and only while the import runs.
    avanzamento.setWindowModality(Qt::WindowModal);
    // Shown only if the import looks to last longer than 400 ms, so a short file shows no window
    // at all.
    avanzamento.setMinimumDuration(400);
    // Reaching 100 neither hides nor resets the window, so a press of Annulla is still seen by
    // wasCanceled until Importa returns.
    avanzamento.setAutoClose(false);
    avanzamento.setAutoReset(false);
    // Importa calls this with its percentage; setting interrompi to true tells it to stop.
    importazione.Avanzamento = [&avanzamento](int percento, bool& interrompi) {
        avanzamento.setValue(percento); // a modal progress window lets its events run here
        interrompi = avanzamento.wasCanceled();
    };
    // Clears the callback on every exit, exceptions included: the callback refers to the local
    // progress window, which no longer exists once this function returns.
    struct Stacca {
        printing::ImportCSV& i;
        ~Stacca() { i.Avanzamento = nullptr; }
    } stacca{importazione};
    return importazione.Importa(tabella, fileInterfaccia, fileCSV, accoda);
}

void ImportaDaFileCSV(TFormTabellaBase& finestra, bool accoda)
{
    memtable::TnuvMemTable& tabella = *finestra.TabellaCorrente;
    bool importata = false;
    try {
        const std::string interfaccia =
            support::SottocartellaCondivisa("Interfacce") + printing::NomeFileInterfaccia(tabella.Name());
        // A failed check here, or below an empty file name or any answer but 6, returns before the
        // AggiornaControlli call at the end is reached.
        if (!support::ControllaInterfacciaCSV(interfaccia)) return;
        const std::string file =
            support::UserDialogs::Current().OpenFileName("Importa file CSV", "",
                                                         "File CSV (*.CSV)|*.CSV|Tutti i file (*.*)|*.*");
        if (file.empty()) return;
        if (support::MessaggioDomandaChiave("MsgQst.ConfirmImportCSV",
                                            "L'operazione provvederà ad importare tutti i dati presenti nel file "
                                            "CSV. Confermi l'operazione?") != 6)
            return;

        printing::ImportCSV importazione;
        // Set before the import starts: from here on an exception reloads the table file, dropping
        // any rows already read into it.
        importata = true;
        const int importate = ImportaConAvanzamento(&finestra, importazione, tabella, interfaccia, file, accoda);
        // A cancelled import skips both questions and neither saves nor reloads the table.
        if (!importazione.Interrotta()) {
            const int errori = importazione.Errori().Count();
            if (errori > 0 && support::MostraMessaggio("Sono stati rilevati errori su " + std::to_string(errori) +
                                                           " righe. Si desidera visualizzare il dettaglio degli "
                                                           "errori in importazione?",
                                                       "Visualizza dettagli", 36) == 6)
                printing::ui::MostraDettaglioErrori(importazione.Errori());
            // Asked even with zero errors, with the second button as default; only answer 6 saves,
            // any other reloads the table file and so discards the imported rows.
            if (support::MessaggioDomanda("Sono state importate " + std::to_string(importate) +
                                          " righe. Sono stati rilevati errori su " + std::to_string(errori) +
                                          " righe. Vuoi confermare l'importazione?",
                                          support::MB_DEFBUTTON2) == 6) {
                // Held only for as long as SalvaTabellaCorrente runs.
                const FineAmmissioneRipristino fine;
                finestra.SalvaTabellaCorrente();
            }
            else
                finestra.RicaricaTabellaCorrente();
        }
    } catch (const std::exception& e) {
        // Logged, and shown as the application's exception box shows an error: its own message.
        support::GestisciEccezione("", e, "ImportaDaFileCSV", __LINE__, "ImportazioneCSV", 2);
        support::MessaggioErrore(e.what());
        // Only an exception after the import began reloads; one raised earlier leaves the table
        // untouched.
        if (importata) finestra.RicaricaTabellaCorrente();
    }
    // Reached after a save, a reload, a cancel or a caught exception, but not after the early
    // returns above.
    finestra.AggiornaControlli();
}

} // namespace masterdata
