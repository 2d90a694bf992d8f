// Base64 encoder and decoder, 57 input bytes per 76-character line.
#include "printing/Base64.h"

#include <array>

namespace printing {

namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> TabellaInversa()
{
    // Every byte starts at -1; only the 64 alphabet characters get their values, and the table is
    // built at compile time.
    std::array<int, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlfabeto[i])] = i;
    return t;
}

constexpr auto kInversa = TabellaInversa();

} // namespace

std::string CodificaBase64(std::string_view dati)
{
    std::string out;
    // Reserves four characters per started group plus two per full 57-byte line, which is at least
    // the output length.
    out.reserve((dati.size() + 2) / 3 * 4 + dati.size() / 57 * 2);
    for (std::size_t i = 0; i < dati.size(); i += 3) {
        // 57 is a multiple of 3, so i reaches each multiple of 57 and a break is written only
        // between full lines of 76 characters, never after the last one.
        if (i > 0 && i % 57 == 0) out += "\r\n";
        const std::size_t resto = dati.size() - i;
        const unsigned b0 = static_cast<unsigned char>(dati[i]);
        const unsigned b1 = resto > 1 ? static_cast<unsigned char>(dati[i + 1]) : 0;
        const unsigned b2 = resto > 2 ? static_cast<unsigned char>(dati[i + 2]) : 0;
        // Missing bytes count as zero; with one byte left the group yields two characters and
        // "==", with two bytes three characters and "=".
        const unsigned gruppo = (b0 << 16) | (b1 << 8) | b2;
        out += kAlfabeto[(gruppo >> 18) & 63];
        out += kAlfabeto[(gruppo >> 12) & 63];
        out += resto > 1 ? kAlfabeto[(gruppo >> 6) & 63] : '=';
        out += resto > 2 ? kAlfabeto[gruppo & 63] : '=';
    }
    return out;
}

std::string DecodificaBase64(std::string_view testo)
{
    std::string out;
    out.reserve(testo.size() / 4 * 3);
    unsigned gruppo = 0;
    int n = 0;
    for (const char c : testo) {
        const int v = kInversa[static_cast<unsigned char>(c)];
        // Characters outside the alphabet are skipped, so padding and line breaks never reach the
        // group.
        if (v < 0) continue;
        gruppo = (gruppo << 6) | static_cast<unsigned>(v);
        if (++n == 4) {
            out += static_cast<char>((gruppo >> 16) & 0xFF);
            out += static_cast<char>((gruppo >> 8) & 0xFF);
            out += static_cast<char>(gruppo & 0xFF);
            gruppo = 0;
            n = 0;
        }
    }
    // Two leftover characters carry 12 bits, whose top 8 are one byte; three carry 18 bits, whose
    // top 16 are two bytes; a single leftover character gives no byte and is dropped.
    if (n == 2) {
        out += static_cast<char>((gruppo >> 4) & 0xFF);
    } else if (n == 3) {
        out += static_cast<char>((gruppo >> 10) & 0xFF);
        out += static_cast<char>((gruppo >> 2) & 0xFF);
    }
    return out;
}

} // namespace printing
