// Connects the main window's backups, import from the previous version and
// update check: the three "&Backup" commands, the one-shot timer
// TimerBackupAuto (5000 ms) that starts the background backup when it is due,
// the periodic question of the after-show step, the four "Importazione"
// commands, and the update check reporting through MostraStatoAggiornamenti.
#pragma once

#include "services/ZipThread.h"

namespace archive {
class TArchivioDocumenti;
}
namespace data {
class TDC;
}
namespace documents {
class TFormAnteprimaFattura;
}

namespace services {

// mostraStato: the main window's status display, used by the background backup.
void CollegaBackupEAggiornamenti(documents::TFormAnteprimaFattura& finestra, MostraStatoServiziFn mostraStato);
// The import keeps the data module and the archive service, which outlive the window.
void CollegaImportazione(documents::TFormAnteprimaFattura& finestra, data::TDC& dc,
                         archive::TArchivioDocumenti& archivio);

} // namespace services
