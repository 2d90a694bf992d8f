// Qt's Italian catalogue, installed once per process.
#include "Support/ui/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace support {

bool InstallaTraduzioniQt(QCoreApplication& app)
{
    // The catalogue lives as long as the process: the application only keeps a pointer.
    static QTranslator traduzioni;
    if (!traduzioni.isEmpty())
        return app.installTranslator(&traduzioni);
    // "qt_it" is the meta catalogue that pulls in "qtbase_it" and the other modules.
    if (!traduzioni.load(QLocale(QLocale::Italian, QLocale::Italy), "qt", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return app.installTranslator(&traduzioni);
}

} // namespace support
