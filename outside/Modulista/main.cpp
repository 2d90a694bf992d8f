// Modulista, the layout designer of the invoicing program: started with a
// layout file, the data module's name, the folder of the ".dst" dumps and the
// report data set names. Exits with 0 when the layout was saved, 1 when it
// was not, 2 when it could not be opened.
#include "outside/Modulista/ui/FormModulista.h"

#include "Support/Arrotondamento.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/FuocoAlProprietario.h"
#include "components/PosizioneDalServer.h"
#include "platform/report/prepare/TrpRounding.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Modulista");
    components::PosizioneDalServer();
    components::FuocoAlProprietario();
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    // The program's pictures lie in the program folder, beside "libs".
    support::ImpostaCartellaImmagini(QDir(QCoreApplication::applicationDirPath() + "/../pics").absolutePath().toStdString() + "/");
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    std::vector<std::string> argomenti;
    for (int i = 1; i < argc; ++i)
        argomenti.emplace_back(argv[i]);
    const int esito = modulista::EseguiModulista(argomenti);
    support::UserDialogs::SetCurrent(nullptr);
    return esito;
}
