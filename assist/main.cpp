// Entry of Assist, the support-request mailer started by the invoicing
// program with the eight arguments of a request: its one window, the message
// loop, and the mail thread's calls on the window run on this thread.
#include "assist/ui/FormAssistMain.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/Applicazione.h"
#include "Support/ui/QtUserDialogs.h"
#include "Support/ui/TraduzioniQt.h"
#include "platform/os/SynchronizeDispatcher.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    support::TApplicazione app(argc, argv);
    support::InstallaTraduzioniQt(app);
    app.setApplicationName("Assist");
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    support::InstallaGestioneEccezioni();
    os::InstallSynchronizeDispatcher();

    int esito = 0;
    {
        std::vector<std::string> argomenti;
        for (int i = 1; i < argc; ++i)
            argomenti.emplace_back(argv[i]);
        assist::TFormAssistMain finestra(argomenti);
        finestra.show();
        esito = app.exec();
    }
    os::RemoveSynchronizeDispatcher();
    support::RimuoviGestioneEccezioni();
    support::UserDialogs::SetCurrent(nullptr);
    return esito;
}
