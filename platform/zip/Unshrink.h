// Unshrink: the decoder of method 1 (see Shrink.h for the code layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zip {

namespace detail {
class OutputWindow;
}

// Decodes out.Size() bytes from data into out; false when the data is not a
// valid shrunk stream or ends too early.
bool Unshrink(std::span<const std::uint8_t> data, detail::OutputWindow& out);

} // namespace zip
