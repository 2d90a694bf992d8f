// The small markup of the notice box and its line layout, without any drawing
// surface: a line is cut into segments at the structural tags (CENTER, RIGHT,
// BR and their ends), each with an alignment; the inline tags (B, I, U, STRIKE
// and their ends) stay in the text and switch the font style while a segment is
// measured or drawn. Tag names compare without case; any other "<...>" is text.
// The layout wraps long segments at blanks (or inside a word that is wider than
// the box) and cuts what does not fit at the bottom. Texts are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace components {

enum class Allineamento { Sinistra = 0, Centro = 1, Destra = 2 };

struct Segmento {
    std::string testo;
    Allineamento allineamento = Allineamento::Sinistra;
    bool operator==(const Segmento&) const = default;
};

struct StileTesto {
    bool grassetto = false, corsivo = false, sottolineato = false, barrato = false;
    bool operator==(const StileTesto&) const = default;
};

// One piece of a segment: a text drawn in the current style, or a style change.
struct PezzoMarkup {
    bool cambiaStile = false;
    std::string testo;   // the text, when not a style change
    StileTesto stile;    // the style in force after this piece
};

// The segments of one line and of a whole text.
std::vector<Segmento> ParseLine(std::string_view riga);
std::vector<Segmento> Parse(const std::vector<std::string>& righe);
// True when the segment holds nothing but tags, at least one of them inline.
bool OnlyContainsTags(std::string_view segmento);
// The pieces of a segment, the style starting from `stile`.
std::vector<PezzoMarkup> PezziSegmento(std::string_view segmento, StileTesto stile);

// Width and height of a plain text in a style, as the drawing surface measures it.
struct Misura {
    int larghezza = 0;
    int altezza = 0;
};
using Misuratore = std::function<Misura(std::string_view testo, const StileTesto& stile)>;

// The width of a segment drawn from a style (tags take no room), the height the largest piece's.
Misura TextExtentEx(std::string_view segmento, StileTesto stile, const Misuratore& misura);

// One step of the drawing: a text drawn from (x, y) with its inline tags, or,
// when not visible, only its style changes applied (a tags-only segment).
struct RigaDisegnata {
    std::string testo;
    int x = 0, y = 0;
    bool visibile = true;
};

struct AreaTesto {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The drawing of the segments in the text area, in order. With `markup` off
// the texts are plain (no styles, tags shown) and every segment is left-aligned.
std::vector<RigaDisegnata> ImpaginaSegmenti(const std::vector<Segmento>& segmenti, const AreaTesto& area,
                                            int shadowSize, bool markup, const Misuratore& misura);

} // namespace components
