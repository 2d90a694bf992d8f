// Colours as the class library keeps them: 0x00BBGGRR, with 0x80000000 | n for
// a system colour. Shading works on the three low bytes and returns a colour
// whose high byte is 0, so a system colour is turned into RGB first.
#pragma once

#include "platform/rtl/Colour.h"

#include <cstdint>

namespace support {

using rtl::TColor;
using rtl::clBlack;
using rtl::clWhite;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clYellow = 0x00FFFF;
// System colours (0x80000000 | index).
inline constexpr TColor clScrollBar = TColor(0x80000000);
inline constexpr TColor clBtnFace = TColor(0x8000000F);
inline constexpr TColor clBtnShadow = TColor(0x80000010);
inline constexpr TColor clBtnHighlight = TColor(0x80000014);
inline constexpr TColor clInfoBk = TColor(0x80000018);
inline constexpr TColor clWindow = TColor(0x80000005);
inline constexpr TColor clWindowText = TColor(0x80000008);

inline constexpr int RossoDi(TColor c) { return c & 0xFF; }
inline constexpr int VerdeDi(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr int BluDi(TColor c) { return (c >> 16) & 0xFF; }
inline constexpr TColor RGBColore(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
inline constexpr bool ColoreDiSistema(TColor c) { return (std::uint32_t(c) & 0x80000000u) != 0; }

// The RGB value of a colour; a system colour becomes the classic Windows value
// of that element (button face light grey, info background pale yellow, ...).
TColor ColoreInRGB(TColor colore);

TColor SchiarisciColore(TColor colore, int quantita); // each byte + amount, at most 255
TColor ScurisciColore(TColor colore, int quantita);   // each byte - amount, at least 0
TColor ColoreChiaro(TColor colore);                   // SchiarisciColore by 120
TColor ColoreScuro(TColor colore);                    // ScurisciColore by 120

} // namespace support
