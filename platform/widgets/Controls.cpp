// The few controls that do more than carry a class name.
#include "platform/widgets/Controls.h"

#include <QHeaderView>
#include <QPainter>

namespace widgets {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TFlatComboBox::TFlatComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::Limita);
}

void TMemo::SetMaxLength(int n)
{
    maxLength_ = n;
    Limita();
}

void TMemo::Limita()
{
    if (maxLength_ <= 0) return;
    // The lines are stored separated by CR LF: a line break takes two of the characters.
    const QString testo = toPlainText();
    qsizetype tenuti = 0;
    for (int contati = 0; tenuti < testo.size(); ++tenuti) {
        contati += testo.at(tenuti) == QLatin1Char('\n') ? 2 : 1;
        if (contati > maxLength_) break;
    }
    if (tenuti == testo.size()) return;
    setPlainText(testo.left(tenuti));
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
    p.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

TListView::TListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
}

TMenuItem::TMenuItem(QObject* parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick) OnClick(this);
    });
}

} // namespace widgets
