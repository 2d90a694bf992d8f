// Colour shading and the RGB values of the system colours.
#include "Support/Colori.h"

#include <algorithm>
#include <array>

namespace support {

namespace {

// The classic values of the system colour elements 0..30.
constexpr std::array<TColor, 31> ColoriSistema = {
    RGBColore(200, 200, 200), RGBColore(0, 128, 128),   RGBColore(0, 0, 128),     RGBColore(128, 128, 128),
    RGBColore(212, 208, 200), RGBColore(255, 255, 255), RGBColore(0, 0, 0),       RGBColore(0, 0, 0),
    RGBColore(0, 0, 0),       RGBColore(255, 255, 255), RGBColore(212, 208, 200), RGBColore(212, 208, 200),
    RGBColore(128, 128, 128), RGBColore(10, 36, 106),   RGBColore(255, 255, 255), RGBColore(212, 208, 200),
    RGBColore(128, 128, 128), RGBColore(128, 128, 128), RGBColore(0, 0, 0),       RGBColore(212, 208, 200),
    RGBColore(255, 255, 255), RGBColore(64, 64, 64),    RGBColore(212, 208, 200), RGBColore(0, 0, 0),
    RGBColore(255, 255, 225), RGBColore(181, 181, 181), RGBColore(0, 0, 128),     RGBColore(166, 202, 240),
    RGBColore(192, 192, 192), RGBColore(49, 106, 197),  RGBColore(236, 233, 216),
};

// Adds quantita to the red, green and blue bytes and clamps each to 0..255, dropping the high
// byte. For example, 0x00204060 plus 200 gives red 0x60+200=296→255, green 0x40+200=264→255 and
// blue 0x20+200=232, which is 0x00E8FFFF.
TColor Sposta(TColor colore, int quantita)
{
    const auto byte = [quantita](int v) { return std::clamp(v + quantita, 0, 255); };
    return RGBColore(byte(RossoDi(colore)), byte(VerdeDi(colore)), byte(BluDi(colore)));
}

} // namespace

TColor ColoreInRGB(TColor colore)
{
    // A plain colour keeps its three low bytes. A system colour takes its element index from the
    // low byte, and an index past the 31 entries gives black.
    if (!ColoreDiSistema(colore)) return colore & 0xFFFFFF;
    const std::size_t indice = std::uint32_t(colore) & 0xFF;
    return indice < ColoriSistema.size() ? ColoriSistema[indice] : clBlack;
}

TColor SchiarisciColore(TColor colore, int quantita) { return Sposta(colore, quantita); }
// Darkening is the same shift with the amount negated, so a negative amount makes either function
// shade the other way.
TColor ScurisciColore(TColor colore, int quantita) { return Sposta(colore, -quantita); }
TColor ColoreChiaro(TColor colore) { return SchiarisciColore(colore, 120); }
TColor ColoreScuro(TColor colore) { return ScurisciColore(colore, 120); }

} // namespace support
