// The image lists of the desktop's file icons.
#include "Support/ui/ImmaginiSistema.h"

#include <QFileInfo>

namespace support {

TImmaginiSistema::TImmaginiSistema(int lato, QObject* proprietario) : widgets::TImageList(lato, lato, proprietario) {}

QIcon TImmaginiSistema::IconaFile(const QString& percorso) const
{
    // The provider picks the icon from the file's name and type; the list's own images are not
    // consulted.
    return fornitore_.icon(QFileInfo(percorso));
}

TImmaginiSistema* ListaImmaginiSistema(const std::string& dimensione, QObject* proprietario)
{
    if (dimensione == "LARGE")
        return new TImmaginiSistema(32, proprietario);
    if (dimensione == "SMALL")
        return new TImmaginiSistema(16, proprietario);
    // Callers must test for null: a text such as "large" or "MEDIUM" gives no list.
    return nullptr;
}

} // namespace support
