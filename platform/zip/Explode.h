// Explode: the decoder of method 6 (imploded). Bit 1 of the entry's flags
// selects the 8K sliding dictionary (else 4K), bit 2 the third Shannon-Fano tree
// for literals (else literals are 8 plain bits). The trees come first, as bytes:
// a count of description bytes minus one, then bytes whose high nibble is a run
// of codes minus one and low nibble their bit length minus one; literal tree (256
// codes) when present, length tree (64), distance tree (64).
// Then: 1 bit of 1 and a literal, or 0, the low 6 (4K) or 7 (8K) distance bits,
// the high distance bits through the distance tree, the length through the
// length tree (63 adds 8 plain bits), plus 3 with a literal tree, else plus 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zip {

namespace detail {
class OutputWindow;
}

// Decodes out.Size() bytes from data imploded with the given general-purpose
// flags; false on bad data.
bool Explode(std::span<const std::uint8_t> data, std::uint16_t flags, detail::OutputWindow& out);

} // namespace zip
