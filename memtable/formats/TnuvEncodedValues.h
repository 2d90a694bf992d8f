// Values of the filer's encoding read in place, in the bytes of a table file:
// where one ends, without decoding it.
#pragma once

#include "platform/rtl/Filer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace memtable {

inline rtl::TValueType EncodedTag(std::string_view bytes, std::size_t at)
{
    return rtl::TValueType(std::uint8_t(bytes[at]));
}

// Where the value at at ends (a list after its end tag); npos when the bytes
// end first or a tag is none of the encoding's.
std::size_t EncodedValueEnd(std::string_view bytes, std::size_t at);

} // namespace memtable
