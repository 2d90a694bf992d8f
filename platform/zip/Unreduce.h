// Unreduce: the decoder of methods 2 to 5 (reduced with compression factors 1 to 4).
// The data starts with a follower set for each byte value, from 255 down to 0:
// 6 bits of count, then that many 8-bit bytes. Each following byte is either a
// 1 bit and 8 literal bits, or a 0 bit and an index into the follower set of the
// byte before it (a byte with an empty set is always 8 literal bits). Those bytes
// then drive a repeat coder: 144 (DLE) starts a back-reference, DLE 0 is a plain 144.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zip {

namespace detail {
class OutputWindow;
}

// Decodes out.Size() bytes reduced with factor (1 to 4) into out; false on bad data.
bool Unreduce(std::span<const std::uint8_t> data, unsigned factor, detail::OutputWindow& out);

} // namespace zip
