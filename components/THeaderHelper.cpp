// The collapsible help header.
#include "components/THeaderHelper.h"

#include "components/THintBox.h"
#include "platform/widgets/Controls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace components {

THeaderHelper::THeaderHelper(QWidget* parent) : QWidget(parent)
{
    resize(200, 120);
    titolo_ = new widgets::TPanel(this);
    titolo_->setFixedHeight(20);
    // The button sits in a fixed 19-pixel holder. The stretch added before it pushes the holder to
    // the right end of the title bar.
    auto* pannelloBottone = new QWidget(titolo_);
    pannelloBottone->setFixedWidth(19);
    bottone_ = new widgets::TFlatSpeedButton(pannelloBottone);
    bottone_->setText(QStringLiteral("H"));
    QFont grassetto = bottone_->font();
    grassetto.setBold(true);
    bottone_->setFont(grassetto);
    bottone_->setGeometry(2, 1, 15, 14);
    bottone_->setToolTip(QStringLiteral("Espande o minimizza l'aiuto rapido."));
    auto* riga = new QHBoxLayout(titolo_);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->addStretch();
    riga->addWidget(pannelloBottone);

    corpo_ = new widgets::TPanel(this);
    auto* bordo = new QWidget(corpo_);
    hintBox_ = new THintBox(bordo);
    auto* interno = new QVBoxLayout(bordo);
    interno->setContentsMargins(3, 3, 3, 3);
    interno->addWidget(hintBox_);
    auto* corpo = new QVBoxLayout(corpo_);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(bordo);

    auto* tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(0, 0, 0, 0);
    tutto->setSpacing(0);
    tutto->addWidget(titolo_);
    tutto->addWidget(corpo_);

    // Both heights start from the sizes set above and are what ResizeHeader switches between.
    bodyHeight_ = height();
    titleHeight_ = titolo_->height();
    connect(bottone_, &QToolButton::clicked, this, &THeaderHelper::ButtonHelpClick);
}

QStringList THeaderHelper::GetHelpLines() const
{
    return hintBox_->GetLines();
}

void THeaderHelper::SetHelpLines(const QStringList& righe)
{
    hintBox_->SetLines(righe);
    UpdateHelp();
}

void THeaderHelper::UpdateHelp()
{
    hintBox_->Update();
}

// The new height takes effect at once only while the panel is expanded. While it is collapsed, the
// value is only stored and is used at the next expansion.
void THeaderHelper::SetHeightBeforeResize(int altezza)
{
    if (!collassato_) resize(width(), altezza);
    bodyHeight_ = altezza;
}

// The title bar's fixed height changes in either state. The whole panel is resized only while it
// is collapsed, because then the title is all that shows.
void THeaderHelper::SetHeightAfterResize(int altezza)
{
    if (collassato_) resize(width(), altezza);
    titolo_->setFixedHeight(altezza);
    titleHeight_ = altezza;
}

void THeaderHelper::ButtonHelpClick()
{
    ResizeHeader();
}

// Each call flips the state. Expanding resizes to bodyHeight_ and shows the body; collapsing
// resizes to titleHeight_ and hides it. The signal carries the button, not the panel, as its
// sender.
void THeaderHelper::ResizeHeader()
{
    collassato_ = !collassato_;
    if (!collassato_) {
        resize(width(), bodyHeight_);
        corpo_->show();
    } else {
        resize(width(), titleHeight_);
        corpo_->hide();
    }
    emit OnHelperResize(bottone_);
}

} // namespace components
