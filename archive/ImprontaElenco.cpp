// CRC-32 arithmetic over the polynomial in zlib's reflected form: appending n
// bytes multiplies a CRC by x^(8n) modulo the polynomial, and taking them off
// multiplies it by the inverse, which exists because the polynomial's
// constant term is 1. The CRC of many bytes (a whole index read by a program
// just started) is folded 64 bytes at a time with the processor's carry-less
// multiply where it has one, several times faster than a table.
#include "archive/ImprontaElenco.h"

#include "memtable/formats/TnuvTableFileReload.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "platform/rtl/OpenFolder.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <memory>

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
std::uint32_t Sovrascrivi(std::uint32_t crc, std::int64_t dimensione, std::int64_t offset, std::string_view prima,
                          std::string_view dopo)
{
    return crc ^ Avanti(ImprontaByte(prima) ^ ImprontaByte(dopo),
                        std::uint64_t(dimensione - offset - std::int64_t(dopo.size())));
}

// The bytes from some offset to the end, prima, replaced by dopo: the tail
// is taken off, and the new one added.
std::uint32_t NuovaCoda(std::uint32_t crc, std::string_view prima, std::string_view dopo)
{
    return ImprontaByte(dopo, Indietro(crc ^ ImprontaByte(prima), prima.size()));
}

#if defined(__x86_64__)

#define PV_PIEGATURA __attribute__((target("pclmul,sse4.1")))

PV_PIEGATURA __m128i Carica(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x moved forward by the distance whose constants k holds, added to dato.
PV_PIEGATURA __m128i Piega(__m128i x, __m128i k, __m128i dato)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), dato);
}

// The CRC register (not inverted) after the bytes, a multiple of 16 and at
// least 64: four lanes of 128 bits folded forward by 512 bits at a time, then
// into one, then reduced to 32 bits (Barrett). The constants are x^k modulo
// the polynomial, bit-reflected, for the distances each fold spans.
PV_PIEGATURA std::uint32_t RegistroPiegato(std::uint32_t registro, const unsigned char* p, std::size_t n)
{
    __m128i x1 = _mm_xor_si128(Carica(p), _mm_cvtsi32_si128(int(registro)));
    __m128i x2 = Carica(p + 16), x3 = Carica(p + 32), x4 = Carica(p + 48);
    p += 64;
    n -= 64;
    const __m128i k512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    for (; n >= 64; n -= 64, p += 64) {
        x1 = Piega(x1, k512, Carica(p));
        x2 = Piega(x2, k512, Carica(p + 16));
        x3 = Piega(x3, k512, Carica(p + 32));
        x4 = Piega(x4, k512, Carica(p + 48));
    }
    const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    x1 = Piega(x1, k128, x2);
    x1 = Piega(x1, k128, x3);
    x1 = Piega(x1, k128, x4);
    for (; n >= 16; n -= 16, p += 16)
        x1 = Piega(x1, k128, Carica(p));
    // 128 bits to 64, with 32 zero bits added, then to 32 bits.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(k128, x1, 0x01), _mm_srli_si128(x1, 8));
    const __m128i maschera = _mm_set_epi32(0, 0, 0, -1);
    const __m128i k64 = _mm_set_epi64x(0, 0x163cd6124);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, maschera), k64, 0x00), _mm_srli_si128(x1, 4));
    const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, maschera), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, maschera), barrett, 0x00);
    return std::uint32_t(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

bool PiegaturaDisponibile()
{
    static const bool disponibile = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return disponibile;
}

#endif

} // namespace

std::uint32_t ImprontaByte(std::string_view byte, std::uint32_t prima)
{
    const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
    std::size_t n = byte.size();
#if defined(__x86_64__)
    if (n >= 64 && PiegaturaDisponibile()) {
        const std::size_t piegati = n & ~std::size_t(15);
        prima = ~RegistroPiegato(~prima, p, piegati);
        p += piegati;
        n -= piegati;
    }
#endif
    return std::uint32_t(::crc32_z(prima, p, n));
}

std::optional<ImprontaLetta> ImprontaFile(const std::string& percorso)
{
    // Anything at the index's name but a regular file is refused, naming it.
    const int fd = rtl::OpenRegular(percorso, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    ImprontaLetta letta;
    // Room read into, not filled first, and kept for the next reading.
    constexpr std::size_t Blocco = std::size_t(1) << 18;
    static thread_local const std::unique_ptr<char[]> blocco = std::make_unique_for_overwrite<char[]>(Blocco);
    for (;;) {
        const ssize_t n = ::read(fd, blocco.get(), Blocco);
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        letta.impronta = ImprontaByte({blocco.get(), std::size_t(n)}, letta.impronta);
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
    return NuovaCoda(impronta, modifica.before, modifica.bytes);
}

std::optional<std::uint32_t> ImprontaDopoRilettura(std::uint32_t impronta,
                                                   const memtable::TnuvKeptBytesChange& cambio,
                                                   std::string_view byte)
{
    if (!cambio.known)
        return std::nullopt;
    for (const auto& [offset, prima] : cambio.overwritten)
        impronta = Sovrascrivi(impronta, cambio.oldSize, offset, prima, byte.substr(std::size_t(offset), prima.size()));
    if (cambio.tailFrom >= 0)
        impronta = NuovaCoda(impronta, cambio.tailBefore, byte.substr(std::size_t(cambio.tailFrom)));
    return impronta;
}

} // namespace archive
