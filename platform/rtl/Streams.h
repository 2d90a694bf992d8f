// Streams as the class library gave them: a byte stream with Read/Write/Seek,
// ReadBuffer/WriteBuffer that raise EReadError/EWriteError, a stream over an
// open file handle, a file stream with the class library's open modes, a memory
// stream and a string stream. Positions and sizes are 64-bit byte counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Open modes of TFileStream. The share flags are accepted for the callers' sake;
// Linux has no share locks, and files the program must not lose are written
// through the atomic save instead.
inline constexpr std::uint16_t fmCreate = 0xFF00;
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareCompat = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

class TStream {
public:
    virtual ~TStream() = default;

    // Read and Write move up to count bytes and return how many they moved.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t size);
    // A stream over bytes held in memory moves past the ones from its
    // position on that lie together and returns them, for a reader to read
    // in place without a copy; any other returns none and stays where it is.
    virtual std::string_view ReadInPlace() { return {}; }

    // The whole count or EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    void WriteBuffer(const std::string& bytes) { WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())); }

    // Copies count bytes from source's position; count 0 copies the whole source
    // from its beginning. Returns the bytes copied.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// A stream over a file descriptor that the caller keeps open.
class THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : handle_(handle) {}
    int Handle() const { return handle_; }

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

protected:
    THandleStream() = default;
    int handle_ = -1;
};

// A file opened by name. Opening tolerates another case of the name. Failures
// raise EFOpenError "Cannot open file \"name\". <reason>" or EFCreateError
// "Cannot create file \"name\". <reason>".
class TFileStream : public THandleStream {
public:
    TFileStream(const std::string& fileName, std::uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
    void SetSize(std::int64_t size) override;

    char* Memory() { return data_.data(); }
    const char* Memory() const { return data_.data(); }
    void Clear();

    // Replaces the content with the whole of source (from its beginning) or of a file.
    void LoadFromStream(TStream& source);
    void LoadFromFile(const std::string& fileName);
    // Writes the whole content; a file is saved atomically (the old one stays on failure).
    void SaveToStream(TStream& target);
    void SaveToFile(const std::string& fileName);

protected:
    std::vector<char> data_;
    std::int64_t position_ = 0;
};

// A memory stream whose bytes are read and written as a text.
class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const std::string& bytes = {});
    std::string DataString() const { return std::string(data_.begin(), data_.end()); }
    void WriteString(const std::string& bytes) { WriteBuffer(bytes); }
    // Up to count bytes from the position.
    std::string ReadString(std::int64_t count);
};

} // namespace rtl
