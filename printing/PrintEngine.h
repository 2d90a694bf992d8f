// TPrintEngine: prints simple lists without a layout file. The caller adds
// page-header lines and a sequence of items (headings, texts, wrapped texts,
// string lists, the rows of a grid), then sends everything once to one output:
// a printer (any paged paint device: QPrinter, or QPdfWriter in tests) or a
// text, CSV, HTML or RTF file. Grids wider than the page print in vertical
// strips of columns, one pass per strip, the pages of later strips numbered
// "1B", "2B"... File outputs are built in memory and saved in one piece, so a
// failed output never leaves a partial file behind.
#pragma once

#include "printing/PrintGridData.h"

#include <QFont>
#include <QPageLayout>

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace printing {

enum class TPrintItemType : int {
    txNone = 0, txHeader = 1, txHeader2 = 2, txHeader3 = 3, txHeading1 = 4, txHeading2 = 5,
    txText = 6, txWrappedText = 7, txStrings = 8, txDBGridCaption = 9, txDBGrid = 10,
};
// The kind's name, as the RTF style sheet lists it ("txHeader").
const char* NomeTipoStampa(TPrintItemType tipo);

class TPrintEngine;

// One piece of printed matter; each output asks every item in turn.
class TPrintItem {
public:
    explicit TPrintItem(TPrintEngine& engine) : Engine(engine) {}
    virtual ~TPrintItem() = default;
    TPrintItem(const TPrintItem&) = delete;
    TPrintItem& operator=(const TPrintItem&) = delete;

    virtual void SetupForPrinter() {}
    virtual void OutputToPrinter() {}
    virtual void OutputToText() {}
    virtual void OutputToCSV() {}
    virtual void OutputToHTML() {}
    virtual void OutputToRtf() {}
    virtual void OutputTointernet() {}

protected:
    TPrintEngine& Engine;
};

class TPrintEngine {
public:
    TPrintEngine();
    virtual ~TPrintEngine();
    TPrintEngine(const TPrintEngine&) = delete;
    TPrintEngine& operator=(const TPrintEngine&) = delete;

    // Empties the header lists and the items and resets the page range.
    virtual void Clear();

    void PrintHeader(const std::string& testo);
    void PrintHeader2(const std::string& testo);
    void PrintHeader3(const std::string& testo);
    void PrintHeading1(const std::string& testo);
    void PrintHeading2(const std::string& testo);
    void PrintText(const std::string& testo);
    void PrintWrappedText(const std::string& testo);
    void PrintStrings(const std::vector<std::string>& righe);
    // The grid's rows are read at once, from the first; the data set returns to its row.
    void PrintDBGrid(const TGrigliaStampa& griglia, const std::string& didascalia);
    // The rows from the current one while the key field keeps its text, then on past
    // the rows whose key is blank; the key column is left out.
    void PrintDBGridBlock(const TGrigliaStampa& griglia, const std::string& didascalia, const std::string& campoChiave);

    // The outputs. The printer output raises rtl::EWriteError when the device
    // cannot start; the file outputs write FileName (rtl::EFCreateError without
    // one, the save's errors otherwise), replacing the file only when all is built.
    void OutputToPrinter(QPagedPaintDevice& stampante);
    void OutputToText();
    void OutputToCsv();
    void OutputToHtml();
    void OutputToRtf();

    // ---- settings ----
    std::vector<std::string>& Header() { return header_[0]; }
    std::vector<std::string>& Header2() { return header_[1]; }
    std::vector<std::string>& Header3() { return header_[2]; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& v) { fileName_ = v; }
    QFont& Font(TPrintItemType tipo) { return fonts_[static_cast<std::size_t>(tipo)]; }
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    bool MultiStrip = true;    // further passes for the columns that did not fit
    bool GridOnNewPage = false; // each grid after the first starts a new page
    int RowsPerGroup = 5;       // a blank line after every so many grid rows
    // The printed page range. Lists are never cut: the last page has no limit.
    int FromPage = 1;
    int ToPage = INT_MAX;
    int LineSpacing = 100;    // percent of the font height
    int LeftMarginChars = 3;  // widths of "A"
    int TopMarginLines = 2;   // heights of "A"

    // ---- state and helpers of the outputs, used by the items ----
    // The first Header line + " - " + date and time of the output.
    const std::string& TitleLine() const { return titleLine_; }
    const std::string& DataOra() const { return dataOra_; }
    // Writes a text and CR LF to the file being built.
    void LineToStream(const std::string& testo);
    // "s1\f1\fs20" and "\b", "\i", "\ul" by the font; rtl::Exception "Missing
    // print item type" outside 1 to 10.
    std::string RtfFormat(int tipo);

    // Printer: limits and position in device units, one line height per kind.
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    int Posizione = 0;
    int LineHeight(TPrintItemType tipo) const { return lineHeights_[static_cast<std::size_t>(tipo)]; }
    int StripNumber = 0;
    bool GridPrinted = false;
    QPainter& Canvas() { return *painter_; }
    QPagedPaintDevice& Stampante() { return *device_; }
    // Closes the page (drawing its header when something was printed on it) and
    // puts the position below the header of the next.
    void NewPage();
    void CheckPaper();
    bool PageWanted() const { return pageCounter_ >= FromPage && pageCounter_ <= ToPage; }
    // Draw at the current position, when the page is wanted.
    void CanvasTextOut(int x, const std::string& testo);
    void CanvasTextJustified(int x1, int x2, db::TAlignment allineamento, const std::string& testo);

protected:
    virtual void PrepareForOutput();

private:
    template <class Uscita>
    void OutputToFile(const char* nome, Uscita&& uscita);
    void DisegnaIntestazionePagina();

    std::vector<std::unique_ptr<TPrintItem>> items_;
    std::array<std::vector<std::string>, 3> header_;
    std::array<QFont, 11> fonts_;
    std::array<int, 11> lineHeights_{};
    std::string fileName_;
    std::string titleLine_;
    std::string dataOra_;
    std::string buffer_;
    bool streamAperto_ = false;

    QPainter* painter_ = nullptr;
    QPagedPaintDevice* device_ = nullptr;
    int pageCounter_ = 0;
    int paginaMostrata_ = 0;
    int stripMostrata_ = 0;
    bool firstPage_ = true;
    bool pageToEject_ = false;
    bool printedInPass_ = false;
};

} // namespace printing
