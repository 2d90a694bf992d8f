// Fixed-width alignment on characters, not bytes.
#include "printing/Justify.h"

#include "platform/rtl/Cp1252.h"

#include <algorithm>
#include <vector>

namespace printing::Justify {

namespace {

// The byte offset of each character, and the text's length as a last entry.
std::vector<std::size_t> InizioCaratteri(const std::string& testo)
{
    std::vector<std::size_t> inizi;
    std::size_t i = 0;
    // NextUtf8 moves i past one code point. When it fails, i is set to one byte past the start, so
    // a bad byte counts as one character and the loop always advances. "è" in UTF-8 gives starts
    // {0, 2}.
    while (i < testo.size()) {
        inizi.push_back(i);
        char32_t codice;
        if (!rtl::NextUtf8(testo, i, codice)) i = inizi.back() + 1; // a stray byte counts as one
    }
    inizi.push_back(testo.size());
    return inizi;
}

} // namespace

// The last entry is the end of the text, not a character, so it is taken off the count.
int Lunghezza(const std::string& testo) { return static_cast<int>(InizioCaratteri(testo).size()) - 1; }

std::string Align(const std::string& testo, int larghezza, db::TAlignment allineamento)
{
    std::string t = testo;
    const std::vector<std::size_t> inizi = InizioCaratteri(testo);
    const int lunghezza = static_cast<int>(inizi.size()) - 1;
    if (lunghezza > larghezza) {
        // A long text keeps its first larghezza characters, drops at most 100 after them and keeps
        // the rest. For 250 characters at width 10, characters 0–9 and 110–249 remain. A negative
        // width cuts from 0.
        const int fine = std::min(lunghezza, larghezza + 100);
        t = testo.substr(0, inizi[static_cast<std::size_t>(std::max(larghezza, 0))]) +
            testo.substr(inizi[static_cast<std::size_t>(fine)]);
        return t;
    }
    const int spazi = larghezza - lunghezza;
    switch (allineamento) {
    case db::taRightJustify:
        return std::string(static_cast<std::size_t>(spazi), ' ') + t;
    case db::taCenter:
        // The odd blank goes after the text: 5 spare places give 2 blanks before and 3 after.
        return std::string(static_cast<std::size_t>(spazi / 2), ' ') + t +
               std::string(static_cast<std::size_t>(spazi - spazi / 2), ' ');
    default:
        return t + std::string(static_cast<std::size_t>(spazi), ' ');
    }
}

} // namespace printing::Justify
