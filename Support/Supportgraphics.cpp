// Picture conversion on Qt's image classes (their PNG writer uses zlib).
#include "Support/Supportgraphics.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <algorithm>

namespace support {

bool ConvertiBmpInPngLivello(const std::string& bmp, const std::string& png, int livello)
{
    QImage immagine;
    if (!immagine.load(QString::fromStdString(bmp), "BMP"))
        return false;
    QSaveFile file(QString::fromStdString(png));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    writer.setCompression(std::clamp(livello, 0, 9));
    if (!writer.write(immagine)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ConvertiBmpInPng(const std::string& bmp, const std::string& png)
{
    return ConvertiBmpInPngLivello(bmp, png, 100);
}

} // namespace support
