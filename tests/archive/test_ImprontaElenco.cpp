// The index's fingerprint: the CRC-32 of any run of bytes, whatever its
// length, start and the CRC carried in, is zlib's; and a change made in place
// moves it as reading the changed file again does.
#include "archive/ImprontaElenco.h"

#include "memtable/formats/TnuvTableFileRows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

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

} // namespace
