// The desktop's file icons at one size, shared by the lists that show files
// (mail attachments, the files linked to a customer or an article).
#pragma once

#include "platform/widgets/TImageList.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QString>
#include <string>

namespace support {

// An image list of square icons that also hands out the desktop's icon of a file.
class TImmaginiSistema : public widgets::TImageList {
public:
    TImmaginiSistema(int lato, QObject* proprietario);
    // The icon the desktop shows for the file (by its name and kind).
    QIcon IconaFile(const QString& percorso) const;

private:
    QFileIconProvider fornitore_;
};

// A new icon list owned by proprietario: 32-pixel icons for "LARGE", 16-pixel
// for "SMALL" (exact case); nullptr for any other text.
TImmaginiSistema* ListaImmaginiSistema(const std::string& dimensione, QObject* proprietario);

} // namespace support
