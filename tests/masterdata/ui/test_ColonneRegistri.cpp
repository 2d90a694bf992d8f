// The registries' grid columns follow what is stored while the window is open:
// a new article's long code and a customer's town changed to a long name read
// whole at once, without opening the window again; a column the user widened
// keeps its width, and a value longer than a column may grow stays cut at it.
#include "tests/masterdata/ui/RegistroProva.h"

#include "components/TEventDBGrid.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QHeaderView>
#include <QPointer>
#include <QStyle>

using namespace registriprova;
using namespace masterdata;

namespace {

int Colonna(const components::TEventDBGrid* griglia, const QString& titolo)
{
    for (int c = 0; c < griglia->model()->columnCount(); ++c)
        if (griglia->model()->headerData(c, Qt::Horizontal).toString() == titolo) return c;
    ADD_FAILURE() << "no column " << titolo.toStdString();
    return 0;
}

// Whether the column shows the text without cutting it: the text and the
// margins the cell leaves on either side.
bool Intero(const components::TEventDBGrid* griglia, int colonna, const QString& testo)
{
    const int margine = griglia->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, griglia) + 1;
    return griglia->columnWidth(colonna) >= griglia->fontMetrics().horizontalAdvance(testo) + 2 * margine;
}

} // namespace

TEST(ColonneRegistri, ANewArticleCodeReadsWholeAtOnce)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    articoli.Append();
    articoli.FieldByName("Nome")->SetAsString("ROSA");
    articoli.Post();
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    Mostra(f);
    components::TEventDBGrid* griglia = f->Grid;
    const int nome = Colonna(griglia, "Nome");
    const QString codice = "ROSE-ROSSE-STELO-LUNGO-60";
    ASSERT_FALSE(Intero(griglia, nome, codice)) << "sized for the codes stored when it opened";

    f->EditS_Nome->setText(codice);
    f->BtnAggiungi->click();
    ASSERT_EQ(articoli.RecordCount(), 2) << f->LabelInfo->text().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Intero(griglia, nome, codice)) << griglia->columnWidth(nome);

    // Widened by the user, a column keeps its width for a short code; a code
    // longer than a column may grow leaves room for the others.
    griglia->setColumnWidth(nome, 280);
    f->EditS_Nome->setText("PZ");
    f->BtnAggiungi->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(griglia->columnWidth(nome), 280);
    griglia->setColumnWidth(nome, 60);
    f->EditS_Nome->setText(QString(60, QLatin1Char('W')));
    f->BtnAggiungi->click();
    ASSERT_EQ(articoli.RecordCount(), 4) << f->LabelInfo->text().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(griglia->columnWidth(nome), components::TEventDBGrid::LarghezzaMassimaColonna);
    f->close();
}

TEST(ColonneRegistri, AChangedTownReadsWholeAtOnce)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    clienti.Append();
    clienti.FieldByName("Denominazione")->SetAsString("Bianchi");
    clienti.FieldByName("Citta")->SetAsString("Bra");
    clienti.Post();
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    components::TEventDBGrid* griglia = f->Grid;
    const int citta = Colonna(griglia, QString::fromUtf8("Città"));
    const QString lunga = "Bellinzago Lombardo sul Naviglio";
    ASSERT_FALSE(Intero(griglia, citta, lunga));

    f->EditS_Citta->setText(lunga);
    f->BtnAggiorna->click();
    ASSERT_EQ(Valore(clienti, "Citta"), lunga.toStdString()) << f->LabelInfo->text().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Intero(griglia, citta, lunga)) << griglia->columnWidth(citta);
    f->close();
}
