// Pictures of the error-report dialog with a sample report (a conversion error
// caught by the application-wide handler) and of the help viewer showing the
// dialog's help page.
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/FormExceptMessage.h"
#include "outside/Guidarello/FormGuidarello.h"
#include "platform/rtl/Exceptions.h"

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    bool ok = true;
    {
        const rtl::EConvertError errore("'12,5x' is not a valid floating point value");
        const support::DatiEccezione dati =
            support::DatiDaEccezione("", &errore, "AppEventsException", 6301, "FormPrincipale.cpp", 0);
        auto* finestra = new support::TFormExceptMessage();
        finestra->EliminaFileRapportoErrore();
        finestra->ScriviRapportoErrore(dati);
        finestra->SalvaSchermataErrore();
        ok = schermate::Salva(*finestra, "TFormExceptMessage") && ok;
        finestra->close();
    }
    {
        guidarello::TFormGuidarello guida(QString::fromStdString(testsupport::CartellaSorgenti() + "resources/Help"));
        guida.ApriPagina(QString::fromStdString(testsupport::CartellaSorgenti() + "resources/Help/FormExceptMessage.htm"));
        ok = schermate::Salva(guida, "TFormGuidarello") && ok;
    }
    return ok ? 0 : 1;
}
