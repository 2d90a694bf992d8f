// The EMF and WMF writers: little-endian records around one 24-bit DIB.
#include "printing/Metafile.h"

#include "platform/rtl/Exceptions.h"

#include <QImage>

#include <cstdint>

namespace printing {

namespace {

void U16(std::string& s, std::uint32_t v)
{
    // Little-endian: the low byte first, so 0x1234 gives 0x34 then 0x12.
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void U32(std::string& s, std::uint32_t v)
{
    // The low half first, then the high half.
    U16(s, v & 0xFFFF);
    U16(s, v >> 16);
}

// The value's two's-complement bits are written unchanged.
void I32(std::string& s, std::int32_t v) { U32(s, static_cast<std::uint32_t>(v)); }

constexpr std::uint32_t SrcCopy = 0x00CC0020;

// BITMAPINFOHEADER and the rows, bottom row first, each padded to 4 bytes, BGR.
std::string Dib(const QImage& origine)
{
    // The image is converted to packed three-byte pixels, so each scan line holds R, G, B for
    // every pixel.
    const QImage immagine = origine.convertToFormat(QImage::Format_RGB888);
    const int w = immagine.width(), h = immagine.height();
    // Rows are rounded up to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const std::uint32_t passo = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    std::string d;
    d.reserve(40 + static_cast<std::size_t>(passo) * h);
    U32(d, 40);
    I32(d, w);
    I32(d, h);
    U16(d, 1);  // planes
    U16(d, 24); // bits per pixel
    U32(d, 0);  // BI_RGB
    // The size of the pixel data: row length times height, padding included.
    U32(d, passo * h);
    // 96 dots per 0.0254 m is about 3780.
    I32(d, 3780); // 96 dpi in pixels per metre
    I32(d, 3780);
    U32(d, 0);
    U32(d, 0);
    // A positive height in the header means the rows are stored bottom row first.
    for (int r = h - 1; r >= 0; --r) {
        const uchar* riga = immagine.constScanLine(r);
        for (int x = 0; x < w; ++x) {
            // The bytes are swapped from R, G, B into the B, G, R order of the DIB.
            d += static_cast<char>(riga[3 * x + 2]);
            d += static_cast<char>(riga[3 * x + 1]);
            d += static_cast<char>(riga[3 * x]);
        }
        // Zero padding fills each row to the rounded length passo.
        d.append(passo - static_cast<std::uint32_t>(w) * 3, '\0');
    }
    return d;
}

void VerificaImmagine(const QImage& immagine)
{
    // A null or zero-sized picture is refused before any size is computed.
    if (immagine.isNull() || immagine.width() <= 0 || immagine.height() <= 0)
        throw rtl::EConvertError("Impossibile scrivere un metafile di un'immagine vuota.");
}

} // namespace

std::string ScriviEmf(const QImage& immagine)
{
    VerificaImmagine(immagine);
    const std::int32_t w = immagine.width(), h = immagine.height();
    const std::string dib = Dib(immagine);
    const std::uint32_t dimensioneHeader = 108, dimensioneStretch = 80 + static_cast<std::uint32_t>(dib.size()),
                        dimensioneEof = 20;
    // Reference device: the page at 96 dpi.
    const std::int32_t mmX = static_cast<std::int32_t>(w * 25.4 / 96 + 0.5);
    // Rounded to whole millimetres: 960 pixels give 960 × 25.4 / 96 = 254.
    const std::int32_t mmY = static_cast<std::int32_t>(h * 25.4 / 96 + 0.5);

    std::string f;
    f.reserve(dimensioneHeader + dimensioneStretch + dimensioneEof);
    U32(f, 1); // EMR_HEADER
    U32(f, dimensioneHeader);
    // The bounds are inclusive, so a width of w ends at w - 1.
    I32(f, 0); I32(f, 0); I32(f, w - 1); I32(f, h - 1);               // bounds, inclusive
    I32(f, 0); I32(f, 0);                                             // frame, 0.01 mm
    // The frame is in 0.01 mm: 96 pixels give 2540, and 2539 as the inclusive edge.
    I32(f, static_cast<std::int32_t>(w * 2540.0 / 96 + 0.5) - 1);
    I32(f, static_cast<std::int32_t>(h * 2540.0 / 96 + 0.5) - 1);
    U32(f, 0x464D4520);                                               // " EMF"
    U32(f, 0x00010000);
    // The file size is the sum of the three fixed record sizes, worked out before any byte is
    // written; it matches the reserve above.
    U32(f, dimensioneHeader + dimensioneStretch + dimensioneEof);
    // Three records: the header, the stretch and EOF.
    U32(f, 3);                                                        // records
    U16(f, 1);                                                        // handles
    U16(f, 0);
    U32(f, 0); U32(f, 0);                                             // no description
    U32(f, 0);                                                        // palette entries
    I32(f, w); I32(f, h);                                             // device, pixels
    I32(f, mmX); I32(f, mmY);                                         // device, millimetres
    U32(f, 0); U32(f, 0); U32(f, 0);                                  // no pixel format, no OpenGL
    // The micrometres come from the rounded millimetres, so they are always whole thousands.
    I32(f, mmX * 1000); I32(f, mmY * 1000);                           // device, micrometres

    // 80 bytes of fixed fields come before the DIB. The 40-byte BITMAPINFOHEADER starts at offset
    // 80 and the pixel bits at offset 120 = 80 + 40, counted from the record's start.
    U32(f, 81); // EMR_STRETCHDIBITS
    U32(f, dimensioneStretch);
    I32(f, 0); I32(f, 0); I32(f, w - 1); I32(f, h - 1);
    I32(f, 0); I32(f, 0);       // destination
    I32(f, 0); I32(f, 0);       // source
    I32(f, w); I32(f, h);       // source size
    U32(f, 80); U32(f, 40);     // BITMAPINFO
    // The bits are the DIB without its 40-byte header.
    U32(f, 120); U32(f, static_cast<std::uint32_t>(dib.size()) - 40); // bits
    U32(f, 0);                  // DIB_RGB_COLORS
    U32(f, SrcCopy);
    I32(f, w); I32(f, h);       // destination size
    f += dib;

    // EOF: no palette entries, an offset of 16 and the record size repeated as its last field.
    U32(f, 14); // EMR_EOF
    U32(f, dimensioneEof);
    U32(f, 0);
    U32(f, 16);
    U32(f, dimensioneEof);
    return f;
}

std::string ScriviWmf(const QImage& immagine)
{
    VerificaImmagine(immagine);
    // WMF coordinates are signed 16-bit, so each side is limited to 32767 pixels.
    if (immagine.width() > 32767 || immagine.height() > 32767)
        throw rtl::EConvertError("L'immagine è troppo grande per un metafile WMF.");
    const std::uint32_t w = static_cast<std::uint32_t>(immagine.width()),
                        h = static_cast<std::uint32_t>(immagine.height());
    const std::string dib = Dib(immagine);

    std::string record;
    const auto Record = [&record](std::uint16_t funzione, const std::string& parametri) {
        // The size counts 16-bit words: 2 for the size itself and 1 for the function, plus the
        // parameters. Every parameter string here has an even byte length, so nothing is lost in
        // the halving.
        U32(record, static_cast<std::uint32_t>(3 + parametri.size() / 2));
        U16(record, funzione);
        record += parametri;
    };
    std::string p;
    U16(p, 0); U16(p, 0);
    Record(0x020B, p); // META_SETWINDOWORG: y, x
    p.clear();
    U16(p, h); U16(p, w);
    Record(0x020C, p); // META_SETWINDOWEXT: y, x
    p.clear();
    U32(p, SrcCopy);
    U16(p, 0);         // DIB_RGB_COLORS
    U16(p, h); U16(p, w); U16(p, 0); U16(p, 0); // source height, width, y, x
    U16(p, h); U16(p, w); U16(p, 0); U16(p, 0); // destination height, width, y, x
    p += dib;
    // The stretch record is the largest, and the header stores its size in words as the maximum
    // record size.
    const std::uint32_t massimo = static_cast<std::uint32_t>(3 + p.size() / 2);
    Record(0x0F43, p); // META_STRETCHDIB
    Record(0x0000, {}); // META_EOF

    std::string f;
    // 22 bytes of placeable header and 18 of META_HEADER come before the records.
    f.reserve(22 + 18 + record.size());
    std::string piazzabile;
    U32(piazzabile, 0x9AC6CDD7);
    U16(piazzabile, 0);          // handle
    // The bounding box is left, top, right, bottom; at 96 units per inch one unit is one pixel.
    U16(piazzabile, 0); U16(piazzabile, 0); U16(piazzabile, w); U16(piazzabile, h);
    U16(piazzabile, 96);         // units per inch
    U32(piazzabile, 0);
    std::uint16_t somma = 0;
    // The checksum is the XOR of the first ten 16-bit words (20 bytes) of the placeable header.
    for (int i = 0; i < 20; i += 2)
        somma ^= static_cast<std::uint16_t>(static_cast<unsigned char>(piazzabile[i]) |
                                            (static_cast<unsigned char>(piazzabile[i + 1]) << 8));
    U16(piazzabile, somma);
    f += piazzabile;

    // Type 1, version 0x0300, and a header of 9 words.
    U16(f, 1);      // memory metafile
    U16(f, 9);      // header words
    U16(f, 0x0300);
    // The file size in words: the 9 header words plus the records.
    U32(f, static_cast<std::uint32_t>(9 + record.size() / 2));
    U16(f, 0);      // objects
    U32(f, massimo);
    U16(f, 0);
    f += record;
    return f;
}

} // namespace printing
