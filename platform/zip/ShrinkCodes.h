// The code space of method 1 (shrink), shared by its encoder and decoder:
// codes of 9 to 13 bits, 256 the control code, new strings from 257 up.
#pragma once

namespace zip::detail::shrink {

inline constexpr unsigned kMaxBits = 13;
inline constexpr unsigned kCodes = 1u << kMaxBits;
inline constexpr unsigned kControl = 256;
inline constexpr unsigned kFirstFree = 257;

} // namespace zip::detail::shrink
