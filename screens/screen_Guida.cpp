// Picture of the help viewer showing the placeholder page the program writes
// for a window without help ("Help In Costruzione."), as F1 shows it.
#include "screens/Schermata.h"

#include "Support/Supporto.h"
#include "outside/Guidarello/FormGuidarello.h"

#include <filesystem>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    const std::string cartella = schermate::CartellaProgramma() + "Help/";
    std::filesystem::create_directories(cartella);
    if (!support::GeneraPaginaHelp("FormElencoClienti", "Elenco Clienti", cartella))
        return 1;
    guidarello::TFormGuidarello guida(QString::fromStdString(cartella));
    guida.ApriPagina(QString::fromStdString(cartella + "FormElencoClienti.htm"));
    return schermate::Salva(guida, "TFormGuidarello_Segnaposto") ? 0 : 1;
}
