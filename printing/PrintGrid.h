// TPrintGrid: prints the rows of a data grid as a ruled table scaled to the
// page width, with lines of text above and below the table, "Page N" on every
// page, an optional row-number column "Num", a preview drawn into an image
// without page breaks, and a running log of its steps. A component that a
// window can hold; the program's own lists print through TPrintEngine.
#pragma once

#include "printing/EsportaTabella.h"
#include "printing/PrintGridData.h"

#include <QColor>
#include <QImage>
#include <QPageLayout>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace printing {

// Lines of text drawn above or below the table; lines with the same number share a row.
class TPrintBound {
public:
    struct Voce {
        int Riga = 0;
        std::string Testo;
        int Dimensione = 8;
        bool Grassetto = false;
        bool Corsivo = false;
        db::TAlignment Allineamento = db::taLeftJustify;
    };
    void Add(int riga, const std::string& testo, int dimensione, bool grassetto, bool corsivo,
             db::TAlignment allineamento);
    const Voce& GetBItem(int indice) const { return voci_.at(static_cast<std::size_t>(indice)); }
    int Count() const { return static_cast<int>(voci_.size()); }
    int UltimaRiga() const { return ultimaRiga_; }
    void Clear() { voci_.clear(), ultimaRiga_ = 0; }

private:
    std::vector<Voce> voci_;
    int ultimaRiga_ = 0;
};

// What a window gives the printer to follow its log: the panel shows the
// latest message; the bar steps once per message and goes back to 0 when the
// output ends. printing/ui/ControlliPrintGrid.h adapts a label and a progress bar.
class TLogPanel {
public:
    virtual ~TLogPanel() = default;
    virtual void MostraMessaggio(const std::string& messaggio) = 0;
};

class TPrintProgressBar {
public:
    virtual ~TPrintProgressBar() = default;
    virtual void StepIt() = 0;
    virtual void Azzera() = 0;
};

class TPrintGrid {
public:
    bool RowNumbers = true;
    int PageNumFontSize = 8;
    std::string PageNumFontName = "Times New Roman";
    QColor HeaderColor = Qt::black;
    bool PrintDialog = false;
    QPageLayout::Orientation PrintOrientation = QPageLayout::Portrait;
    bool PrintPageNum = true;
    int TopMargin = 0; // the running vertical position; each output sets it
    int BottomMargin = 160;
    int LeftMargin = 240;
    int RightMargin = 60;
    // The grid's font and colours of the titles and the cells.
    QColor ColoreTitoli{0xF0, 0xF0, 0xF0};
    QColor ColoreCelle = Qt::white;

    const TGrigliaStampa& DBGrid() const { return griglia_; }
    // Takes the grid and counts its columns whose field is visible.
    void SetDBGrid(const TGrigliaStampa& griglia);
    int ColonneVisibili() const { return colonneVisibili_; }

    // The preview target: its size and canvas are taken at each preview.
    QImage* PreviewImage = nullptr;
    TLogPanel* LogPanel = nullptr;
    TPrintProgressBar* PrintProgressBar = nullptr;
    // Applies the grid and the preview image once a window holding the printer
    // has set them all: the visible columns are counted again.
    void Loaded();

    TPrintBound LineeSopra; // above the table
    TPrintBound LineeSotto; // below it
    const std::vector<std::string>& Log() const { return log_; }

    // Called with the log list and each message, and with each new page number.
    std::function<void(const std::vector<std::string>& log, const std::string& messaggio)> OnLogChangeEvent;
    std::function<void(TPrintGrid& sender, int pagina)> OnNextPageEvent;

    // With PrintDialog the printer is asked of the chooser, whose cancel gives
    // false; without it the chooser gives the default printer.
    bool Print(const SceltaStampante& sceltaStampante);
    void Print(QPagedPaintDevice& stampante);
    // Draws the whole output into PreviewImage without page breaks; false without an image.
    bool Preview();

private:
    struct Colonna {
        std::string Campo;
        std::string Titolo;
        db::TAlignment Allineamento = db::taLeftJustify;
        double Larghezza = 0;
        int Sinistra = 0;
        int Destra = 0;
    };

    void PaintCanvas(QPainter& p, int larghezza, int altezza, QPagedPaintDevice* stampante);
    void Registra(const std::string& messaggio);
    // The last message of an output; the progress bar goes back to 0.
    void Concludi(const std::string& messaggio);
    void NumeroPagina(QPainter& p, int posizione, int pagina, int destra);
    int LineeDiTesto(QPainter& p, const TPrintBound& linee, int y, int sinistra, int destra);
    void Riga(QPainter& p, const std::vector<Colonna>& colonne, int y, int altezza, bool titoli,
              const std::vector<std::string>& testi);

    TGrigliaStampa griglia_;
    int colonneVisibili_ = 0;
    std::vector<std::string> log_;
};

} // namespace printing
