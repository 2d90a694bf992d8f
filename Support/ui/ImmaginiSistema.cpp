#include "Support/ui/ImmaginiSistema.h"

#include <QFileInfo>

namespace support {

TImageList::TImageList(int lato, QObject* proprietario) : QObject(proprietario), lato_(lato) {}

QIcon TImageList::IconaFile(const QString& percorso) const
{
    return fornitore_.icon(QFileInfo(percorso));
}

TImageList* ListaImmaginiSistema(const std::string& dimensione, QObject* proprietario)
{
    if (dimensione == "LARGE")
        return new TImageList(32, proprietario);
    if (dimensione == "SMALL")
        return new TImageList(16, proprietario);
    return nullptr;
}

} // namespace support
