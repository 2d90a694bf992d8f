// The desktop's file icons at one size, shared by the lists that show files
// (mail attachments, the files linked to a customer or an article).
#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QObject>
#include <QString>
#include <string>

namespace support {

class TImageList : public QObject {
public:
    TImageList(int lato, QObject* proprietario);
    int Lato() const { return lato_; }
    // The icon the desktop shows for the file (by its name and kind).
    QIcon IconaFile(const QString& percorso) const;

private:
    int lato_;
    QFileIconProvider fornitore_;
};

// A new icon list owned by proprietario: 32-pixel icons for "LARGE", 16-pixel
// for "SMALL" (exact case); nullptr for any other text.
TImageList* ListaImmaginiSistema(const std::string& dimensione, QObject* proprietario);

} // namespace support
