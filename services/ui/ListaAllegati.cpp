// The attachment list and the vertical titles of the mail windows.
#include "services/ui/ListaAllegati.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/ImmaginiSistema.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "services/ComposizioneMail.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QTreeWidgetItem>

namespace services {

namespace {

// Columns of an attachment item: the name, then its sub-items.
enum Colonna { ColNome, ColPercorso, ColDimensione, ColTipo, ColAttributi };

} // namespace

void PreparaListaAllegati(widgets::TListView& lista)
{
    lista.setColumnCount(5);
    lista.setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Percorso"), QStringLiteral("Dimensione"),
                           QStringLiteral("Tipo"), QStringLiteral("Attributi")});
    lista.setRootIsDecorated(false);
    lista.setColumnWidth(ColNome, 250);
    ImpostaVistaAllegati(lista, 16, true);
}

void AggiungiFileAllegato(widgets::TListView& lista, const support::TImmaginiSistema& icone,
                          const std::string& percorso)
{
    const QFileInfo file(QString::fromStdString(percorso));
    if (percorso.empty() || !file.isFile())
        return;
    // The attribute bits of the classic file system: archive, and read-only when it cannot be written.
    const int attributi = 32 | (file.isWritable() ? 0 : 1);
    auto* voce = new QTreeWidgetItem(&lista);
    voce->setText(ColNome, file.fileName());
    voce->setIcon(ColNome, icone.IconaFile(file.absoluteFilePath()));
    voce->setText(ColPercorso, QString::fromStdString(percorso));
    voce->setText(ColDimensione, QString::fromStdString(DimensioneKB(static_cast<std::uint64_t>(file.size()))));
    voce->setText(ColTipo, QMimeDatabase().mimeTypeForFile(file).comment());
    voce->setText(ColAttributi, QString::number(attributi));
}

std::unique_ptr<rtl::TStringList> ElencoPercorsiAllegati(const widgets::TListView& lista)
{
    auto elenco = std::make_unique<rtl::TStringList>();
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        elenco->Add(lista.topLevelItem(i)->text(ColPercorso).toStdString());
    return elenco;
}

void ImpostaVistaAllegati(widgets::TListView& lista, int lato, bool dettagli)
{
    lista.setIconSize(QSize(lato, lato));
    lista.setHeaderHidden(!dettagli);
    for (int c = ColPercorso; c <= ColAttributi; ++c)
        lista.setColumnHidden(c, !dettagli || c == ColPercorso || c == ColAttributi);
}

TTitoloVerticale::TTitoloVerticale(const QString& testo, support::TColor colore, QWidget* parent)
    : QWidget(parent), testo_(testo)
{
    setFixedWidth(24);
    setAutoFillBackground(true);
    support::ImpostaColorePannello(this, colore);
}

void TTitoloVerticale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, testo_);
}

} // namespace services
