// libjpeg reports errors through a callback that must not return: it jumps back
// here with longjmp, so the C++ objects all live outside the guarded part.
#include "printing/CodificaJpeg.h"

#include "platform/rtl/Exceptions.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace printing {

namespace {

// Error handler with the libjpeg error manager as its first member, so the pointer libjpeg keeps
// in `info->err` can be cast back to the whole struct. It also carries the jump target and the
// formatted text that CodificaJpeg puts into its exception.
struct GestoreErrori {
    jpeg_error_mgr base;
    std::jmp_buf salto;
    char messaggio[JMSG_LENGTH_MAX];
};

void UscitaErrore(j_common_ptr info)
{
    // The cast is valid only because `base` is the first member of GestoreErrori.
    auto* gestore = reinterpret_cast<GestoreErrori*>(info->err);
    (*info->err->format_message)(info, gestore->messaggio);
    // Never returns: control jumps back to the setjmp in Comprimi, which then destroys the
    // compressor and returns false.
    std::longjmp(gestore->salto, 1);
}

J_DCT_METHOD MetodoLibjpeg(MetodoDct m)
{
    // Intero, and any value not listed, falls through to the exact integer method JDCT_ISLOW.
    switch (m) {
    case MetodoDct::InteroVeloce: return JDCT_IFAST;
    case MetodoDct::VirgolaMobile: return JDCT_FLOAT;
    case MetodoDct::Intero: break;
    }
    return JDCT_ISLOW;
}

// Plain C part: true on success, else the message is in the handler.
bool Comprimi(const QImage& sorgente, const OpzioniJpeg& o, GestoreErrori& errori,
              unsigned char** dati, unsigned long* lunghezza)
{
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errori.base);
    errori.base.error_exit = UscitaErrore;
    // setjmp returns 0 when first called and non-zero when UscitaErrore jumps back. In that case
    // the compressor is destroyed and the failure reported, with the message already in `errori`.
    if (setjmp(errori.salto)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output buffer itself and sets `*dati` and `*lunghezza`. The caller
    // releases it with free.
    jpeg_mem_dest(&info, dati, lunghezza);
    info.image_width = static_cast<JDIMENSION>(sorgente.width());
    info.image_height = static_cast<JDIMENSION>(sorgente.height());
    // The component count must match the format CodificaJpeg converted to: Grayscale8 has one byte
    // per pixel, RGB888 has three.
    info.input_components = o.ScalaDiGrigi ? 1 : 3;
    info.in_color_space = o.ScalaDiGrigi ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space and resets quality and DCT method, so it must come
    // after the colour space and before those two settings.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, o.Qualita, TRUE);
    info.dct_method = MetodoLibjpeg(o.Dct);
    if (o.Progressivo) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The scan line is passed one row at a time, in next_scanline order; the cast only fits
        // the non-const row type.
        JSAMPROW riga = const_cast<JSAMPROW>(sorgente.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &riga, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::string CodificaJpeg(const QImage& immagine, const OpzioniJpeg& opzioni)
{
    // A null or zero-sized picture is refused before libjpeg is set up.
    if (immagine.isNull() || immagine.width() <= 0 || immagine.height() <= 0)
        throw rtl::EConvertError("Impossibile creare il JPEG: l'immagine è vuota.");
    if (opzioni.Qualita < 1 || opzioni.Qualita > 100)
        throw rtl::EConvertError("Qualità JPEG non valida: " + std::to_string(opzioni.Qualita) + ".");
    // The conversion gives the pixel layout Comprimi declares to libjpeg, whatever the source
    // format.
    const QImage sorgente = immagine.convertToFormat(
        opzioni.ScalaDiGrigi ? QImage::Format_Grayscale8 : QImage::Format_RGB888);

    GestoreErrori errori{};
    unsigned char* dati = nullptr;
    unsigned long lunghezza = 0;
    const bool riuscito = Comprimi(sorgente, opzioni, errori, &dati, &lunghezza);
    std::string risultato;
    // The bytes are copied before the buffer is freed. The free runs on both paths because a
    // failed compression may already have allocated it; free(nullptr) does nothing.
    if (riuscito) risultato.assign(reinterpret_cast<const char*>(dati), lunghezza);
    std::free(dati);
    if (!riuscito)
        throw rtl::EConvertError(std::string("Errore nella codifica JPEG: ") + errori.messaggio);
    return risultato;
}

} // namespace printing
