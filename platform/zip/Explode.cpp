// The exploding decoder. Codes are assigned as the format describes: symbols
// sorted by bit length (then by value), the longest receiving the lowest codes;
// the stream carries each code from its highest bit down. Trees are decoded by
// walking a small binary trie built from those codes.
#include "platform/zip/Explode.h"

#include "platform/zip/BitReader.h"
#include "platform/zip/OutputWindow.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace zip {
namespace {

// Each node holds two children by bit: 0 means no child (the root, index 0, is never a child), a
// positive value indexes another node, and a negative one is the leaf -(symbol + 1).
class ShannonFanoTree {
public:
    // Reads a tree of n codes at data[pos...]; advances pos. False when invalid.
    bool Read(std::span<const std::uint8_t> data, std::size_t& pos, unsigned n)
    {
        if (pos >= data.size())
            return false;
        // The first byte is the count of the bytes that follow, minus one; each of those packs a
        // run count minus one in its high nibble and a bit length minus one in its low nibble, so
        // 0x23 means three codes of length 4.
        const std::size_t bytes = std::size_t(data[pos++]) + 1;
        if (pos + bytes > data.size())
            return false;
        std::vector<unsigned> lengths;
        for (std::size_t i = 0; i < bytes; ++i) {
            const unsigned byte = data[pos++];
            const unsigned count = (byte >> 4) + 1;
            const unsigned length = (byte & 0x0F) + 1;
            for (unsigned k = 0; k < count; ++k)
                lengths.push_back(length);
        }
        // The expanded runs must give exactly n lengths.
        return lengths.size() == n && Build(lengths);
    }

    // The next symbol, or -1 when the bits lead nowhere.
    int Decode(detail::BitReader& reader) const
    {
        int node = 0;
        for (;;) {
            // One bit per level; past the end the reader yields zeros, so callers check Overrun().
            const int next = nodes_[node][reader.Bits(1)];
            if (next == 0)
                return -1;
            if (next < 0)
                return -next - 1;
            node = next;
        }
    }

private:
    bool Build(const std::vector<unsigned>& lengths)
    {
        std::vector<unsigned> order(lengths.size());
        std::iota(order.begin(), order.end(), 0u);
        // A stable sort keeps equal lengths in symbol order.
        std::stable_sort(order.begin(), order.end(),
                         [&](unsigned a, unsigned b) { return lengths[a] < lengths[b]; });
        nodes_.assign(1, {0, 0});
        std::uint32_t code = 0;
        std::uint32_t increment = 0;
        unsigned lastLength = 0;
        // Codes are built left-aligned in 16 bits, walking from the longest length, and each step
        // adds the previous length's increment. Lengths {1, 2, 2} for symbols 0, 1, 2 give symbol
        // 2 "00", symbol 1 "01", symbol 0 "1".
        for (std::size_t i = order.size(); i-- > 0;) {
            const unsigned symbol = order[i];
            code += increment;
            // A code past 16 bits means the lengths ask for more codes than fit.
            if (code > 0xFFFF)
                return false;
            if (lengths[symbol] != lastLength) {
                lastLength = lengths[symbol];
                increment = 1u << (16 - lastLength);
            }
            if (!Insert(code >> (16 - lastLength), lastLength, symbol))
                return false;
        }
        return true;
    }

    // Walks from the code's highest bit, refusing a path through an existing leaf or a leaf placed
    // where a node already sits.
    bool Insert(std::uint32_t code, unsigned length, unsigned symbol)
    {
        int node = 0;
        for (unsigned i = length; i-- > 0;) {
            const unsigned bit = (code >> i) & 1;
            int& next = nodes_[node][bit];
            if (next < 0)
                return false;  // a shorter code is a prefix of this one
            if (i == 0) {
                if (next != 0)
                    return false;
                next = -static_cast<int>(symbol) - 1;
                return true;
            }
            if (next == 0) {
                next = static_cast<int>(nodes_.size());
                nodes_.push_back({0, 0});
            }
            node = nodes_[node][bit];
        }
        return false;
    }

    std::vector<std::array<int, 2>> nodes_;
};

} // namespace

bool Explode(std::span<const std::uint8_t> data, std::uint16_t flags, detail::OutputWindow& out)
{
    // Bit 0x02 gives 7 raw low distance bits instead of 6; bit 0x04 adds a literal tree and raises
    // the minimum length from 2 to 3.
    const bool bigDictionary = (flags & 0x02) != 0;
    const bool literalTree = (flags & 0x04) != 0;
    std::size_t pos = 0;
    ShannonFanoTree literals, lengths, distances;
    // The trees come in the order literals (when present), lengths, distances, read whole bytes
    // before the bit stream begins.
    if (literalTree && !literals.Read(data, pos, 256))
        return false;
    if (!lengths.Read(data, pos, 64) || !distances.Read(data, pos, 64))
        return false;
    if (out.Full())
        return true;

    detail::BitReader reader(data.subspan(pos));
    const unsigned lowBits = bigDictionary ? 7 : 6;
    const std::size_t minimumLength = literalTree ? 3 : 2;
    while (!out.Full()) {
        // A 1 bit flags a literal, tree-coded or 8 raw bits; a 0 bit flags a copy.
        if (reader.Bits(1) == 1) {
            const int c = literalTree ? literals.Decode(reader) : static_cast<int>(reader.Bits(8));
            if (c < 0 || reader.Overrun())
                return false;
            out.Put(static_cast<std::uint8_t>(c));
            continue;
        }
        // A copy reads the raw low distance bits first, then the tree-coded high distance, then
        // the length.
        const std::size_t low = reader.Bits(lowBits);
        const int high = distances.Decode(reader);
        int length = lengths.Decode(reader);
        if (high < 0 || length < 0)
            return false;
        // Length symbol 63 is extended by a following raw byte, giving 63 to 318.
        if (length == 63)
            length += static_cast<int>(reader.Bits(8));
        if (reader.Overrun())
            return false;
        // With 7 low bits, high 2 and low 5 give (2 << 7 | 5) + 1 = 262; length symbol 10 with a
        // literal tree copies 13 bytes.
        const std::size_t distance = ((static_cast<std::size_t>(high) << lowBits) | low) + 1;
        out.Copy(distance, length + minimumLength);
    }
    return true;
}

} // namespace zip
