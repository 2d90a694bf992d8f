// The filer's buffered writer and reader. The reader reads ahead into its
// buffer and seeks the stream back on destruction; it knows the stream's size,
// so a string length beyond the data left is refused before any allocation.
#include "platform/rtl/Filer.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Extended80.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstring>

namespace rtl {

namespace {
// The four raw bytes every stream opens with; WriteSignature writes them with no tag, and
// ReadSignature compares them byte for byte.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// Writer and reader both size their buffer through this, so a request of 0 or 4096 still gets
// 16384 bytes.
std::size_t BufferBytes(int requested) { return std::size_t(std::max(requested, FilerMinBufferSize)); }
} // namespace

// ---- TWriter ----

TWriter::TWriter(TStream& stream, int bufferSize)
    : stream_(stream), buffer_(BufferBytes(bufferSize)), flushed_(stream.Position())
{
}

// Copies in chunks of whatever room is left and flushes only when the buffer is full and more
// bytes remain, so a value larger than the buffer passes through in buffer-sized pieces.
void TWriter::Write(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        if (used_ == buffer_.size())
            FlushBuffer();
        const std::size_t n = std::min(count, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, p, n);
        used_ += n;
        p += n;
        count -= n;
    }
}

// used_ is cleared before WriteBuffer is called; if it throws, those bytes are gone from the
// buffer and flushed_ stays where it was.
void TWriter::FlushBuffer()
{
    const std::size_t n = used_;
    used_ = 0;
    stream_.WriteBuffer(buffer_.data(), std::int64_t(n));
    flushed_ += std::int64_t(n);
}

void TWriter::WriteValue(TValueType type)
{
    const auto tag = std::uint8_t(type);
    Write(&tag, 1);
}

void TWriter::WriteSignature() { Write(kSignature, 4); }
void TWriter::WriteListBegin() { WriteValue(TValueType::vaList); }
void TWriter::WriteListEnd() { WriteValue(TValueType::vaNull); }
void TWriter::WriteBoolean(bool value) { WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse); }

// Picks the smallest form by range: 100 becomes 02 64, 200 becomes 03 C8 00, and 40000 becomes 04
// 40 9C 00 00.
void TWriter::WriteInteger(std::int32_t value)
{
    std::uint8_t bytes[5];
    std::size_t n;
    if (value >= -128 && value <= 127) {
        bytes[0] = std::uint8_t(TValueType::vaInt8);
        n = 1;
    } else if (value >= -32768 && value <= 32767) {
        bytes[0] = std::uint8_t(TValueType::vaInt16);
        n = 2;
    } else {
        bytes[0] = std::uint8_t(TValueType::vaInt32);
        n = 4;
    }
    // The unsigned copy keeps the shifts well defined for negatives, so -2 is written as 02 FE.
    const auto u = std::uint32_t(value);
    for (std::size_t i = 0; i < n; ++i)
        bytes[1 + i] = std::uint8_t(u >> (8 * i));
    Write(bytes, 1 + n);
}

void TWriter::WriteFloat(double value)
{
    WriteValue(TValueType::vaExtended);
    const TExtended80 bytes = EncodeExtended(value);
    Write(bytes.data(), bytes.size());
}

// "abc" is written as 06 03 61 62 63; a 300-byte string gets the head 0C 2C 01 00 00.
void TWriter::WriteString(const std::string& bytes)
{
    if (bytes.size() <= 255) {
        const std::uint8_t head[2] = {std::uint8_t(TValueType::vaString), std::uint8_t(bytes.size())};
        Write(head, 2);
    } else {
        const auto n = std::uint32_t(bytes.size());
        const std::uint8_t head[5] = {std::uint8_t(TValueType::vaLString), std::uint8_t(n), std::uint8_t(n >> 8),
                                      std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
        Write(head, 5);
    }
    Write(bytes.data(), bytes.size());
}

// ---- TReader ----

TReader::TReader(TStream& stream, int bufferSize) : TReader(stream, bufferSize, stream.Size()) {}

TReader::TReader(TStream& stream, int bufferSize, std::int64_t streamSize)
    : stream_(stream), bufferSize_(BufferBytes(bufferSize)), bufferStart_(stream.Position()), streamSize_(streamSize)
{
}

TReader::~TReader()
{
    // Seeks only when bytes were read ahead and not consumed. An exception leaving a destructor
    // during unwinding would end the program, hence the catch.
    try {
        if (end_ > pos_)
            stream_.SetPosition(Position());
    } catch (...) {
        // A stream that cannot seek back keeps its position; nothing to report here.
    }
}

std::int64_t TReader::Position() const { return bufferStart_ + std::int64_t(pos_); }

void TReader::PropertyError() { throw EReadError("Invalid property value"); }

// Moves bufferStart_ past everything already at hand. It then prefers the bytes the stream holds
// in memory and falls back to reading into the buffer. A read of zero bytes means the data ended
// early.
void TReader::Fill()
{
    bufferStart_ += std::int64_t(end_);
    pos_ = end_ = 0;
    if (const std::string_view held = stream_.ReadInPlace(); !held.empty()) {
        data_ = reinterpret_cast<const std::uint8_t*>(held.data());
        end_ = held.size();
        return;
    }
    if (buffer_.empty())
        buffer_.resize(bufferSize_);
    data_ = buffer_.data();
    end_ = std::size_t(stream_.Read(buffer_.data(), std::int64_t(buffer_.size())));
    if (end_ == 0)
        throw EReadError("Stream read error");
}

// Inside the bytes at hand only pos_ moves. Beyond them the stream seeks, and the next read
// refills. With bufferStart_ 0 and end_ 100, SkipTo(100) sets pos_ to 100, and the next Fill
// starts at 100.
void TReader::SkipTo(std::int64_t position)
{
    if (position < Position() || position > streamSize_)
        throw EReadError("Stream read error");
    if (position <= bufferStart_ + std::int64_t(end_)) {
        pos_ = std::size_t(position - bufferStart_);
        return;
    }
    stream_.SetPosition(position);
    bufferStart_ = position;
    pos_ = end_ = 0;
}

void TReader::Read(void* bytes, std::size_t count)
{
    auto* p = static_cast<std::uint8_t*>(bytes);
    while (count > 0) {
        if (pos_ == end_)
            Fill();
        const std::size_t n = std::min(count, end_ - pos_);
        std::memcpy(p, data_ + pos_, n);
        pos_ += n;
        p += n;
        count -= n;
    }
}

void TReader::ReadSignature()
{
    char signature[4];
    Read(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        throw EReadError("Invalid stream format");
}

// The tag was already consumed. The signed casts extend the sign, so 03 FE FF gives -2 and 02 80
// gives -128.
std::int32_t TReader::ReadIntegerOf(TValueType type)
{
    std::uint8_t bytes[4];
    switch (type) {
    case TValueType::vaInt8:
        Read(bytes, 1);
        return std::int8_t(bytes[0]);
    case TValueType::vaInt16:
        Read(bytes, 2);
        return std::int16_t(std::uint16_t(bytes[0] | (bytes[1] << 8)));
    case TValueType::vaInt32:
        Read(bytes, 4);
        return std::int32_t(std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                            (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24));
    default:
        // PropertyError never returns, so no return value is needed after it.
        PropertyError();
    }
}

// A float stored in any integer form converts exactly, since every int32 fits a double.
double TReader::ReadFloatOf(TValueType type)
{
    if (type != TValueType::vaExtended)
        return double(ReadIntegerOf(type));
    TExtended80 bytes;
    Read(bytes.data(), bytes.size());
    return DecodeExtended(bytes);
}

std::string TReader::ReadString()
{
    std::string bytes;
    ReadString(bytes);
    return bytes;
}

void TReader::ReadString(std::string& bytes)
{
    std::uint32_t length = 0;
    switch (ReadValue()) {
    case TValueType::vaString: {
        std::uint8_t n;
        Read(&n, 1);
        length = n;
        break;
    }
    case TValueType::vaLString: {
        std::uint8_t b[4];
        Read(b, 4);
        length = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                 (std::uint32_t(b[3]) << 24);
        break;
    }
    default:
        PropertyError();
    }
    // Checked before resize, so a long string claiming 1000 bytes with 10 left raises "Stream read
    // error" without allocating.
    if (std::int64_t(length) > streamSize_ - Position())
        throw EReadError("Stream read error");
    bytes.resize(length);
    Read(bytes.data(), length);
}

} // namespace rtl
