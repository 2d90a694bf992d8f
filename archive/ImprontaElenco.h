// The fingerprint of an index file's bytes that its summary carries: their
// CRC-32 (zlib's). A change made in place follows it from the bytes it
// replaces and writes alone, whatever the size of the file: a CRC is linear
// in the bytes, so the bytes after a region, and those before a tail, need
// not be read again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace memtable {
struct TnuvTableFileChange;
struct TnuvKeptBytesChange;
} // namespace memtable

namespace archive {

// The CRC-32 of the bytes, continued from that of the bytes before them.
std::uint32_t ImprontaByte(std::string_view byte, std::uint32_t prima = 0);
// The CRC-32 of a file's bytes and their number; none when it cannot be read.
// Anything at the name but a regular file raises EFOpenError (rtl::OpenRegular).
struct ImprontaLetta {
    std::uint32_t impronta = 0;
    std::int64_t dimensione = 0;
};
std::optional<ImprontaLetta> ImprontaFile(const std::string& percorso);
// The CRC-32 of a file of that size and CRC once the change is written into it.
std::uint32_t ImprontaDopoModifica(std::uint32_t impronta, std::int64_t dimensione,
                                   const memtable::TnuvTableFileChange& modifica);
// The CRC-32 of bytes, byte, that a reading again made of bytes of that CRC
// as the change describes it; none when it does not.
std::optional<std::uint32_t> ImprontaDopoRilettura(std::uint32_t impronta,
                                                   const memtable::TnuvKeptBytesChange& cambio,
                                                   std::string_view byte);

} // namespace archive
