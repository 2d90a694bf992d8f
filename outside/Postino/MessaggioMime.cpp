// Building the transmitted message from the ".eml" file and the attachments.
// Header lines are kept as the program wrote them (folded lines stay folded);
// only Bcc and an empty Cc leave, and the MIME headers of the text move into its part when the
// message becomes multipart.
#include "outside/Postino/MessaggioMime.h"

#include "printing/Base64.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace postino {

namespace {

constexpr const char* Crlf = "\r\n";

// A file that cannot be opened raises an error naming the description and the path. A stream left
// bad after reading is reported as a read error.
std::string LeggiFile(const std::string& percorso, const std::string& descrizione)
{
    std::ifstream f(percorso, std::ios::binary);
    if (!f)
        throw ErroreMessaggio(descrizione + " non trovato: " + percorso);
    std::string dati((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad())
        throw ErroreMessaggio("Errore di lettura del file " + percorso);
    return dati;
}

// Trims blanks, tabs, CR and LF from both ends. A string made only of these gives an empty string.
std::string Spazi(const std::string& s)
{
    const auto inizio = s.find_first_not_of(" \t\r\n");
    if (inizio == std::string::npos)
        return {};
    return s.substr(inizio, s.find_last_not_of(" \t\r\n") - inizio + 1);
}

// Header names are compared in lower case, so "CC" and "Cc" both match "cc".
std::string Minuscolo(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// One header: its name in lower case, its unfolded value and its raw lines.
struct Intestazione {
    // The trimmed, lower-cased name. It is used only for matching.
    std::string nome;
    // The text after the colon, leading blank included. Continuation lines are appended with their
    // own leading whitespace.
    std::string valore;
    // The lines exactly as read, each ended with CR LF, so the header can be copied unchanged.
    std::string grezza;
};

// Splits the file into its headers and the text after the empty line; both
// CR LF and bare LF line ends are read, and the headers are written back CR LF.
void DividiFile(const std::string& file, std::vector<Intestazione>& intestazioni, std::string& testo)
{
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t fine = file.find('\n', pos);
        const bool ultima = fine == std::string::npos;
        if (ultima)
            fine = file.size();
        std::string riga = file.substr(pos, fine - pos);
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        pos = ultima ? file.size() : fine + 1;
        // The first empty line ends the headers. A file without one has no text.
        if (riga.empty())
            break;
        // A line starting with a blank continues the previous header. A blank line before any
        // header falls through to the colon check.
        if ((riga[0] == ' ' || riga[0] == '\t') && !intestazioni.empty()) {
            intestazioni.back().valore += riga;
            intestazioni.back().grezza += riga + Crlf;
            continue;
        }
        const auto duePunti = riga.find(':');
        if (duePunti == std::string::npos)
            throw ErroreMessaggio("Intestazione della mail non valida: " + riga);
        // " Subject : Ciao" gives the name "subject" and the value " Ciao".
        intestazioni.push_back({Minuscolo(Spazi(riga.substr(0, duePunti))), riga.substr(duePunti + 1), riga + Crlf});
    }
    // The text keeps its bytes; bare LF line ends become CR LF as SMTP wants.
    for (; pos < file.size(); ++pos) {
        // A CR is added only before an LF that lacks one, so "a\nb\r\n" becomes "a\r\nb\r\n".
        if (file[pos] == '\n' && (testo.empty() || testo.back() != '\r'))
            testo += '\r';
        testo += file[pos];
    }
}

// Returns only the first header with that name. Callers that use it ignore any duplicates.
const Intestazione* Trova(const std::vector<Intestazione>& intestazioni, const char* nome)
{
    for (const auto& i : intestazioni)
        if (i.nome == nome)
            return &i;
    return nullptr;
}

// Returns that many random bytes as lower-case hex, two characters per byte: 16 bytes give 32
// characters. A failing generator raises an error rather than returning weak text.
std::string Casuale(int byte)
{
    std::vector<unsigned char> b(static_cast<std::size_t>(byte));
    if (RAND_bytes(b.data(), byte) != 1)
        throw ErroreMessaggio("Generatore casuale non disponibile");
    static const char cifre[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        // The high nibble comes first, so the byte 0xA7 gives "a7".
        s += cifre[c >> 4];
        s += cifre[c & 15];
    }
    return s;
}

// RFC 5322 date in English whatever the process locale, with the local offset.
std::string DataRfc5322()
{
    // Fixed English names avoid strftime, whose day and month names follow the locale.
    static const char* giorni[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* mesi[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t ora = std::time(nullptr);
    std::tm t{};
    localtime_r(&ora, &t);
    // tm_gmtoff is in seconds east of UTC. 5400 s gives 90 minutes, written "+0130", and -18000 s
    // gives "-0500".
    const long scarto = t.tm_gmtoff / 60;
    char testo[64];
    std::snprintf(testo, sizeof testo, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", giorni[t.tm_wday],
                  t.tm_mday, mesi[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec,
                  scarto < 0 ? '-' : '+', std::labs(scarto) / 60, std::labs(scarto) % 60);
    return testo;
}

std::string TipoContenuto(const std::string& nomeFile)
{
    static const std::pair<const char*, const char*> tipi[] = {
        {"pdf", "application/pdf"}, {"png", "image/png"},   {"jpg", "image/jpeg"},   {"jpeg", "image/jpeg"},
        {"zip", "application/zip"}, {"txt", "text/plain"},  {"csv", "text/csv"},     {"htm", "text/html"},
        {"html", "text/html"},      {"rtf", "application/rtf"}, {"xml", "application/xml"},
        {"xls", "application/vnd.ms-excel"},
    };
    // Only the text after the last dot counts, in lower case: "Conto.PDF" gives application/pdf.
    // No dot, or an extension not in the table, gives application/octet-stream.
    const auto punto = nomeFile.rfind('.');
    if (punto != std::string::npos) {
        const std::string estensione = Minuscolo(nomeFile.substr(punto + 1));
        for (const auto& [e, tipo] : tipi)
            if (estensione == e)
                return tipo;
    }
    return "application/octet-stream";
}

// The file name parameter: a quoted string for plain ASCII names, RFC 2231
// percent-encoded UTF-8 for any other.
std::string ParametroNome(const char* parametro, const std::string& nome)
{
    // Printable ASCII without quotes or backslashes fits in a quoted string without escaping.
    const bool semplice = std::all_of(nome.begin(), nome.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
    });
    if (semplice)
        return std::string(parametro) + "=\"" + nome + "\"";
    static const char cifre[] = "0123456789ABCDEF";
    std::string codificato;
    // Each byte is encoded on its own. For example, "é.pdf" stored as the UTF-8 bytes C3 A9
    // becomes "%C3%A9.pdf".
    for (char c : nome) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '.' || c == '-' || c == '_')
            codificato += c;
        else {
            codificato += '%';
            codificato += cifre[u >> 4];
            codificato += cifre[u & 15];
        }
    }
    return std::string(parametro) + "*=UTF-8''" + codificato;
}

// Blanks, control characters, DEL and angle brackets are refused because they could end or split
// an SMTP command line.
bool IndirizzoValido(const std::string& indirizzo)
{
    if (indirizzo.empty() || indirizzo.find('@') == std::string::npos)
        return false;
    return std::none_of(indirizzo.begin(), indirizzo.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '<' || c == '>';
    });
}

} // namespace

std::vector<std::string> IndirizziIntestazione(const std::string& valore)
{
    // Splits at commas and semicolons outside quotes and angle brackets. Starting with one empty
    // part means an empty value yields no addresses.
    std::vector<std::string> parti(1);
    bool virgolette = false;
    int angolari = 0;
    for (char c : valore) {
        if (c == '"')
            virgolette = !virgolette;
        else if (!virgolette && c == '<')
            ++angolari;
        else if (!virgolette && c == '>')
            --angolari;
        if (!virgolette && angolari == 0 && (c == ',' || c == ';'))
            parti.emplace_back();
        else
            parti.back() += c;
    }
    std::vector<std::string> indirizzi;
    for (const auto& parte : parti) {
        std::string indirizzo = Spazi(parte);
        if (indirizzo.empty())
            continue;
        // The "<" that opens the address: the first one outside quotes.
        std::size_t apertura = std::string::npos;
        bool tra = false;
        for (std::size_t k = 0; k < indirizzo.size() && apertura == std::string::npos; ++k) {
            if (indirizzo[k] == '"')
                tra = !tra;
            else if (!tra && indirizzo[k] == '<')
                apertura = k;
        }
        if (apertura != std::string::npos) {
            const auto chiusura = indirizzo.find('>', apertura);
            if (chiusura == std::string::npos || !Spazi(indirizzo.substr(chiusura + 1)).empty())
                throw ErroreMessaggio("Indirizzo mail non valido: " + indirizzo);
            // The display name is dropped and only the text between the brackets is kept.
            indirizzo = indirizzo.substr(apertura + 1, chiusura - apertura - 1);
        }
        if (!IndirizzoValido(indirizzo))
            throw ErroreMessaggio("Indirizzo mail non valido: " + indirizzo);
        indirizzi.push_back(indirizzo);
    }
    return indirizzi;
}

Messaggio CostruisciMessaggio(const std::string& fileEml, const std::vector<Allegato>& allegati)
{
    std::vector<Intestazione> intestazioni;
    std::string testo;
    DividiFile(LeggiFile(fileEml, "File della mail"), intestazioni, testo);

    Messaggio m;
    const Intestazione* da = Trova(intestazioni, "from");
    // A missing From gives an empty list. Exactly one sender address is required.
    const std::vector<std::string> mittenti = da ? IndirizziIntestazione(da->valore) : std::vector<std::string>{};
    if (mittenti.size() != 1)
        throw ErroreMessaggio(mittenti.empty() ? "Mittente della mail mancante" : "La mail deve avere un solo mittente");
    m.mittente = mittenti.front();
    // The envelope lists every To address, then every Cc, then every Bcc, each in file order.
    // Duplicates are kept.
    for (const char* campo : {"to", "cc", "bcc"})
        for (const auto& i : intestazioni)
            if (i.nome == campo)
                for (auto& indirizzo : IndirizziIntestazione(i.valore))
                    m.destinatari.push_back(std::move(indirizzo));
    if (m.destinatari.empty())
        throw ErroreMessaggio("Nessun destinatario della mail");

    // The at sign surely exists, since IndirizzoValido required it for the sender.
    const std::string dominio = m.mittente.substr(m.mittente.rfind('@') + 1);
    std::string testa;
    // Date and Message-ID go before the file's headers, and only when the file lacks them.
    if (!Trova(intestazioni, "date"))
        testa += "Date: " + DataRfc5322() + Crlf;
    if (!Trova(intestazioni, "message-id"))
        testa += "Message-ID: <" + Casuale(16) + "@" + dominio + ">" + Crlf;
    const bool multipart = !allegati.empty();
    std::string intestazioniTesto;
    for (const auto& i : intestazioni) {
        // Bcc never travels; nor does a "Cc:" without an address, which is no valid header.
        if (i.nome == "bcc" || (i.nome == "cc" && IndirizziIntestazione(i.valore).empty()) ||
            (multipart && i.nome == "mime-version"))
            continue;
        // With attachments, the top-level Content-Type becomes multipart/mixed, so the text's own
        // type and encoding lines move into the first part. MIME-Version is written again once.
        if (multipart && (i.nome == "content-type" || i.nome == "content-transfer-encoding"))
            intestazioniTesto += i.grezza;
        else
            testa += i.grezza;
    }
    if (!multipart) {
        // Without attachments, the file's headers stay as written, and MIME-Version is added only
        // when missing.
        if (!Trova(intestazioni, "mime-version"))
            testa += std::string("MIME-Version: 1.0") + Crlf;
        m.dati = testa + Crlf + testo;
        return m;
    }

    std::vector<std::string> contenuti;
    // Every attachment is read before any output is built, so a missing file raises an error
    // first.
    for (const auto& a : allegati)
        contenuti.push_back(LeggiFile(a.percorso, "Allegato"));
    // The prefix and 24 random hex characters make it unlikely that the boundary occurs in the
    // text, and base64 never contains "=_".
    const std::string confine = "=_Postino_" + Casuale(12);
    // A file without its own type lines gets plain UTF-8 text in 8bit.
    if (intestazioniTesto.empty())
        intestazioniTesto = std::string("Content-Type: text/plain; charset=UTF-8") + Crlf +
                            "Content-Transfer-Encoding: 8bit" + Crlf;
    std::ostringstream o;
    o << testa << "MIME-Version: 1.0" << Crlf << "Content-Type: multipart/mixed; boundary=\"" << confine << "\""
      << Crlf << Crlf << "--" << confine << Crlf << intestazioniTesto << Crlf << testo;
    for (std::size_t k = 0; k < allegati.size(); ++k) {
        const std::string& nome = allegati[k].nomeFile;
        // Each part opens with CR LF, "--" and the boundary, then its headers, an empty line and
        // the base64 bytes. The name goes in both the name and filename parameters.
        o << Crlf << "--" << confine << Crlf << "Content-Type: " << TipoContenuto(nome) << "; "
          << ParametroNome("name", nome) << Crlf << "Content-Transfer-Encoding: base64" << Crlf
          << "Content-Disposition: attachment; " << ParametroNome("filename", nome) << Crlf << Crlf
          << printing::CodificaBase64(contenuti[k]);
    }
    // The boundary followed by "--" closes the multipart body.
    o << Crlf << "--" << confine << "--" << Crlf;
    m.dati = o.str();
    return m;
}

} // namespace postino
