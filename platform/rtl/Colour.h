// Colours as the class library keeps them: 0x00BBGGRR, with 0x80000000 | n for
// a system colour and clNone for "no colour" (a transparent fill).
#pragma once

#include <cstdint>

namespace rtl {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

} // namespace rtl
