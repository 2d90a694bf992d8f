// Saving window pictures for scripts/screens.sh.
#include "screens/Schermata.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace schermate {

void Avvia(int& argc, char** argv)
{
    if (!QApplication::instance()) new QApplication(argc, argv);
}

std::string CartellaSchermate()
{
    const char* dir = std::getenv("PV_SCREENS_DIR");
    return dir && *dir ? dir : "screens";
}

bool Salva(QWidget& finestra, const std::string& nome)
{
    finestra.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QDir().mkpath(QString::fromStdString(CartellaSchermate()));
    const QString path = QString::fromStdString(CartellaSchermate() + "/" + nome + ".png");
    const bool ok = finestra.grab().save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    return ok;
}

} // namespace schermate
