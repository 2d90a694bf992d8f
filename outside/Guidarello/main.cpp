// Guidarello, the help viewer of the invoicing program: started with the path
// of a help page as its one argument; its pages lie in its own folder.
#include "outside/Guidarello/FormGuidarello.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Guidarello");
    guidarello::TFormGuidarello finestra(QCoreApplication::applicationDirPath());
    const QStringList argomenti = QCoreApplication::arguments();
    finestra.ApriPagina(argomenti.size() > 1 ? argomenti.at(1) : QString());
    finestra.show();
    return app.exec();
}
