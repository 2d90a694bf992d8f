// The filer's value encoding and the extended-float codec: exact bytes of each
// value form, the reader's tolerance (integer forms, float from integer, any
// byte as false) and its errors, and the codec checked against the machine's
// own 80-bit long double.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Extended80.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace rtl;

namespace {

// Each int becomes one char, so values 0 to 255 give those exact bytes.
std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

// Runs write on a TWriter over a fresh memory stream and returns everything written. FlushBuffer
// is needed because the writer keeps its bytes in its own buffer until flushed.
template <typename F>
std::string Written(F write)
{
    TMemoryStream stream;
    TWriter writer(stream, 0);
    write(writer);
    writer.FlushBuffer();
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

// Copies only the 10 bytes of the x87 format: 8 bytes of significand with an explicit integer bit,
// then sign and exponent. Any padding after them is left out.
TExtended80 HardwareBytes(long double value)
{
    TExtended80 out{};
    std::memcpy(out.data(), &value, 10);
    return out;
}

// The value starts at zero so that any padding bytes past the 10 copied are defined.
long double HardwareValue(const TExtended80& bytes)
{
    long double value = 0;
    std::memcpy(&value, bytes.data(), 10);
    return value;
}

// Returns the EReadError message, or "no error" when the read succeeds. Any other exception type
// escapes to the test framework.
std::string ReadError(const std::string& bytes, void (*read)(TReader&))
{
    TStringStream stream(bytes);
    TReader reader(stream, 0);
    try {
        read(reader);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "no error";
}

} // namespace

static_assert(std::numeric_limits<long double>::digits == 64, "the test compares with the x87 format");

TEST(Extended80, KnownEncodings)
{
    // The exponent bias is 0x3FFF, and the integer bit is the top bit of byte 7. -2.5 is 1.25 ×
    // 2^1: significand 0xA0 in byte 7, exponent 0x4000 with the sign bit, stored as 0x00, 0xC0.
    // -0.0 keeps only the sign.
    EXPECT_EQ(EncodeExtended(1.0), (TExtended80{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
    EXPECT_EQ(EncodeExtended(0.0), TExtended80{});
    EXPECT_EQ(EncodeExtended(-2.5), (TExtended80{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}));
    EXPECT_EQ(EncodeExtended(-0.0), (TExtended80{0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}));
}

TEST(Extended80, EncodingMatchesTheMachinesLongDouble)
{
    // 1e-310 and 4.9e-324 are subnormal as doubles but normal in the extended format, so the
    // encoder has to normalise them.
    const double samples[] = {12.3456, 1.0 / 3, -1e300, 1e-310, DBL_MIN, DBL_MAX, 4.9e-324, 44927.5,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double d : samples) {
        EXPECT_EQ(EncodeExtended(d), HardwareBytes(static_cast<long double>(d))) << d;
        // Decoding the encoding must give back the exact bit pattern, not just an equal value.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(DecodeExtended(EncodeExtended(d))), std::bit_cast<std::uint64_t>(d)) << d;
    }
    // For NaN only NaN-ness is checked, not the payload.
    EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(std::nan("")))));

    // The fixed seed makes the 20000 random patterns the same on every run. NaN patterns are
    // skipped because their bits need not survive.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(random());
        if (std::isnan(d))
            continue;
        ASSERT_EQ(EncodeExtended(d), HardwareBytes(static_cast<long double>(d))) << d;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(DecodeExtended(EncodeExtended(d))), std::bit_cast<std::uint64_t>(d));
    }
}

TEST(Extended80, DecodingRoundsToNearestLikeTheMachine)
{
    // Halfway cases (ties to even), results below the smallest subnormal,
    // above the largest double, and random normal extended values.
    std::vector<TExtended80> cases;
    // Bytes 0 to 7 take the significand, low byte first. Bytes 8 and 9 take the sign and exponent
    // word.
    auto make = [](std::uint64_t significand, unsigned se) {
        TExtended80 b{};
        for (int i = 0; i < 8; ++i)
            b[std::size_t(i)] = std::uint8_t(significand >> (8 * i));
        b[8] = std::uint8_t(se);
        b[9] = std::uint8_t(se >> 8);
        return b;
    };
    // A double keeps 53 of the 64 significand bits, so the low 11 bits are dropped and bit 10
    // (0x400) is exactly half a unit. With the kept last bit even, the tie stays down. 0xC00 adds
    // an odd last bit, so its tie rounds up.
    cases.push_back(make(0x8000000000000400ull, 0x3FFF)); // 1 + 2^-53: tie, stays 1
    cases.push_back(make(0x8000000000000C00ull, 0x3FFF)); // tie, rounds up to even
    cases.push_back(make(0x8000000000000401ull, 0x3FFF)); // just above the tie
    // All ones rounds up to 2.0, which raises the exponent by one.
    cases.push_back(make(0xFFFFFFFFFFFFFFFFull, 0x3FFF)); // carries into the exponent
    // 0x43FE is 16383 + 1023, the largest double exponent, so rounding up past it gives infinity.
    cases.push_back(make(0xFFFFFFFFFFFFFFFFull, 0x43FE)); // overflows to infinity
    // 0x3BCD is 16383 - 1074.
    cases.push_back(make(0x8000000000000000ull, 0x3BCD)); // 2^-1074 exactly
    cases.push_back(make(0x8000000000000000ull, 0x3BCC)); // half of it: tie to zero
    cases.push_back(make(0xC000000000000000ull, 0x3BCC)); // above half: smallest subnormal
    cases.push_back(make(0x8000000000000000ull, 0x0001)); // far below: zero
    // 0x3C00 is 16383 - 1023, just below the smallest normal exponent, where a double keeps fewer
    // bits, so all ones rounds up to 2^-1022.
    cases.push_back(make(0xFFFFFFFFFFFFFFFFull, 0x3C00)); // rounds up to the smallest normal
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i)
        cases.push_back(make(random() | 0x8000000000000000ull, unsigned(random() & 0xFFFF) % 0x7FFF + 1));
    for (const auto& c : cases) {
        // The machine's own long double to double conversion supplies the expected bits.
        const double expected = static_cast<double>(HardwareValue(c));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(DecodeExtended(c)), std::bit_cast<std::uint64_t>(expected))
            << std::hexfloat << static_cast<double>(HardwareValue(c));
    }
}

// Tag 2 holds an 8-bit value, tag 3 a 16-bit one and tag 4 a 32-bit one, little-endian and signed,
// and the smallest form that holds the value is chosen. 128 and -129 already need 16 bits.
TEST(Filer, IntegersTakeTheSmallestForm)
{
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, Bytes({2, 0})},
        {127, Bytes({2, 0x7F})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0})},
        {-129, Bytes({3, 0x7F, 0xFF})},
        {251, Bytes({3, 0xFB, 0})},
        {1024, Bytes({3, 0, 4})},
        {32767, Bytes({3, 0xFF, 0x7F})},
        {-32768, Bytes({3, 0x00, 0x80})},
        {32768, Bytes({4, 0, 0x80, 0, 0})},
        {-2147483647 - 1, Bytes({4, 0, 0, 0, 0x80})},
    };
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(Written([&](TWriter& w) { w.WriteInteger(value); }), bytes) << value;
        TStringStream stream(bytes);
        TReader reader(stream, 0);
        EXPECT_EQ(reader.ReadInteger(), value);
    }
}

// Tag 6 has a one-byte length. Tag 0x0C has a four-byte little-endian length, and 256 is written
// 0, 1, 0, 0.
TEST(Filer, StringsShortUpTo255BytesThenLong)
{
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(""); }), Bytes({6, 0}));
    const std::string s255(255, 'x'), s256(256, 'y');
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(s255); }), Bytes({6, 0xFF}) + s255);
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(s256); }), Bytes({0x0C, 0, 1, 0, 0}) + s256);
    for (const std::string* s : {&s255, &s256}) {
        TStringStream stream(Written([&](TWriter& w) { w.WriteString(*s); }));
        TReader reader(stream, 0);
        EXPECT_EQ(reader.ReadString(), *s);
    }
}

TEST(Filer, OtherValueForms)
{
    // Expected: the "TPF0" signature, list begin 1, false 8, true 9, then float 5 followed by the
    // 10 bytes of 1.0, and list end 0.
    EXPECT_EQ(Written([](TWriter& w) {
                  w.WriteSignature();
                  w.WriteListBegin();
                  w.WriteBoolean(false);
                  w.WriteBoolean(true);
                  w.WriteFloat(1.0);
                  w.WriteListEnd();
              }),
              "TPF0" + Bytes({1, 8, 9, 5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 0}));
}

TEST(Filer, ReaderToleratesWhatTheFormatAllows)
{
    // A float given in integer form, a boolean with another tag, a list-end peek.
    TStringStream stream(Bytes({3, 0x10, 0x27, 2, 0xFF, 0x07, 0x09, 0}));
    TReader reader(stream, 0);
    EXPECT_EQ(reader.ReadFloat(), 10000.0);
    EXPECT_EQ(reader.ReadFloat(), -1.0);
    EXPECT_FALSE(reader.ReadBoolean()); // 0x07 is no boolean tag: false, no error
    EXPECT_TRUE(reader.ReadBoolean());
    // EndOfList only looks at the next tag, so ReadListEnd still finds the 0.
    EXPECT_TRUE(reader.EndOfList());
    reader.ReadListEnd();
}

TEST(Filer, ReadErrors)
{
    struct Case {
        const char* what;
        std::string bytes;
        void (*read)(TReader&);
        const char* message;
    };
    // A wrong tag gives "Invalid property value", while too few bytes for the value give "Stream
    // read error". A four-gigabyte length over a single byte counts as too few bytes.
    const Case cases[] = {
        {"wrong signature", "TPF1", [](TReader& r) { r.ReadSignature(); }, "Invalid stream format"},
        {"short signature", "TPF", [](TReader& r) { r.ReadSignature(); }, "Stream read error"},
        {"empty stream", "", [](TReader& r) { r.ReadSignature(); }, "Stream read error"},
        {"string as integer", Bytes({6, 0}), [](TReader& r) { r.ReadInteger(); }, "Invalid property value"},
        // The same with the whole value's bytes at hand (read straight from the buffer).
        {"string as integer, buffered", Bytes({6, 4, 'a', 'b', 'c', 'd'}), [](TReader& r) { r.ReadInteger(); },
         "Invalid property value"},
        {"string as float, buffered", Bytes({6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](TReader& r) { (void)r.ReadFloat(); }, "Invalid property value"},
        {"integer as string view", Bytes({2, 0, 0}),
         [](TReader& r) {
             std::string scratch;
             (void)r.ReadStringView(scratch);
         },
         "Invalid property value"},
        {"string view past the end", Bytes({6, 5, 'a'}),
         [](TReader& r) {
             std::string scratch;
             (void)r.ReadStringView(scratch);
         },
         "Stream read error"},
        {"integer as string", Bytes({2, 0}), [](TReader& r) { (void)r.ReadString(); }, "Invalid property value"},
        {"float as string", Bytes({5}), [](TReader& r) { (void)r.ReadString(); }, "Invalid property value"},
        {"no list begin", Bytes({0}), [](TReader& r) { r.ReadListBegin(); }, "Invalid property value"},
        {"no list end", Bytes({1}), [](TReader& r) { r.ReadListEnd(); }, "Invalid property value"},
        {"string as float", Bytes({6, 0}), [](TReader& r) { (void)r.ReadFloat(); }, "Invalid property value"},
        {"cut integer", Bytes({4, 1, 2}), [](TReader& r) { r.ReadInteger(); }, "Stream read error"},
        {"cut float", Bytes({5, 0, 0, 0}), [](TReader& r) { (void)r.ReadFloat(); }, "Stream read error"},
        {"short string past the end", Bytes({6, 5, 'a'}), [](TReader& r) { (void)r.ReadString(); },
         "Stream read error"},
        {"long string of 4 GB", Bytes({0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), [](TReader& r) { (void)r.ReadString(); },
         "Stream read error"},
        {"nothing left", "", [](TReader& r) { (void)r.EndOfList(); }, "Stream read error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.bytes, c.read), c.message) << c.what;
}

TEST(Filer, BufferedAcrossManyBlocksAndGivesBackTheReadAhead)
{
    TMemoryStream stream;
    {
        TWriter writer(stream, 100); // raised to the minimum
        // Strings of up to 299 bytes bring in both string forms. The varying record sizes make
        // values fall across the ends of the writer's and reader's buffers.
        for (int i = 0; i < 20000; ++i) {
            writer.WriteInteger(i * 37);
            writer.WriteString(std::string(std::size_t(i % 300), char('a' + i % 26)));
            writer.WriteFloat(i * 1.25 - 3000);
            writer.WriteBoolean(i % 3 == 0);
        }
        writer.FlushBuffer();
    }
    // The end of the values is noted before "tail" is appended, so any read-ahead into the tail
    // shows up in the position checks.
    const auto end = stream.Size();
    stream.WriteBuffer("tail", 4);
    stream.SetPosition(0);
    {
        TReader reader(stream, 0);
        // Values that lie across the buffer's end are read as well as those inside it.
        std::string scratch;
        for (int i = 0; i < 20000; ++i) {
            ASSERT_EQ(reader.ReadInteger(), i * 37);
            const std::string text(std::size_t(i % 300), char('a' + i % 26));
            // Odd records use ReadString. Even records use ReadStringView, copied at once, before
            // the next read.
            ASSERT_EQ(i % 2 ? reader.ReadString() : std::string(reader.ReadStringView(scratch)), text);
            ASSERT_EQ(reader.ReadFloat(), i * 1.25 - 3000);
            ASSERT_EQ(reader.ReadBoolean(), i % 3 == 0);
        }
        // The reader's Position counts the values consumed, not the bytes it has buffered ahead.
        EXPECT_EQ(reader.Position(), end);
    }
    // Once the reader is gone, the stream stands right after the last value, so the read-ahead has
    // been given back and "tail" is next.
    EXPECT_EQ(stream.Position(), end);
}

TEST(Filer, WriterFlushFailureReachesTheCaller)
{
    class FullStream : public TMemoryStream {
    public:
        // Write reports that nothing was written.
        std::int64_t Write(const void*, std::int64_t) override { return 0; }
    } stream;
    TWriter writer(stream, 0);
    // The integer only goes into the buffer, so the failure shows first in FlushBuffer, as an
    // EWriteError.
    writer.WriteInteger(1);
    EXPECT_THROW(writer.FlushBuffer(), EWriteError);
}

// The writer knows where it stands from the bytes it wrote: across many
// flushes, from a stream that did not start at 0, without asking the stream.
TEST(Filer, WriterPositionIsCountedWithoutSeeking)
{
    class CountingStream : public TMemoryStream {
    public:
        int seeks = 0;
        // Counts every seek made on the stream.
        std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override
        {
            ++seeks;
            return TMemoryStream::Seek(offset, origin);
        }
    } stream;
    // The writer starts at offset 4, not 0.
    stream.WriteBuffer("head", 4);
    TWriter writer(stream, 0);
    // Seeks made while the writer was set up are not counted; only those made later are.
    const int seeksAtStart = stream.seeks;
    std::vector<std::int64_t> positions;
    for (int i = 0; i < 5000; ++i) {
        positions.push_back(writer.Position());
        writer.WriteString(std::string(std::size_t(i % 40), 'x'));
        writer.WriteFloat(i);
    }
    writer.FlushBuffer();
    // No seek was made across all the flushes.
    EXPECT_EQ(stream.seeks, seeksAtStart);
    // The position includes the 4 starting bytes, so it equals the stream size.
    EXPECT_EQ(writer.Position(), stream.Size());
    // Each noted position is where its value begins in the stream.
    const std::string bytes(stream.Memory(), std::size_t(stream.Size()));
    for (int i = 0; i < 5000; i += 499) {
        const auto at = std::size_t(positions[std::size_t(i)]);
        // At each noted position stands the short string tag, followed by the length i % 40.
        EXPECT_EQ(bytes[at], char(TValueType::vaString)) << i;
        EXPECT_EQ(std::size_t(std::uint8_t(bytes[at + 1])), std::size_t(i % 40)) << i;
    }
}
