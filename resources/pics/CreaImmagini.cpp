// Build step that fills the program's "pics" folder from Tango.txt: each
// picture name becomes name.png with its _Over and _Down variants for picture
// buttons and, when the table asks for glyphs, name.bmp with the normal and the
// greyed glyph side by side for glyph buttons (32-bit with alpha). Pictures
// come from Debian's public-domain Tango icons; the few Tango lacks are drawn.
//
// Usage: CreaImmagini <table> <Tango folder> <output folder>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

// Any failure ends the build step with exit status 1 and a message on stderr, so one bad entry
// stops the build.
[[noreturn]] void Fallisci(const QString& testo)
{
    std::fprintf(stderr, "CreaImmagini: %s\n", qPrintable(testo));
    std::exit(1);
}

// A Tango picture at the side asked for: the exact size when Tango has it,
// else the next larger one scaled down.
QImage Tango(const QString& cartella, const QString& nome, int lato)
{
    // The sizes are tried in ascending order and smaller ones are skipped. For example, side 20
    // skips 16 and takes 22 if present, scaled to 20; a side above 32 always fails.
    for (int dimensione : {16, 22, 24, 32}) {
        if (dimensione < lato)
            continue;
        const QString file = QStringLiteral("%1/%2x%2/%3.png").arg(cartella).arg(dimensione).arg(nome);
        QImage immagine;
        if (!QFileInfo::exists(file))
            continue;
        if (!immagine.load(file))
            Fallisci("impossibile leggere " + file);
        // Converted to 32-bit ARGB, so the pixel loops and the bitmap writer see plain QRgb
        // values.
        immagine = immagine.convertToFormat(QImage::Format_ARGB32);
        return dimensione == lato ? immagine
                                  : immagine.scaled(lato, lato, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    Fallisci("Tango non ha l'immagine " + nome + " (pacchetto tango-icon-theme, scripts/packages.sh)");
}

QImage Vuota(int lato)
{
    QImage immagine(lato, lato, QImage::Format_ARGB32);
    immagine.fill(Qt::transparent);
    return immagine;
}

// The pictures Tango lacks: a check mark and a coloured dot.
QImage Disegno(const QStringList& parole, int lato)
{
    // The drawing starts on a transparent square of the requested side.
    QImage immagine = Vuota(lato);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = lato;
    // Word 0 is "disegno", word 1 picks the shape, and for the dot word 2 is a hex colour written
    // without '#'.
    if (parole.value(1) == QLatin1String("spunta")) {
        QPainterPath segno;
        segno.moveTo(0.15 * s, 0.55 * s);
        segno.lineTo(0.40 * s, 0.80 * s);
        segno.lineTo(0.85 * s, 0.20 * s);
        // A wide dark stroke is drawn first, then a narrower green one over the same path, which
        // leaves a dark outline.
        p.setPen(QPen(QColor(0x2e, 0x34, 0x36), 0.22 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(segno);
        p.setPen(QPen(QColor(0x73, 0xd2, 0x16), 0.13 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(segno);
    } else if (parole.value(1) == QLatin1String("pallino")) {
        const QColor colore(QLatin1Char('#') + parole.value(2));
        if (!colore.isValid())
            Fallisci("colore non valido: " + parole.join(' '));
        QRadialGradient luce(0.35 * s, 0.35 * s, 0.6 * s);
        luce.setColorAt(0, colore.lighter(170));
        luce.setColorAt(1, colore);
        p.setPen(QPen(colore.darker(160), 1));
        p.setBrush(luce);
        // Inset by one pixel on each side, so the 1-pixel pen stays inside the image.
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    } else {
        Fallisci("disegno sconosciuto: " + parole.join(' '));
    }
    return immagine;
}

// A picture, or a picture with a smaller one laid over its lower right corner.
QImage Componi(const QString& tango, const QString& descrizione, int lato)
{
    // A description is "name" or "name + overlay". Parts after the second are ignored, and so is
    // any overlay when the first part is a drawing.
    const QStringList parti = descrizione.split('+', Qt::SkipEmptyParts);
    const QStringList prima = parti.value(0).simplified().split(' ');
    if (prima.value(0) == QLatin1String("disegno"))
        return Disegno(prima, lato);
    QImage immagine = Tango(tango, prima.value(0), lato);
    if (parti.size() > 1) {
        // The overlay is 5/8 of the side, using integer division. For side 16 it is 10 pixels,
        // drawn at (6,6), so it touches the lower-right corner.
        const int piccolo = lato * 5 / 8;
        const QImage sopra = Tango(tango, parti[1].simplified(), lato).scaled(
            piccolo, piccolo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&immagine);
        p.drawImage(lato - piccolo, lato - piccolo, sopra);
    }
    return immagine;
}

QImage Grigia(const QImage& immagine)
{
    QImage g = immagine.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < g.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(g.scanLine(y));
        for (int x = 0; x < g.width(); ++x) {
            // Grey is pulled toward white: grey 0 becomes 128 and 255 becomes 255. Alpha drops to
            // two thirds, so 255 becomes 170.
            const int v = 128 + qGray(riga[x]) / 2;
            riga[x] = qRgba(v, v, v, qAlpha(riga[x]) * 2 / 3);
        }
    }
    return g;
}

QImage Schiarita(const QImage& immagine, int percento)
{
    QImage l = immagine.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < l.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(l.scanLine(y));
        for (int x = 0; x < l.width(); ++x) {
            const QColor c = QColor::fromRgba(riga[x]);
            // 100 or more lightens. Below 100 it darkens by 10000/percento, so 80 gives
            // darker(125).
            const QColor n = percento >= 100 ? c.lighter(percento) : c.darker(10000 / percento);
            // The original alpha is kept, whatever lighter or darker did to it.
            riga[x] = qRgba(n.red(), n.green(), n.blue(), qAlpha(riga[x]));
        }
    }
    return l;
}

// Little-endian, as bitmap headers store their numbers.
void Scrivi16(QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
void Scrivi32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// A 32-bit bitmap with an alpha mask (version 4 header, bit fields), rows from
// the bottom up as bitmaps store them.
void SalvaBmp(const QImage& immagine, const QString& file)
{
    const QImage i = immagine.convertToFormat(QImage::Format_ARGB32);
    // A 14-byte file header plus a 108-byte version 4 header. For example, a 32×16 strip has 2048
    // data bytes, for a total size of 2170.
    const quint32 dati = quint32(i.width()) * quint32(i.height()) * 4, intestazione = 14 + 108;
    QByteArray b;
    b.append("BM");
    Scrivi32(b, intestazione + dati);
    // Reserved fields, written as zero.
    Scrivi32(b, 0);
    Scrivi32(b, intestazione);
    Scrivi32(b, 108);
    Scrivi32(b, quint32(i.width()));
    // A positive height means rows are stored bottom-up, which matches the write loop below.
    Scrivi32(b, quint32(i.height()));
    Scrivi16(b, 1);
    Scrivi16(b, 32);
    Scrivi32(b, 3); // bit fields
    Scrivi32(b, dati);
    // Horizontal and vertical resolution, in pixels per metre.
    Scrivi32(b, 2835);
    Scrivi32(b, 2835);
    // The colour counts are zero: there is no palette.
    Scrivi32(b, 0);
    Scrivi32(b, 0);
    // The masks for red, green, blue and alpha match ARGB32's 0xAARRGGBB layout, so each pixel can
    // be written as its QRgb value unchanged.
    for (quint32 maschera : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u})
        Scrivi32(b, maschera);
    Scrivi32(b, 0x73524742); // "sRGB"
    // The endpoints (36 bytes) and gamma (12 bytes) are zeroed; they are not used with sRGB.
    b.append(QByteArray(36 + 12, '\0'));
    for (int y = i.height() - 1; y >= 0; --y) {
        const auto* riga = reinterpret_cast<const QRgb*>(i.constScanLine(y));
        for (int x = 0; x < i.width(); ++x)
            Scrivi32(b, riga[x]);
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        Fallisci("impossibile scrivere " + file);
}

void SalvaPng(const QImage& immagine, const QString& file)
{
    if (!immagine.save(file, "PNG"))
        Fallisci("impossibile scrivere " + file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        Fallisci("uso: CreaImmagini <tabella> <cartella Tango> <cartella di uscita>");
    const QString tabella = QString::fromLocal8Bit(argv[1]), tango = QString::fromLocal8Bit(argv[2]),
                  uscita = QString::fromLocal8Bit(argv[3]);
    QFile f(tabella);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        Fallisci("impossibile leggere " + tabella);
    if (!QDir().mkpath(uscita))
        Fallisci("impossibile creare " + uscita);
    QTextStream testo(&f);
    int numero = 0;
    while (!testo.atEnd()) {
        ++numero;
        const QString linea = testo.readLine().trimmed();
        // numero counts blank and comment lines too, so error messages give the real line in the
        // file.
        if (linea.isEmpty() || linea.startsWith('#'))
            continue;
        // The fields are name, side, glyph count, then the picture description, which is the rest
        // of the line rejoined with single spaces.
        const QStringList campi = linea.split(QRegularExpression(QStringLiteral("\\s+")));
        bool latoOk = false, glifiOk = false;
        const int lato = campi.value(1).toInt(&latoOk), glifi = campi.value(2).toInt(&glifiOk);
        // The glyph count must be 0, 1 or 2, and the side must be positive.
        if (campi.size() < 4 || !latoOk || !glifiOk || lato <= 0 || glifi < 0 || glifi > 2)
            Fallisci(QStringLiteral("%1, riga %2: nome, lato, glifi e immagine attesi").arg(tabella).arg(numero));
        const QString nome = campi[0];
        const QImage immagine = Componi(tango, campi.mid(3).join(' '), lato);
        const QString base = uscita + '/' + nome;
        SalvaPng(immagine, base + ".png");
        // _Over is 130% lighter and _Down is darkened, both from the same picture.
        SalvaPng(Schiarita(immagine, 130), base + "_Over.png");
        SalvaPng(Schiarita(immagine, 80), base + "_Down.png");
        if (glifi > 0) {
            // The strip is side × glyph count wide: 1 holds only the normal glyph, and 2 adds the
            // greyed one at x = side.
            QImage striscia(lato * glifi, lato, QImage::Format_ARGB32);
            striscia.fill(Qt::transparent);
            QPainter p(&striscia);
            p.drawImage(0, 0, immagine);
            if (glifi == 2)
                p.drawImage(lato, 0, Grigia(immagine));
            // The painter is ended before saving, so the strip is complete when written.
            p.end();
            SalvaBmp(striscia, base + ".bmp");
        }
    }
    return 0;
}
