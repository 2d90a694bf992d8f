// Painting of the notice box.
#include "components/THintBox.h"

#include "Support/ColoriQt.h"

#include <QFontMetrics>
#include <QPainter>

namespace components {

namespace {

// Each of the four flags is set explicitly, so a false clears a flag the base font had.
QFont ConStile(QFont f, const StileTesto& s)
{
    f.setBold(s.grassetto);
    f.setItalic(s.corsivo);
    f.setUnderline(s.sottolineato);
    f.setStrikeOut(s.barrato);
    return f;
}

// Each line becomes a UTF-8 std::string for the parser.
std::vector<std::string> Righe(const QStringList& lines)
{
    std::vector<std::string> righe;
    for (const QString& l : lines) righe.push_back(l.toStdString());
    return righe;
}

} // namespace

THintBox::THintBox(QWidget* parent) : QWidget(parent)
{
    resize(200, 200);
}

// After this call segmenti_ always holds a value, which paintEvent uses to tell a box that has
// parsed from one that never did.
void THintBox::Parse()
{
    segmenti_ = components::Parse(Righe(lines_));
}

// Segments are parsed only with markup on; in plain mode paintEvent builds them from lines_ at
// each paint.
void THintBox::SetLines(const QStringList& lines)
{
    lines_ = lines;
    if (htmlFormatting_) Parse();
    update();
}

void THintBox::Update()
{
    if (htmlFormatting_) Parse();
    update();
}

void THintBox::SetColor(support::TColor colore)
{
    if (colore == color_) return;
    color_ = colore;
    update();
}

void THintBox::SetShadowColor(support::TColor colore)
{
    if (colore == shadowColor_) return;
    shadowColor_ = colore;
    update();
}

// The widget is resized by the difference so that the box itself keeps its size. For example, a
// 200x200 control going from shadow 4 to 8 becomes 204x204, and the box stays 196x196.
void THintBox::SetShadowSize(int size)
{
    if (size == shadowSize_ || size < 0) return;
    resize(width() + size - shadowSize_, height() + size - shadowSize_);
    shadowSize_ = size;
    update();
}

void THintBox::SetHTMLFormatting(bool on)
{
    if (on == htmlFormatting_) return;
    htmlFormatting_ = on;
    if (on) Parse();
    update();
}

void THintBox::SetHintBox(bool on)
{
    if (on == drawHintBox_) return;
    drawHintBox_ = on;
    update();
}

// Without the box, the whole widget is the text area on the parent's background. With it, the
// shadow is filled from (shadowSize_, shadowSize_) to the bottom-right corner, and the box is then
// drawn over the top left with a black outline inside its edge. The returned area starts 4 pixels
// in and ends at the box's width and height, for example 4,4,196,196 for 200x200 with shadow 4.
AreaTesto THintBox::DisegnaRiquadro(QPainter& p) const
{
    if (!drawHintBox_) {
        const QWidget* genitore = parentWidget();
        p.fillRect(rect(), (genitore ? genitore : this)->palette().color(QPalette::Window));
        return {0, 0, width(), height()};
    }
    p.fillRect(QRect(QPoint(shadowSize_, shadowSize_), rect().bottomRight()), support::ColoreQt(shadowColor_));
    const QRect riquadro(0, 0, width() - shadowSize_, height() - shadowSize_);
    p.fillRect(riquadro, support::ColoreQt(color_));
    p.setPen(Qt::black);
    p.drawRect(riquadro.adjusted(0, 0, -1, -1));
    return {4, 4, riquadro.right() + 1, riquadro.bottom() + 1};
}

void THintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AreaTesto area = DisegnaRiquadro(p);
    // This is the lazy first parse for a box whose lines were never parsed.
    if (htmlFormatting_ && !segmenti_) Parse();
    // Plain mode draws the lines themselves, tags and all.
    std::vector<Segmento> semplici;
    if (!htmlFormatting_)
        for (const QString& l : lines_) semplici.push_back({l.toStdString(), Allineamento::Sinistra});

    const QFont base = font();
    // Layout measures text with the same styled fonts used for drawing below, so the wrap points
    // match what is painted.
    const Misuratore misura = [&base](std::string_view testo, const StileTesto& stile) {
        const QFontMetrics m(ConStile(base, stile));
        return Misura{m.horizontalAdvance(QString::fromUtf8(testo.data(), qsizetype(testo.size()))), m.height()};
    };
    const std::vector<RigaDisegnata> righe =
        ImpaginaSegmenti(htmlFormatting_ ? *segmenti_ : semplici, area, shadowSize_, htmlFormatting_, misura);

    p.setPen(palette().color(QPalette::WindowText));
    // stile lives outside the loop over lines, so the style reached at the end of one line is the
    // one passed along with the next.
    StileTesto stile;
    for (const RigaDisegnata& riga : righe) {
        int x = riga.x;
        const auto pezzi = htmlFormatting_ ? PezziSegmento(riga.testo, stile)
                                           : std::vector<PezzoMarkup>{{false, riga.testo, {}}};
        for (const PezzoMarkup& pezzo : pezzi) {
            if (htmlFormatting_) stile = pezzo.stile;
            // Style-change pieces and pieces of invisible lines still update stile but draw
            // nothing.
            if (pezzo.cambiaStile || !riga.visibile) continue;
            const QFont f = ConStile(base, pezzo.stile);
            p.setFont(f);
            const QFontMetrics m(f);
            const QString testo = QString::fromStdString(pezzo.testo);
            // Text is drawn at its baseline. x then advances by the piece's width, so the pieces
            // of a line follow one another.
            p.drawText(x, riga.y + m.ascent(), testo);
            x += m.horizontalAdvance(testo);
        }
    }
}

} // namespace components
