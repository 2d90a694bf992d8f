// Comparison of two stored field values by type and compare options.
#include "memtable/TnuvCompare.h"

#include "memtable/TnuvCollation.h"

#include <cstring>

namespace memtable {

namespace {
// Reads the value with memcpy, so a stored value that starts at any byte offset can be read
// without needing the alignment of T.
template <typename T>
T Load(const std::uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
int Sign(T a, T b)
{
    // Builds the three-way result from operator< alone; for doubles where neither side is less,
    // such as a NaN, the values count as equal.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareTexts(const std::uint8_t* key, const std::uint8_t* other, TnuvCollation& collation,
                 TnuvMemTableCompareOptions options, bool& fullCompare)
{
    const char* a = reinterpret_cast<const char*>(key);
    const char* b = reinterpret_cast<const char*>(other);
    // Both texts end at their first zero byte.
    std::size_t alen = std::strlen(a), blen = std::strlen(b);
    if (options & mtcoPartialKey) {
        // A partial key cuts the other text to the key's length: key "ab" against "abcd" compares
        // "ab" with "ab", gives 0, and sets fullCompare to false.
        fullCompare = alen == blen;
        std::size_t shorter = alen < blen ? alen : blen;
        blen = shorter;
    }
    bool ci = (options & mtcoCaseInsensitive) != 0;
    // Byte order: bytes compare unsigned, case folding touches only ASCII a to z, and when one
    // text is a prefix of the other the shorter one sorts first.
    if (options & mtcoIgnoreLocale) {
        std::size_t n = alen < blen ? alen : blen;
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if (ci) {
                if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
                if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
            }
            if (x != y)
                return x < y ? -1 : 1;
        }
        return Sign(alen, blen);
    }
    return collation.Compare(a, alen, b, blen, ci);
}
} // namespace

int CompareFields(const std::uint8_t* key, const std::uint8_t* other, db::TFieldType type,
                  TnuvCollation& collation, TnuvMemTableCompareOptions options, bool& fullCompare)
{
    // Set before the switch so that only the text path can clear it.
    fullCompare = true;
    int r = 0;
    switch (type) {
    case db::ftString: r = CompareTexts(key, other, collation, options, fullCompare); break;
    case db::ftSmallint: r = Sign(Load<std::int16_t>(key), Load<std::int16_t>(other)); break;
    case db::ftInteger:
    case db::ftAutoInc: r = Sign(Load<std::int32_t>(key), Load<std::int32_t>(other)); break;
    case db::ftWord: r = Sign(Load<std::uint16_t>(key), Load<std::uint16_t>(other)); break;
    // Booleans are read as 16-bit values where any nonzero value is true, so false sorts before
    // true.
    case db::ftBoolean: r = Sign(Load<std::int16_t>(key) != 0, Load<std::int16_t>(other) != 0); break;
    case db::ftFloat:
    case db::ftCurrency: r = Sign(Load<double>(key), Load<double>(other)); break;
    case db::ftDate:
    case db::ftTime: r = Sign(Load<std::int32_t>(key), Load<std::int32_t>(other)); break;
    case db::ftDateTime: r = Sign(Load<double>(key) - Load<double>(other), 0.0); break;
    default: r = 0; break;
    }
    // Applied last, so it reverses every type, partial text comparisons included.
    if (options & mtcoDescending)
        r = -r;
    return r;
}

} // namespace memtable
