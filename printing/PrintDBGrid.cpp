// The grid item of the list engine. Cell texts are read once at Load; the
// printer draws the columns of the current strip, the file outputs all columns.
#include "printing/PrintDBGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/rtl/Exceptions.h"
#include "printing/Justify.h"
#include "printing/PrintItems.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace printing {

namespace {

// Measured with the grid font on screen in PreparaColonne and on the printer in SetupForPrinter.
// The ratio of the two widths scales each column's screen width to printer units.
const QString kCampione = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVabcdefghijklmnopqrstuv");

// Trims spaces only, not tabs: "  ab " gives "ab", and a text of only spaces gives "".
std::string Rifilato(const std::string& testo)
{
    const auto inizio = testo.find_first_not_of(' ');
    if (inizio == std::string::npos) return "";
    return testo.substr(inizio, testo.find_last_not_of(' ') - inizio + 1);
}

// Right and centre alignment get their own cell tag; every other alignment is written as left.
const char* AllineamentoHtml(db::TAlignment a)
{
    switch (a) {
    case db::taRightJustify: return "<TD ALIGN=\"RIGHT\">";
    case db::taCenter: return "<TD ALIGN=\"CENTER\">";
    default: return "<TD ALIGN=\"LEFT\">";
    }
}

// Puts the data set back on its row when the walk ends, also on error.
class RitornoAllaRiga {
public:
    // The bookmark is taken on construction. The destructor swallows any error because an
    // exception escaping a destructor during unwinding would end the program. An empty bookmark
    // leaves the data set where the walk left it.
    explicit RitornoAllaRiga(db::TDataSet& ds) : ds_(ds), segno_(ds.GetBookmark()) {}
    ~RitornoAllaRiga()
    {
        try {
            if (!segno_.IsEmpty()) ds_.GotoBookmark(segno_);
        } catch (...) {
            // The row went while it was read: the data set stays where the walk left it.
        }
    }
    RitornoAllaRiga(const RitornoAllaRiga&) = delete;
    RitornoAllaRiga& operator=(const RitornoAllaRiga&) = delete;

private:
    db::TDataSet& ds_;
    db::TBookmark segno_;
};

} // namespace

// Throws when there is no data set, and checks it is active before anything is cleared. Columns
// with no field name, a width of 1 or less, the escluso name, or no matching field are skipped, so
// colonne_ and campi_ stay index-parallel. The sample width is at least 1 because SetupForPrinter
// divides by it.
void TPrintDBGrid::PreparaColonne(const TGrigliaStampa& griglia, const std::string& escluso)
{
    if (!griglia.DataSet) throw rtl::EDatabaseError("Nessun archivio di dati da stampare.");
    griglia.DataSet->CheckActive();
    const int campione = std::max(1, QFontMetrics(griglia.Font).horizontalAdvance(kCampione));
    colonne_.clear();
    campi_.clear();
    for (const TColonnaGriglia& c : griglia.Colonne) {
        if (c.Campo.empty() || c.Larghezza <= 1 || c.Campo == escluso) continue;
        if (!griglia.DataSet->FindField(c.Campo)) continue;
        TColData colonna;
        colonna.Titolo = c.Titolo;
        colonna.AllineamentoTitolo = c.Allineamento;
        colonna.Allineamento = c.Allineamento;
        colonna.LarghezzaSchermo = c.Larghezza;
        colonna.LarghezzaCampione = campione;
        colonne_.push_back(std::move(colonna));
        campi_.push_back(c.Campo);
    }
}

void TPrintDBGrid::Load(const TGrigliaStampa& griglia, const std::string& didascalia)
{
    didascalia_ = didascalia;
    PreparaColonne(griglia, "");
    db::TDataSet& ds = *griglia.DataSet;
    std::vector<db::TFieldRef> campi;
    // Fields are looked up once, before the walk, instead of on every row.
    for (const std::string& nome : campi_) campi.push_back(ds.FieldByName(nome));
    db::TDataSet::ControlsDisabledScope quiete(ds);
    // Declared after the controls scope, so it is destroyed first and the row is restored while
    // controls are still disabled.
    RitornoAllaRiga ritorno(ds);
    // Every row appends one text to each column, so all Celle vectors have the same length, which
    // Righe reads from the first column.
    for (ds.First(); !ds.Eof(); ds.Next())
        for (std::size_t i = 0; i < campi.size(); ++i) colonne_[i].Celle.push_back(campi[i]->DisplayText());
}

void TPrintDBGrid::LoadBlock(const TGrigliaStampa& griglia, const std::string& didascalia,
                             const std::string& campoChiave)
{
    didascalia_ = didascalia;
    PreparaColonne(griglia, campoChiave);
    db::TDataSet& ds = *griglia.DataSet;
    // The key field is left out of the columns. Reading starts at the current row, with no rewind
    // and no return to the row afterwards.
    const db::TFieldRef chiave = ds.FieldByName(campoChiave);
    std::vector<db::TFieldRef> campi;
    for (const std::string& nome : campi_) campi.push_back(ds.FieldByName(nome));
    db::TDataSet::ControlsDisabledScope quiete(ds);
    const std::string blocco = chiave->DisplayText();
    // Reads rows while the key's display text equals the first row's, then skips rows with a blank
    // key, leaving the data set on the next block. Keys "A", "A", "  ", "B" give two rows, and the
    // data set stops on "B".
    for (; !ds.Eof() && chiave->DisplayText() == blocco; ds.Next())
        for (std::size_t i = 0; i < campi.size(); ++i) colonne_[i].Celle.push_back(campi[i]->DisplayText());
    while (!ds.Eof() && Rifilato(chiave->DisplayText()).empty()) ds.Next();
}

// ---- printer ----

void TPrintDBGrid::SetupForPrinter()
{
    const QFontMetrics metrica(Engine.Font(TPrintItemType::txDBGrid), &Engine.Stampante());
    // The product is taken in long long before dividing. A screen sample of 300, a printer sample
    // of 1500 and a screen width of 64 give 1500 * 64 / 300 = 320 printer units.
    const long long campione = metrica.horizontalAdvance(kCampione);
    for (TColData& c : colonne_)
        c.LarghezzaStampante = static_cast<int>(campione * c.LarghezzaSchermo / std::max(1, c.LarghezzaCampione));
    // The gap between columns is one "A" wide. Resetting primaColonna_ makes the first strip start
    // from the first column.
    spazio_ = metrica.horizontalAdvance(QStringLiteral("A"));
    primaColonna_ = 0;
}

std::size_t TPrintDBGrid::OutputPrinterRiga(std::size_t riga, bool titoli)
{
    Engine.Canvas().setFont(Engine.Font(TPrintItemType::txDBGrid));
    int x = Engine.Left;
    std::size_t c = primaColonna_;
    // Columns are drawn from the strip's first until one would pass Right. With Left 0, Right
    // 1000, widths of 400 and a gap of 20, the columns at 0 and 420 fit; the third, at 840, would
    // end at 1240, so 2 is returned.
    for (; c < colonne_.size(); ++c) {
        const TColData& colonna = colonne_[c];
        // The strip's first column is printed even when wider than the page, so
        // that no column is ever left out of the list.
        if (c > primaColonna_ && x + colonna.LarghezzaStampante > Engine.Right) break;
        if (titoli)
            Engine.CanvasTextJustified(x, x + colonna.LarghezzaStampante, colonna.AllineamentoTitolo, UnaRiga(colonna.Titolo));
        else
            Engine.CanvasTextJustified(x, x + colonna.LarghezzaStampante, colonna.Allineamento,
                                       UnaRiga(colonna.Celle[riga]));
        x += colonna.LarghezzaStampante + spazio_;
    }
    return c;
}

void TPrintDBGrid::OutputPrinterColHeadings()
{
    // A blank line, the titles, then two lines. Every page of the strip recomputes the same next
    // column, since the widths do not change.
    const int altezza = Engine.LineHeight(TPrintItemType::txDBGrid);
    Engine.Posizione += altezza;
    colonnaSuccessiva_ = OutputPrinterRiga(0, true);
    Engine.Posizione += 2 * altezza;
}

void TPrintDBGrid::OutputToPrinter()
{
    if (primaColonna_ >= colonne_.size()) return; // every column printed in an earlier strip
    const int riga = Engine.LineHeight(TPrintItemType::txDBGrid);
    const int rigaDidascalia = Engine.LineHeight(TPrintItemType::txDBGridCaption);
    // A new page starts when grids must each begin on one and one was already printed. It also
    // starts when fewer than five rows remain, plus two caption lines if there is a caption: rows
    // of 50 and caption lines of 60 need 370.
    const bool nuovaPagina =
        (Engine.GridOnNewPage && Engine.GridPrinted) ||
        Engine.Bottom - Engine.Posizione < 5 * riga + (didascalia_.empty() ? 0 : 2 * rigaDidascalia);
    Engine.GridPrinted = true;
    if (nuovaPagina) Engine.NewPage();

    Engine.Posizione += rigaDidascalia;
    if (!didascalia_.empty()) {
        Engine.Canvas().setFont(Engine.Font(TPrintItemType::txDBGridCaption));
        Engine.CanvasTextOut(Engine.Left, UnaRiga(didascalia_));
        Engine.Posizione += rigaDidascalia;
    }
    OutputPrinterColHeadings();
    for (std::size_t r = 0; r < Righe(); ++r) {
        // A blank line separates each group of RowsPerGroup rows; a value of 0 or less disables
        // grouping.
        if (r > 0 && Engine.RowsPerGroup > 0 && r % static_cast<std::size_t>(Engine.RowsPerGroup) == 0)
            Engine.Posizione += riga;
        // A row that would pass Bottom goes to a new page, which gets the titles again.
        if (Engine.Posizione + riga > Engine.Bottom) {
            Engine.NewPage();
            OutputPrinterColHeadings();
        }
        OutputPrinterRiga(r, false);
        Engine.Posizione += riga;
    }
    // A strip always holds at least its first column, so each pass advances and repeated passes
    // come to an end.
    primaColonna_ = colonnaSuccessiva_; // the next pass prints the columns that did not fit
}

// ---- files ----

void TPrintDBGrid::OutputToText()
{
    Engine.LineToStream("");
    if (!didascalia_.empty()) {
        Engine.LineToStream(UnaRiga(didascalia_));
        Engine.LineToStream("");
    }
    // With no columns, only the caption is written.
    if (colonne_.empty()) return;
    // Each column is as wide as its longest title or cell, measured by Justify::Lunghezza. A space
    // follows every cell, the last one too.
    for (TColData& c : colonne_) {
        c.LarghezzaTesto = Justify::Lunghezza(UnaRiga(c.Titolo));
        for (const std::string& cella : c.Celle) c.LarghezzaTesto = std::max(c.LarghezzaTesto, Justify::Lunghezza(UnaRiga(cella)));
    }
    std::string riga;
    for (const TColData& c : colonne_) riga += Justify::Align(UnaRiga(c.Titolo), c.LarghezzaTesto, c.AllineamentoTitolo) + " ";
    Engine.LineToStream(riga);
    Engine.LineToStream("");
    for (std::size_t r = 0; r < Righe(); ++r) {
        riga.clear();
        for (const TColData& c : colonne_) riga += Justify::Align(UnaRiga(c.Celle[r]), c.LarghezzaTesto, c.Allineamento) + " ";
        Engine.LineToStream(riga);
    }
}

void TPrintDBGrid::OutputToCSV()
{
    Engine.LineToStream("");
    if (!didascalia_.empty()) {
        Engine.LineToStream(report::CsvField(didascalia_, ','));
        Engine.LineToStream("");
    }
    std::string riga;
    // Fields are quoted by report::CsvField with a comma separator. A blank line follows the title
    // row, as in the text output.
    for (std::size_t c = 0; c < colonne_.size(); ++c) riga += (c ? "," : "") + report::CsvField(colonne_[c].Titolo, ',');
    Engine.LineToStream(riga);
    Engine.LineToStream("");
    for (std::size_t r = 0; r < Righe(); ++r) {
        riga.clear();
        for (std::size_t c = 0; c < colonne_.size(); ++c)
            riga += (c ? "," : "") + report::CsvField(colonne_[c].Celle[r], ',');
        Engine.LineToStream(riga);
    }
}

void TPrintDBGrid::OutputToHTML()
{
    // A division holds the table: a paragraph cannot.
    Engine.LineToStream("<DIV>");
    Engine.LineToStream("<TABLE BORDER>");
    if (!didascalia_.empty()) {
        Engine.LineToStream("<CAPTION>");
        Engine.LineToStream(report::EscapeHtml(didascalia_));
        Engine.LineToStream("</CAPTION>");
    }
    Engine.LineToStream("<TR>");
    for (const TColData& c : colonne_) Engine.LineToStream("<TH>" + report::EscapeHtml(c.Titolo) + "</TH>");
    Engine.LineToStream("</TR>");
    for (std::size_t r = 0; r < Righe(); ++r) {
        Engine.LineToStream("<TR>");
        for (const TColData& c : colonne_) {
            // Cells are trimmed first, and a blank one gets a non-breaking space so that the cell
            // is not empty.
            const std::string testo = Rifilato(c.Celle[r]);
            Engine.LineToStream(std::string(AllineamentoHtml(c.Allineamento)) + "<SAMP>" +
                                (testo.empty() ? " &nbsp; " : report::EscapeHtml(testo)) + "</SAMP></TD>");
        }
        Engine.LineToStream("</TR>");
    }
    Engine.LineToStream("</TABLE>");
    Engine.LineToStream("</DIV>");
}

void TPrintDBGrid::OutputToRtf()
{
    const std::string formato = "\\pard\\plain\\" + Engine.RtfFormat(static_cast<int>(TPrintItemType::txDBGrid));
    // The caption uses its own format; the grid format then opens an empty paragraph before the
    // table.
    if (!didascalia_.empty()) {
        Engine.LineToStream("\\pard\\plain\\" + Engine.RtfFormat(static_cast<int>(TPrintItemType::txDBGridCaption)) + "\\par");
        Engine.LineToStream(report::EscapeRtf(didascalia_) + "\\par");
        Engine.LineToStream(formato + "\\par ");
    }
    if (colonne_.empty()) return;
    // The row definition: each column's right edge in twips, from the screen widths at 96 dpi.
    std::string definizione = "\\trowd";
    // Right edges accumulate in screen pixels and convert to twips at 1440 per inch over 96
    // pixels: widths 64 and 100 give \cellx960 and \cellx2460.
    long long destra = 0;
    for (const TColData& c : colonne_) {
        destra += c.LarghezzaSchermo;
        definizione += "\\cellx" + std::to_string(destra * 1440 / 96);
    }
    // Every row carries its definition, as readers of the format expect.
    Engine.LineToStream(definizione);
    Engine.LineToStream(formato + "\\intbl");
    // An empty title is written as a non-breaking space and an empty cell as ".", so no cell is
    // left empty.
    for (const TColData& c : colonne_) Engine.LineToStream((c.Titolo.empty() ? "\\~" : report::EscapeRtf(c.Titolo)) + "\\cell");
    Engine.LineToStream("\\row");
    for (std::size_t r = 0; r < Righe(); ++r) {
        Engine.LineToStream(definizione);
        Engine.LineToStream(formato + "\\intbl");
        for (const TColData& c : colonne_)
            Engine.LineToStream((c.Celle[r].empty() ? "." : report::EscapeRtf(c.Celle[r])) + "\\cell");
        Engine.LineToStream("\\row");
    }
}

} // namespace printing
