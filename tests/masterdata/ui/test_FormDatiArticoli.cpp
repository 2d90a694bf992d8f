// The article registry: the VAT rate by code or by preset, an unknown code,
// the unique name, the discount kind stored with the row, descriptive
// articles, the pick mode, typing that stops at the fields' sizes, and a unit
// of the units window stored whole.
#include "tests/masterdata/ui/RegistroProva.h"

#include "components/TEventDBGrid.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormUnitaMisura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTimer>

using namespace registriprova;
using namespace masterdata;

namespace {

void Aliquote(data::TDC& dc)
{
    for (auto [codice, iva, dicitura] : {std::tuple{"22", "22", "IVA 22%"}, {"4", "4", "IVA 4%"}}) {
        dc.TabellaAliquoteIva.Append();
        dc.TabellaAliquoteIva.FieldByName("CodiceIva")->SetAsString(codice);
        dc.TabellaAliquoteIva.FieldByName("IVA")->SetAsString(iva);
        dc.TabellaAliquoteIva.FieldByName("DicituraIva")->SetAsString(dicitura);
        dc.TabellaAliquoteIva.Post();
    }
}

} // namespace

TEST(FormDatiArticoli, VatByCodeOrPresetAndTheDiscountKind)
{
    Ambiente a;
    Aliquote(a.DC());
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    EXPECT_EQ(f->windowTitle(), "Elenco Articoli");
    ASSERT_EQ(f->EditIvaPresets->count(), 3);

    TabFino("EditS_Nome");
    Scrivi("VOL-A5");
    TabFino("EditS_Prezzo");
    Scrivi("89,12345");
    TabFino("EditS_CodiceIva");
    Scrivi("22");
    Premi(Qt::Key_Tab);
    EXPECT_EQ(f->EditS_IVA->Value(), 22.0);
    EXPECT_EQ(f->EditS_DicituraIva->text(), "IVA 22%");
    EXPECT_EQ(f->EditIvaPresets->currentText(), "22 - IVA 22%");
    f->BtnTipoSconto->click();
    EXPECT_EQ(f->BtnTipoSconto->text(), QString::fromUtf8("€"));
    f->BtnAggiungi->click();

    auto& articoli = a.DC().TabellaArticoli;
    ASSERT_EQ(articoli.RecordCount(), 1) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(articoli, "CodiceIva"), "22");
    EXPECT_EQ(Valore(articoli, "DicituraIva"), "IVA 22%");
    EXPECT_DOUBLE_EQ(articoli.FieldByName("Prezzo")->AsFloat(), 89.12345) << "five decimals kept";
    EXPECT_FALSE(articoli.FieldByName("ScontoPercentuale")->AsBoolean());
    EXPECT_EQ(a.File("Articoli"), a.albero.Bytes(articoli));

    // A preset fills the code and so the rest.
    f->EditIvaPresets->setCurrentIndex(2);
    emit f->EditIvaPresets->activated(2);
    EXPECT_EQ(f->EditS_CodiceIva->currentText(), "4");
    EXPECT_EQ(f->EditS_DicituraIva->text(), "IVA 4%");

    // An unknown code: the error box, then the VAT fields are emptied.
    f->EditS_CodiceIva->setEditText("99");
    f->EditS_CodiceIvaChange();
    ASSERT_FALSE(a.dialoghi.calls.empty());
    EXPECT_EQ(a.dialoghi.calls.back().text, "Impossibile trovare l'aliquota corrispondente al codice Iva indicato");
    EXPECT_EQ(f->EditS_CodiceIva->currentText(), "");
    EXPECT_EQ(f->EditS_DicituraIva->text(), "");

    // The same name again is refused.
    f->EditS_Nome->setText("VOL-A5");
    f->BtnAggiungi->click();
    EXPECT_EQ(articoli.RecordCount(), 1);
    EXPECT_EQ(f->LabelInfo->text(),
              QString::fromUtf8("Esiste già un record con campo 'Nome Articolo' valorizzato a 'VOL-A5'"));
    f->close();
}

TEST(FormDatiArticoli, ADescriptiveArticleStoresOnlyItsText)
{
    Ambiente a;
    Aliquote(a.DC());
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    Mostra(f);
    f->EditS_Nome->setText("NOTA");
    f->EditS_Prezzo->setText("10");
    f->EditS_CodiceIva->setEditText("22");
    f->EditS_CodiceIvaChange();
    f->EditB_Ivato->setChecked(true);
    f->EditS_Descrizione->setPlainText("Consegna su appuntamento");
    f->EditB_Descrittivo->click();
    EXPECT_FALSE(f->EditS_Prezzo->isEnabled());
    EXPECT_FALSE(f->EditB_Ivato->isChecked());
    f->BtnAggiungi->click();
    auto& articoli = a.DC().TabellaArticoli;
    ASSERT_EQ(articoli.RecordCount(), 1);
    EXPECT_TRUE(articoli.FieldByName("Descrittivo")->AsBoolean());
    EXPECT_EQ(articoli.FieldByName("Prezzo")->AsFloat(), 0.0);
    EXPECT_EQ(Valore(articoli, "CodiceIva"), "");
    EXPECT_EQ(Valore(articoli, "Descrizione"), "Consegna su appuntamento");
    f->EditB_Descrittivo->click();
    EXPECT_TRUE(f->EditS_Prezzo->isEnabled());
    f->close();
}

TEST(FormDatiArticoli, PickModeChoosesByDoubleClick)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    for (const char* nome : {"A1", "B2"}) {
        articoli.Append();
        articoli.FieldByName("Nome")->SetAsString(nome);
        articoli.Post();
    }
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(f->PnlPulsanti->isVisible());
        EXPECT_TRUE(f->EditS_Nome->isVisible()) << "the fields stay visible";
        const QModelIndex riga = f->Grid->model()->index(1, 0);
        f->Grid->setCurrentIndex(riga);
        emit f->Grid->doubleClicked(riga);
    });
    EXPECT_TRUE(ScegliArticolo(f));
    EXPECT_EQ(Valore(articoli, "Nome"), "B2");
}

// Typing stops at each field's size, in the name's edit and in the unit's combo
// box alike; the grid and the table then hold exactly what the fields show.
TEST(FormDatiArticoli, TypingStopsAtTheFieldSize)
{
    Ambiente a;
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    Mostra(f);
    const QString nome = "Corso di formazione professionale per addetti alla grafica editoriale";
    TabFino("EditS_Nome");
    Scrivi(nome);
    TabFino("EditS_Misura");
    Scrivi("Pezzi1");
    auto& articoli = a.DC().TabellaArticoli;
    const int misuraNome = articoli.FieldByName("Nome")->Size();
    EXPECT_EQ(f->EditS_Nome->text().toStdString(), nome.left(misuraNome).toStdString());
    EXPECT_EQ(f->EditS_Misura->currentText().toStdString(), "Pezzi");
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);

    ASSERT_EQ(articoli.RecordCount(), 1) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(articoli, "Nome"), nome.left(misuraNome).toStdString());
    EXPECT_EQ(Valore(articoli, "Misura"), "Pezzi");
    EXPECT_EQ(f->Grid->model()->index(0, 0).data().toString().toStdString(), nome.left(misuraNome).toStdString());
    f->close();
}

// A unit the units window accepts ("Mazzi", as long as a document line holds
// it) is picked from the article's unit list whole and stored whole.
TEST(FormDatiArticoli, AUnitFromTheUnitsWindowIsStoredWhole)
{
    Ambiente a;
    QPointer<TFormTabellaBase> unita = TFormUnitaMisura::Create();
    Mostra(unita);
    TabFino("EditS_Unita");
    Scrivi("Mazzi");
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    unita->close();
    ASSERT_EQ(a.DC().TabellaUnitaMisura.RecordCount(), 1);
    a.DC().CaricaUnitaMisura(); // as the main window does when the units window closes

    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    Mostra(f);
    TabFino("EditS_Nome");
    Scrivi("Rose rosse");
    TabFino("EditS_Misura");
    // Alt+Down opens the list, Enter picks its unit.
    Premi(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->EditS_Misura->view()->isVisible(); }));
    QTest::keyClick(f->EditS_Misura->view(), Qt::Key_Return);
    EXPECT_EQ(f->EditS_Misura->currentText().toStdString(), "Mazzi");
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    auto& articoli = a.DC().TabellaArticoli;
    ASSERT_EQ(articoli.RecordCount(), 1) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(articoli, "Misura"), "Mazzi");
    EXPECT_EQ(a.File("Articoli"), a.albero.Bytes(articoli));
    f->close();
}
