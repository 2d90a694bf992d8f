// The registries' grid columns follow what is stored while the window is open:
// a new article's long code and a customer's town changed to a long name read
// whole at once, without opening the window again; a column the user widened
// keeps its width, and a value longer than a column may grow stays cut at it.
// A town longer than the table holds is cut where it is typed, not in the grid.
#include "tests/masterdata/ui/RegistroProva.h"

#include "components/TEventDBGrid.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormDatiDitta.h"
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

// Whether the column shows the text without cutting it, as the cell draws it:
// the grid line takes the column's last pixel and the text leaves a margin on
// either side; what does not fit ends in an ellipsis.
bool Intero(const components::TEventDBGrid* griglia, int colonna, const QString& testo)
{
    const int margine = griglia->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, griglia) + 1;
    const int spazio = griglia->columnWidth(colonna) - (griglia->showGrid() ? 1 : 0) - 2 * margine;
    return griglia->fontMetrics().elidedText(testo, Qt::ElideRight, spazio) == testo;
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

// A customer added from the keyboard below a list longer than the grid shows,
// and a company added: the town field takes the 32 characters the table
// holds, and the "Città" column shows what was stored whole, also as the
// stretched last column of the company registry.
TEST(ColonneRegistri, ATypedLongTownIsStoredToTheFieldAndReadsWhole)
{
    Ambiente a;
    const QString digitata = "San Giovanni in Persiceto di Sopra e di Sotto";
    const QString tenuta = digitata.left(32);
    auto& clienti = a.DC().TabellaClienti;
    for (int i = 0; i < 60; ++i) {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString("Cliente " + std::to_string(100 + i));
        clienti.FieldByName("Citta")->SetAsString("Bra");
        clienti.Post();
    }
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    const int citta = Colonna(f->Grid, QString::fromUtf8("Città"));
    ASSERT_FALSE(Intero(f->Grid, citta, tenuta));
    // The fields show the current customer: each is typed over.
    TabFino("EditS_Denominazione");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Tipografia Verdi");
    TabFino("EditS_Citta");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi(digitata);
    EXPECT_EQ(f->EditS_Citta->text(), tenuta);
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    ASSERT_EQ(clienti.RecordCount(), 61) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(clienti, "Denominazione"), "Tipografia Verdi");
    EXPECT_EQ(Valore(clienti, "Citta"), tenuta.toStdString());
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Grid->currentIndex().siblingAtColumn(citta).data().toString(), tenuta);
    EXPECT_TRUE(Intero(f->Grid, citta, tenuta)) << f->Grid->columnWidth(citta);
    f->close();

    QPointer<TFormDatiDitta> ditte = TFormDatiDitta::Create();
    Mostra(ditte);
    ditte->EditS_DenominazioneBreve->setText("Verdi");
    ditte->EditS_Citta->setFocus();
    ditte->EditS_Citta->selectAll();
    Scrivi(digitata);
    ditte->BtnAggiungi->click();
    ASSERT_EQ(a.DC().TabellaDitta.RecordCount(), 2) << ditte->LabelInfo->text().toStdString();
    QCoreApplication::processEvents();
    const int cittaDitta = Colonna(ditte->Grid, QString::fromUtf8("Città"));
    EXPECT_EQ(ditte->Grid->currentIndex().siblingAtColumn(cittaDitta).data().toString(), tenuta);
    EXPECT_TRUE(Intero(ditte->Grid, cittaDitta, tenuta)) << ditte->Grid->columnWidth(cittaDitta);
    ditte->close();
}
