// The extension of a chosen file name.
#include "Support/EstensioneNome.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace support {

namespace {

// These are the characters that may follow an extension in a filter: the ")" of "(*.pdf)", the
// separators ";", "|" and ",", and white space. Any other character means the mask goes on.
bool FineMaschera(char c)
{
    return c == ')' || c == ';' || c == '|' || c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The default extension as it is added: a full stop and lower case ("*.rtf",
// "TXT" and ".Pdf" all give ".pdf" forms).
std::string EstensionePredefinita(const std::string& estensione)
{
    std::string e = rtl::LowerCase(estensione);
    if (!e.empty() && e[0] == '*') e.erase(0, 1);
    if (!e.empty() && e[0] != '.') e.insert(0, 1, '.');
    return e;
}

// The default extension is added after the filter's own, only when missing. A default that
// normalises to "" or "." (size 1 or less) is left out.
std::vector<std::string> EstensioniNote(const std::string& estensione, const std::string& filtro)
{
    std::vector<std::string> note = EstensioniFiltro(filtro);
    const std::string predefinita = EstensionePredefinita(estensione);
    if (predefinita.size() > 1 && std::find(note.begin(), note.end(), predefinita) == note.end())
        note.push_back(predefinita);
    return note;
}

} // namespace

std::vector<std::string> EstensioniFiltro(const std::string& filtro)
{
    std::vector<std::string> estensioni;
    // Each search restarts one character past the last "*.", so every mask in the filter is seen.
    for (std::size_t stella = filtro.find("*."); stella != std::string::npos; stella = filtro.find("*.", stella + 1)) {
        std::size_t fine = stella + 2;
        while (fine < filtro.size() && std::isalnum(static_cast<unsigned char>(filtro[fine])) != 0) ++fine;
        // Skips "*." with no letter or digit after it ("*.*"), and masks whose extension runs into
        // another character: "*.tar.gz" gives nothing, since "." follows "tar".
        if (fine == stella + 2 || (fine < filtro.size() && !FineMaschera(filtro[fine]))) continue;
        // The substring starts at the full stop: for "(*.PDF)" with "*" at 6, fine is 11 and the
        // four characters ".PDF" become ".pdf".
        const std::string e = rtl::LowerCase(filtro.substr(stella + 1, fine - stella - 1));
        if (std::find(estensioni.begin(), estensioni.end(), e) == estensioni.end()) estensioni.push_back(e);
    }
    return estensioni;
}

std::string EstensioneNome(const std::string& nome, const std::vector<std::string>& note)
{
    // The extension comes from the file-name part only, so a full stop in a folder name never
    // counts.
    const std::string esistente = rtl::ExtractFileExt(rtl::ExtractFileName(nome));
    const std::string minuscola = rtl::LowerCase(esistente);
    // A lone trailing "." (size 1) never counts. The comparison is in lower case, but the
    // extension comes back in the user's case.
    return esistente.size() > 1 && std::find(note.begin(), note.end(), minuscola) != note.end() ? esistente
                                                                                                : std::string();
}

std::string NomeSenzaEstensione(const std::string& nome, const std::vector<std::string>& note)
{
    // With no known extension EstensioneNome gives "", and the whole name comes back.
    return nome.substr(0, nome.size() - EstensioneNome(nome, note).size());
}

std::string NomeConEstensione(const std::string& nome, const std::string& estensione, const std::string& filtro)
{
    // The known extensions are the filter's plus the default, so "Nota.TXT" with default "pdf" and
    // filter "(*.txt)" is returned unchanged.
    if (!EstensioneNome(nome, EstensioniNote(estensione, filtro)).empty()) return nome;
    return nome + EstensionePredefinita(estensione);
}

std::string FileDaAprire(const std::string& percorso, const std::string& estensione, const std::string& filtro)
{
    // Spelt as typed, as the dialog checks it.
    const auto esiste = [](const std::string& p) {
        std::error_code errore;
        // The error_code form gives false instead of raising for a path that cannot be inspected.
        return std::filesystem::is_regular_file(p, errore);
    };
    if (esiste(percorso)) return percorso;
    const std::string completo = NomeConEstensione(percorso, estensione, filtro);
    // Only a different path is checked again; when the name already had a known extension,
    // completo equals percorso.
    return completo != percorso && esiste(completo) ? completo : percorso;
}

} // namespace support
