// String helpers. Character counts walk the UTF-8 text one character at a
// time; a stray byte that is not UTF-8 counts as one character.
#include "Support/Supportstring.h"

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <vector>

namespace support {

namespace {

std::vector<char32_t> CodePoints(std::string_view s)
{
    std::vector<char32_t> out;
    std::size_t pos = 0;
    char32_t c;
    while (pos < s.size()) {
        // The loop ends only because NextUtf8 moves pos forward on each call.
        rtl::NextUtf8(s, pos, c);
        out.push_back(c);
    }
    return out;
}

int CharCount(std::string_view s)
{
    int n = 0;
    std::size_t pos = 0;
    char32_t c;
    while (pos < s.size()) {
        rtl::NextUtf8(s, pos, c);
        // Counts characters, not bytes: "è" is two bytes and counts as one.
        ++n;
    }
    return n;
}

// Byte offset of the character with the given index (the size past the end).
std::size_t ByteOffset(std::string_view s, int index)
{
    std::size_t pos = 0;
    char32_t c;
    for (int i = 0; i < index && pos < s.size(); ++i)
        rtl::NextUtf8(s, pos, c);
    return pos;
}

std::string Repeat(std::string_view fill, int times)
{
    std::string out;
    // max keeps a negative count from becoming a huge size_t reservation. A negative count leaves
    // the loop, and the result, empty.
    out.reserve(fill.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int i = 0; i < times; ++i)
        out += fill;
    return out;
}

// Times the fill must be added for the text to reach the width.
int FillsNeeded(std::string_view testo, int larghezza, std::string_view riempimento)
{
    const int missing = larghezza - CharCount(testo);
    const int fillChars = CharCount(riempimento);
    if (missing <= 0 || fillChars == 0)
        return 0;
    // Rounds up, so a fill of several characters can overshoot. Text "7", width 4, fill "ab": 3
    // missing, (3+1)/2 = 2 fills give "abab7", which RiempiSinistra then cuts to "bab7". An empty
    // fill needs no repeats, so the text stays short.
    return (missing + fillChars - 1) / fillChars;
}

} // namespace

std::string TestoPrimaDiSeparatore(std::string_view testo, std::string_view separatore, bool interoSeManca)
{
    // An empty separator counts as not found, since find("") would match at 0.
    const std::size_t pos = separatore.empty() ? std::string_view::npos : testo.find(separatore);
    if (pos == std::string_view::npos)
        return interoSeManca ? std::string(testo) : std::string();
    return std::string(testo.substr(0, pos));
}

std::string TestoPrimaDi(std::string_view testo, std::string_view separatore)
{
    return TestoPrimaDiSeparatore(testo, separatore, false);
}

std::string TestoPrimaDiOIntero(std::string_view testo, std::string_view separatore)
{
    return TestoPrimaDiSeparatore(testo, separatore, true);
}

std::string TestoDopoDi(std::string_view testo, std::string_view separatore)
{
    const std::size_t pos = separatore.empty() ? std::string_view::npos : testo.find(separatore);
    if (pos == std::string_view::npos)
        return std::string();
    return std::string(testo.substr(pos + separatore.size()));
}

int TestoInIntDef(std::string_view testo, int predefinito)
{
    int v;
    return rtl::TryStrToIntDecimal(testo, v) ? v : predefinito;
}

long double TestoInFloatDef(std::string_view testo, long double predefinito,
                            const rtl::FormatSettings& impostazioni)
{
    return rtl::StrToFloatDef(testo, predefinito, impostazioni);
}

long double TestoInFloat(std::string_view testo, const rtl::FormatSettings& impostazioni)
{
    // Only the last "." or "," counts as decimal, so a single mark always reads as decimal:
    // "1.234" means 1.234, not 1234. With "," in the settings, "1,234.56" drops the "," and turns
    // "." into ",", giving "1234,56". With any other separator in the settings, the text keeps its
    // own mark.
    const std::size_t last = testo.find_last_of(".,");
    std::string numero(testo);
    if (last != std::string_view::npos) {
        const char decimale = testo[last];
        const char migliaia = decimale == '.' ? ',' : '.';
        std::erase(numero, migliaia);
        if (decimale != impostazioni.DecimalSeparator &&
            (impostazioni.DecimalSeparator == '.' || impostazioni.DecimalSeparator == ','))
            std::replace(numero.begin(), numero.end(), decimale, impostazioni.DecimalSeparator);
    }
    long double v;
    if (!rtl::TryStrToFloat(numero, v, impostazioni))
        throw rtl::EConvertError("'" + std::string(testo) + "' is not a valid floating point value");
    return v;
}

std::string SostituisciTesto(std::string_view testo, std::string_view cercato, std::string_view sostituto)
{
    std::string s(testo);
    if (cercato.empty())
        return s;
    // With "a" replaced by "aa", restarting at the start would find the inserted "a" again
    // forever. Skipping past each insertion turns "aa" into "aaaa".
    if (sostituto.find(cercato) != std::string_view::npos) {
        // Searching again from the start would never end: one pass instead.
        std::size_t from = 0;
        std::size_t pos;
        while ((pos = s.find(cercato, from)) != std::string::npos) {
            s.replace(pos, cercato.size(), sostituto);
            from = pos + sostituto.size();
        }
        return s;
    }
    // Searching from the start again after each replacement finds nothing
    // before the place of the last one, bar occurrences that reach into it:
    // start just before it. A bound on the replacements keeps the loop finite
    // whatever the pair.
    const std::size_t limite = 64 * (s.size() + 1);
    std::size_t from = 0;
    std::size_t pos;
    for (std::size_t n = 0; n < limite && (pos = s.find(cercato, from)) != std::string::npos; ++n) {
        s.replace(pos, cercato.size(), sostituto);
        // cercato is never empty here, so size()-1 cannot underflow. Replacing "ab" with "b" in
        // "aab" finds "ab" at 1 and gives "ab"; restarting at 0 finds the new "ab" and gives "b".
        from = pos >= cercato.size() - 1 ? pos - (cercato.size() - 1) : 0;
    }
    return s;
}

void SostituisciTestoInLista(rtl::TStringList& lista, std::string_view cercato, std::string_view sostituto)
{
    for (int i = 0; i < lista.Count(); ++i)
        lista.SetStrings(i, SostituisciTesto(lista[i], cercato, sostituto));
}

int PosizioneCaratteri(std::string_view testo, std::string_view insieme)
{
    const std::vector<char32_t> chars = CodePoints(testo);
    // The set's order decides, not the text's: text "abc" with set "cb" gives 3, the position of
    // "c", although "b" comes earlier.
    for (char32_t c : CodePoints(insieme)) {
        const auto it = std::find(chars.begin(), chars.end(), c);
        if (it != chars.end())
            return static_cast<int>(it - chars.begin()) + 1;
    }
    return 0;
}

std::string RimuoviCaratteri(std::string_view testo, std::string_view insieme)
{
    const std::vector<char32_t> set = CodePoints(insieme);
    std::string out;
    std::size_t pos = 0;
    while (pos < testo.size()) {
        const std::size_t start = pos;
        char32_t c;
        rtl::NextUtf8(testo, pos, c);
        if (std::find(set.begin(), set.end(), c) == set.end())
            out.append(testo.substr(start, pos - start));
    }
    return out;
}

std::string SostituisciACapo(std::string_view testo, std::string_view carattere)
{
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = testo.find("\r\n", start);
        if (end == std::string_view::npos) {
            // The remainder; nothing more when the text ended with CR LF.
            if (start < testo.size() || testo.empty())
                (out += testo.substr(start)) += carattere;
            return out;
        }
        (out += testo.substr(start, end - start)) += carattere;
        start = end + 2;
    }
}

std::string RipristinaACapo(std::string_view testo, std::string_view carattere)
{
    // DividiTesto drops the empty part after a final marker, so "a|b|" gives "a\r\nb" with no
    // final CR LF. "a||b" keeps its empty middle part and gives "a\r\n\r\nb".
    const rtl::TStringList parti = DividiTesto(testo, carattere);
    std::string out;
    for (int i = 0; i < parti.Count(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += parti[i];
    }
    return out;
}

std::string UnisciLista(const rtl::TStringList& lista, std::string_view carattere)
{
    std::string out;
    for (int i = 0; i < lista.Count(); ++i)
        (out += lista[i]) += carattere;
    return out;
}

rtl::TStringList DividiTestoTrim(std::string_view testo, std::string_view carattere, bool trimUltimo)
{
    rtl::TStringList parti;
    std::size_t start = 0;
    // An empty separator splits nothing, so a non-empty text becomes one part, and an empty text
    // gives an empty list.
    if (!carattere.empty()) {
        std::size_t end;
        while ((end = testo.find(carattere, start)) != std::string_view::npos) {
            parti.Add(testo.substr(start, end - start));
            start = end + carattere.size();
        }
    }
    if (start < testo.size()) {
        const std::string_view resto = testo.substr(start);
        // Only the remainder is trimmed, never the earlier parts. "a; " with trimming adds an
        // empty last part, because " " is non-empty before the trim.
        parti.Add(trimUltimo ? rtl::Trim(resto) : resto);
    }
    return parti;
}

rtl::TStringList DividiTesto(std::string_view testo, std::string_view carattere)
{
    return DividiTestoTrim(testo, carattere, false);
}

std::string ElementoTesto(std::string_view testo, std::string_view carattere, int indice)
{
    const rtl::TStringList parti = DividiTesto(testo, carattere);
    // A negative index, or one past the last part, gives "".
    return indice >= 0 && indice < parti.Count() ? parti[indice] : std::string();
}

int IndiceInLista(const rtl::TStringList& lista, std::string_view testo, bool prefisso)
{
    for (int i = 0; i < lista.Count(); ++i) {
        // Both tests are case-sensitive, and an empty text as a prefix matches the first line.
        if (prefisso ? lista[i].starts_with(testo) : lista[i] == testo)
            return i;
    }
    return -1;
}

void ImpostaValoreLista(rtl::TStringList& lista, std::string_view nome, std::string_view valore)
{
    // A line with the name and an empty value gets the value: a second line
    // would never be read, since the first line of a name wins.
    if (lista.IndexOfName(nome) < 0) {
        std::string riga(nome);
        riga += lista.NameValueSeparator();
        riga += valore;
        lista.Add(riga);
    } else {
        lista.SetValues(nome, valore);
    }
}

std::string AggiungiBarraFinale(std::string_view percorso)
{
    // Blanks are trimmed before the delimiter is added, so " /tmp " becomes "/tmp/".
    return rtl::IncludeTrailingPathDelimiter(rtl::Trim(percorso));
}

std::string RiempiSinistra(std::string_view testo, int larghezza, std::string_view riempimento)
{
    if (larghezza <= 0)
        return std::string();
    std::string s = Repeat(riempimento, FillsNeeded(testo, larghezza, riempimento));
    s += testo;
    const int eccesso = CharCount(s) - larghezza;
    // The excess is counted in characters, and ByteOffset turns it into bytes so a multi-byte
    // character is never split. "42" with width 5 and fill "0" gives "00042"; "123456" with width
    // 3 gives "456".
    return eccesso > 0 ? s.substr(ByteOffset(s, eccesso)) : s;
}

std::string RiempiDestra(std::string_view testo, int larghezza, std::string_view riempimento)
{
    if (larghezza <= 0)
        return std::string();
    std::string s(testo);
    s += Repeat(riempimento, FillsNeeded(testo, larghezza, riempimento));
    // The cut keeps the first characters: "123456" with width 3 gives "123".
    return s.substr(0, ByteOffset(s, larghezza));
}

} // namespace support
