// Drawing and measuring the rows of the owner-drawn list box.
#include "components/TAHListBox.h"

#include "Support/ColoriQt.h"
#include "platform/widgets/TImageList.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>

namespace components {

namespace {

class DelegatoRiga : public QStyledItemDelegate {
public:
    explicit DelegatoRiga(TAHListBox* lista) : QStyledItemDelegate(lista), lista_(lista) {}

    // The width is the view's, and the height comes from AltezzaRiga on the row's text, so each
    // row may differ.
    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        return {opzione.rect.width(), lista_->AltezzaRiga(indice.data().toString())};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        using support::ColoreQt;
        const int riga = indice.row();
        const bool selezionata = opzione.state & QStyle::State_Selected;
        const bool aFuoco = opzione.state & QStyle::State_HasFocus;
        widgets::TImageList* immagini = lista_->Images();

        // The picture index stays -1 unless an image list and the handler are both set.
        int immagine = -1;
        if (immagini && lista_->OnGetImageIndex) lista_->OnGetImageIndex(lista_, riga, immagine);

        support::TColor sfondo = lista_->Color();
        // Rows count from 0, so with alternating colours the first row takes the even colour.
        if (selezionata) sfondo = lista_->BarColor();
        else if (lista_->OddEvenColors()) sfondo = riga % 2 ? lista_->OddColor() : lista_->EvenColor();
        p->save();
        p->fillRect(opzione.rect, ColoreQt(sfondo));
        const QRect intera = opzione.rect;

        // r is the row's rectangle as the class library's (right and bottom exclusive).
        int l = intera.left(), t = intera.top(), r = intera.right() + 1, b = intera.bottom() + 1;
        // An unselected row loses one pixel on each side, the room a selected row's frame takes.
        if (!selezionata) {
            ++l, ++t, --r, --b;
        } else if (lista_->BarStyle() == TBarStyle::tbsColor) {
            p->setPen(ColoreQt(lista_->BarColor()));
            p->drawRect(l, t, r - l - 1, b - t - 1);
        } else {
            // With tbsLowered, the top and left edges take the highlight colour and the bottom and
            // right edges the shadow; tbsRaised swaps them.
            const bool rialzata = lista_->BarStyle() == TBarStyle::tbsLowered; // lowered shows light top-left
            const QColor luce = ColoreQt(support::clBtnHighlight), ombra = ColoreQt(support::clBtnShadow);
            p->setPen(rialzata ? luce : ombra);
            p->drawLine(l, t, r - 1, t);
            p->drawLine(l, t, l, b - 1);
            p->setPen(rialzata ? ombra : luce);
            p->drawLine(l, b - 1, r - 1, b - 1);
            p->drawLine(r - 1, t, r - 1, b - 1);
            ++l, ++t, --r, --b;
        }

        const int offset = lista_->Offset();
        const Qt::Alignment allineamento = lista_->Alignment();
        if (immagini) {
            const QPixmap figura = immagini->Immagine(immagine);
            if (!figura.isNull()) {
                // The picture is centred on the row's height.
                const int y = t + (b - t) / 2 - immagini->Height() / 2;
                if (lista_->ImagePos() == TImagePos::ipLeft) {
                    p->drawPixmap(l + offset, y, figura);
                    // The text begins 3 pixels past the picture. A picture on the right takes the
                    // same room off the text's right end.
                    l += offset + immagini->Width() + 3;
                } else {
                    p->drawPixmap(r - offset - immagini->Width(), y, figura);
                    r -= offset + immagini->Width() + 3;
                }
            }
            // Each side gains 3 pixels, or `offset` when it lies away from the picture and the
            // text is aligned to it. LarghezzaTesto takes off the same margins.
            l += allineamento == Qt::AlignLeft && lista_->ImagePos() == TImagePos::ipRight ? offset : 3;
            r -= allineamento == Qt::AlignRight && lista_->ImagePos() == TImagePos::ipLeft ? offset : 3;
        } else if (allineamento == Qt::AlignLeft) {
            l += offset;
        } else if (allineamento == Qt::AlignRight) {
            r -= offset + 1;
        } else {
            // Centred text without pictures keeps only one pixel off the right.
            r -= 1;
        }
        b -= 1;
        // The text starts 5 pixels below the row's top, within the 7 pixels AltezzaRiga adds
        // beyond the lines.
        t += 5;

        // A focused row is drawn in the bar font and colour even when it is not selected, which is
        // why row heights allow for both fonts.
        const bool barra = selezionata || aFuoco;
        p->setFont(barra ? lista_->BarFont() : lista_->font());
        p->setPen(barra ? ColoreQt(lista_->BarFontColor()) : lista_->palette().color(QPalette::Text));
        const int aCapo = lista_->wordWrap() ? Qt::TextWordWrap : 0;
        // For example, a row 200 wide, unselected, with a 16-pixel picture on the left, offset 3
        // and left alignment, leaves the text x from 26 to 195. That is 170 pixels, as
        // LarghezzaTesto gives.
        p->drawText(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), int(allineamento | Qt::AlignTop) | aCapo,
                    indice.data().toString());
        // The dotted frame goes round the whole row, and only on a row that is both selected and
        // focused.
        if (aFuoco && selezionata) {
            QPen tratteggio(Qt::DotLine);
            p->setPen(tratteggio);
            p->drawRect(intera.adjusted(0, 0, -1, -1));
        }
        // Restoring keeps this row's pen and font from reaching the next row's painting.
        p->restore();
    }

private:
    TAHListBox* lista_;
};

// The lines the text takes in that font and width, broken at its line feeds
// and between words.
int RigheAcapo(const QString& testo, const QFont& font, int larghezza)
{
    QString righe = testo;
    // Line feeds become line separators, which the layout breaks at within one paragraph.
    righe.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout impaginazione(righe, font);
    QTextOption opzioni;
    opzioni.setWrapMode(QTextOption::WordWrap);
    impaginazione.setTextOption(opzioni);
    int n = 0;
    impaginazione.beginLayout();
    for (QTextLine riga = impaginazione.createLine(); riga.isValid(); riga = impaginazione.createLine()) {
        // The width is held at 1 or more, so a list narrower than its margins still gets a
        // positive line width.
        riga.setLineWidth(std::max(1, larghezza));
        ++n;
    }
    impaginazione.endLayout();
    // An empty text counts as one line.
    return std::max(1, n);
}

} // namespace

TAHListBox::TAHListBox(QWidget* parent) : QListWidget(parent)
{
    barFont_ = font();
    // The bar font starts as the list's own font at 8 points.
    barFont_.setPointSize(8);
    setItemDelegate(new DelegatoRiga(this));
    // Rows differ in height, so each one is measured on its own.
    setUniformItemSizes(false);
    QPalette p = palette();
    // The list's background takes `color_`, so the area below the last row matches the rows'
    // default fill.
    p.setColor(QPalette::Base, support::ColoreQt(color_));
    setPalette(p);
    connect(this, &QListWidget::itemClicked, this, [this] { emit OnClick(this); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit OnDblClick(this); });
    // Rows measured again when the list's width changes: wrapped texts follow it.
    setResizeMode(QListView::Adjust);
}

int TAHListBox::LarghezzaTesto() const
{
    // The row's frame, then the margins the drawing leaves (see DelegatoRiga::paint).
    int larghezza = viewport()->width() - 2;
    // The picture's room is taken off whether or not a given row shows one.
    if (images_) {
        larghezza -= offset_ + images_->Width() + 3;
        larghezza -= alignment_ == Qt::AlignLeft && imagePos_ == TImagePos::ipRight ? offset_ : 3;
        larghezza -= alignment_ == Qt::AlignRight && imagePos_ == TImagePos::ipLeft ? offset_ : 3;
    } else {
        larghezza -= alignment_ == Qt::AlignLeft ? offset_ : alignment_ == Qt::AlignRight ? offset_ + 1 : 1;
    }
    return larghezza;
}

int TAHListBox::AltezzaRiga(const QString& testo) const
{
    // Each line feed adds a line.
    int n = 1 + int(testo.count(QLatin1Char('\n')));
    if (wordWrap())
        n = std::max({n, RigheAcapo(testo, font(), LarghezzaTesto()), RigheAcapo(testo, barFont_, LarghezzaTesto())});
    int h = std::max(QFontMetrics(font()).height(), QFontMetrics(barFont_).height());
    if (images_) h = std::max(h, images_->Height());
    // For example, with fonts 13 and 11 pixels high and no pictures, one line gives 13 + 3 + 7 =
    // 23, and two lines give 26 + 6 + 7 = 39.
    return n * h + n * 3 + 7;
}

void TAHListBox::Ridisegna()
{
    viewport()->update();
}

void TAHListBox::RidisegnaSelezione()
{
    const QList<QListWidgetItem*> selezionate = selectedItems();
    if (selezionate.isEmpty()) return;
    // Several selected rows repaint the whole view; a single one repaints only its own rectangle.
    if (selezionate.size() > 1) Ridisegna();
    else viewport()->update(visualItemRect(selezionate.first()));
}

// These setters repaint only on a real change, and repaint the whole view, since they touch every
// row.
void TAHListBox::SetAlignment(Qt::Alignment a) { if (a != alignment_) { alignment_ = a; Ridisegna(); } }
void TAHListBox::SetOffset(int o) { if (o != offset_) { offset_ = o; Ridisegna(); } }
void TAHListBox::SetOddEvenColors(bool on) { if (on != oddEvenColors_) { oddEvenColors_ = on; Ridisegna(); } }
void TAHListBox::SetOddColor(support::TColor c) { if (c != oddColor_) { oddColor_ = c; Ridisegna(); } }
void TAHListBox::SetEvenColor(support::TColor c) { if (c != evenColor_) { evenColor_ = c; Ridisegna(); } }
// The bar's look touches only selected rows, so only those are repainted.
void TAHListBox::SetBarColor(support::TColor c) { barColor_ = c; RidisegnaSelezione(); }
void TAHListBox::SetBarStyle(TBarStyle s) { barStyle_ = s; RidisegnaSelezione(); }
void TAHListBox::SetBarFont(const QFont& f) { barFont_ = f; RidisegnaSelezione(); }
void TAHListBox::SetBarFontColor(support::TColor c) { barFontColor_ = c; RidisegnaSelezione(); }

void TAHListBox::SetImages(widgets::TImageList* images)
{
    images_ = images;
    // Pictures change row heights and text width, so the rows are laid out again before the
    // repaint.
    doItemsLayout();
    Ridisegna();
}

void TAHListBox::SetImagePos(TImagePos p)
{
    imagePos_ = p;
    // The picture's side matters only when there are pictures.
    if (images_) Ridisegna();
}

void TAHListBox::keyReleaseEvent(QKeyEvent* event)
{
    // The base handling runs first, then the key code goes out with OnKeyUp.
    QListWidget::keyReleaseEvent(event);
    emit OnKeyUp(this, event->key());
}

} // namespace components
