// The component filer's value encoding, which the table files are made of. Every
// value begins with a one-byte tag; numbers are little-endian:
//
//   tag   value             bytes after the tag
//   0x00  end of list       -
//   0x01  begin of list     -
//   0x02  integer, 8-bit    1, signed
//   0x03  integer, 16-bit   2, signed
//   0x04  integer, 32-bit   4, signed
//   0x05  float             10, extended precision (Extended80.h)
//   0x06  short string      1 length byte, then the bytes
//   0x08  false             -
//   0x09  true              -
//   0x0C  long string       4 length bytes (unsigned), then the bytes
//
// The writer picks the smallest integer form and the short string form up to 255
// bytes; the reader accepts every integer form (sign-extended), both string forms
// and, for a float, any integer form. A stream begins with the raw signature
// "TPF0". Both sides go through a buffer of at least 16384 bytes. Read errors
// are EReadError with the filer's texts: "Invalid property value" (a wrong tag),
// "Stream read error" (data ends early, or a string longer than what is left)
// and "Invalid stream format" (a wrong signature).
#pragma once

#include "platform/rtl/Extended80.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TStream;

enum class TValueType : std::uint8_t {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaLString = 0x0C,
};

inline constexpr int FilerMinBufferSize = 16384;

class TWriter {
public:
    // bufferSize below FilerMinBufferSize is raised to it.
    TWriter(TStream& stream, int bufferSize);
    // Bytes still buffered are NOT written here: call FlushBuffer, whose failure
    // the caller must see.
    ~TWriter() = default;
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    void WriteSignature();
    void WriteListBegin();
    void WriteListEnd();
    void WriteInteger(std::int32_t value);
    void WriteBoolean(bool value);
    void WriteFloat(double value);
    // Bytes as they are (the caller converts text to the file's code page).
    void WriteString(const std::string& bytes);
    // A bare tag, for the one-byte integer forms written unconditionally.
    void WriteValue(TValueType type);
    void Write(const void* bytes, std::size_t count);

    // Hands the buffered bytes to the stream (EWriteError when it refuses them).
    void FlushBuffer();
    // Where in the stream the next value will lie: counted from where the
    // stream stood when the writer was made, so the stream is not asked.
    std::int64_t Position() const { return flushed_ + std::int64_t(used_); }

private:
    TStream& stream_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    std::int64_t flushed_; // the stream position after the bytes handed over
};

class TReader {
public:
    TReader(TStream& stream, int bufferSize);
    // The same for a stream whose size the caller has just taken.
    TReader(TStream& stream, int bufferSize, std::int64_t streamSize);
    // Gives back to the stream the bytes read ahead, so its position is right
    // after the last value read.
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // The common values are read straight from the buffer where it holds them
    // whole; the rest (a value across the buffer's end, a wrong tag) goes the
    // long way, which refills the buffer and raises the errors.
    void ReadSignature();
    void ReadListBegin()
    {
        if (ReadValue() != TValueType::vaList)
            PropertyError();
    }
    void ReadListEnd()
    {
        if (ReadValue() != TValueType::vaNull)
            PropertyError();
    }
    // True when the next value is an end of list (nothing is consumed).
    bool EndOfList() { return NextValue() == TValueType::vaNull; }
    TValueType NextValue()
    {
        if (pos_ == end_)
            Fill();
        return TValueType(data_[pos_]);
    }
    TValueType ReadValue()
    {
        const TValueType type = NextValue();
        ++pos_;
        return type;
    }
    std::int32_t ReadInteger()
    {
        if (end_ - pos_ >= 5) {
            const std::uint8_t* p = data_ + pos_;
            switch (TValueType(p[0])) {
            case TValueType::vaInt8:
                pos_ += 2;
                return std::int8_t(p[1]);
            case TValueType::vaInt16:
                pos_ += 3;
                return std::int16_t(std::uint16_t(p[1] | (p[2] << 8)));
            case TValueType::vaInt32:
                pos_ += 5;
                return std::int32_t(std::uint32_t(p[1]) | (std::uint32_t(p[2]) << 8) | (std::uint32_t(p[3]) << 16) |
                                    (std::uint32_t(p[4]) << 24));
            default:
                break;
            }
        }
        return ReadIntegerOf(ReadValue());
    }
    // True only for the tag 0x09; any other byte is false.
    bool ReadBoolean() { return ReadValue() == TValueType::vaTrue; }
    double ReadFloat()
    {
        if (end_ - pos_ >= 11 && TValueType(data_[pos_]) == TValueType::vaExtended) {
            const std::uint8_t* p = data_ + pos_ + 1;
            pos_ += 11;
            return DecodeExtended(p);
        }
        return ReadFloatOf(ReadValue());
    }
    std::string ReadString();
    // The same into a string the caller keeps, so that its room serves again.
    void ReadString(std::string& bytes);
    // The next string's bytes: a view of the buffer where it holds them whole,
    // else of scratch, read into as ReadString does. Good until the next read.
    std::string_view ReadStringView(std::string& scratch)
    {
        if (end_ - pos_ >= 2 && TValueType(data_[pos_]) == TValueType::vaString) {
            const std::size_t n = data_[pos_ + 1];
            if (end_ - pos_ - 2 >= n) {
                const char* p = reinterpret_cast<const char*>(data_ + pos_ + 2);
                pos_ += 2 + n;
                return {p, n};
            }
        }
        ReadString(scratch);
        return scratch;
    }
    void Read(void* bytes, std::size_t count);
    // Goes on at a later position of the stream; the bytes before it are not read.
    void SkipTo(std::int64_t position);

    // Position in the stream of the next byte to be read.
    std::int64_t Position() const;

private:
    [[noreturn]] static void PropertyError();
    void Fill();
    std::int32_t ReadIntegerOf(TValueType type);
    double ReadFloatOf(TValueType type);

    TStream& stream_;
    // The bytes at hand: the stream's own where it holds them in memory,
    // else the buffer's, read into it (its room taken at the first such read).
    const std::uint8_t* data_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::size_t bufferSize_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::int64_t bufferStart_ = 0; // stream position of data_[0]
    std::int64_t streamSize_ = 0;
};

} // namespace rtl
