// The words of a PDF as poppler's pdftotext -bbox reads them, each with its
// page and its box in points from the page's top left corner: where a text
// was really printed, whatever the program thought it drew. Header-only.
#pragma once

#include "tests/helpers/Command.h"

#include <regex>
#include <string>
#include <vector>

namespace testsupport {

struct ParolaPdf {
    int pagina = 0; // from 0
    double sinistra = 0, alto = 0, destra = 0, basso = 0;
    std::string testo; // as poppler writes it, entities and all
};

inline std::vector<ParolaPdf> ParolePdf(const std::string& pdf)
{
    const std::string uscita = RunCommand("pdftotext -bbox " + ShellQuoted(pdf) + " -", false).output;
    std::vector<ParolaPdf> parole;
    int pagina = -1;
    const std::regex elemento(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator i(uscita.begin(), uscita.end(), elemento), fine; i != fine; ++i) {
        const std::smatch& m = *i;
        if (!m[1].matched) {
            ++pagina;
            continue;
        }
        parole.push_back({pagina, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return parole;
}

} // namespace testsupport
