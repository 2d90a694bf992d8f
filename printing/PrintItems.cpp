// The text items of the list engine on each output.
#include "printing/PrintItems.h"

#include "platform/report/export/TrpTextGrid.h"
#include "platform/rtl/Cp1252.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace printing {

namespace {

// One line on the printer at the current position: a new page first when it
// does not fit above the bottom, drawn only when asked.
void RigaStampante(TPrintEngine& e, TPrintItemType tipo, const std::string& testo, bool disegna)
{
    // Posizione grows by the line's height even when nothing is drawn, so pages break at the same
    // lines whether or not the text is drawn.
    const int altezza = e.LineHeight(tipo);
    if (e.Posizione + altezza > e.Bottom) e.NewPage();
    if (disegna) {
        e.Canvas().setFont(e.Font(tipo));
        e.CanvasTextOut(e.Left, testo);
    }
    e.Posizione += altezza;
}

// Turns the text into code points; where rtl::NextUtf8 fails, that one byte is read as a
// Windows-1252 character and decoding goes on from the next byte.
std::u32string Caratteri(const std::string& testo)
{
    std::u32string out;
    for (std::size_t i = 0; i < testo.size();) {
        const std::size_t inizio = i;
        char32_t c;
        if (!rtl::NextUtf8(testo, i, c)) {
            c = rtl::Cp1252ToUnicode(static_cast<unsigned char>(testo[inizio]));
            i = inizio + 1;
        }
        out += c;
    }
    return out;
}

std::string Utf8(const std::u32string& testo) { return QString::fromStdU32String(testo).toStdString(); }

// The text broken at blanks into lines no wider than the printer's line; a word
// wider than the whole line is broken where it reaches the edge.
std::vector<std::string> RigheStampante(TPrintEngine& e, const std::string& testo)
{
    // Measured on the printer device, so widths are in the same units as Left and Right.
    const QFontMetrics metrica(e.Font(TPrintItemType::txWrappedText), &e.Stampante());
    // At least 1, so a margin with Right not past Left still yields lines, one character each.
    const int larghezza = std::max(1, e.Right - e.Left);
    const QString tutto = QString::fromStdString(UnaRiga(testo));
    std::vector<std::string> righe;
    QString riga;
    // Runs of blanks count as one and leading or trailing blanks vanish; a text of blanks only
    // gives no lines.
    for (const QString& parola : tutto.split(' ', Qt::SkipEmptyParts)) {
        const QString prova = riga.isEmpty() ? parola : riga + ' ' + parola;
        if (metrica.horizontalAdvance(prova) <= larghezza) {
            riga = prova;
            continue;
        }
        if (!riga.isEmpty()) righe.push_back(riga.toStdString());
        riga.clear();
        // A word too wide for an empty line is cut character by character; its last piece stays in
        // riga so the next word may join it.
        for (const QChar c : parola) {
            if (!riga.isEmpty() && metrica.horizontalAdvance(riga + c) > larghezza) {
                righe.push_back(riga.toStdString());
                riga.clear();
            }
            riga += c;
        }
    }
    if (!riga.isEmpty()) righe.push_back(riga.toStdString());
    return righe;
}

} // namespace

// Byte by byte, so CR LF becomes two blanks.
std::string UnaRiga(const std::string& testo)
{
    std::string out = testo;
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return out;
}

// ---- one-line texts ----

void TPrintTextLine::OutputToPrinter()
{
    // An empty text takes no space on the printer, unlike the text and CSV outputs, which still
    // write two empty lines.
    if (testo_.empty()) return;
    // One line's height of space above the text, added without a page check; the check comes with
    // the text line itself.
    Engine.Posizione += Engine.LineHeight(tipo_);
    RigaStampante(Engine, tipo_, UnaRiga(testo_), Engine.StripNumber == 0);
}

void TPrintTextLine::OutputToText()
{
    // One empty line separates the item from what precedes it.
    Engine.LineToStream("");
    Engine.LineToStream(UnaRiga(testo_));
}

void TPrintTextLine::OutputToCSV()
{
    Engine.LineToStream("");
    Engine.LineToStream(report::CsvField(testo_, ','));
}

void TPrintTextLine::OutputToHTML()
{
    Engine.LineToStream("<P>");
    Engine.LineToStream(report::EscapeHtml(testo_));
    Engine.LineToStream("</P>");
}

void TPrintTextLine::OutputToRtf()
{
    if (testo_.empty()) return;
    // The paragraph format is chosen by the item's kind through Engine.RtfFormat.
    Engine.LineToStream("\\pard\\plain\\" + Engine.RtfFormat(static_cast<int>(tipo_)) + "\\par ");
    Engine.LineToStream(report::EscapeRtf(testo_) + "\\par");
}

// ---- wrapped text ----

std::vector<std::string> TPrintWrappedText::RigheTesto(const std::string& testo)
{
    // Lengths count code points, so an accented letter is one character. Example: 100 characters
    // whose last suitable blank is at position 75 give a 75-character line; the blank is dropped
    // and the remaining 24 characters form the second line.
    std::u32string resto = Caratteri(UnaRiga(testo));
    std::vector<std::string> righe;
    while (resto.size() > 80) {
        // The last blank among the 62nd to the 81st characters (positions 61 to 80).
        std::size_t taglio = std::u32string::npos;
        // resto holds more than 80 characters here, so index 80 exists; the loop stops at 61 and
        // never wraps the unsigned index.
        for (std::size_t i = 80; i >= 61; --i)
            if (resto[i] == U' ') {
                taglio = i;
                break;
            }
        if (taglio == std::u32string::npos) {
            righe.push_back(Utf8(resto.substr(0, 60)));
            resto.erase(0, 60);
        } else {
            righe.push_back(Utf8(resto.substr(0, taglio)));
            resto.erase(0, taglio + 1);
        }
    }
    // The remainder, at most 80 characters, is always added, so even an empty text gives one empty
    // line.
    righe.push_back(Utf8(resto));
    return righe;
}

void TPrintWrappedText::OutputToPrinter()
{
    if (testo_.empty()) return;
    Engine.Posizione += Engine.LineHeight(tipo_);
    // Lines here come from the printer width, not from the 80-character rule of the file outputs;
    // they are drawn when StripNumber is zero or less.
    for (const std::string& riga : RigheStampante(Engine, testo_))
        RigaStampante(Engine, tipo_, riga, Engine.StripNumber <= 0);
}

void TPrintWrappedText::OutputToText()
{
    Engine.LineToStream("");
    for (const std::string& riga : RigheTesto(testo_)) Engine.LineToStream(riga);
}

void TPrintWrappedText::OutputToCSV()
{
    Engine.LineToStream("");
    for (const std::string& riga : RigheTesto(testo_)) Engine.LineToStream(report::CsvField(riga, ','));
}

void TPrintWrappedText::OutputToHTML()
{
    Engine.LineToStream("<P>");
    for (const std::string& riga : RigheTesto(testo_)) Engine.LineToStream(report::EscapeHtml(riga));
    Engine.LineToStream("</P>");
}

// ---- lines ----

void TPrintStrings::OutputToPrinter()
{
    // On any other strip the block is skipped entirely, including its advance of Posizione.
    if (Engine.StripNumber != 0) return;
    Engine.Posizione += Engine.LineHeight(TPrintItemType::txStrings);
    // A block longer than the page goes on the next one rather than off the sheet.
    for (const std::string& riga : righe_) RigaStampante(Engine, TPrintItemType::txStrings, UnaRiga(riga), true);
}

void TPrintStrings::OutputToText()
{
    Engine.LineToStream("");
    for (const std::string& riga : righe_) Engine.LineToStream(UnaRiga(riga));
}

void TPrintStrings::OutputToCSV()
{
    Engine.LineToStream("");
    for (const std::string& riga : righe_) Engine.LineToStream(report::CsvField(riga, ','));
}

void TPrintStrings::OutputToHTML()
{
    Engine.LineToStream("<P>");
    for (std::string riga : righe_) {
        // Commas become blanks before escaping; each line ends with <BR> inside one paragraph.
        std::replace(riga.begin(), riga.end(), ',', ' ');
        Engine.LineToStream(report::EscapeHtml(riga) + "<BR>");
    }
    Engine.LineToStream("</P>");
}

void TPrintStrings::OutputToRtf()
{
    Engine.LineToStream("\\pard\\plain\\" + Engine.RtfFormat(static_cast<int>(TPrintItemType::txStrings)) + "\\par ");
    // Each line goes in its own group, after a paragraph break.
    for (const std::string& riga : righe_) Engine.LineToStream("{\\par " + report::EscapeRtf(riga) + "}");
    Engine.LineToStream("\\par");
}

} // namespace printing
