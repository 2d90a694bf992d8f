// The year list, the drawn columns, the filter toggles, the tabs and the grid
// of the document lists.
#include "archive/ui/GrigliaDocumenti.h"

#include "Support/ui/Aspetto.h"
#include "components/TEventDBGrid.h"
#include "services/ui/FormSuggerimenti.h"
#include "platform/db/BooleanField.h"
#include "platform/db/Field.h"
#include "platform/db/qt/TDataSetSelection.h"
#include "platform/rtl/DateTime.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace archive {

// The items run from 2005 to the year after today's, so a year's index is its value less 2005: in
// 2024 the list holds 21 years, 2005 to 2025, and index 19 is selected.
void RiempiAnni(QComboBox& anni)
{
    int anno = 0, mese = 0, giorno = 0;
    // Only the year of today's date is used; the month and day are decoded and then ignored.
    rtl::DecodeDate(rtl::Date(), anno, mese, giorno);
    anni.clear();
    for (int a = 2005; a <= anno + 1; ++a)
        anni.addItem(QString::number(a));
    anni.setCurrentIndex(anno - 2005);
}

// The drawing is chosen by the field name of the cell's column, looked up through the data-set
// model. A cell whose model is not a TDataSetModel, or whose column has no field, gets an empty
// name and is drawn by the base delegate.
void TDisegnoDocumenti::paint(QPainter* pittore, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const
{
    const auto* modello = qobject_cast<const db::TDataSetModel*>(indice.model());
    const db::TField* campo = modello ? modello->FieldOfColumn(indice.column()) : nullptr;
    const QString nome = campo ? QString::fromStdString(campo->FieldName()) : QString();
    if (nome != "Pagato" && nome != "Selezione") {
        QStyledItemDelegate::paint(pittore, opzioni, indice);
        return;
    }
    // The background is filled by hand because the two special columns skip the base delegate,
    // which would otherwise paint the selection highlight.
    const bool selezionata = opzioni.state & QStyle::State_Selected;
    pittore->fillRect(opzioni.rect, selezionata ? opzioni.palette.highlight() : opzioni.palette.base());
    // The cell shows the field's text for true: the first of its display values.
    const auto* booleano = dynamic_cast<const db::TBooleanField*>(campo);
    const std::string valori = booleano ? booleano->DisplayValues() : std::string();
    // The display values are cut at the first ';', so "Sì;No" gives "Sì". A field that is not a
    // TBooleanField, or that has no display values, compares with "True". The cell counts as true
    // only when its displayed text matches exactly.
    const std::string vero_ = valori.empty() ? "True" : valori.substr(0, valori.find(';'));
    const bool vero = indice.data(Qt::DisplayRole).toString().toStdString() == vero_;
    if (nome == "Pagato") {
        // A picture missing from the cache leaves the cell with only its background.
        if (const QPixmap* p = support::ImmagineDaCache(vero ? "IcoPagato" : "IcoNonPagato", true)) {
            // The picture is centred on the cell: a 16×16 picture in a cell centred at (50, 11) is
            // drawn from (42, 3).
            const QPoint angolo = opzioni.rect.center() - QPoint(p->width() / 2, p->height() / 2);
            pittore->drawPixmap(angolo, *p);
        }
        return;
    }
    QStyleOptionButton casella;
    // The box is inset 3 pixels on the left and 2 on the other sides. It is only painted here and
    // always drawn enabled; the delegate handles no clicks on it.
    casella.rect = opzioni.rect.adjusted(3, 2, -2, -2);
    casella.state = QStyle::State_Enabled | (vero ? QStyle::State_On : QStyle::State_Off);
    casella.features = QStyleOptionButton::Flat;
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &casella, pittore);
}

// One text serves as both the label and the tooltip. A picture missing from the cache leaves the
// button without an icon.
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

// The widgets are parented to the window, but the row layout is returned with no parent: the
// caller must insert RigaSuggerimenti into one of its layouts, which then owns it.
TBarraDocumenti CreaBarraDocumenti(QWidget* finestra)
{
    TBarraDocumenti b;
    b.RigaSuggerimenti = new QHBoxLayout;
    b.RigaSuggerimenti->setContentsMargins(0, 0, 0, 0);
    b.RigaSuggerimenti->addStretch();
    b.BtnFastHint = services::PulsanteSuggerimenti(finestra);
    b.RigaSuggerimenti->addWidget(b.BtnFastHint);

    b.Barra = new QToolBar(finestra);
    b.EditAnno = new QComboBox(finestra);
    b.EditAnno->setObjectName("EditAnno");
    b.EditAnno->setToolTip("Anno");
    RiempiAnni(*b.EditAnno);
    // Filling the list selected the current year, and this clears that choice again.
    // MostraDocumentiScelti refills the list while nothing is chosen, so the year is picked when
    // the window is first shown.
    b.EditAnno->setCurrentIndex(-1);
    b.Barra->addWidget(b.EditAnno);
    // The three toggles share the "BtnFiltra" picture and differ only in name and text.
    b.BtnFiltraPeriodo = CreaInterruttore(finestra, "BtnFiltraPeriodo", "Filtra per periodo", "BtnFiltra");
    b.BtnFiltraCliente = CreaInterruttore(finestra, "BtnFiltraCliente", "Filtra per cliente", "BtnFiltra");
    b.BtnFiltraPagato = CreaInterruttore(finestra, "BtnFiltraPagato", "Filtra per pagamento", "BtnFiltra");
    for (QToolButton* filtro : {b.BtnFiltraPeriodo, b.BtnFiltraCliente, b.BtnFiltraPagato})
        b.Barra->addWidget(filtro);
    return b;
}

// The expanding spacer pushes whatever is added after it to the bar's right end, so later tools
// also land on the right.
QToolButton* AggiungiOrdinamentoStandard(QToolBar& barra, QWidget* padre)
{
    auto* spazio = new QWidget(padre);
    spazio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barra.addWidget(spazio);
    auto* b = new QToolButton(padre);
    b->setObjectName("BtnRipristinaOrdinamento");
    b->setText("Ordinamento Standard");
    barra.addWidget(b);
    return b;
}

// The order of the tabs fixes each kind's index: 0 "Fatture", 1 "Preventivi", 2 "DDT".
QTabBar* CreaSchedeDocumenti(QWidget* padre)
{
    auto* schede = new QTabBar(padre);
    schede->setObjectName("Tabs");
    for (const char* scheda : {"Fatture", "Preventivi", "DDT"})
        schede->addTab(scheda);
    return schede;
}

// The model columns follow the order of colonne, and the widths are applied by the same index, so
// entry i's Larghezza sizes column i.
components::TEventDBGrid* CreaGrigliaDocumenti(QWidget* padre, const char* nome,
                                              const std::vector<ColonnaDocumenti>& colonne,
                                              db::TDataSource& sorgente)
{
    auto* griglia = new components::TEventDBGrid(padre);
    griglia->setObjectName(nome);
    std::vector<db::TDataSetModel::Column> campi;
    for (const ColonnaDocumenti& c : colonne)
        campi.push_back(c.Colonna);
    griglia->Modello()->SetColumns(std::move(campi));
    griglia->SetDataSource(&sorgente);
    // The selection link is parented to the grid, so it is destroyed with the grid and no pointer
    // to it needs keeping.
    new db::TDataSetSelection(griglia->Modello(), griglia->selectionModel(), griglia);
    // The delegate is owned by the grid in the same way.
    griglia->setItemDelegate(new TDisegnoDocumenti(griglia));
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(colonne.size()); ++i)
        griglia->setColumnWidth(i, colonne[i].Larghezza);
    griglia->verticalHeader()->setDefaultSectionSize(22);
    griglia->setContextMenuPolicy(Qt::CustomContextMenu);
    return griglia;
}

} // namespace archive
