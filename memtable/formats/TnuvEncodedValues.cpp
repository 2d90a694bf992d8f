// The encoding's values as the filer writes them: a tag byte, then a fixed
// number of bytes, a length and as many bytes, or (a list) values up to an
// end tag.
#include "memtable/formats/TnuvEncodedValues.h"

namespace memtable {

namespace {

using rtl::TValueType;
constexpr std::size_t None = std::string_view::npos;

} // namespace

// A list's values are walked in one loop, depth counting the lists open:
// a row of a table file is a list of some tens of values.
std::size_t EncodedValueEnd(std::string_view bytes, std::size_t at)
{
    const std::size_t n = bytes.size();
    std::size_t depth = 0;
    for (std::size_t p = at;;) {
        if (p >= n)
            return None;
        std::size_t length = 1;
        switch (EncodedTag(bytes, p)) {
        case TValueType::vaNull:
            if (depth > 0)
                --depth;
            break;
        case TValueType::vaFalse:
        case TValueType::vaTrue: break;
        case TValueType::vaInt8: length = 2; break;
        case TValueType::vaInt16: length = 3; break;
        case TValueType::vaInt32: length = 5; break;
        case TValueType::vaExtended: length = 11; break;
        case TValueType::vaString:
            if (p + 1 >= n)
                return None;
            length = 2 + std::uint8_t(bytes[p + 1]);
            break;
        case TValueType::vaLString: {
            if (p + 5 > n)
                return None;
            std::uint32_t size = 0;
            for (int i = 3; i >= 0; --i)
                size = (size << 8) | std::uint8_t(bytes[p + 1 + std::size_t(i)]);
            length = 5 + std::size_t(size);
            break;
        }
        case TValueType::vaList: ++depth; break;
        default: return None;
        }
        if (n - p < length)
            return None;
        p += length;
        if (depth == 0)
            return p;
    }
}

} // namespace memtable
