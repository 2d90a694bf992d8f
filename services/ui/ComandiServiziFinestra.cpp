// The main window's backup and import commands, background backup timer and update check.
#include "services/ui/ComandiServiziFinestra.h"

#include "services/ComandiBackup.h"
#include "services/ImportazioneVecchiaVersione.h"
#include "services/VersionCheckerThread.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "documents/ui/AnteprimaFattura.h"
#include "platform/widgets/Controls.h"

#include <QPointer>
#include <memory>
#include <QTimer>

namespace services {

namespace {

const char* const Unita = "AnteprimaFattura";

void Comando(documents::TFormAnteprimaFattura& finestra, const char* nome, const char* funzione,
             std::function<void()> comando)
{
    if (auto* voce = finestra.findChild<widgets::TMenuItem*>(nome))
        voce->OnClick = [funzione, comando](widgets::TMenuItem*) {
            try {
                comando();
            } catch (const std::exception& e) {
                support::GestisciEccezione("", e, funzione, __LINE__, Unita, 1);
            }
        };
}

} // namespace

void CollegaBackupEAggiornamenti(documents::TFormAnteprimaFattura& finestra, MostraStatoServiziFn mostraStato)
{
    QPointer<documents::TFormAnteprimaFattura> guardia(&finestra);
    Comando(finestra, "PopupEsportaArchivio", "PopupEsportaArchivioClick", [] { CreaBackup(); });
    Comando(finestra, "PopupImportaArchivio", "PopupImportaArchivioClick", [guardia] {
        if (ImportaBackup() && guardia) {
            guardia->ChiudiSenzaChiedere = true;
            guardia->DatiRipristinati = true;
            guardia->close();
        }
    });
    Comando(finestra, "Gestionebackup1", "Gestionebackup1Click", [] { Gestionebackup(); });
    finestra.OnChiediBackupPeriodico = [] {
        try {
            ChiediBackupPeriodico();
        } catch (const std::exception& e) {
            support::GestisciEccezione("", e, "ChiediBackupPeriodico", __LINE__, Unita, 1);
        }
    };

    // The callbacks of the worker threads run on the GUI thread; a window gone
    // by then is left alone.
    auto* timer = new QTimer(&finestra);
    timer->setObjectName("TimerBackupAuto");
    timer->setSingleShot(true);
    timer->setInterval(5000);
    QObject::connect(timer, &QTimer::timeout, &finestra, [timer, guardia, mostraStato] {
        timer->stop();
        auto* utente = support::ConfigurazioneUtente();
        if (!utente || !BackupBackgroundScaduto(*utente)) return;
        AvviaBackupBackground([guardia, mostraStato](const std::string& testo, int colore) {
            if (guardia && mostraStato) mostraStato(testo, colore);
        });
    });
    timer->start();

    finestra.OnControlloVersione = [guardia] {
        AvviaControlloVersione([guardia](int risultato, const std::string& descrizione) {
            if (guardia) guardia->MostraStatoAggiornamenti(risultato, descrizione);
        });
    };
}

void CollegaImportazione(documents::TFormAnteprimaFattura& finestra, data::TDC& dc,
                         archive::TArchivioDocumenti& archivio)
{
    QPointer<documents::TFormAnteprimaFattura> guardia(&finestra);
    auto importazione = std::make_shared<TImportazioneVecchiaVersione>(dc, archivio);
    importazione->OnTerminaApplicazione = [guardia] {
        if (guardia) {
            guardia->ChiudiSenzaChiedere = true;
            guardia->close();
        }
    };
    Comando(finestra, "PopImportaArticoli", "PopImportaArticoliClick",
            [importazione] { importazione->PopImportaArticoliClick(); });
    Comando(finestra, "PopImportaClienti", "PopImportaClientiClick",
            [importazione] { importazione->PopImportaClientiClick(); });
    Comando(finestra, "PopImportaDitte", "PopImportaDitteClick", [importazione, guardia] {
        // The company menu follows the reloaded table.
        if (importazione->PopImportaDitteClick() && guardia) guardia->CaricaMenuAziende();
    });
    Comando(finestra, "PopImportaFatture", "PopImportaFattureClick",
            [importazione] { importazione->PopImportaFattureClick(); });
}

} // namespace services
