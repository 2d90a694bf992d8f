// Painting the page, hit-testing, and turning mouse, key and drop gestures
// into the project's edits (one undo step per gesture).
#include "outside/Modulista/ui/PaginaModulo.h"

#include "outside/Modulista/ProgettoModulo.h"

#include "Support/ui/Aspetto.h"
#include "platform/report/layout/TrpLayout.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace modulista {

namespace {

// Side in pixels of the square resize handle drawn centred on the selected object's bottom-right
// corner.
constexpr int kLatoManiglia = 7;

// Caption text for each band type; a type not listed gets an empty string, so its caption begins
// with ": ".
QString NomeTipoBanda(report::TrpBandType tipo)
{
    using report::TrpBandType;
    switch (tipo) {
    case TrpBandType::btReportTitle: return "Titolo";
    case TrpBandType::btReportSummary: return "Riepilogo";
    case TrpBandType::btPageHeader: return "Intestazione di pagina";
    case TrpBandType::btPageFooter: return "Piè di pagina";
    case TrpBandType::btMasterHeader: return "Intestazione dati principali";
    case TrpBandType::btMasterData: return "Dati principali";
    case TrpBandType::btMasterFooter: return "Chiusura dati principali";
    case TrpBandType::btDetailHeader: return "Intestazione dettaglio";
    case TrpBandType::btDetailData: return "Dettaglio";
    case TrpBandType::btDetailFooter: return "Chiusura dettaglio";
    case TrpBandType::btSubDetailHeader: return "Intestazione sottodettaglio";
    case TrpBandType::btSubDetailData: return "Sottodettaglio";
    case TrpBandType::btSubDetailFooter: return "Chiusura sottodettaglio";
    case TrpBandType::btGroupHeader: return "Intestazione gruppo";
    case TrpBandType::btGroupFooter: return "Chiusura gruppo";
    case TrpBandType::btColumnHeader: return "Intestazione colonne";
    }
    return {};
}

// Turns a view's layout position into widget pixels by offsetting it by the band's origin and
// rounding. Width and height are at least 1, so a zero-size object still gets a valid rectangle
// that can be hit and drawn.
QRect Rettangolo(const report::TrpView& v, int sinistra, int alto)
{
    return QRect(sinistra + static_cast<int>(std::lround(v.Left)), alto + static_cast<int>(std::lround(v.Top)),
                 std::max(1, static_cast<int>(std::lround(v.Width))),
                 std::max(1, static_cast<int>(std::lround(v.Height))));
}

// Draws one object inside `r` according to its kind. Any kind that is not a line, shape or picture
// is drawn as text with its own font, alignment and frame sides. The painter state is saved and
// restored so the next object starts clean.
void DisegnaOggetto(QPainter& p, const report::TrpView& v, const QRect& r)
{
    using report::TrpViewKind;
    p.save();
    if (v.FillColor != report::clNone)
        p.fillRect(r, support::ColoreQt(v.FillColor));
    QPen bordo(support::ColoreQt(v.Frame.Color));
    bordo.setWidthF(std::max(1.0, v.Frame.Width));
    switch (v.Kind) {
    case TrpViewKind::Line:
        p.setPen(bordo);
        // A line runs along the longer side: horizontal when it has no height or is wider than
        // tall (e.g. 200×1), else vertical down the left edge.
        if (v.Height == 0 || v.Width > v.Height)
            p.drawLine(r.topLeft(), QPoint(r.right(), r.top()));
        else
            p.drawLine(r.topLeft(), QPoint(r.left(), r.bottom()));
        break;
    case TrpViewKind::Shape:
        p.setPen(bordo);
        if (v.Shape == report::TrpShapeKind::Ellipse)
            p.drawEllipse(r);
        else if (v.Shape == report::TrpShapeKind::RoundRect)
            p.drawRoundedRect(r, 6, 6);
        else
            p.drawRect(r);
        break;
    case TrpViewKind::Picture: {
        // The picture is held as the raw bytes of an image file; bytes that do not decode show a
        // grey placeholder instead.
        const QImage immagine = QImage::fromData(QByteArray::fromStdString(v.Picture));
        if (immagine.isNull()) {
            p.setPen(Qt::gray);
            p.drawText(r, Qt::AlignCenter, "Immagine");
        } else {
            p.drawImage(r, immagine.scaled(r.size(), v.KeepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation));
        }
        break;
    }
    default: {
        QFont carattere(QString::fromStdString(v.Font.Name));
        carattere.setPointSizeF(std::max(1.0, v.Font.Size));
        carattere.setBold(v.Font.Bold);
        carattere.setItalic(v.Font.Italic);
        carattere.setUnderline(v.Font.Underline);
        carattere.setStrikeOut(v.Font.StrikeOut);
        p.setFont(carattere);
        p.setPen(support::ColoreQt(v.Font.Color));
        int allineamento = Qt::AlignLeft;
        // The low bits of Alignment give the horizontal placement and other bits the vertical one;
        // each is mapped to the matching Qt flag, with left and top as fallbacks.
        switch (report::HorizontalAlign(v.Alignment)) {
        case report::TrpHAlign::Right: allineamento = Qt::AlignRight; break;
        case report::TrpHAlign::Center: allineamento = Qt::AlignHCenter; break;
        case report::TrpHAlign::Justify: allineamento = Qt::AlignJustify; break;
        default: break;
        }
        switch (report::VerticalAlign(v.Alignment)) {
        case report::TrpVAlign::Middle: allineamento |= Qt::AlignVCenter; break;
        case report::TrpVAlign::Bottom: allineamento |= Qt::AlignBottom; break;
        default: allineamento |= Qt::AlignTop; break;
        }
        // Text is clipped to the object and inset by 2×1 pixels so it never paints over
        // neighbours; clipping is switched off again before the frame sides are drawn.
        p.setClipRect(r);
        p.drawText(r.adjusted(2, 1, -2, -1), allineamento | (v.WordWrap ? Qt::TextWordWrap : 0),
                   QString::fromStdString(v.Text()));
        p.setClipping(false);
        if (v.Frame.Sides) {
            p.setPen(bordo);
            if (v.Frame.Sides & report::frLeft) p.drawLine(r.topLeft(), r.bottomLeft());
            if (v.Frame.Sides & report::frTop) p.drawLine(r.topLeft(), r.topRight());
            if (v.Frame.Sides & report::frRight) p.drawLine(r.topRight(), r.bottomRight());
            if (v.Frame.Sides & report::frBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    }
    // Every object shows its extent, framed or not.
    p.setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

} // namespace

// Strong focus is needed for the arrow, Delete and Tab keys to arrive here, and accepting drops
// lets fields be dragged in from the field list. The grey palette is the "table" around the white
// band areas.
TPaginaModulo::TPaginaModulo(TProgettoModulo& progetto, QWidget* parent) : QWidget(parent), progetto_(progetto)
{
    setObjectName("PaginaModulo");
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette tavolo = palette();
    tavolo.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(tavolo);
    Aggiorna();
}

// Stacks the bands in print order into `posizioni_`. Each band gets a caption of AltezzaTitolo
// above it and a 4-pixel gap below it. Example: bands 40 and 60 high give tops 30 and 92, and y
// ends at 156. The minimum size (page width + 24, 168) lets a scroll area show everything.
void TPaginaModulo::Aggiorna()
{
    posizioni_.clear();
    const auto& pagina = progetto_.Pagina();
    int y = Bordo;
    for (int i : progetto_.OrdineBande()) {
        y += AltezzaTitolo;
        posizioni_.push_back({i, y});
        y += static_cast<int>(std::lround(pagina.Bands[i].Height)) + 4;
    }
    setMinimumSize(static_cast<int>(std::lround(pagina.Width)) + 2 * Bordo, y + Bordo);
    update();
}

// Looks the band up in `posizioni_`, so a band that is not laid out gives an empty, invalid
// rectangle. The height is at least 1 pixel.
QRect TPaginaModulo::AreaBanda(int banda) const
{
    const auto& pagina = progetto_.Pagina();
    for (const auto& pos : posizioni_)
        if (pos.Banda == banda)
            return QRect(Bordo, pos.Alto, static_cast<int>(std::lround(pagina.Width)),
                         std::max(1, static_cast<int>(std::lround(pagina.Bands[banda].Height))));
    return {};
}

// Returns an invalid rectangle for an unknown band or an object index out of range; callers such
// as Maniglia rely on isValid() to detect "nothing".
QRect TPaginaModulo::AreaOggetto(int banda, int oggetto) const
{
    const QRect area = AreaBanda(banda);
    const auto& viste = progetto_.Pagina().Bands[banda].Views;
    if (!area.isValid() || oggetto < 0 || oggetto >= static_cast<int>(viste.size()))
        return {};
    // Object coordinates are relative to the page's left margin, not to the band's edge.
    return Rettangolo(viste[oggetto], area.left() + static_cast<int>(progetto_.Pagina().MarginLeft), area.top());
}

// The handle follows the selected object, shifted by the current drag offset; with no object
// selected the rectangle is invalid and so contains no point.
QRect TPaginaModulo::Maniglia() const
{
    const Selezione s = progetto_.Selezionato;
    const QRect r = AreaOggetto(s.Banda, s.Oggetto).translated(scostamento_);
    if (!r.isValid())
        return {};
    return QRect(r.right() - kLatoManiglia / 2, r.bottom() - kLatoManiglia / 2, kLatoManiglia, kLatoManiglia);
}

// A point on a band's caption counts as that band. A point in the 4-pixel gap between bands, or
// outside the stack, gives -1.
int TPaginaModulo::BandaIn(const QPoint& punto) const
{
    for (const auto& pos : posizioni_) {
        const QRect area = AreaBanda(pos.Banda);
        if (punto.y() >= area.top() - AltezzaTitolo && punto.y() <= area.bottom())
            return pos.Banda;
    }
    return -1;
}

// Bands are painted in layout order: caption, white area, margin guides, then the objects clipped
// to the band. While a drag is in progress, the selected object is drawn moved or resized by the
// offset, without touching the project until release.
void TPaginaModulo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto& pagina = progetto_.Pagina();
    const Selezione s = progetto_.Selezionato;
    for (const auto& pos : posizioni_) {
        const auto& banda = pagina.Bands[pos.Banda];
        const QRect area = AreaBanda(pos.Banda);
        const QRect titolo(area.left(), area.top() - AltezzaTitolo, area.width(), AltezzaTitolo);
        // A band counts as selected, with a blue caption, only when the selection holds no object
        // (Oggetto < 0).
        const bool selezionata = s.Banda == pos.Banda && s.Oggetto < 0;
        p.fillRect(titolo, selezionata ? QColor(120, 160, 220) : QColor(215, 215, 215));
        p.setPen(Qt::black);
        QString didascalia = NomeTipoBanda(banda.Type) + ": " + QString::fromStdString(banda.Name);
        if (!banda.DataSet.empty())
            didascalia += "  [" + QString::fromStdString(banda.DataSet) + "]";
        p.drawText(titolo.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, didascalia);
        p.fillRect(area, Qt::white);
        // The page margins, as a guide.
        p.setPen(QPen(QColor(200, 220, 255), 0, Qt::DashLine));
        const int sinistra = area.left() + static_cast<int>(pagina.MarginLeft);
        const int destra = area.right() - static_cast<int>(pagina.MarginRight);
        p.drawLine(sinistra, area.top(), sinistra, area.bottom());
        p.drawLine(destra, area.top(), destra, area.bottom());
        p.setClipRect(area);
        for (int i = 0; i < static_cast<int>(banda.Views.size()); ++i) {
            QRect r = AreaOggetto(pos.Banda, i);
            if (s.Banda == pos.Banda && s.Oggetto == i && trascinamento_ == Trascinamento::Sposta)
                r.translate(scostamento_);
            if (s.Banda == pos.Banda && s.Oggetto == i && trascinamento_ == Trascinamento::Ridimensiona)
                r.adjust(0, 0, scostamento_.x(), scostamento_.y());
            DisegnaOggetto(p, banda.Views[i], r);
            if (s.Banda == pos.Banda && s.Oggetto == i) {
                p.setPen(QPen(QColor(0, 90, 220), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                p.fillRect(QRect(r.right() - kLatoManiglia / 2, r.bottom() - kLatoManiglia / 2, kLatoManiglia,
                                 kLatoManiglia),
                           QColor(0, 90, 220));
            }
        }
        p.setClipping(false);
    }
}

// A left press either starts a resize, when it lands within 2 pixels of the handle (an 11×11
// area), or selects what is under it. An empty spot in a band selects the band, and a spot outside
// all bands selects nothing (band -1). A resize keeps the current selection.
void TPaginaModulo::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint punto = e->position().toPoint();
    const Selezione prima = progetto_.Selezionato;
    if (Maniglia().adjusted(-2, -2, 2, 2).contains(punto)) {
        trascinamento_ = Trascinamento::Ridimensiona;
    } else {
        const int banda = BandaIn(punto);
        Selezione s{banda, -1};
        if (banda >= 0) {
            const auto& viste = progetto_.Pagina().Bands[banda].Views;
            // The topmost object (drawn last) wins.
            for (int i = static_cast<int>(viste.size()) - 1; i >= 0; --i)
                if (AreaOggetto(banda, i).adjusted(-2, -2, 2, 2).contains(punto)) {
                    s.Oggetto = i;
                    break;
                }
        }
        progetto_.Selezionato = s;
        // Only a hit on an object arms a move; selecting a band or nothing starts no drag.
        trascinamento_ = s.Oggetto >= 0 ? Trascinamento::Sposta : Trascinamento::Nessuno;
    }
    inizio_ = punto;
    scostamento_ = {};
    update();
    // Cambiato is emitted only when the selection really changed; the edit itself comes on
    // release.
    if (!(prima == progetto_.Selezionato))
        emit Cambiato();
}

// Only records the offset from the press point and repaints; the project is changed once, on
// release.
void TPaginaModulo::mouseMoveEvent(QMouseEvent* e)
{
    if (trascinamento_ == Trascinamento::Nessuno)
        return;
    scostamento_ = e->position().toPoint() - inizio_;
    update();
}

// The gesture state is cleared before the project is edited, so a repaint during the edit draws no
// stale offset. A release without movement (a plain click) makes no edit and no undo step.
void TPaginaModulo::mouseReleaseEvent(QMouseEvent*)
{
    const Trascinamento t = trascinamento_;
    const QPoint d = scostamento_;
    trascinamento_ = Trascinamento::Nessuno;
    scostamento_ = {};
    if (d.isNull()) {
        update();
        return;
    }
    if (t == Trascinamento::Sposta)
        progetto_.Sposta(d.x(), d.y());
    else if (t == Trascinamento::Ridimensiona)
        progetto_.Ridimensiona(d.x(), d.y());
    Aggiorna();
    emit Cambiato();
}

// When the current selection is not an object in the list, forward starts from i = -1 and picks
// the first object, while backward starts from 0 and picks the last (n-1). The double modulo keeps
// the index positive: with n = 5 and i = 0, (-1 % 5 + 5) % 5 = 4.
void TPaginaModulo::SelezionaSuccessivo(bool indietro)
{
    // Objects in print order, band by band; wraps around.
    std::vector<Selezione> tutti;
    for (const auto& pos : posizioni_)
        for (int i = 0; i < static_cast<int>(progetto_.Pagina().Bands[pos.Banda].Views.size()); ++i)
            tutti.push_back({pos.Banda, i});
    if (tutti.empty())
        return;
    auto it = std::find(tutti.begin(), tutti.end(), progetto_.Selezionato);
    int i = it == tutti.end() ? (indietro ? 0 : -1) : static_cast<int>(it - tutti.begin());
    const int n = static_cast<int>(tutti.size());
    progetto_.Selezionato = tutti[((indietro ? i - 1 : i + 1) % n + n) % n];
}

// Arrows move the selected object by one grid step, or by 1 when Ctrl is held; Shift resizes
// instead. The third argument passed to Sposta and Ridimensiona is true unless Ctrl is held. Other
// keys go to QWidget.
void TPaginaModulo::keyPressEvent(QKeyEvent* e)
{
    const bool ridimensiona = e->modifiers() & Qt::ShiftModifier;
    const bool fine = e->modifiers() & Qt::ControlModifier;
    const double passo = fine ? 1 : TProgettoModulo::Griglia;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -passo; break;
    case Qt::Key_Right: dx = passo; break;
    case Qt::Key_Up: dy = -passo; break;
    case Qt::Key_Down: dy = passo; break;
    case Qt::Key_Delete:
        progetto_.EliminaSelezione();
        Aggiorna();
        emit Cambiato();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        SelezionaSuccessivo(e->key() == Qt::Key_Backtab);
        update();
        emit Cambiato();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrows with no object selected (a band or nothing) do nothing.
    if (!progetto_.OggettoSelezionato())
        return;
    if (ridimensiona)
        progetto_.Ridimensiona(dx, dy, !fine);
    else
        progetto_.Sposta(dx, dy, !fine);
    Aggiorna();
    emit Cambiato();
}

void TPaginaModulo::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(kTipoCampo))
        e->acceptProposedAction();
}

// The drop cursor is offered only over a band (caption included), so dropping between bands is
// refused.
void TPaginaModulo::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasFormat(kTipoCampo) && BandaIn(e->position().toPoint()) >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

// The payload must split into exactly two parts, data set and field; anything else is ignored. The
// drop point becomes the new object's position relative to the band and its left margin.
void TPaginaModulo::dropEvent(QDropEvent* e)
{
    const QPoint punto = e->position().toPoint();
    const int banda = BandaIn(punto);
    const QStringList parti = QString::fromUtf8(e->mimeData()->data(kTipoCampo)).split('\n');
    if (banda < 0 || parti.size() != 2)
        return;
    const QRect area = AreaBanda(banda);
    progetto_.AggiungiCampo(banda, parti[0].toStdString(), parti[1].toStdString(),
                            punto.x() - area.left() - progetto_.Pagina().MarginLeft,
                            std::max(0, punto.y() - area.top()));
    e->acceptProposedAction();
    Aggiorna();
    emit Cambiato();
}

} // namespace modulista
