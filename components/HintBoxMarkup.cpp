// Parsing and layout of the notice box's markup.
#include "components/HintBoxMarkup.h"

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>

namespace components {

namespace {

std::string SenzaBlanchiIniziali(std::string_view testo)
{
    // Only spaces and tabs are skipped. A text of blanks alone gives an empty string, so a tag
    // followed by nothing but blanks leaves `resto` empty.
    std::size_t i = 0;
    while (i < testo.size() && (testo[i] == ' ' || testo[i] == '\t')) ++i;
    return std::string(testo.substr(i));
}

// Applies an inline tag name to a style; false when the name is no inline tag.
bool ApplicaTagInline(const std::string& nome, StileTesto& stile)
{
    // Names compare exactly, so callers upper-case them first. A closing name writes false into
    // the same member that its opening name sets to true.
    struct Voce { const char* nome; bool StileTesto::*campo; bool valore; };
    static const Voce voci[] = {
        {"B", &StileTesto::grassetto, true},     {"/B", &StileTesto::grassetto, false},
        {"I", &StileTesto::corsivo, true},       {"/I", &StileTesto::corsivo, false},
        {"U", &StileTesto::sottolineato, true},  {"/U", &StileTesto::sottolineato, false},
        {"STRIKE", &StileTesto::barrato, true},  {"/STRIKE", &StileTesto::barrato, false},
    };
    for (const Voce& v : voci)
        if (nome == v.nome) {
            stile.*v.campo = v.valore;
            return true;
        }
    return false;
}

bool TagInline(const std::string& nome)
{
    // The style is a scratch copy: only whether the name matched counts.
    StileTesto s;
    return ApplicaTagInline(nome, s);
}

} // namespace

std::vector<Segmento> ParseLine(std::string_view riga)
{
    std::vector<Segmento> segmenti;
    Allineamento corrente = Allineamento::Sinistra;
    Allineamento impostato = Allineamento::Sinistra;
    std::string resto(riga);
    std::size_t pos = 0;
    // Each pass looks for the next tag from `pos`. Structural tags cut `resto` and restart at 0,
    // while inline and unknown tags move `pos` past their '<' and stay in the text. For example,
    // "Ciao<CENTER>Mondo</CENTER>" gives "Ciao" left-aligned and "Mondo" centred, and nothing
    // more.
    for (;;) {
        // An empty line, or a BR at the end of one, still yields one empty segment, which the
        // layout turns into a blank line.
        if (resto.empty()) {
            segmenti.push_back({"", corrente});
            return segmenti;
        }
        const std::size_t lt = resto.find('<', pos);
        const std::size_t gt = resto.find('>', pos);
        if (lt == std::string::npos || gt == std::string::npos) {
            segmenti.push_back({resto, corrente});
            return segmenti;
        }
        // A stray '>' before any '<' is text: the search restarts just after it.
        if (gt < lt) {
            pos = gt + 1;
            continue;
        }
        const std::string nome = rtl::UpperCase(std::string_view(resto).substr(lt + 1, gt - lt - 1));
        const std::string prima = resto.substr(0, lt);
        const std::string dopo = SenzaBlanchiIniziali(std::string_view(resto).substr(gt + 1));
        if (nome == "CENTER" || nome == "RIGHT") {
            // An opening tag at the very start of the text yields no empty segment, unlike BR,
            // which always ends a segment.
            if (lt > 0) segmenti.push_back({prima, corrente});
            corrente = impostato = nome == "CENTER" ? Allineamento::Centro : Allineamento::Destra;
            resto = dopo;
            pos = 0;
        } else if (nome == "BR") {
            segmenti.push_back({prima, corrente});
            resto = dopo;
            pos = 0;
        } else if (nome == "/CENTER" || nome == "/RIGHT") {
            // The closed text takes the alignment the last opening tag set, even if an earlier
            // close already put `corrente` back to left.
            segmenti.push_back({prima, impostato});
            corrente = Allineamento::Sinistra;
            resto = dopo;
            pos = 0;
            // A line ending with its closing tag adds no trailing empty segment, so it makes no
            // blank line.
            if (resto.empty()) return segmenti;
        } else {
            pos = lt + 1;
        }
    }
}

std::vector<Segmento> Parse(const std::vector<std::string>& righe)
{
    std::vector<Segmento> segmenti;
    // Every line gives at least one segment.
    for (const std::string& riga : righe) {
        std::vector<Segmento> s = ParseLine(riga);
        segmenti.insert(segmenti.end(), s.begin(), s.end());
    }
    return segmenti;
}

bool OnlyContainsTags(std::string_view segmento)
{
    bool inlineVisto = false;
    std::size_t i = 0;
    while (i < segmento.size()) {
        // Any character outside a tag, blanks included, makes the segment ordinary text. An empty
        // segment returns false.
        if (segmento[i] != '<') return false;
        const std::size_t fine = segmento.find('>', i);
        if (fine == std::string_view::npos) return false;
        if (TagInline(rtl::UpperCase(segmento.substr(i + 1, fine - i - 1)))) inlineVisto = true;
        i = fine + 1;
    }
    return inlineVisto;
}

std::vector<PezzoMarkup> PezziSegmento(std::string_view segmento, StileTesto stile)
{
    std::vector<PezzoMarkup> pezzi;
    std::string testo;
    // The text is moved into the piece, so the string is cleared before reuse. An empty run adds
    // no piece.
    const auto chiudiTesto = [&] {
        if (!testo.empty()) pezzi.push_back({false, std::move(testo), stile});
        testo.clear();
    };
    std::size_t i = 0;
    while (i < segmento.size()) {
        const std::size_t lt = segmento.find('<', i);
        // The '>' is looked for after the '<', so an earlier '>' stays in the text. A '<' with no
        // '>' after it makes the rest plain text.
        const std::size_t gt = lt == std::string_view::npos ? lt : segmento.find('>', lt);
        if (gt == std::string_view::npos) {
            testo += segmento.substr(i);
            break;
        }
        testo += segmento.substr(i, lt - i);
        StileTesto nuovo = stile;
        // The style is changed on a copy first, so an unknown tag leaves `stile` as it was and is
        // kept as text, brackets included. For example, "a<B>b" gives "a" plain, a change to bold,
        // then "b" bold.
        if (ApplicaTagInline(rtl::UpperCase(segmento.substr(lt + 1, gt - lt - 1)), nuovo)) {
            chiudiTesto();
            stile = nuovo;
            pezzi.push_back({true, {}, stile});
        } else {
            testo += segmento.substr(lt, gt - lt + 1);
        }
        i = gt + 1;
    }
    chiudiTesto();
    return pezzi;
}

Misura TextExtentEx(std::string_view segmento, StileTesto stile, const Misuratore& misura)
{
    Misura totale;
    for (const PezzoMarkup& p : PezziSegmento(segmento, stile)) {
        // Style changes take no width. An empty segment measures 0 by 0.
        if (p.cambiaStile) continue;
        const Misura m = misura(p.testo, p.stile);
        totale.larghezza += m.larghezza;
        totale.altezza = std::max(totale.altezza, m.altezza);
    }
    return totale;
}

namespace {

class Impaginatore {
public:
    // The shadow's width is taken off the room a line may use.
    Impaginatore(const AreaTesto& area, int shadowSize, bool markup, const Misuratore& misura)
        : area_(area), larghezzaMassima_(area.right - area.left - shadowSize), markup_(markup), misura_(misura)
    {
    }

    // False when painting stopped at the bottom edge.
    bool Segmento(const components::Segmento& s)
    {
        // An empty segment is a blank line: it takes a line and draws nothing.
        if (s.testo.empty()) {
            ++n_;
            return true;
        }
        if (markup_ && OnlyContainsTags(s.testo)) {
            // A segment of tags alone is kept, not drawn and taking no line, so its style changes
            // reach the text after it.
            Aggiungi(s.testo, -1, -1, false);
            return true;
        }
        const Misura m = Estensione(s.testo);
        // Every line of the segment, wrapped ones included, takes the height of the whole segment.
        const int h = m.altezza;
        const Allineamento a = markup_ ? s.allineamento : Allineamento::Sinistra;
        std::string_view resto = s.testo;
        if (m.larghezza > larghezzaMassima_) {
            for (;;) {
                std::size_t taglio = 0, ripresa = 0;
                if (!Spezza(resto, taglio, ripresa)) break;
                // Before each wrapped line, the line after it must fit as well. When it cannot,
                // the whole layout stops, later segments included.
                if (area_.top + (n_ + 1) * h >= area_.bottom) return false;
                Disegna(resto.substr(0, taglio), a, h);
                ++n_;
                resto = resto.substr(ripresa);
            }
        }
        // The last part is drawn only when its bottom lies above the area's bottom, yet the line
        // is counted either way. For example, with top 10, h 15 and bottom 50, n_ 0 and 1 draw at
        // y 10 and 25, while n_ 2 would end at 55 and is skipped.
        if (area_.top + (n_ + 1) * h < area_.bottom) Disegna(resto, a, h);
        ++n_;
        return true;
    }

    std::vector<RigaDisegnata> righe;

private:
    Misura Estensione(std::string_view testo) const
    {
        // With markup, the measure starts from the style left by the text drawn so far. Without
        // it, the tags are measured as text in the plain style.
        return markup_ ? TextExtentEx(testo, stile_, misura_) : misura_(testo, StileTesto{});
    }

    // Looks for the end of the first line of the text: false when it all fits.
    // Otherwise `taglio` is where the line ends and `ripresa` where the next begins.
    bool Spezza(std::string_view testo, std::size_t& taglio, std::size_t& ripresa) const
    {
        const StileTesto stile = markup_ ? stile_ : StileTesto{};
        std::size_t ultimoBlank = std::string_view::npos;
        std::size_t pos = 0;
        while (pos < testo.size()) {
            std::size_t prossimo = pos;
            char32_t c;
            // The text is walked one UTF-8 character at a time, measuring the prefix that ends
            // with that character.
            rtl::NextUtf8(testo, prossimo, c);
            // `pos > 0` keeps at least one character on each line, so a character wider than the
            // box still moves the text on.
            if (misura_(testo.substr(0, prossimo), stile).larghezza > larghezzaMassima_ && pos > 0) {
                // Only a space counts as a blank. It ends the line and is dropped, so the next
                // line does not begin with it.
                if (ultimoBlank != std::string_view::npos) {
                    taglio = ultimoBlank;
                    ripresa = ultimoBlank + 1;
                } else {
                    taglio = ripresa = pos;
                }
                return true;
            }
            if (c == ' ') ultimoBlank = pos;
            pos = prossimo;
        }
        return false;
    }

    void Disegna(std::string_view testo, Allineamento a, int h)
    {
        const int larghezza = Estensione(testo).larghezza;
        int x = area_.left;
        // Centred and right-aligned texts are both shifted 4 pixels left. For example, left 0,
        // right 200 and a text 100 wide give x 46 centred and 96 right-aligned.
        if (a == Allineamento::Centro) x = area_.left + (area_.right - area_.left - larghezza) / 2 - 4;
        if (a == Allineamento::Destra) x = area_.right - larghezza - 4;
        Aggiungi(std::string(testo), x, area_.top + n_ * h, true);
    }

    void Aggiungi(std::string testo, int x, int y, bool visibile)
    {
        // The style in force after this text becomes the starting style of the next measure and
        // line.
        if (markup_)
            for (const PezzoMarkup& p : PezziSegmento(testo, stile_)) stile_ = p.stile;
        righe.push_back({std::move(testo), x, y, visibile});
    }

    AreaTesto area_;
    int larghezzaMassima_;
    bool markup_;
    const Misuratore& misura_;
    // The style in force where the next text begins.
    StileTesto stile_;
    // Lines used so far; tags-only segments use none.
    int n_ = 0;
};

} // namespace

std::vector<RigaDisegnata> ImpaginaSegmenti(const std::vector<Segmento>& segmenti, const AreaTesto& area,
                                            int shadowSize, bool markup, const Misuratore& misura)
{
    Impaginatore impaginatore(area, shadowSize, markup, misura);
    for (const Segmento& s : segmenti)
        if (!impaginatore.Segmento(s)) break;
    return std::move(impaginatore.righe);
}

} // namespace components
