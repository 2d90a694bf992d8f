// CRC-32 arithmetic over the polynomial in zlib's reflected form: appending n
// bytes multiplies a CRC by x^(8n) modulo the polynomial, and taking them off
// multiplies it by the inverse, which exists because the polynomial's
// constant term is 1.
#include "archive/ImprontaElenco.h"

#include "memtable/formats/TnuvTableFileRows.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace archive {

namespace {

constexpr std::uint32_t Polinomio = 0xedb88320;
// 1, x^8 and x^-8 in the reflected form: x^k is bit 31 - k.
constexpr std::uint32_t Uno = 0x80000000;
constexpr std::uint32_t X8 = Uno >> 8;
// x^-1 = (P + 1) / x: the exponents of P less one, without the constant.
constexpr std::uint32_t XMeno1 = [] {
    std::uint32_t x = 0;
    for (const int e : {31, 25, 22, 21, 15, 11, 10, 9, 7, 6, 4, 3, 1, 0})
        x |= Uno >> e;
    return x;
}();

std::uint32_t Per(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t prodotto = 0;
    for (std::uint32_t m = Uno; m != 0; m >>= 1) {
        if (a & m)
            prodotto ^= b;
        b = b & 1 ? (b >> 1) ^ Polinomio : b >> 1;
    }
    return prodotto;
}

std::uint32_t Potenza(std::uint32_t base, std::uint64_t esponente)
{
    std::uint32_t risultato = Uno;
    for (; esponente != 0; esponente >>= 1, base = Per(base, base))
        if (esponente & 1)
            risultato = Per(risultato, base);
    return risultato;
}

// The CRC of bytes followed by n more, less the CRC of those n alone.
std::uint32_t Avanti(std::uint32_t crc, std::uint64_t n)
{
    return Per(Potenza(X8, n), crc);
}

std::uint32_t Indietro(std::uint32_t crc, std::uint64_t n)
{
    return Per(Potenza(Potenza(XMeno1, 8), n), crc);
}

// Bytes of a length replaced in place, after bytes before, with dopo bytes
// after them: the CRC moves by the difference of the two CRCs, carried
// over what follows.
std::uint32_t Sovrascrivi(std::uint32_t crc, std::int64_t dimensione, std::int64_t offset, const std::string& prima,
                          const std::string& dopo)
{
    return crc ^ Avanti(ImprontaByte(prima) ^ ImprontaByte(dopo),
                        std::uint64_t(dimensione - offset - std::int64_t(dopo.size())));
}

} // namespace

std::uint32_t ImprontaByte(std::string_view byte, std::uint32_t prima)
{
    return std::uint32_t(::crc32_z(prima, reinterpret_cast<const Bytef*>(byte.data()), byte.size()));
}

std::optional<ImprontaLetta> ImprontaFile(const std::string& percorso)
{
    const int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ImprontaLetta letta;
    std::vector<char> blocco(1 << 18);
    for (;;) {
        const ssize_t n = ::read(fd, blocco.data(), blocco.size());
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        letta.impronta = ImprontaByte({blocco.data(), std::size_t(n)}, letta.impronta);
        letta.dimensione += n;
    }
    ::close(fd);
    return letta;
}

std::uint32_t ImprontaDopoModifica(std::uint32_t impronta, std::int64_t dimensione,
                                   const memtable::TnuvTableFileChange& modifica)
{
    if (modifica.moved.offset >= 0)
        impronta =
            Sovrascrivi(impronta, dimensione, modifica.moved.offset, modifica.moved.before, modifica.moved.bytes);
    if (modifica.overwriting)
        return Sovrascrivi(impronta, dimensione, modifica.offset, modifica.before, modifica.bytes);
    // The tail from offset is taken off, and the new one added.
    const std::uint32_t testa = Indietro(impronta ^ ImprontaByte(modifica.before), modifica.before.size());
    return ImprontaByte(modifica.bytes, testa);
}

} // namespace archive
