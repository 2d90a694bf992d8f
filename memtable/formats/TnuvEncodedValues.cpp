// The encoding's values as the filer writes them: a tag byte, then a fixed
// number of bytes, a length and as many bytes, or (a list) values up to an
// end tag.
#include "memtable/formats/TnuvEncodedValues.h"

namespace memtable {

namespace {

using rtl::TValueType;
constexpr std::size_t None = std::string_view::npos;

} // namespace

std::size_t EncodedValueEnd(std::string_view bytes, std::size_t at)
{
    if (at >= bytes.size())
        return None;
    std::size_t length = 1;
    switch (EncodedTag(bytes, at)) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue: break;
    case TValueType::vaInt8: length = 2; break;
    case TValueType::vaInt16: length = 3; break;
    case TValueType::vaInt32: length = 5; break;
    case TValueType::vaExtended: length = 11; break;
    case TValueType::vaString:
        if (at + 1 >= bytes.size())
            return None;
        length = 2 + std::uint8_t(bytes[at + 1]);
        break;
    case TValueType::vaLString: {
        if (at + 5 > bytes.size())
            return None;
        std::uint32_t size = 0;
        for (int i = 3; i >= 0; --i)
            size = (size << 8) | std::uint8_t(bytes[at + 1 + std::size_t(i)]);
        length = 5 + std::size_t(size);
        break;
    }
    case TValueType::vaList:
        for (std::size_t p = at + 1; p != None; p = EncodedValueEnd(bytes, p))
            if (p < bytes.size() && EncodedTag(bytes, p) == TValueType::vaNull)
                return p + 1;
        return None;
    default: return None;
    }
    return bytes.size() - at >= length ? at + length : None;
}

} // namespace memtable
