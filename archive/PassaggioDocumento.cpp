// Reading the hand-off text of a document.
#include "archive/PassaggioDocumento.h"

#include "platform/rtl/TextCompare.h"

namespace archive {

// A text shorter than the prefix makes compare() return non-zero, so it is refused rather than
// read past its end.
std::optional<std::string> TestoApriFattura(const std::string& argomento)
{
    const std::string testo(rtl::Trim(argomento));
    const std::string prefisso = PrefissoApriFattura;
    if (testo.compare(0, prefisso.size(), prefisso) != 0)
        return std::nullopt;
    return TogliVirgolette(std::string(rtl::Trim(testo.substr(prefisso.size()))));
}

std::vector<std::string> ArgomentiApriFattura(const std::vector<std::string>& argomenti)
{
    std::vector<std::string> passaggi;
    // Index 0, the program's own path, is skipped. The whole original argument is kept, not the
    // text TestoApriFattura extracts from it, so the caller reads it again.
    for (std::size_t i = 1; i < argomenti.size(); ++i)
        if (TestoApriFattura(argomenti[i]))
            passaggi.push_back(argomenti[i]);
    return passaggi;
}

std::string TogliVirgolette(const std::string& testo)
{
    if (testo.empty() || testo[0] != '"')
        return testo;
    std::string risultato;
    // Example: "\"a\"\"b\"x" gives a"b. The closing quote ends the text and the trailing x is
    // dropped. Without a closing quote, everything after the opening one is kept.
    for (std::size_t i = 1; i < testo.size(); ++i) {
        if (testo[i] != '"') {
            risultato += testo[i];
            continue;
        }
        if (i + 1 < testo.size() && testo[i + 1] == '"') {
            risultato += '"';
            ++i;
            continue;
        }
        break; // the closing quote
    }
    return risultato;
}

FileDocumentoEsterno DividiTestoDocumento(const std::string& testo)
{
    const std::string t = TogliVirgolette(testo);
    const std::size_t separatore = t.find("%$%");
    if (separatore == std::string::npos)
        return {t, {}};
    // The separator is three characters long. For example, "r.dbf%$%t.dbf" gives righe "r.dbf" and
    // testata "t.dbf". Any later "%$%" stays in the header path.
    return {t.substr(0, separatore), t.substr(separatore + 3)};
}

} // namespace archive
