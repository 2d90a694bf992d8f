// Pictures of the settings editor on each section of the program's settings
// template (with the sample company's print styles and mail settings), and of
// the message list with the mail queue's status lines, the about box, the
// date picker, the one-field prompt and a reminder of a note.
#include "Support/Configurazioni.h"
#include "Support/Configurazione.h"
#include "Support/Lingua.h"
#include "Support/ui/FormLogViewer.h"
#include "Support/ui/FormStandardPrompt.h"
#include "data/DataModule.h"
#include "documents/ui/FormImpostazioniCustom.h"
#include "platform/rtl/StringList.h"
#include "screens/Schermata.h"
#include "services/ui/FormAboutBox.h"
#include "services/ui/FormPromemoria.h"
#include "services/ui/FormSelezioneData.h"
#include "Support/ui/QtUserDialogs.h"
#include "Support/ui/TraduzioniQt.h"
#include "tests/helpers/CartelleDiBuild.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QTreeView>

#include <functional>

// Builds every picture in turn and exits with 0 only when every result gathered in ok is true; the
// modal captures armed through FotografaModale and the file dialogs do not feed ok.
int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    support::ImpostaCartellaLingue(testsupport::CartellaProgramma() + "Langs/");
    data::TDC dc(testsupport::CartellaProgramma());
    if (!schermate::InstallaEsempio(dc))
        return 1;
    // The mail settings go into the user configuration before any editor is built, so the EMail
    // section shows them filled; the password goes through the encrypted writer, not WriteString.
    support::TConfigurazione& configurazione = *support::ConfigurazioneUtente();
    configurazione.WriteString("EMail", "ServerSMTP", "mail.tipografiaesempio.it");
    configurazione.WriteString("EMail", "PortaSMTP", "465");
    configurazione.WriteString("EMail", "Username", "amministrazione@tipografiaesempio.it");
    configurazione.WriteCryptedString("EMail", "Password", "Segreta2026");
    configurazione.WriteString("EMail", "Mittente", "amministrazione@tipografiaesempio.it");

    bool ok = true;
    // A new editor is built for each section and bound to the same configuration, and each picture
    // is named after its section, e.g. "TFormImpostazioni_Backup".
    for (const char* sezione : {"Interfaccia", "Fatture", "EMail", "Backup", "FormatiStampa"}) {
        documents::TFormImpostazioniCustom finestra;
        finestra.ImpostaConfigurazione(&configurazione, sezione);
        ok = schermate::Salva(finestra, std::string("TFormImpostazioni_") + sezione) && ok;
    }

    rtl::TStringList righe;
    // Each entry is in the "text=value" form that TStringList keeps as a name and a value.
    for (const char* riga : {"Fattura 12 - Rossi Impianti S.r.l. (5-3-2026)=0",
                             "Fattura 13 - Bianchi Arredamenti S.n.c. (6-3-2026)=2",
                             "Preventivo 4 - Studio Verdi (7-3-2026)=1"})
        righe.Add(riga);
    // The capture is armed before MostraLog because that call opens a modal window and returns
    // only when the window closes.
    schermate::FotografaModale("TFormLogViewer");
    support::MostraLog(nullptr, "Errori invio mail", righe, 620, 410);

    services::TFormAboutBox about;
    ok = schermate::Salva(about, "TFormAboutBox") && ok;

    // Armed in the same way before SelezionaData, which also blocks until its window closes.
    schermate::FotografaModale("TFormSelezioneData");
    services::SelezionaData(nullptr, "Selezionare data");

    // The program's file and folder dialogs, once their list is filled, with
    // Qt's catalogue as the program installs it.
    support::InstallaTraduzioniQt(*qApp);
    support::QtUserDialogs dialoghi;
    // The function holds a reference to itself so that the timer callback can run it again. Every
    // 20 ms it checks whether the active modal widget is a QFileDialog whose "treeView" child has
    // rows under its root. Until that holds, it re-arms itself, so the picture never shows an
    // empty list. It then saves the dialog and rejects it, which lets the blocking dialog call
    // below return. The std::function lives in main for as long as the dialogs run.
    std::function<void(const std::string&)> fotografaDialogo = [&fotografaDialogo](const std::string& nome) {
        QTimer::singleShot(20, [&fotografaDialogo, nome] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* elenco = d ? d->findChild<QTreeView*>("treeView") : nullptr;
            if (!elenco || elenco->model()->rowCount(elenco->rootIndex()) == 0) return fotografaDialogo(nome);
            schermate::Salva(*d, nome);
            d->reject();
        });
    };
    // Armed before OpenFileNameFiltro, which blocks until the callback rejects the dialog; the
    // filter string pairs each description with its pattern through "|".
    fotografaDialogo("DialogoFile_Apri");
    dialoghi.OpenFileNameFiltro("Apri backup", testsupport::CartellaProgramma(), "File di backup (*.bkp)|*.bkp|Tutti i file (*.*)|*.*", 2);
    // Armed again for the folder dialog, since each arming serves only the next dialog that opens.
    fotografaDialogo("DialogoFile_Cartella");
    dialoghi.FolderName("Seleziona la cartella contenente la vecchia versione", testsupport::CartellaProgramma());

    schermate::FotografaModale("FormStandardPrompt");
    support::CreaFormStandardPrompt()->ChiediTestoMax("Salva commenti/note", "Descrizione", 32);

    // The reminder window is not modal, so it is filled and saved directly.
    services::TFormPromemoria promemoria;
    promemoria.ImpostaPromemoria("Sollecito pagamento Rossi Impianti",
                                 {"Sollecito pagamento Rossi Impianti - fattura 12 scaduta il 28/02/2026"},
                                 rtl::EncodeDate(2026, 3, 5), rtl::EncodeTime(10, 30, 0, 0));
    promemoria.MostraPriorita(2);
    ok = schermate::Salva(promemoria, "TFormPromemoria") && ok;
    return ok ? 0 : 1;
}
