// The queued mail record, its state steps and its ".eml" file.
#include "documents/StrutturaMail.h"

#include "Support/OwnedLists.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>

namespace documents {

namespace {

constexpr const char* Crlf = "\r\n";
// SMTP limit of a line without its CR LF.
constexpr std::size_t MaxRigaSmtp = 998;
constexpr std::size_t MaxRigaQp = 76;
// Room for the text of one encoded word: 75 characters less "=?UTF-8?Q?" and "?=".
constexpr std::size_t MaxParolaCodificata = 75 - 12;

std::string Esadecimale(unsigned char c)
{
    static const char cifre[] = "0123456789ABCDEF";
    return {'=', cifre[c >> 4], cifre[c & 15]};
}

std::string SenzaInterruzioni(std::string valore)
{
    std::replace(valore.begin(), valore.end(), '\r', ' ');
    std::replace(valore.begin(), valore.end(), '\n', ' ');
    return valore;
}

std::string Spazi(const std::string& s)
{
    const auto inizio = s.find_first_not_of(" \t");
    if (inizio == std::string::npos)
        return {};
    return s.substr(inizio, s.find_last_not_of(" \t") - inizio + 1);
}

// The bytes of one UTF-8 character starting at i (a stray byte counts as one).
std::size_t LunghezzaCarattere(const std::string& s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

// RFC 2047 "Q" encoded words, never splitting a character; the words are
// joined by a folding line break, so no header line grows past the limit.
std::string ParoleCodificate(const std::string& testo)
{
    std::string risultato;
    std::string parola;
    auto chiudi = [&] {
        if (!risultato.empty())
            risultato += "\r\n ";
        risultato += "=?UTF-8?Q?" + parola + "?=";
        parola.clear();
    };
    for (std::size_t i = 0; i < testo.size();) {
        const std::size_t n = LunghezzaCarattere(testo, i);
        std::string codificato;
        for (std::size_t k = i; k < i + n; ++k) {
            const auto c = static_cast<unsigned char>(testo[k]);
            if (c == ' ')
                codificato += '_';
            else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                codificato += static_cast<char>(c);
            else
                codificato += Esadecimale(c);
        }
        if (parola.size() + codificato.size() > MaxParolaCodificata)
            chiudi();
        parola += codificato;
        i += n;
    }
    if (!parola.empty())
        chiudi();
    return risultato;
}

// An address list with names outside ASCII: each name before "<...>" becomes
// encoded words, the addresses stay as typed. Addresses are separated by ","
// or ";" outside quotes and written back separated by ", ".
std::string IndirizziCodificati(const std::string& valore)
{
    std::vector<std::string> indirizzi(1);
    bool traVirgolette = false;
    for (char c : valore) {
        if (c == '"')
            traVirgolette = !traVirgolette;
        if (!traVirgolette && (c == ',' || c == ';'))
            indirizzi.emplace_back();
        else
            indirizzi.back() += c;
    }
    std::string risultato;
    for (const auto& grezzo : indirizzi) {
        std::string indirizzo = Spazi(grezzo);
        if (indirizzo.empty())
            continue;
        const auto apertura = indirizzo.rfind('<');
        if (!rtl::IsAscii(indirizzo) && apertura != std::string::npos) {
            std::string nome = Spazi(indirizzo.substr(0, apertura));
            if (nome.size() >= 2 && nome.front() == '"' && nome.back() == '"')
                nome = nome.substr(1, nome.size() - 2);
            if (!nome.empty())
                indirizzo = ParoleCodificate(nome) + " " + indirizzo.substr(apertura);
        }
        risultato += (risultato.empty() ? "" : ", ") + indirizzo;
    }
    return risultato;
}

std::string Intestazione(const char* etichetta, const std::string& valore, bool indirizzi)
{
    std::string v = SenzaInterruzioni(valore);
    if (!rtl::IsAscii(v))
        v = indirizzi ? IndirizziCodificati(v) : ParoleCodificate(v);
    return std::string(etichetta) + ": " + v + Crlf;
}

// One line of quoted-printable text with soft breaks at 76 characters.
std::string RigaQuotedPrintable(const std::string& riga)
{
    std::string risultato;
    std::size_t lunghezza = 0;
    for (std::size_t i = 0; i < riga.size(); ++i) {
        const auto c = static_cast<unsigned char>(riga[i]);
        const bool ultimo = i + 1 == riga.size();
        const bool chiaro = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo);
        const std::string pezzo = chiaro ? std::string(1, static_cast<char>(c)) : Esadecimale(c);
        if (lunghezza + pezzo.size() > MaxRigaQp - 1) {
            risultato += "=\r\n";
            lunghezza = 0;
        }
        risultato += pezzo;
        lunghezza += pezzo.size();
    }
    return risultato;
}

// The text's lines; a line holding line breaks of its own is split there.
std::vector<std::string> RigheTesto(const rtl::TStringList* testo)
{
    std::vector<std::string> righe;
    if (!testo)
        return righe;
    rtl::TStringList divise;
    for (int i = 0; i < testo->Count(); ++i) {
        if (testo->Strings(i).find_first_of("\r\n") == std::string::npos) {
            righe.push_back(testo->Strings(i));
            continue;
        }
        divise.SetText(testo->Strings(i));
        for (int k = 0; k < divise.Count(); ++k)
            righe.push_back(divise.Strings(k));
    }
    return righe;
}

} // namespace

TStrutturaMail::~TStrutturaMail()
{
    rtl::TStringList* allegati = Allegati.release();
    support::LiberaStringListConOggetti(allegati);
    rtl::TStringList* testo = Testo.release();
    support::LiberaStringListConOggetti(testo);
}

bool CambiaStatoInvio(TStrutturaMail& mail, TStatoInvio nuovo, const std::string& errore)
{
    const TStatoInvio stato = mail.StatoInvio;
    switch (nuovo) {
    case TStatoInvio::InInvio:
        if (stato != TStatoInvio::InAttesa && stato != TStatoInvio::Fallita)
            return false;
        break;
    case TStatoInvio::Inviata:
        if (stato != TStatoInvio::InInvio)
            return false;
        mail.DescrizioneCoda = mail.NomeDocumento + ": Mail inviata...";
        break;
    case TStatoInvio::Fallita:
        if (stato != TStatoInvio::InInvio)
            return false;
        mail.DescrizioneCoda = mail.NomeDocumento + ": Invio mail fallito" + "\n" + errore;
        break;
    case TStatoInvio::InAttesa:
        return false;
    }
    mail.StatoInvio = nuovo;
    return true;
}

bool ScriviFileEml(const TStrutturaMail& mail, const std::string& percorso)
{
    const std::vector<std::string> righe = RigheTesto(mail.Testo.get());
    const bool quotedPrintable = std::any_of(righe.begin(), righe.end(),
                                             [](const std::string& r) { return r.size() > MaxRigaSmtp; });
    std::string file = Intestazione("From", mail.Mittente, true) +
                       Intestazione("Reply-To", mail.Mittente, true) +
                       Intestazione("To", mail.Destinatario, true);
    // An empty "Cc:" is not a valid header: it goes only with a copy.
    if (!rtl::Trim(SenzaInterruzioni(mail.CC)).empty())
        file += Intestazione("Cc", mail.CC, true);
    file += Intestazione("Bcc", mail.BCC, true) + Intestazione("Subject", mail.Oggetto, false);
    file += "MIME-Version: 1.0\r\n";
    file += "Content-Type: text/plain; charset=UTF-8\r\n";
    file += std::string("Content-Transfer-Encoding: ") + (quotedPrintable ? "quoted-printable" : "8bit") + Crlf;
    file += Crlf;
    for (const auto& riga : righe)
        file += (quotedPrintable ? RigaQuotedPrintable(riga) : riga) + Crlf;
    rtl::AtomicSave(percorso, file);
    return true;
}

} // namespace documents
