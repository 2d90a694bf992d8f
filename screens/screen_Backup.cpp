// Pictures of the backups and of the update status: the backup library's
// manager window over two archives of the sample company, the main window's
// "&Backup" menu, and the update panel of the status bar in its three states.
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "documents/ui/AnteprimaFattura.h"
#include "services/Serbolino.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "platform/rtl/StringList.h"

#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    support::ScriptedDialogs dialoghi; // every question answered No, nothing blocks
    const std::string programma = schermate::CartellaProgramma();
    bool ok = true;
    data::TDC dc(programma);
    schermate::PreparaProgramma(dc);
    if (!schermate::InstallaEsempio(dc))
        return 1;

    {
        rtl::TStringList esclusioni;
        esclusioni.Add("*.bkp");
        services::TSerbolino backup("Pennaverde", testsupport::CartellaProgramma() + "libs/", support::CartellaSpeciale(5),
                                    support::CartellaUtente(), "Pennaverde", "bkp", esclusioni);
        const std::string cartella = support::CreaCartella(support::CartellaSpeciale(5) + "Backup/");
        backup.AddPath(".\\");
        ok &= backup.ComprimiBackup(nullptr, support::SottocartellaUtente("BkgBackups") + "Bkg_2025_12_1.bkp", false);
        ok &= backup.ComprimiBackup(nullptr, cartella + "Esempio fine anno.bkp", false);
        // The manager is modal: its picture is taken from inside its own loop.
        QTimer::singleShot(0, [&ok] {
            if (QWidget* gestore = QApplication::activeModalWidget()) {
                ok &= schermate::Salva(*gestore, "Backup_Gestione");
                gestore->close();
            } else {
                ok = false;
            }
        });
        backup.ShowModal();
    }

    documents::TFormAnteprimaFattura finestra;
    finestra.resize(1280, 900);
    finestra.show();
    QApplication::processEvents();
    QMenu* menu = finestra.findChild<QMenu*>("PopBackup");
    if (menu) {
        menu->popup(finestra.mapToGlobal(QPoint(40, 40)));
        ok &= schermate::Salva(*menu, "Backup_Menu");
        menu->hide();
    }
    for (const auto& [codice, nome] : {std::pair{1, "Backup_StatoAggiornamenti_Nuova"},
                                       std::pair{0, "Backup_StatoAggiornamenti_Aggiornato"},
                                       std::pair{-1, "Backup_StatoAggiornamenti_NessunaRisposta"}}) {
        finestra.MostraStatoAggiornamenti(codice);
        ok &= schermate::Salva(*finestra.statusBar(), nome);
    }
    support::ImpostaCartellaImmagini("");
    return ok ? 0 : 1;
}
