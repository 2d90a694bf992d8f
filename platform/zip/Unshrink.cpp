// The unshrinking decoder. It repeats the output of the previous code for a
// code equal to the next free one (a string followed by its own first byte),
// which is decoded without the table entry that it is about to define.
// When a partial clearing frees the previous code itself, the next entry still
// names it as its prefix and keeps it at the following clearing, as the old
// tools' streams require; only the last code is always freed (see PartialClear).
#include "platform/zip/Unshrink.h"

#include "platform/zip/BitReader.h"
#include "platform/zip/OutputWindow.h"
#include "platform/zip/ShrinkCodes.h"

#include <algorithm>
#include <array>
#include <memory>

namespace zip {
namespace {

using namespace detail::shrink;

// Free codes are taken in increasing order, and only a clearing frees any:
// the next free code is the first unused one after the last code taken.
// Only the flags start cleared: the rest of a code's entry is read once it is
// in use.
struct Table {
    std::array<std::uint16_t, kCodes> prefix;
    std::array<std::uint8_t, kCodes> suffix;
    // Where the code's string was written when the code was made, its length
    // and first byte: still its string, unless a code on its chain was freed
    // and taken again since.
    std::array<std::uint32_t, kCodes> start;
    std::array<std::uint16_t, kCodes> length;
    std::array<std::uint8_t, kCodes> head;
    std::array<bool, kCodes> used{};
    unsigned next = kFirstFree;
    // True while no code in use has a freed code on its chain: codes taken
    // again then change no string in use, so every string is still where it
    // was written. A stream that names a freed code as prefix (see
    // PartialClear) ends it for the rest of the entry.
    bool regular = true;

    Table()
    {
        for (unsigned c = 0; c < kFirstFree; ++c) {
            used[c] = true;
            length[c] = 1;
        }
    }
    // As made, for the next entry.
    void Reset()
    {
        std::fill(used.begin() + kFirstFree, used.end(), false);
        next = kFirstFree;
        regular = true;
    }

    bool HasFree() { return NextFree() < kCodes; }
    unsigned NextFree()
    {
        while (next < kCodes && used[next])
            ++next;
        return next;
    }
    unsigned TakeFree() { return next++; }

    // Frees every code that is no other code's prefix. The last code is taken
    // only when the table is full, so the one entry that can name it as prefix is
    // the one stored after a clearing freed it; the method's readers free the
    // last code regardless, and so does this one.
    void PartialClear()
    {
        std::array<bool, kCodes> parent{};
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            if (used[c] && prefix[c] != kCodes - 1)
                parent[prefix[c]] = true;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            if (used[c] && !parent[c])
                used[c] = false;
        next = kFirstFree;
        for (unsigned c = kFirstFree; c < kCodes && regular; ++c)
            if (used[c] && prefix[c] >= kFirstFree && !used[prefix[c]])
                regular = false;
    }

    // A code's string, spelt from its last byte back to its first: at most
    // one suffix per code and the first byte.
    using Spelling = std::array<std::uint8_t, kCodes + 1>;

    // Sends the string of a code in use and gives its length and first byte;
    // false on a broken chain.
    bool Append(unsigned code, detail::OutputWindow& out, Spelling& scratch, std::size_t& spelt,
                std::uint8_t& first) const
    {
        // Spelt in place when the window has room for the length the code was
        // made with and the chain turns out to be that long.
        const std::size_t expected = length[code];
        if (std::uint8_t* to = out.Room(expected)) {
            std::size_t at = expected;
            unsigned c = code;
            for (; c >= kFirstFree && at > 1; c = prefix[c]) {
                if (!used[c])
                    return false;
                to[--at] = suffix[c];
            }
            if (at == 1 && c < kFirstFree && c != kControl) {
                to[0] = static_cast<std::uint8_t>(c);
                out.Advance(expected);
                spelt = expected;
                first = to[0];
                return true;
            }
        }
        std::size_t at = scratch.size();
        while (code >= kFirstFree) {
            if (!used[code] || at == 1)
                return false;
            scratch[--at] = suffix[code];
            code = prefix[code];
        }
        if (code == kControl)
            return false;
        scratch[--at] = static_cast<std::uint8_t>(code);
        spelt = scratch.size() - at;
        first = scratch[at];
        out.Put(scratch.data() + at, spelt);
        return true;
    }
};

} // namespace

bool Unshrink(std::span<const std::uint8_t> data, detail::OutputWindow& out)
{
    if (out.Full())
        return true;
    // One table per thread, made once: an entry of a few KB costs less to
    // decode than a table's worth of fresh memory does to take and give back.
    thread_local const std::unique_ptr<Table> own = std::make_unique<Table>();
    Table* const table = own.get();
    table->Reset();
    detail::BitReader reader(data);
    Table::Spelling scratch;
    unsigned bits = 9;

    unsigned previous = reader.Bits(bits);
    if (previous > 255 || reader.Overrun())
        return false;
    out.Put(static_cast<std::uint8_t>(previous));
    std::size_t previousStart = 0;
    std::size_t previousLength = 1;
    std::uint8_t previousFirst = static_cast<std::uint8_t>(previous);

    while (!out.Full()) {
        const unsigned code = reader.Bits(bits);
        if (reader.Overrun())
            return false;
        if (code == kControl) {
            const unsigned what = reader.Bits(bits);
            if (reader.Overrun())
                return false;
            if (what == 1 && bits < kMaxBits)
                ++bits;
            else if (what == 2)
                table->PartialClear();
            else
                return false;
            continue;
        }
        const std::size_t start = out.Count();
        std::size_t length;
        std::uint8_t first;
        if (code < kControl) {
            out.Put(static_cast<std::uint8_t>(code));
            length = 1;
            first = static_cast<std::uint8_t>(code);
        } else if (table->used[code]) {
            // Copied from where it was written when it can be; spelt from the
            // table otherwise.
            length = table->length[code];
            first = table->head[code];
            if (!(table->regular && length <= kCodes + 1 && out.CopyShort(start - table->start[code], length)) &&
                !table->Append(code, out, scratch, length, first))
                return false;
        } else if (code == table->NextFree() && previousLength < detail::OutputWindow::kReach) {
            // The string of the previous code followed by its own first byte.
            out.Copy(previousLength, previousLength + 1);
            length = previousLength + 1;
            first = previousFirst;
        } else {
            return false;
        }
        if (table->HasFree()) {
            const unsigned added = table->TakeFree();
            table->prefix[added] = static_cast<std::uint16_t>(previous);
            table->suffix[added] = first;
            table->start[added] = static_cast<std::uint32_t>(previousStart);
            table->length[added] = static_cast<std::uint16_t>(previousLength + 1);
            table->head[added] = previousFirst;
            table->used[added] = true;
            if (previous >= kFirstFree && !table->used[previous])
                table->regular = false;
        }
        previous = code;
        previousStart = start;
        previousLength = length;
        previousFirst = first;
    }
    return true;
}

} // namespace zip
