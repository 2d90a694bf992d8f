// The few controls that do more than carry a class name.
#include "platform/widgets/Controls.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace widgets {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    // With NoInsert, text typed and confirmed with Enter is not added to the items.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TFlatComboBox::TFlatComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TPNGButton::TPNGButton(QWidget* parent) : QPushButton(parent)
{
    // Entering and leaving repaint the button, as pressing does.
    setAttribute(Qt::WA_Hover);
}

void TPNGButton::SetImmagine(Stato stato, const QPixmap& immagine)
{
    // Each state keeps its own pixmap. Only the Normale pixmap becomes the button's icon, and it
    // gives the icon size used for layout.
    immagini_[int(stato)] = immagine;
    if (stato == Stato::Normale) {
        setIcon(QIcon(immagine));
        // The device-independent size keeps a high-density pixmap from doubling the button.
        if (!immagine.isNull()) setIconSize(immagine.deviceIndependentSize().toSize());
    }
    update();
}

TPNGButton::Stato TPNGButton::StatoMostrato() const
{
    // A disabled button always shows Normale. Being pressed takes precedence over the mouse being
    // over the button.
    const Stato stato = !isEnabled() ? Stato::Normale
                        : isDown()   ? Stato::Premuto
                        : underMouse() ? Stato::Sopra
                                       : Stato::Normale;
    // A state with no pixmap of its own falls back to Normale.
    return Immagine(stato).isNull() ? Stato::Normale : stato;
}

void TPNGButton::paintEvent(QPaintEvent*)
{
    QStylePainter pittore(this);
    QStyleOptionButton opzione;
    initStyleOption(&opzione);
    // The style still draws the frame and focus of a push button; only the icon changes with the
    // state.
    if (const QPixmap& immagine = Immagine(StatoMostrato()); !immagine.isNull()) opzione.icon = QIcon(immagine);
    pittore.drawControl(QStyle::CE_PushButton, opzione);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::Limita);
}

void TMemo::SetMaxLength(int n)
{
    maxLength_ = n;
    // Calling Limita here applies a new limit at once to the text already in the box.
    Limita();
}

void TMemo::Limita()
{
    // Zero or a negative limit means no limit.
    if (maxLength_ <= 0) return;
    // The lines are stored separated by CR LF: a line break takes two of the characters.
    const QString testo = toPlainText();
    qsizetype tenuti = 0;
    // The loop counts up to and including the character that overflows the limit. For example,
    // with a limit of 5, "ab\ncd" counts 1, 2, 4, 5, then 6 at 'd', so 4 characters are kept:
    // "ab\nc".
    for (int contati = 0; tenuti < testo.size(); ++tenuti) {
        contati += testo.at(tenuti) == QLatin1Char('\n') ? 2 : 1;
        if (contati > maxLength_) break;
    }
    if (tenuti == testo.size()) return;
    // setPlainText raises textChanged again. On that second call the text fits, so Limita returns
    // at the size check.
    setPlainText(testo.left(tenuti));
    // setPlainText places the cursor at the start, so it is moved to the end, where typing
    // continues.
    moveCursor(QTextCursor::End);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    // The caption is drawn centred inside the frame's border, on top of the frame.
    p.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

TListView::TListView(QWidget* parent) : QTreeWidget(parent)
{
    // Without root decoration, the items stand flush left with no expand column, as in a flat
    // list.
    setRootIsDecorated(false);
}

TMenuItem::TMenuItem(QObject* parent) : QAction(parent)
{
    // OnClick is called only when it is set; it receives this item as the sender.
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick) OnClick(this);
    });
}

} // namespace widgets
