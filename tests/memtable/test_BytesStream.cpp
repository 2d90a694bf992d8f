// Bytes held in memory, whole or in pieces, are read by the filer's reader in
// place: every value, one lying across two pieces too, reads as it does from a
// copy of the bytes in one plain stream, a skip past a piece lands where it
// does there, and the stream is left right after the last value read.
#include "memtable/formats/TnuvBytesStream.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The values written, then each read back and put in words.
std::string Written()
{
    rtl::TMemoryStream stream;
    rtl::TWriter w(stream, 0);
    w.WriteListBegin();
    w.WriteInteger(7);
    w.WriteString("Rossi & figli S.r.l.");
    w.WriteFloat(1234.5);
    w.WriteInteger(-70000);
    w.WriteBoolean(true);
    w.WriteString(std::string(300, 'x'));
    w.WriteFloat(-0.25);
    w.WriteListEnd();
    w.WriteInteger(42);
    w.FlushBuffer();
    return std::string(static_cast<const char*>(stream.Memory()), std::size_t(stream.Size()));
}

std::string Read(rtl::TStream& stream, std::int64_t& after)
{
    std::string words;
    {
        rtl::TReader r(stream, 0);
        r.ReadListBegin();
        words += std::to_string(r.ReadInteger()) + "|";
        std::string scratch;
        words += std::string(r.ReadStringView(scratch)) + "|";
        words += std::to_string(r.ReadFloat()) + "|";
        words += std::to_string(r.ReadInteger()) + "|";
        words += std::to_string(r.ReadBoolean()) + "|";
        words += r.ReadString() + "|";
        words += std::to_string(r.ReadFloat()) + "|";
        r.ReadListEnd();
    }
    after = stream.Position();
    return words;
}

} // namespace

TEST(BytesStream, AReaderInPlaceReadsAsFromOneCopy)
{
    const std::string bytes = Written();
    rtl::TStringStream plain(bytes);
    std::int64_t plainAfter = 0;
    const std::string expected = Read(plain, plainAfter);
    ASSERT_LT(plainAfter, std::int64_t(bytes.size()));

    // Cut after the list's tag, inside the string's length and text, inside
    // the float, the long string and the last float; with empty pieces.
    const std::vector<std::vector<std::size_t>> cuts = {
        {}, {1}, {3}, {5, 10}, {25, 30}, {40, 41, 42}, {60, 200}, {bytes.size() - 12}, {0, 0, 7, 7},
    };
    for (const std::vector<std::size_t>& at : cuts) {
        std::vector<std::string_view> pieces;
        std::size_t from = 0;
        for (const std::size_t cut : at) {
            pieces.push_back(std::string_view(bytes).substr(from, cut - from));
            from = cut;
        }
        pieces.push_back(std::string_view(bytes).substr(from));
        memtable::TnuvBytesStream held(pieces);
        std::int64_t after = 0;
        EXPECT_EQ(Read(held, after), expected) << at.size() << " cuts";
        EXPECT_EQ(after, plainAfter) << at.size() << " cuts";
        rtl::TReader rest(held, 0);
        EXPECT_EQ(rest.ReadInteger(), 42);
        EXPECT_THROW(rest.ReadValue(), rtl::EReadError);
    }
}

TEST(BytesStream, ASkipPastAPieceGoesOnWhereThePlainStreamDoes)
{
    const std::string bytes = Written();
    const std::string_view all(bytes);
    memtable::TnuvBytesStream held({all.substr(0, 4), all.substr(4, 100), all.substr(104)});
    rtl::TReader r(held, 0);
    r.ReadListBegin();
    EXPECT_EQ(r.ReadInteger(), 7);
    r.SkipTo(std::int64_t(bytes.size()) - 2);
    EXPECT_EQ(r.ReadInteger(), 42);
    EXPECT_EQ(r.Position(), std::int64_t(bytes.size()));
    EXPECT_THROW(r.SkipTo(std::int64_t(bytes.size()) + 1), rtl::EReadError);
}
