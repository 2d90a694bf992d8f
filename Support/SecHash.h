// SHA-1 digest of a file, as five 32-bit words H0 to H4 (the standard digest
// read big-endian, four bytes a word). The enciphered settings take their
// per-installation key from the digest of "Support.dat".
#pragma once

#include "platform/rtl/Exceptions.h"

#include <array>
#include <cstdint>
#include <string>

namespace support {

class ESecHashException : public rtl::Exception {
public:
    explicit ESecHashException(const std::string& message,
                               std::source_location where = std::source_location::current())
        : rtl::Exception(message, where) {}
    const char* ClassName() const noexcept override { return "ESecHashException"; }
};

class TSecHash {
public:
    using Digest = std::array<std::uint32_t, 5>;

    // Digest of the file's bytes. A file that cannot be opened raises
    // ESecHashException "File not found !"; anything at the name but a
    // regular file (a link, a FIFO, a device), at once and without waiting,
    // rtl::EFOpenError naming it; a read error rtl::EReadError.
    Digest HashFile(const std::string& path);
    // Digest of the bytes of a text.
    Digest HashText(const std::string& byte);
    // The 20 bytes of a digest, each word most significant byte first.
    static std::string Bytes(const Digest& digest);

    // The words of the last digest (zero before the first).
    const Digest& Risultato() const { return h_; }

private:
    Digest h_{};
};

} // namespace support
