// Connects the main window's backups, import from the previous version and
// update check: the three "&Backup" commands, the one-shot timer
// TimerBackupAuto (5000 ms) that starts the background backup when it is due
// and some data is stored,
// the periodic question of the after-show step, the four "Importazione"
// commands, and the update check reporting through MostraStatoAggiornamenti.
#pragma once

#include "services/ZipThread.h"

#include <functional>
#include <string>

class QWidget;

namespace archive {
class TArchivioDocumenti;
}
namespace data {
class TDC;
}

namespace services {

// What these commands need of the main window, which stands above them and
// derives from this: the window that holds the menu items (and owns the
// timer), the hooks of its after-show step, its update panel, its company menu
// and a close without the exit question.
class FinestraServizi {
public:
    // The update check and the periodic backup question of the after-show step.
    std::function<void()> OnControlloVersione;
    std::function<void()> OnChiediBackupPeriodico;

    virtual QWidget& FinestraComandi() = 0;
    virtual void MostraStatoAggiornamenti(int codice, const std::string& descrizione = {}) = 0;
    virtual void CaricaMenuAziende() = 0;
    // Ends the program without the exit question; after a restore
    // (datiRipristinati) nothing held in memory is saved over the restored files.
    virtual void ChiudiSenzaDomanda(bool datiRipristinati) = 0;

protected:
    ~FinestraServizi() = default;
};

// mostraStato: the main window's status display, used by the background backup.
void CollegaBackupEAggiornamenti(FinestraServizi& finestra, MostraStatoServiziFn mostraStato);
// The import keeps the data module and the archive service, which outlive the window.
void CollegaImportazione(FinestraServizi& finestra, data::TDC& dc, archive::TArchivioDocumenti& archivio);

} // namespace services
