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
    // Qt's PNG writer takes the zlib level as a quality: level = (100 - quality) * 9 / 91.
    const int zlib = std::clamp(livello, 0, 9);
    QImageWriter writer(&file, "png");
    writer.setQuality(100 - (zlib * 91 + 8) / 9);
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
