// The grid printer: page number, bound lines, column layout scaled to the
// page, title row and ruled rows, page by page on a printer or in one piece on
// a preview image. Each step is logged in English, as the component's log reads.
#include "printing/PrintGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace printing {

namespace {

// Gap in device units left after each block of bound lines.
constexpr int kSpaziatura = 10;

// Shortens the text from its end until it fits the cell with the width of "A" to spare.
QString Accorciato(const QFontMetrics& m, QString testo, int larghezza)
{
    // One "A" of width is kept spare. With a cell 100 wide, "A" 10 and a text 120 wide, characters
    // are chopped from the end until the text is 90 or less; when nothing fits the text becomes
    // empty.
    const int margine = m.horizontalAdvance(QStringLiteral("A"));
    while (!testo.isEmpty() && m.horizontalAdvance(testo) + margine > larghezza) testo.chop(1);
    return testo;
}

} // namespace

void TPrintBound::Add(int riga, const std::string& testo, int dimensione, bool grassetto, bool corsivo,
                      db::TAlignment allineamento)
{
    voci_.push_back({riga, testo, dimensione, grassetto, corsivo, allineamento});
    // Tracks the highest row number used; LineeDiTesto draws rows 0 up to this value.
    ultimaRiga_ = std::max(ultimaRiga_, riga);
}

void TPrintGrid::SetDBGrid(const TGrigliaStampa& griglia)
{
    griglia_ = griglia;
    // Without a data set the count stays 0; a field not found or hidden is not counted, the same
    // test PaintCanvas uses to choose columns.
    colonneVisibili_ = 0;
    if (!griglia_.DataSet) return;
    for (const TColonnaGriglia& c : griglia_.Colonne) {
        const db::TFieldRef campo = griglia_.DataSet->FindField(c.Campo);
        if (campo && campo->Visible()) ++colonneVisibili_;
    }
}

void TPrintGrid::Loaded()
{
    SetDBGrid(griglia_);
}

void TPrintGrid::Registra(const std::string& messaggio)
{
    // Each message goes to the log first, then to the event, the progress bar and the panel, each
    // only when set.
    log_.push_back(messaggio);
    if (OnLogChangeEvent) OnLogChangeEvent(log_, messaggio);
    if (PrintProgressBar) PrintProgressBar->StepIt();
    if (LogPanel) LogPanel->MostraMessaggio(messaggio);
}

void TPrintGrid::Concludi(const std::string& messaggio)
{
    Registra(messaggio);
    if (PrintProgressBar) PrintProgressBar->Azzera();
}

bool TPrintGrid::Print(const SceltaStampante& sceltaStampante)
{
    // The chooser is called with an empty name; having no chooser counts as having no printer.
    std::unique_ptr<QPagedPaintDevice> stampante = sceltaStampante ? sceltaStampante("") : nullptr;
    if (!stampante) {
        // With PrintDialog a missing printer means the chooser was cancelled, so the result is
        // false instead of an error.
        if (PrintDialog) return false;
        throw rtl::EWriteError("Nessuna stampante disponibile.");
    }
    Print(*stampante);
    return true;
}

void TPrintGrid::Print(QPagedPaintDevice& stampante)
{
    Registra("Formatting document");
    // Orientation is set before begin, so the width and height handed to PaintCanvas are those of
    // the turned page.
    stampante.setPageOrientation(PrintOrientation);
    QPainter p;
    if (!p.begin(&stampante)) throw rtl::EWriteError("Impossibile avviare la stampa della griglia.");
    PaintCanvas(p, stampante.width(), stampante.height(), &stampante);
    if (!p.end()) throw rtl::EWriteError("Impossibile completare la stampa della griglia.");
    Concludi("Formatting complete and job sent to printer");
}

bool TPrintGrid::Preview()
{
    Registra("Generating preview");
    if (!PreviewImage || PreviewImage->isNull()) return false;
    PreviewImage->fill(Qt::white);
    // The margins are saved and set to 20 for the image; the painter's scope closes before they
    // are restored.
    const int sinistra = LeftMargin;
    const int destra = RightMargin;
    LeftMargin = RightMargin = 20;
    {
        QPainter p(PreviewImage);
        Registra("Preparing to output image");
        PaintCanvas(p, PreviewImage->width(), PreviewImage->height(), nullptr);
    }
    LeftMargin = sinistra;
    RightMargin = destra;
    Concludi("Preview generation completed");
    return true;
}

void TPrintGrid::NumeroPagina(QPainter& p, int posizione, int pagina, int destra)
{
    // With PrintPageNum off nothing is drawn and nothing is logged.
    if (!PrintPageNum) return;
    Registra("Page number output");
    QFont font(QString::fromStdString(PageNumFontName));
    font.setPointSize(PageNumFontSize);
    p.setFont(font);
    p.setPen(HeaderColor);
    const QString testo = QStringLiteral("Page %1").arg(pagina);
    const QFontMetrics m(font, p.device());
    p.drawText(destra - m.horizontalAdvance(testo), posizione + m.ascent(), testo);
}

int TPrintGrid::LineeDiTesto(QPainter& p, const TPrintBound& linee, int y, int sinistra, int destra)
{
    Registra("Bounds drawing");
    p.setPen(Qt::black);
    // Row numbers run from 0 to UltimaRiga; a number without lines adds no height.
    for (int numero = 0; numero <= linee.UltimaRiga(); ++numero) {
        int piuAlta = 0;
        for (int i = 0; i < linee.Count(); ++i) {
            const TPrintBound::Voce& v = linee.GetBItem(i);
            if (v.Riga != numero) continue;
            // Each line gets its own font from its size and style; the row is as tall as its
            // tallest line.
            QFont font(QStringLiteral("MS Sans Serif"));
            font.setPointSize(v.Dimensione);
            font.setBold(v.Grassetto);
            font.setItalic(v.Corsivo);
            p.setFont(font);
            const QFontMetrics m(font, p.device());
            const QString testo = QString::fromStdString(v.Testo);
            const int w = m.horizontalAdvance(testo);
            int x = sinistra;
            if (v.Allineamento == db::taRightJustify) x = destra - w;
            else if (v.Allineamento == db::taCenter) x = sinistra + (destra - sinistra - w) / 2;
            // The white fill covers anything already drawn behind the text.
            p.fillRect(QRect(x, y, w, m.height()), Qt::white);
            p.drawText(x, y + m.ascent(), testo);
            piuAlta = std::max(piuAlta, m.height());
        }
        y += piuAlta;
    }
    // Even an empty list of lines adds kSpaziatura.
    return y + kSpaziatura;
}

void TPrintGrid::Riga(QPainter& p, const std::vector<Colonna>& colonne, int y, int altezza, bool titoli,
                      const std::vector<std::string>& testi)
{
    p.setFont(griglia_.Font);
    const QFontMetrics m(griglia_.Font, p.device());
    for (std::size_t i = 0; i < colonne.size(); ++i) {
        const Colonna& c = colonne[i];
        const QRect cella(c.Sinistra, y, c.Destra - c.Sinistra, altezza);
        p.fillRect(cella, titoli ? ColoreTitoli : ColoreCelle);
        p.setPen(Qt::black);
        // Only the first cell draws a left edge; each cell draws its top, bottom and right, so
        // neighbours share the line between them.
        if (i == 0) p.drawLine(cella.topLeft(), QPoint(cella.left(), cella.top() + altezza));
        p.drawLine(QPoint(cella.left(), y), QPoint(c.Destra, y));
        p.drawLine(QPoint(cella.left(), y + altezza), QPoint(c.Destra, y + altezza));
        p.drawLine(QPoint(c.Destra, y), QPoint(c.Destra, y + altezza));
        const QString testo = Accorciato(m, QString::fromStdString(testi[i]), cella.width());
        const int w = m.horizontalAdvance(testo);
        // Left text starts 2 units inside the cell and right text ends 1 unit inside; each text is
        // centred vertically in the row.
        int x = cella.left() + 2;
        if (c.Allineamento == db::taRightJustify) x = c.Destra - 1 - w;
        else if (c.Allineamento == db::taCenter) x = cella.left() + (cella.width() - w) / 2;
        p.drawText(x, y + (altezza - m.height()) / 2 + m.ascent(), testo);
    }
}

void TPrintGrid::PaintCanvas(QPainter& p, int larghezza, int altezza, QPagedPaintDevice* stampante)
{
    const bool suCarta = stampante != nullptr;
    // On paper the table starts at 200 and the page number at 50; the preview uses 20 and 10.
    const int inizio = suCarta ? 200 : 20;
    const int posizionePagina = suCarta ? 50 : 10;
    const int destra = larghezza - RightMargin;
    int pagina = 1;
    TopMargin = inizio;
    NumeroPagina(p, posizionePagina, pagina, destra);
    TopMargin = LineeDiTesto(p, LineeSopra, TopMargin, LeftMargin, destra);

    Registra("Computing number of visible columns and width of table");
    std::vector<Colonna> colonne;
    db::TDataSet* ds = griglia_.DataSet;
    if (ds) {
        for (const TColonnaGriglia& c : griglia_.Colonne) {
            const db::TFieldRef campo = ds->FindField(c.Campo);
            if (campo && campo->Visible())
                colonne.push_back({c.Campo, c.Titolo, c.Allineamento, static_cast<double>(std::max(c.Larghezza, 1))});
        }
    }
    const QFontMetrics m(griglia_.Font, p.device());
    // Row height comes from the bounding box of a sample text, plus 2.
    const int altezzaRiga = m.boundingRect(QStringLiteral("ROW HEIGHT")).height() + 2;
    Registra("If there is an auto-number field, add one more column");
    // The "Num" column has no field, so its cells show the row number.
    if (RowNumbers) colonne.insert(colonne.begin(), Colonna{"", "Num", db::taLeftJustify, 30});
    Registra("Calculating the coefficient of compression/stretch");
    double somma = 0;
    for (const Colonna& c : colonne) somma += c.Larghezza;
    // Widths 30, 100 and 70 sum to 200; with LeftMargin 240 and destra 940 the scale is 700 / 200
    // = 3.5. With no columns the scale is 1.
    const double scala = somma > 0 ? (destra - LeftMargin) / somma : 1;
    Registra("Calculating row coordinates");
    // Edges are summed in double and truncated one by one, so each column starts where the
    // previous ends: 240-345, 345-695, 695-940 in the example above.
    double x = LeftMargin;
    for (Colonna& c : colonne) {
        c.Sinistra = static_cast<int>(x);
        x += c.Larghezza * scala;
        c.Destra = static_cast<int>(x);
    }

    std::vector<std::string> titoli;
    for (const Colonna& c : colonne) titoli.push_back(c.Titolo);
    Registra("Table title output");
    Riga(p, colonne, TopMargin, altezzaRiga, true, titoli);
    TopMargin += altezzaRiga;

    Registra("Preparing rows for output");
    if (ds && ds->Active()) {
        std::vector<db::TFieldRef> campi;
        for (const Colonna& c : colonne) campi.push_back(c.Campo.empty() ? db::TFieldRef() : ds->FieldByName(c.Campo));
        // Controls stay quiet during the loop, and the bookmark is restored on both the normal and
        // the exception path whenever it is not empty.
        db::TDataSet::ControlsDisabledScope quiete(*ds);
        const db::TBookmark segno = ds->GetBookmark();
        try {
            int numero = 1;
            std::vector<std::string> testi(colonne.size());
            for (ds->First(); !ds->Eof(); ds->Next(), ++numero) {
                Registra("Formatting row output");
                // A row that would pass the bottom goes on the next page, under the titles again.
                if (numero > 1 && TopMargin + altezzaRiga > altezza - BottomMargin) {
                    ++pagina;
                    if (OnNextPageEvent) OnNextPageEvent(*this, pagina);
                    if (suCarta) {
                        if (!stampante->newPage()) throw rtl::EWriteError("Impossibile passare alla pagina successiva.");
                        TopMargin = inizio;
                        NumeroPagina(p, posizionePagina, pagina, destra);
                        Riga(p, colonne, TopMargin, altezzaRiga, true, titoli);
                        TopMargin += altezzaRiga;
                    }
                }
                for (std::size_t i = 0; i < colonne.size(); ++i)
                    testi[i] = campi[i] ? campi[i]->DisplayText() : std::to_string(numero);
                Riga(p, colonne, TopMargin, altezzaRiga, false, testi);
                TopMargin += altezzaRiga;
            }
        } catch (...) {
            if (!segno.IsEmpty()) ds->GotoBookmark(segno);
            throw;
        }
        if (!segno.IsEmpty()) ds->GotoBookmark(segno);
    }
    // The lines below the table start one row height plus kSpaziatura under the last row.
    TopMargin = LineeDiTesto(p, LineeSotto, TopMargin + altezzaRiga + kSpaziatura, LeftMargin, destra);
}

} // namespace printing
