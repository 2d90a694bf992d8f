// The list engine: its header lines, items and the five outputs. The printer
// output draws each page's header when the page is closed, once it is known
// that something was printed on it.
#include "printing/PrintEngine.h"

#include "platform/report/export/TrpTextGrid.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "printing/PrintDBGrid.h"
#include "printing/PrintItems.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace printing {

namespace {

constexpr int kTipi = 10;

} // namespace

const char* NomeTipoStampa(TPrintItemType tipo)
{
    // Indexed by the enum's int value, so the order must follow TPrintItemType: eleven names for
    // the values 0 to 10.
    static const char* const nomi[] = {"txNone",     "txHeader",   "txHeader2", "txHeader3",
                                       "txHeading1", "txHeading2", "txText",    "txWrappedText",
                                       "txStrings",  "txDBGridCaption", "txDBGrid"};
    const int i = static_cast<int>(tipo);
    // Any value outside 0 to kTipi gives an empty name instead of reading past the table.
    return i >= 0 && i <= kTipi ? nomi[i] : "";
}

TPrintEngine::TPrintEngine()
{
    // Every slot, txNone's included, starts as Arial 10 pt; Font() lets the caller change each
    // kind before an output.
    for (QFont& f : fonts_) {
        f = QFont(QStringLiteral("Arial"));
        f.setPointSize(10);
    }
}

TPrintEngine::~TPrintEngine() { TPrintEngine::Clear(); }

void TPrintEngine::Clear()
{
    for (auto& h : header_) h.clear();
    items_.clear();
    // The page range goes back to every page: from 1 with no upper limit.
    FromPage = 1;
    ToPage = INT_MAX;
}

void TPrintEngine::PrintHeader(const std::string& testo)
{
    // Empty texts are dropped, so a header line added through these calls always has content.
    if (!testo.empty()) header_[0].push_back(testo);
}
void TPrintEngine::PrintHeader2(const std::string& testo)
{
    if (!testo.empty()) header_[1].push_back(testo);
}
void TPrintEngine::PrintHeader3(const std::string& testo)
{
    if (!testo.empty()) header_[2].push_back(testo);
}

void TPrintEngine::PrintHeading1(const std::string& testo)
{
    // Each item gets the engine and loads its content now; items_ keeps the call order, which all
    // five outputs follow.
    auto item = std::make_unique<TPrintHeading1>(*this);
    item->Load(testo);
    items_.push_back(std::move(item));
}
void TPrintEngine::PrintHeading2(const std::string& testo)
{
    auto item = std::make_unique<TPrintHeading2>(*this);
    item->Load(testo);
    items_.push_back(std::move(item));
}
void TPrintEngine::PrintText(const std::string& testo)
{
    auto item = std::make_unique<TPrintText>(*this);
    item->Load(testo);
    items_.push_back(std::move(item));
}
void TPrintEngine::PrintWrappedText(const std::string& testo)
{
    auto item = std::make_unique<TPrintWrappedText>(*this);
    item->Load(testo);
    items_.push_back(std::move(item));
}
void TPrintEngine::PrintStrings(const std::vector<std::string>& righe)
{
    auto item = std::make_unique<TPrintStrings>(*this);
    item->Load(righe);
    items_.push_back(std::move(item));
}
void TPrintEngine::PrintDBGrid(const TGrigliaStampa& griglia, const std::string& didascalia)
{
    auto item = std::make_unique<TPrintDBGrid>(*this);
    item->Load(griglia, didascalia);
    items_.push_back(std::move(item));
}
void TPrintEngine::PrintDBGridBlock(const TGrigliaStampa& griglia, const std::string& didascalia,
                                    const std::string& campoChiave)
{
    auto item = std::make_unique<TPrintDBGrid>(*this);
    item->LoadBlock(griglia, didascalia, campoChiave);
    items_.push_back(std::move(item));
}

void TPrintEngine::PrepareForOutput()
{
    // Guarantees a first Header line, so front() below and in the printer's error messages always
    // has an element to read.
    if (header_[0].empty()) header_[0].push_back("");
    // The date and time are taken once per output, so the title on every page and the HTML
    // "Printed on" line agree.
    dataOra_ = rtl::DateTimeToStr(rtl::Now(), rtl::FormatSettings::Italian());
    titleLine_ = header_[0].front() + " - " + dataOra_;
}

// ---- files ----

void TPrintEngine::LineToStream(const std::string& testo)
{
    // Lines end with CR LF on every platform; the whole file accumulates in buffer_ until
    // OutputToFile saves it.
    buffer_ += testo;
    buffer_ += "\r\n";
}

template <class Uscita>
void TPrintEngine::OutputToFile(const char* formato, Uscita&& uscita)
{
    if (fileName_.empty())
        throw rtl::EFCreateError(std::string("Nessun file indicato per la stampa ") + formato + ".");
    PrepareForOutput();
    // Starts empty so text left by an earlier output cannot reach this file.
    buffer_.clear();
    try {
        uscita();
        // The save runs only after the lambda has finished, so an exception while building never
        // reaches the file.
        rtl::AtomicSave(fileName_, buffer_);
    } catch (...) {
        // On any failure the partial text is dropped before the same exception is rethrown.
        buffer_.clear();
        throw;
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
}

void TPrintEngine::OutputToText()
{
    OutputToFile("di testo", [this] {
        // titleLine_ takes the place of the first Header line, which it already contains with the
        // date; the other Header lines follow as they are.
        LineToStream(UnaRiga(titleLine_));
        for (std::size_t i = 1; i < header_[0].size(); ++i) LineToStream(UnaRiga(header_[0][i]));
        for (std::size_t h = 1; h < header_.size(); ++h) {
            if (header_[h].empty()) continue;
            // Header2 and Header3 are each preceded by one blank line; an empty group writes
            // nothing, not even the blank line.
            LineToStream("");
            for (const std::string& r : header_[h]) LineToStream(UnaRiga(r));
        }
        for (auto& item : items_) item->OutputToText();
    });
}

void TPrintEngine::OutputToCsv()
{
    OutputToFile("CSV", [this] {
        // Each header line becomes one CSV field of its own, with the same blank lines as the text
        // output.
        LineToStream(report::CsvField(titleLine_, ','));
        for (std::size_t i = 1; i < header_[0].size(); ++i) LineToStream(report::CsvField(header_[0][i], ','));
        for (std::size_t h = 1; h < header_.size(); ++h) {
            if (header_[h].empty()) continue;
            LineToStream("");
            for (const std::string& r : header_[h]) LineToStream(report::CsvField(r, ','));
        }
        for (auto& item : items_) item->OutputToCSV();
    });
}

void TPrintEngine::OutputToHtml()
{
    OutputToFile("HTML", [this] {
        LineToStream("<HTML>");
        LineToStream("<HEAD>");
        LineToStream("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">");
        // Texts from the caller pass through EscapeHtml; only the fixed tags are written raw.
        LineToStream("<TITLE>" + report::EscapeHtml(titleLine_) + "</TITLE>");
        LineToStream("</HEAD>");
        LineToStream("<BODY>");
        LineToStream("<P>");
        LineToStream(report::EscapeHtml(titleLine_) + "<BR>");
        for (std::size_t i = 1; i < header_[0].size(); ++i) LineToStream(report::EscapeHtml(header_[0][i]) + "<BR>");
        LineToStream("</P>");
        for (std::size_t h = 1; h < header_.size(); ++h) {
            if (header_[h].empty()) continue;
            LineToStream("<P>");
            for (const std::string& r : header_[h]) LineToStream(report::EscapeHtml(r) + "<BR>");
            LineToStream("</P>");
        }
        LineToStream("<P>");
        LineToStream("Printed on : " + report::EscapeHtml(dataOra_));
        LineToStream("</P>");
        for (auto& item : items_) item->OutputToHTML();
        LineToStream("</BODY>");
        LineToStream("</HTML>");
    });
}

std::string TPrintEngine::RtfFormat(int tipo)
{
    // Kind 0 has no style in the sheet that OutputToRtf builds, so only 1 to 10 are accepted.
    if (tipo < 1 || tipo > kTipi) throw rtl::Exception("Missing print item type");
    const QFont& f = fonts_[static_cast<std::size_t>(tipo)];
    // Style, font and size share the kind's number and sizes are half points: a bold italic 12 pt
    // font of kind 4 gives "s4\f4\fs24\b\i".
    const std::string n = std::to_string(tipo);
    return "s" + n + "\\f" + n + "\\fs" + std::to_string(2 * f.pointSize()) + (f.bold() ? "\\b" : "") +
           (f.italic() ? "\\i" : "") + (f.underline() ? "\\ul" : "");
}

void TPrintEngine::OutputToRtf()
{
    OutputToFile("RTF", [this] {
        LineToStream("{\\rtf1\\ansi");
        LineToStream("{\\fonttbl");
        // Font n is the family of kind n, so the \fn written by RtfFormat points at that kind's
        // face.
        for (int n = 1; n <= kTipi; ++n)
            LineToStream("{\\f" + std::to_string(n) + "\\fnil\\fcharset0 " +
                         report::EscapeRtf(fonts_[static_cast<std::size_t>(n)].family().toStdString()) + ";}");
        LineToStream("}");
        LineToStream("{\\stylesheet");
        // Style 0 is a fixed default using font 1 at 12 pt; styles 1 to 10 take each kind's size
        // and the name from NomeTipoStampa.
        LineToStream("{\\s0\\f1\\fs24 default;}");
        for (int n = 1; n <= kTipi; ++n)
            LineToStream("{\\s" + std::to_string(n) + "\\f" + std::to_string(n) + "\\fs" +
                         std::to_string(2 * fonts_[static_cast<std::size_t>(n)].pointSize()) + " " +
                         NomeTipoStampa(static_cast<TPrintItemType>(n)) + ";}");
        LineToStream("}");
        // The RTF header group repeats on each page; Header lines use style 1, and each non-empty
        // Header2 or Header3 group starts a paragraph in style 2 or 3.
        LineToStream("{\\header");
        LineToStream("\\pard\\plain\\" + RtfFormat(1));
        LineToStream(report::EscapeRtf(titleLine_));
        for (std::size_t i = 1; i < header_[0].size(); ++i) LineToStream("\\par " + report::EscapeRtf(header_[0][i]));
        for (std::size_t h = 1; h < header_.size(); ++h) {
            if (header_[h].empty()) continue;
            LineToStream("\\par\\pard\\plain\\" + RtfFormat(static_cast<int>(h) + 1));
            for (const std::string& r : header_[h]) LineToStream("\\par " + report::EscapeRtf(r));
        }
        LineToStream("}");
        for (auto& item : items_) item->OutputToRtf();
        LineToStream("}");
    });
}

// ---- printer ----

void TPrintEngine::OutputToPrinter(QPagedPaintDevice& stampante)
{
    PrepareForOutput();
    // Orientation is set before the painter begins, so the width and height read below are those
    // of the turned page.
    stampante.setPageOrientation(Orientation);
    QPainter painter;
    if (!painter.begin(&stampante))
        throw rtl::EWriteError("Impossibile avviare la stampa di \"" + header_[0].front() + "\".");
    // The items draw through Canvas() and Stampante(), which read these pointers; they are valid
    // only during this call.
    painter_ = &painter;
    device_ = &stampante;
    // Runs on every exit, exceptions included: it ends a painter still active and clears both
    // pointers. On the normal path painter.end() has already run, so isActive() is false and end
    // is not called twice.
    struct Fine {
        TPrintEngine& e;
        ~Fine()
        {
            if (e.painter_->isActive()) e.painter_->end();
            e.painter_ = nullptr;
            e.device_ = nullptr;
        }
    } fine{*this};

    firstPage_ = true;
    pageToEject_ = false;
    GridPrinted = false;
    // Line height per kind in device units, scaled by LineSpacing percent: a 40-unit font at 150
    // gives 60.
    for (int n = 1; n <= kTipi; ++n)
        lineHeights_[static_cast<std::size_t>(n)] =
            QFontMetrics(fonts_[static_cast<std::size_t>(n)], &stampante).height() * LineSpacing / 100;
    // Margins come from a fixed Arial 10 pt, not from the kinds' fonts: with "A" 25 wide and 40
    // high, the defaults give Left 75 and Top 80.
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    const QFontMetrics margini(arial, &stampante);
    Left = margini.horizontalAdvance(QStringLiteral("A")) * LeftMarginChars;
    Top = margini.height() * TopMarginLines;
    Right = stampante.width();
    Bottom = stampante.height();
    painter.setPen(Qt::black);

    for (auto& item : items_) item->SetupForPrinter();
    // Starts at -1 so the increment in the loop makes the first pass strip 0.
    StripNumber = -1;
    // One pass per strip, each restarting page numbering at 1; the loop stops after a pass that
    // drew nothing, or after the first pass when MultiStrip is off.
    do {
        printedInPass_ = false;
        pageCounter_ = 0;
        NewPage();
        ++StripNumber;
        for (auto& item : items_) item->OutputToPrinter();
    } while (printedInPass_ && MultiStrip);
    // Closes the last page so that its header is drawn.
    NewPage();
    if (!painter.end()) throw rtl::EWriteError("Impossibile completare la stampa di \"" + header_[0].front() + "\".");
}

void TPrintEngine::DisegnaIntestazionePagina()
{
    QPainter& p = *painter_;
    // Drawn from Top down in the same steps NewPage uses to place Posizione, so the items start
    // right below the last header line.
    int y = Top;
    const auto riga = [&](int x, const std::string& testo) {
        const QFontMetrics m(p.font(), device_);
        p.drawText(x, y + m.ascent(), QString::fromStdString(UnaRiga(testo)));
    };
    p.setFont(fonts_[1]);
    riga(Left, titleLine_);
    y += lineHeights_[1];
    for (std::size_t i = 1; i < header_[0].size(); ++i) {
        riga(Left, header_[0][i]);
        y += lineHeights_[1];
    }
    for (std::size_t h = 1; h < header_.size(); ++h) {
        if (header_[h].empty()) continue;
        p.setFont(fonts_[h + 1]);
        // One empty line height before each non-empty group, matching the +1 in NewPage.
        y += lineHeights_[h + 1];
        for (const std::string& r : header_[h]) {
            riga(Left, r);
            y += lineHeights_[h + 1];
        }
    }
    // Strip 0 shows a blank, strip 1 "B", strip 2 "C": page 3 of the second strip reads "Page 3B".
    const std::string lettera = stripMostrata_ <= 0 ? " " : std::string(1, static_cast<char>('A' + stripMostrata_));
    const QString pagina = QString::fromStdString("  Page " + std::to_string(paginaMostrata_) + lettera);
    const QFontMetrics m(p.font(), device_);
    // Right-aligned on the first header line, in the font last set by the header loops.
    p.drawText(Right - m.horizontalAdvance(pagina), Top + m.ascent(), pagina);
}

void TPrintEngine::NewPage()
{
    // A page is closed only when CheckPaper started it and it is not closed yet, so a first page
    // never drawn on, or a closed page that got nothing since, is neither headed nor ejected.
    if (!firstPage_ && !pageToEject_) {
        DisegnaIntestazionePagina();
        pageToEject_ = true;
    }
    // With 2 Header lines at height 50 and 3 Header2 lines at 40, Posizione = Top + 100 + (3 + 1)
    // * 40 = Top + 260.
    Posizione = Top + static_cast<int>(header_[0].size()) * lineHeights_[1];
    for (std::size_t h = 1; h < header_.size(); ++h)
        if (!header_[h].empty()) Posizione += static_cast<int>(header_[h].size() + 1) * lineHeights_[h + 1];
    // Counts the pass's pages even when nothing lands on them; PageWanted compares this count with
    // FromPage and ToPage.
    ++pageCounter_;
}

void TPrintEngine::CheckPaper()
{
    // The first drawing uses the device's first page, a drawing after NewPage closed the page asks
    // the device for a new one, and any other drawing stays on the current page.
    if (firstPage_) {
        firstPage_ = false;
    } else if (pageToEject_) {
        if (!device_->newPage()) throw rtl::EWriteError("Impossibile passare alla pagina successiva della stampa.");
        pageToEject_ = false;
    } else {
        return;
    }
    // Kept for the header drawn at closing time, because at a pass change pageCounter_ is already
    // back to 0 when the previous strip's last page closes.
    paginaMostrata_ = pageCounter_;
    stripMostrata_ = StripNumber;
}

void TPrintEngine::CanvasTextOut(int x, const std::string& testo)
{
    // Outside the wanted range nothing is drawn, no page is started and the pass does not count as
    // printed.
    if (!PageWanted()) return;
    CheckPaper();
    const QFontMetrics m(painter_->font(), device_);
    // Posizione is the top of the line; adding the ascent gives the baseline that drawText takes.
    painter_->drawText(x, Posizione + m.ascent(), QString::fromStdString(testo));
    printedInPass_ = true;
}

void TPrintEngine::CanvasTextJustified(int x1, int x2, db::TAlignment allineamento, const std::string& testo)
{
    if (!PageWanted()) return;
    CheckPaper();
    const QString t = QString::fromStdString(testo);
    const QFontMetrics m(painter_->font(), device_);
    const int larghezza = m.horizontalAdvance(t);
    int x = x1;
    // Right alignment may start left of x1 when the text is wider; centring is clamped to x1, so a
    // too-wide text shows its start.
    if (allineamento == db::taRightJustify) x = x2 - larghezza;
    else if (allineamento == db::taCenter) x = std::max(x1, x1 + (x2 - x1 - larghezza) / 2);
    painter_->save();
    // The clip keeps the text within x1 to x2 and one font height; save and restore remove the
    // clip for later drawing.
    painter_->setClipRect(QRect(x1, Posizione, std::max(0, x2 - x1), m.height()));
    painter_->drawText(x, Posizione + m.ascent(), t);
    painter_->restore();
    printedInPass_ = true;
}

} // namespace printing
