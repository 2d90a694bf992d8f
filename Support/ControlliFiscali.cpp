// Lengths and positions count characters, not UTF-8 bytes, so an accented
// letter is one (invalid) character as it is on the keyboard.
#include "Support/ControlliFiscali.h"

#include <vector>

namespace support {

namespace {

// The characters of a UTF-8 text, one entry each; a character outside ASCII is
// kept as 0, which no check accepts.
std::vector<char> Caratteri(const std::string& testo)
{
    std::vector<char> out;
    for (unsigned char b : testo) {
        if ((b & 0xC0) == 0x80)
            continue; // continuation of the previous character
        out.push_back(b < 0x80 ? static_cast<char>(b) : '\0');
    }
    return out;
}

bool Cifra(char c) { return c >= '0' && c <= '9'; }

char Maiuscola(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Values of the letters at odd positions of a fiscal code, A to Z.
constexpr int kValoriDispari[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                    20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

} // namespace

std::string ControllaPartitaIva(const std::string& testo)
{
    const std::vector<char> c = Caratteri(testo);
    if (c.empty())
        return {};
    if (c.size() != 11)
        return "La lunghezza della partita IVA non è corretta.";
    for (std::size_t i = 0; i < c.size(); ++i)
        if (!Cifra(c[i]))
            return "La partita IVA contiene un carattere non valido (posizione" +
                   std::to_string(i + 1) + ".";
    int s = 0;
    for (int i = 0; i < 10; ++i) {
        int cifra = c[i] - '0';
        if (i % 2 == 1) { // positions 2, 4, 6, 8, 10
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        s += cifra;
    }
    if (c[10] - '0' != (10 - s % 10) % 10)
        return "La partita IVA non sembra essere valida. Il codice di controllo non corrisponde";
    return {};
}

std::string ControllaCodiceFiscale(const std::string& testo)
{
    std::vector<char> c = Caratteri(testo);
    if (c.size() == 11) {
        const std::string errore = ControllaPartitaIva(testo);
        if (errore.empty())
            return {};
        return "Provando ad utlizzare la Partita Iva come codice fiscale è stato rilevato il "
               "seguente errore: " + errore + ".";
    }
    if (c.empty())
        return {};
    if (c.size() != 16)
        return "La lunghezza del codice fiscale non è corretta. Il codice fiscale dovrebbe "
               "essere lungo 16 caratteri.";
    for (char& ch : c) {
        ch = Maiuscola(ch);
        if (!Cifra(ch) && !(ch >= 'A' && ch <= 'Z'))
            return "Il codice fiscale contiene dei caratteri non validi. I soli caratteri validi "
                   "sono le lettere e le cifre.";
    }
    int s = 0;
    for (int i = 0; i < 15; ++i) {
        const char ch = c[i];
        if (i % 2 == 1) // positions 2, 4, ..., 14
            s += Cifra(ch) ? ch - '0' : ch - 'A';
        else            // positions 1, 3, ..., 15: a digit counts as the letter in its place
            s += kValoriDispari[Cifra(ch) ? ch - '0' : ch - 'A'];
    }
    if (c[15] != static_cast<char>('A' + s % 26))
        return "Il codice fiscale non sembra essere corretto.";
    return {};
}

} // namespace support
