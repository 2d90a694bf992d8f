// Shrink, method 1 of the zip format: dynamic LZW with codes of 9 to 13 bits.
// Code 256 is the control code: followed by 1 it widens the codes by one bit,
// followed by 2 it frees every code that is no other code's prefix (partial
// clearing). New strings take the lowest free code from 257 up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zip {

// The shrunk form of data (empty for empty data).
std::vector<std::uint8_t> Shrink(std::span<const std::uint8_t> data);

} // namespace zip
