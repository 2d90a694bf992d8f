// The index's fingerprint: the CRC-32 of any run of bytes, whatever its
// length, start and the CRC carried in, is zlib's; and a change made in place
// moves it as reading the changed file again does.
#include "archive/ImprontaElenco.h"

#include "memtable/formats/TnuvTableFileReload.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ByteACaso(std::size_t n, unsigned seme)
{
    std::mt19937 caso(seme);
    std::string byte(n, '\0');
    for (char& c : byte)
        c = char(caso());
    return byte;
}

std::uint32_t DiZlib(const std::string& byte, std::size_t da, std::size_t n, std::uint32_t prima)
{
    return std::uint32_t(::crc32_z(prima, reinterpret_cast<const Bytef*>(byte.data() + da), n));
}

TEST(ImprontaElenco, ECrc32DiZlibPerOgniLunghezzaEPartenza)
{
    const std::string byte = ByteACaso(1 << 20, 7);
    for (const std::size_t n : {0u, 1u, 15u, 16u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 1000u, 4096u, 65537u,
                                1u << 20})
        for (const std::size_t da : {0u, 1u, 7u, 13u})
            for (const std::uint32_t prima : {0u, 1u, 0xdeadbeefu}) {
                if (da + n > byte.size())
                    continue;
                EXPECT_EQ(archive::ImprontaByte(std::string_view(byte).substr(da, n), prima),
                          DiZlib(byte, da, n, prima))
                    << n << " bytes from " << da << ", carried " << prima;
            }
}

// Bytes of one value throughout (the zeros of a file's empty space) fold as
// any others do.
TEST(ImprontaElenco, ByteUgualiComeAltri)
{
    for (const char c : {'\0', '\xff'}) {
        const std::string byte(70000, c);
        EXPECT_EQ(archive::ImprontaByte(byte), DiZlib(byte, 0, byte.size(), 0));
    }
}

// A reading again that wrote bytes over in place and replaced the tail from
// an offset moves the CRC of the bytes held to the one of the bytes read,
// from the bytes replaced alone; a change it could not describe gives none.
TEST(ImprontaElenco, UnaRiletturaSpostaLImprontaComeRileggereTuttiIByte)
{
    const std::string prima = ByteACaso(200000, 3);
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::size_t, std::size_t>> sovrascritti; // offset, length
        std::int64_t coda = -1;
        std::size_t nuovaCoda = 0;
    };
    const Caso casi[] = {
        {"nothing changed", {}},
        {"two runs written over", {{10, 300}, {150000, 77}}},
        {"the first and the last byte written over", {{0, 1}, {199999, 1}}},
        {"a run written over and a longer tail", {{500, 64}}, 180000, 30000},
        {"a shorter tail", {}, 120000, 5},
        {"bytes added at the end", {}, 200000, 129},
        {"a tail from the first byte", {}, 0, 1000},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::string dopo = prima;
        memtable::TnuvKeptBytesChange cambio{true, std::int64_t(prima.size())};
        unsigned seme = 11;
        for (const auto& [offset, n] : c.sovrascritti) {
            cambio.overwritten.emplace_back(std::int64_t(offset), prima.substr(offset, n));
            dopo.replace(offset, n, ByteACaso(n, seme++));
        }
        if (c.coda >= 0) {
            cambio.tailFrom = c.coda;
            cambio.tailBefore = prima.substr(std::size_t(c.coda));
            dopo = dopo.substr(0, std::size_t(c.coda)) + ByteACaso(c.nuovaCoda, seme++);
        }
        EXPECT_EQ(archive::ImprontaDopoRilettura(archive::ImprontaByte(prima), cambio, dopo),
                  archive::ImprontaByte(dopo));
        cambio.known = false;
        EXPECT_FALSE(archive::ImprontaDopoRilettura(archive::ImprontaByte(prima), cambio, dopo));
    }
}

} // namespace
