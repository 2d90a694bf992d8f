// The unreducing decoder: follower-set expansion feeding the repeat coder's
// four states. A back-reference that reaches before the start of the data
// copies zeros, as the first encoders assumed.
#include "platform/zip/Unreduce.h"

#include "platform/zip/BitReader.h"
#include "platform/zip/OutputWindow.h"

#include <array>

namespace zip {
namespace {

// The repeat coder's escape byte; it is compared against each expanded byte, not against the raw
// bits.
constexpr std::uint8_t kDle = 144;

// Bits of an index into a follower set of n bytes.
unsigned IndexBits(unsigned n)
{
    // Smallest width of at least one bit that can hold n indices: n of 1 or 2 gives 1 bit, 5 gives
    // 3 bits, 32 gives 5 bits.
    unsigned bits = 1;
    while ((1u << bits) < n)
        ++bits;
    return bits;
}

} // namespace

bool Unreduce(std::span<const std::uint8_t> data, unsigned factor, detail::OutputWindow& out)
{
    if (factor < 1 || factor > 4)
        return false;
    detail::BitReader reader(data);
    std::array<std::array<std::uint8_t, 32>, 256> followers{};
    std::array<unsigned, 256> counts{};
    for (int byte = 255; byte >= 0; --byte) {
        counts[byte] = reader.Bits(6);
        // Six bits can say up to 63, but a set has room for only 32 bytes, so larger counts are
        // bad data.
        if (counts[byte] > 32)
            return false;
        for (unsigned i = 0; i < counts[byte]; ++i)
            followers[byte][i] = static_cast<std::uint8_t>(reader.Bits(8));
    }
    // Overrun is checked once, after all 256 sets, rather than after each read.
    if (reader.Overrun())
        return false;
    if (out.Full())
        return true;

    // The low bits of a back-reference's first byte hold its length, and the top factor bits hold
    // the distance's high part: factor 1 gives mask 0x7F, factor 4 gives 0x0F.
    const unsigned lengthMask = 0x7Fu >> (factor - 1);
    unsigned last = 0;
    unsigned state = 0;
    unsigned v = 0;
    std::size_t length = 0;
    // The stream has no end code; decoding stops once out.Size() bytes were produced.
    while (!out.Full()) {
        unsigned c;
        const unsigned n = counts[last];
        if (n == 0 || reader.Bits(1) == 1) {
            c = reader.Bits(8);
        } else {
            const unsigned index = reader.Bits(IndexBits(n));
            // The index width can name up to 2^bits entries, more than n, so an index past the set
            // is rejected.
            if (index >= n)
                return false;
            c = followers[last][index];
        }
        if (reader.Overrun())
            return false;
        // The follower context is every expanded byte, including DLE, length and distance bytes,
        // not only bytes that reach the output.
        last = c;

        switch (state) {
        case 0:
            if (c != kDle)
                out.Put(static_cast<std::uint8_t>(c));
            else
                state = 1;
            break;
        case 1:
            if (c == 0) {
                out.Put(kDle);
                state = 0;
            } else {
                v = c;
                length = v & lengthMask;
                // A length equal to the mask means one more byte follows, and that byte is added
                // to the length in state 2.
                state = length == lengthMask ? 2 : 3;
            }
            break;
        case 2:
            length += c;
            state = 3;
            break;
        default: {
            // With factor 2 and v 0xC5, the length is 0xC5 & 0x3F = 5. For c 9, the distance is (3
            // << 8) + 9 + 1 = 778, and 5 + 3 = 8 bytes are copied.
            const std::size_t distance = (static_cast<std::size_t>(v >> (8 - factor)) << 8) + c + 1;
            out.Copy(distance, length + 3);
            state = 0;
            break;
        }
        }
    }
    return true;
}

} // namespace zip
