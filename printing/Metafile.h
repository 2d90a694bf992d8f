// Minimal writers of the two Windows metafile formats, enough to carry one
// picture: the page bitmap as a 24-bit device-independent bitmap in a single
// stretch-bitmap record, shown at its size at 96 dpi. The layouts follow the
// formats' public descriptions:
//   EMF: EMR_HEADER (108 bytes: bounds, frame in 0.01 mm, " EMF", version
//        0x10000, file size, record count, handles 1, reference device in
//        pixels, millimetres and micrometres), EMR_STRETCHDIBITS (80 bytes,
//        then BITMAPINFOHEADER and the bottom-up rows), EMR_EOF (20 bytes).
//   WMF: placeable header (22 bytes: key 0x9AC6CDD7, bounding box, 96 units
//        per inch, checksum), META_HEADER (9 words), META_SETWINDOWORG,
//        META_SETWINDOWEXT, META_STRETCHDIB (raster operation SRCCOPY, then
//        the DIB), META_EOF. Sizes of WMF records count 16-bit words.
#pragma once

#include <string>

class QImage;

namespace printing {

// The file bytes; an empty picture raises rtl::EConvertError. A WMF picture
// is limited to 32767 pixels a side by its 16-bit coordinates.
std::string ScriviEmf(const QImage& immagine);
std::string ScriviWmf(const QImage& immagine);

} // namespace printing
