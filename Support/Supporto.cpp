// The small shared services and the help of windows. The help viewer is an
// outside program of ours, started with the page's path as its one argument.
#include "Support/Supporto.h"

#include "Support/Arrotondamento.h"
#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supportstring.h"
#include "Support/SystemHelpers.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/IniFile.h"

#include <cctype>
#include <filesystem>

namespace support {

namespace {

// The same text is both the set that RimuoviCaratteriNonValidi removes and the list of characters
// its message box shows, so changing it changes both.
constexpr const char* CaratteriNonValidi = "\\/:*?\"<>|";

} // namespace

// Each part is closed into risultato, left-filled or cut to the width. "3..4" with width 3 gives
// "003000004": the empty part between two marks counts as zero. A part longer than the width keeps
// its last digits, so "1234" becomes "234". A letter is its distance from "a", so "b" gives "1".
std::int64_t VersioneNumerica(const std::string& versione, int larghezza)
{
    std::string risultato;
    std::string parte;
    bool aperta = false;
    // "..." fills risultato with zeros but leaves this false, so it still gives -1.
    bool cifre = false; // a text without digits and letters is no version
    const auto chiudi = [&] {
        risultato += RiempiSinistra(parte, larghezza, "0");
        parte.clear();
        aperta = false;
    };
    for (std::size_t i = 0; i < versione.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(versione[i]);
        if (std::isdigit(c)) {
            parte += static_cast<char>(c);
            aperta = cifre = true;
        } else if (std::isalpha(c)) {
            parte += std::to_string(std::tolower(c) - 'a');
            aperta = cifre = true;
        } else if (std::ispunct(c)) {
            aperta = true;
            chiudi();
            continue;
        }
        // The last character closes the open part, since no punctuation follows it. A trailing
        // blank, which is neither digit, letter nor mark, also closes it.
        if (i + 1 == versione.size() && aperta) chiudi();
    }
    // Beyond 18 digits stoll could overflow int64. A width of zero or less makes every part empty,
    // which also gives -1.
    if (!cifre || risultato.empty() || risultato.size() > 18) return -1;
    for (char c : risultato)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::stoll(risultato);
}

bool ControllaInterfacciaCSV(const std::string& file)
{
    // The error_code overload turns an unreadable path into false instead of an exception. A
    // folder with that name is not a regular file, so it also counts as missing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return true;
    MessaggioErroreChiave("MsgErr.NoCsvInterface",
                          "Nessuna interfaccia per CSV definita. Prima di procedere all'importazione è necessario "
                          "impostare l'interfaccia CSV.");
    return false;
}

std::string RimuoviCaratteriNonValidi(const std::string& nome)
{
    const std::string pulito = RimuoviCaratteri(nome, CaratteriNonValidi);
    // A difference between the two texts is the only sign that something was removed.
    if (pulito != nome)
        MostraMessaggio(std::string("I caratteri ") + CaratteriNonValidi + " non sono ammessi.", "Carattere non valido",
                        MB_OK | MB_ICONERROR);
    return pulito;
}

long double ArrotondaNormale(long double numero, int decimali)
{
    return RoundNormalD(numero, decimali);
}

bool ScriviPercorsoInstallazione(TConfigurazione&, const std::string&)
{
    return true;
}

std::string CartellaHelp()
{
    return CartellaApplicazione("Help");
}

std::string ProgrammaHelp()
{
    // Plain concatenation relies on CartellaHelp ending with a separator, as PaginaHelp does.
    return CartellaHelp() + "Guidarello";
}

std::string PaginaHelp(const std::string& nomeFinestra)
{
    // An empty name would give the page ".htm". ".", ".." or a separator, as in "../x", would
    // reach outside the help folder.
    if (nomeFinestra.empty() || nomeFinestra == "." || nomeFinestra == ".." ||
        nomeFinestra.find_first_of("/\\") != std::string::npos)
        return {};
    return CartellaHelp() + nomeFinestra + ".htm";
}

std::string TestoPaginaHelp(const std::string& titolo)
{
    // This opens an outer table, a row, a cell, an inner table and a row. The caller adds the
    // cell, and chiusura closes all six tags in reverse order.
    const std::string cornice[] = {
        "<table bgcolor=#73731E cellpadding=0 cellspacing=1 width=\"100%\">",
        "\t<tr>",
        "\t\t<td>",
        "\t\t<table bgcolor=#FFFFAA cellpadding=0 cellspacing=1  width=\"100%\">",
        "\t\t\t<tr>",
    };
    const std::string chiusura[] = {"\t\t\t\t</td>", "\t\t\t</tr>", "\t\t</table>", "\t\t</td>", "\t</tr>", "</table>"};
    std::string t;
    const auto riga = [&t](const std::string& r) { t += r + "\r\n"; };
    for (const char* r : {"<html>", "<head>"}) riga(r);
    riga("<title>" + titolo + " </title>");
    for (const char* r : {"</head>", "<body>"}) riga(r);
    for (const std::string& r : cornice) riga(r);
    riga("\t\t\t\t<td>");
    riga("\t\t\t\t<b><font size=+1> &nbsp " + titolo + " </font></b>");
    for (const std::string& r : chiusura) riga(r);
    // The body text sits between two framed bars: the title in bold at the top and in small
    // right-aligned text at the bottom.
    for (const char* r : {"<p>", "Help In Costruzione.", "</p>"}) riga(r);
    for (const std::string& r : cornice) riga(r);
    riga("\t\t\t\t<td align=right>");
    riga("\t\t\t\t<font size=-1> " + titolo + " </font>");
    for (const std::string& r : chiusura) riga(r);
    riga("</body>");
    riga("</html>");
    return t;
}

bool GeneraPaginaHelp(const std::string& nomeFinestra, const std::string& titolo, const std::string& cartella)
{
    // The file name is built from nomeFinestra, so the same names PaginaHelp refuses are refused
    // here, whatever the folder.
    if (PaginaHelp(nomeFinestra).empty()) return false;
    try {
        rtl::AtomicSave(AggiungiBarraFinale(cartella) + nomeFinestra + ".htm", TestoPaginaHelp(titolo));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::int64_t MostraHelp(const std::string& nomeFinestra, const std::string& titolo)
{
    const std::string pagina = PaginaHelp(nomeFinestra);
    if (pagina.empty()) return 0;
    std::error_code ec;
    // An existing page is never overwritten. The placeholder goes into CartellaHelp, so it lands
    // at the very path held in pagina.
    if (!std::filesystem::is_regular_file(pagina, ec) && !GeneraPaginaHelp(nomeFinestra, titolo, CartellaHelp()))
        return 0;
    return AvviaProcesso(ProgrammaHelp(), {pagina});
}

std::string InfoControllo(const std::string& nomeFinestra, const std::string& nomeControllo)
{
    const std::string file = CartellaApplicazione("Helper") + "Helper.ini";
    std::error_code ec;
    // A missing file gives "" before TIniFile is built; a file that cannot be read also gives "",
    // through the catch.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    try {
        rtl::TIniFile ini(file);
        return ini.ReadString(nomeFinestra, nomeControllo, "");
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace support
