// The year list, the drawn columns and the filter toggles of the document lists.
#include "archive/ui/GrigliaDocumenti.h"

#include "Support/ui/Aspetto.h"
#include "platform/db/BooleanField.h"
#include "platform/db/Field.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/rtl/DateTime.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace archive {

void RiempiAnni(QComboBox& anni)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    anni.clear();
    for (int a = 2005; a <= anno + 1; ++a)
        anni.addItem(QString::number(a));
    anni.setCurrentIndex(anno - 2005);
}

void TDisegnoDocumenti::paint(QPainter* pittore, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const
{
    const auto* modello = qobject_cast<const db::TDataSetModel*>(indice.model());
    const db::TField* campo = modello ? modello->FieldOfColumn(indice.column()) : nullptr;
    const QString nome = campo ? QString::fromStdString(campo->FieldName()) : QString();
    if (nome != "Pagato" && nome != "Selezione") {
        QStyledItemDelegate::paint(pittore, opzioni, indice);
        return;
    }
    const bool selezionata = opzioni.state & QStyle::State_Selected;
    pittore->fillRect(opzioni.rect, selezionata ? opzioni.palette.highlight() : opzioni.palette.base());
    // The cell shows the field's text for true: the first of its display values.
    const auto* booleano = dynamic_cast<const db::TBooleanField*>(campo);
    const std::string valori = booleano ? booleano->DisplayValues() : std::string();
    const std::string vero_ = valori.empty() ? "True" : valori.substr(0, valori.find(';'));
    const bool vero = indice.data(Qt::DisplayRole).toString().toStdString() == vero_;
    if (nome == "Pagato") {
        if (const QPixmap* p = support::ImmagineDaCache(vero ? "IcoPagato" : "IcoNonPagato", true)) {
            const QPoint angolo = opzioni.rect.center() - QPoint(p->width() / 2, p->height() / 2);
            pittore->drawPixmap(angolo, *p);
        }
        return;
    }
    QStyleOptionButton casella;
    casella.rect = opzioni.rect.adjusted(3, 2, -2, -2);
    casella.state = QStyle::State_Enabled | (vero ? QStyle::State_On : QStyle::State_Off);
    casella.features = QStyleOptionButton::Flat;
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &casella, pittore);
}

QToolButton* CreaInterruttore(QWidget* padre, const char* nome, const char* testo, const char* immagine)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(testo));
    b->setToolTip(QString::fromUtf8(testo));
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (const QPixmap* p = support::ImmagineDaCache(immagine, true))
        b->setIcon(QIcon(*p));
    return b;
}

} // namespace archive
