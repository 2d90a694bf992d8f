// Picture of Assist's window with a support request of the sample company:
// the request files as the program writes them, an error report archive
// among the attachments.
#include "assist/ui/FormAssistMain.h"
#include "data/DataModule.h"
#include "platform/rtl/StringList.h"
#include "screens/Schermata.h"
#include "services/RichiestaAssistenza.h"
#include "Support/RapportoErrore.h"
#include "tests/helpers/CartelleDiBuild.h"

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    // The data module uses the build's program folder, with no DCCreate or PreparaProgramma before
    // the sample company is installed.
    data::TDC dc(testsupport::CartellaProgramma());
    if (!schermate::InstallaEsempio(dc))
        return 1;

    rtl::TStringList testo;
    // The seven lines become the request body, and the empty strings give blank lines.
    for (const char* riga : {"Buongiorno,", "", "stampando la fattura n. 12 il programma ha segnalato",
                             "un errore. Allego il rapporto.", "", "Cordiali saluti", "Tipografia Esempio"})
        testo.Add(riga);
    const std::string cartella = support::CartellaRapportoErrore();
    // The report is written into the error report folder and then compressed. The path returned is
    // the only attachment.
    support::ScriviRapportoErrore(cartella, testo);
    rtl::TStringList allegati;
    allegati.Add(support::ComprimiRapportoErrore(cartella, "", false));

    const std::string oggetto = "Richiesta assistenza Pennaverde 3.3";
    // The four parts are built as mail header, Assist header, body and attachments, and are passed
    // to ArgomentiAssist in that same order.
    const std::string argomenti[] = {
        services::ScriviMailHeader(services::MittenteRichiesta(), services::IndirizzoAssistenza, oggetto),
        services::ScriviAssistHeader(oggetto), services::ScriviMailText(&testo),
        services::ScriviMailAttachments(&allegati)};
    assist::TFormAssistMain finestra(
        services::ArgomentiAssist(argomenti[0], argomenti[1], argomenti[2], argomenti[3]));
    // The exit code comes from this one save.
    return schermate::Salva(finestra, "FormAssistMain") ? 0 : 1;
}
