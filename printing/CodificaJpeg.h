// JPEG encoding of a picture through libjpeg, with the options of the class
// library's JPEG image: quality, progressive or baseline, grayscale or colour,
// and the DCT method. The page exports and the PDF writer use it.
#pragma once

#include <string>

class QImage;

namespace printing {

enum class MetodoDct { Intero, InteroVeloce, VirgolaMobile };

struct OpzioniJpeg {
    int Qualita = 75;             // 1 to 100
    bool Progressivo = false;     // baseline when false
    bool ScalaDiGrigi = false;    // colour when false
    MetodoDct Dct = MetodoDct::Intero;
};

// The JPEG file bytes of the picture. An empty picture, a quality outside 1-100 or
// a libjpeg failure raises rtl::EConvertError.
std::string CodificaJpeg(const QImage& immagine, const OpzioniJpeg& opzioni = {});

} // namespace printing
