// The main window's backup and import commands, background backup timer and update check.
#include "services/ui/ComandiServiziFinestra.h"

#include "services/ComandiBackup.h"
#include "services/ImportazioneVecchiaVersione.h"
#include "services/VersionCheckerThread.h"

#include "Support/Configurazioni.h"
#include "data/AvvioProgramma.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ui/CollegaComando.h"

#include <QPointer>
#include <memory>
#include <QTimer>
#include <QWidget>

namespace services {

namespace {

// A command's errors name the line that binds it.
void Comando(FinestraServizi& finestra, const char* nome, const char* funzione,
             std::function<void()> comando, std::source_location riga = std::source_location::current())
{
    support::CollegaVoce(finestra.FinestraComandi(), nome, funzione, std::move(comando), riga);
}

} // namespace

void CollegaBackupEAggiornamenti(FinestraServizi& finestra, MostraStatoServiziFn mostraStato)
{
    // The window may be gone when a command or a worker's callback comes.
    QPointer<QWidget> guardia(&finestra.FinestraComandi());
    FinestraServizi* servizi = &finestra;
    Comando(finestra, "PopupEsportaArchivio", "PopupEsportaArchivioClick", [] { CreaBackup(); });
    Comando(finestra, "PopupImportaArchivio", "PopupImportaArchivioClick", [guardia, servizi] {
        if (ImportaBackup() && guardia) servizi->ChiudiSenzaDomanda(true);
    });
    Comando(finestra, "Gestionebackup1", "Gestionebackup1Click", [] { Gestionebackup(); });
    finestra.OnChiediBackupPeriodico = [] { support::EseguiGestore("ChiediBackupPeriodico", ChiediBackupPeriodico); };

    // The callbacks of the worker threads run on the GUI thread; a window gone
    // by then is left alone.
    auto* timer = new QTimer(guardia);
    timer->setObjectName("TimerBackupAuto");
    timer->setSingleShot(true);
    timer->setInterval(5000);
    QObject::connect(timer, &QTimer::timeout, guardia, [timer, guardia, mostraStato] {
        timer->stop();
        auto* utente = support::ConfigurazioneUtente();
        if (!utente || !BackupBackgroundScaduto(*utente)) return;
        // Before the first company nothing of the user's is stored: the timer
        // looks again, so that a first day's work is backed up while the
        // program is still open.
        if (data::NessunDatoMemorizzato()) {
            timer->start();
            return;
        }
        AvviaBackupBackground([guardia, mostraStato](const std::string& testo, int colore) {
            if (guardia && mostraStato) mostraStato(testo, colore);
        });
    });
    timer->start();

    finestra.OnControlloVersione = [guardia, servizi] {
        AvviaControlloVersione([guardia, servizi](int risultato, const std::string& descrizione) {
            if (guardia) servizi->MostraStatoAggiornamenti(risultato, descrizione);
        });
    };
}

void CollegaImportazione(FinestraServizi& finestra, data::TDC& dc, archive::TArchivioDocumenti& archivio)
{
    QPointer<QWidget> guardia(&finestra.FinestraComandi());
    FinestraServizi* servizi = &finestra;
    auto importazione = std::make_shared<TImportazioneVecchiaVersione>(dc, archivio);
    importazione->OnTerminaApplicazione = [guardia, servizi] {
        if (guardia) servizi->ChiudiSenzaDomanda(false);
    };
    Comando(finestra, "PopImportaArticoli", "PopImportaArticoliClick",
            [importazione] { importazione->PopImportaArticoliClick(); });
    Comando(finestra, "PopImportaClienti", "PopImportaClientiClick",
            [importazione] { importazione->PopImportaClientiClick(); });
    Comando(finestra, "PopImportaDitte", "PopImportaDitteClick", [importazione, guardia, servizi] {
        // The company menu follows the reloaded table.
        if (importazione->PopImportaDitteClick() && guardia) servizi->CaricaMenuAziende();
    });
    Comando(finestra, "PopImportaFatture", "PopImportaFattureClick",
            [importazione] { importazione->PopImportaFattureClick(); });
}

} // namespace services
