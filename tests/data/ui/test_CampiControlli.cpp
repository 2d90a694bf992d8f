// Field binding on a window: the record into the controls, the controls back
// into the record, the format error on the label, the lengths of the text
// controls as the user types, and the choice lists.
#include "data/ui/CampiControlli.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"
#include "tests/platform/db/VectorDataSet.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace data;

namespace {

// An in-memory table with one row holding a value of each kind the binding converts: text,
// integer, boolean, float, date, and a text containing CR LF.
struct Clienti : testsupport::VectorDataSet {
    Clienti()
    {
        FieldDefs().Add("Nome", db::ftString, 20);
        FieldDefs().Add("CstPn_Colore", db::ftString, 10);
        FieldDefs().Add("Pagamento", db::ftString, 4);
        FieldDefs().Add("Priorita", db::ftInteger);
        FieldDefs().Add("Livello", db::ftString, 10);
        FieldDefs().Add("Attivo", db::ftBoolean);
        FieldDefs().Add("Fido", db::ftFloat);
        FieldDefs().Add("Nascita", db::ftDate);
        FieldDefs().Add("Note", db::ftString, 60);
        Open();
        Append();
        FieldByName("Nome")->SetAsString("Rossi Srl");
        FieldByName("CstPn_Colore")->SetAsString("Verde");
        FieldByName("Pagamento")->SetAsString("RB");
        FieldByName("Priorita")->SetAsInteger(2);
        FieldByName("Livello")->SetAsString("Alto");
        FieldByName("Attivo")->SetAsBoolean(true);
        FieldByName("Fido")->SetAsFloat(1500.5);
        // The date is set as dd/mm/yyyy text, and the checks below read it back in that same form.
        FieldByName("Nascita")->SetAsString("12/03/1980");
        // The field stores CR LF, while the memo shows a single LF in its place.
        FieldByName("Note")->SetAsString("riga uno\r\nriga due");
        Post();
    }
    // Reads a field of the current row as a string, for short comparisons.
    std::string Testo(const char* campo) { return FieldByName(campo)->AsString(); }
};

// Child widgets are named prefix, underscore, field name. The binding finds them by these names,
// and everything after the first underscore is the field name, so CstPn_Colore binds whole.
struct Scheda : QWidget {
    template <typename T>
    T* Crea(const char* nome)
    {
        // The layout is made on the first call, because each member below calls Crea from its
        // initialiser, in declaration order, before any constructor body runs.
        if (!layout()) new QVBoxLayout(this);
        auto* w = new T(this);
        w->setObjectName(nome);
        layout()->addWidget(w);
        return w;
    }
    // The error message goes on this label, and its name binds it to no field.
    widgets::TLabel* Errore = Crea<widgets::TLabel>("LblErrore");
    widgets::TEdit* Nome = Crea<widgets::TEdit>("EditS_Nome");
    widgets::TEdit* Colore = Crea<widgets::TEdit>("EditS_CstPn_Colore");
    widgets::TComboBox* Pagamento = Crea<widgets::TComboBox>("EditKS_Pagamento");
    widgets::TComboBox* Priorita = Crea<widgets::TComboBox>("EditI_Priorita");
    widgets::TComboBox* Livello = Crea<widgets::TComboBox>("EditI_Livello");
    // Attivo is an existing field, but a flat combo box is skipped, so its index stays -1.
    widgets::TFlatComboBox* Piatta = Crea<widgets::TFlatComboBox>("EditI_Attivo");
    widgets::TCheckBox* Attivo = Crea<widgets::TCheckBox>("EditB_Attivo");
    widgets::TRxCalcEdit* Fido = Crea<widgets::TRxCalcEdit>("EditS_Fido");
    widgets::TDateEdit* Nascita = Crea<widgets::TDateEdit>("EditS_Nascita");
    widgets::TMemo* Note = Crea<widgets::TMemo>("EditS_Note");
    // No field has this name, so the edit keeps the text it is given in SetUp.
    widgets::TEdit* Ignoto = Crea<widgets::TEdit>("EditS_Inesistente");
};

// ConApp is a base, so it is built before the members Clienti and Scheda, and the widget
// application exists before any widget is created.
struct ConApp {
    ConApp() { testsupport::EnsureWidgetApp(); }
};

struct Binding : ::testing::Test, ConApp {
    Clienti ds;
    Scheda scheda;
    void SetUp() override
    {
        // Items read "key - description". Binding selects the item whose key matches the field
        // (RB), and writing back stores only the key (index 0 stores CO).
        scheda.Pagamento->addItems({"CO - Contanti", "RB - Ricevuta bancaria"});
        // Priorita is an integer field, so it selects by index: 2 picks Alta.
        scheda.Priorita->addItems({"Bassa", "Media", "Alta"});
        scheda.Livello->addItems({"Basso", "Alto"});
        scheda.Ignoto->setText("resta");
        // The controls are filled from the current row, so the cursor is set on the one row.
        ds.First();
    }
};

} // namespace

TEST_F(Binding, TheRecordFillsTheBoundControls)
{
    CampiInControlli(ds, &scheda);
    EXPECT_EQ(scheda.Nome->text(), "Rossi Srl");
    EXPECT_EQ(scheda.Colore->text(), "Verde") << "user-defined fields bind by the whole rest of the name";
    EXPECT_EQ(scheda.Pagamento->currentText(), "RB - Ricevuta bancaria");
    EXPECT_EQ(scheda.Priorita->currentIndex(), 2);
    EXPECT_EQ(scheda.Livello->currentIndex(), 1) << "a text field selects the equal item";
    EXPECT_EQ(scheda.Piatta->currentIndex(), -1) << "flat combo boxes are never bound";
    EXPECT_TRUE(scheda.Attivo->isChecked());
    EXPECT_EQ(scheda.Fido->text(), "1500,50");
    EXPECT_EQ(scheda.Nascita->text(), "12/03/1980");
    EXPECT_EQ(scheda.Note->toPlainText(), "riga uno\nriga due");
    EXPECT_EQ(scheda.Ignoto->text(), "resta");
}

TEST_F(Binding, ControlsAreWrittenBackAndPosted)
{
    CampiInControlli(ds, &scheda);
    // The spaces around the name are trimmed when stored, leaving Bianchi Spa.
    scheda.Nome->setText("  Bianchi Spa ");
    scheda.Pagamento->setCurrentIndex(0);
    scheda.Priorita->setCurrentIndex(0);
    scheda.Attivo->setChecked(false);
    scheda.Fido->setText("250,25");
    scheda.Nascita->setText("12031980"); // as typed, without separators
    scheda.Note->setPlainText("una\ndue");
    // The edit is posted: the table returns to browse and the error label stays empty.
    EXPECT_TRUE(ModificaDaControlli(ds, &scheda, scheda.Errore));
    EXPECT_EQ(ds.State(), db::dsBrowse);
    EXPECT_EQ(ds.Testo("Nome"), "Bianchi Spa");
    EXPECT_EQ(ds.Testo("Pagamento"), "CO");
    EXPECT_EQ(ds.FieldByName("Priorita")->AsInteger(), 0);
    EXPECT_FALSE(ds.FieldByName("Attivo")->AsBoolean());
    EXPECT_DOUBLE_EQ(ds.FieldByName("Fido")->AsFloat(), 250.25);
    EXPECT_EQ(ds.Testo("Nascita"), "12/03/1980");
    // The memo's LF is stored as CR LF.
    EXPECT_EQ(ds.Testo("Note"), "una\r\ndue");
    EXPECT_EQ(scheda.Errore->text(), "");

    // RB on its own has no " - description", and the appended row then holds an empty Pagamento.
    scheda.Pagamento->setEditText("RB");
    // AccodaDaControlli appends a new row from the controls instead of editing the current one, so
    // the count goes to 2.
    EXPECT_TRUE(AccodaDaControlli(ds, &scheda, scheda.Errore));
    EXPECT_EQ(ds.RowCount(), 2);
    EXPECT_EQ(ds.Testo("Pagamento"), "") << "a key without description stores nothing";
    scheda.Nascita->clear();
    EXPECT_TRUE(ModificaDaControlli(ds, &scheda, scheda.Errore));
    EXPECT_TRUE(ds.FieldByName("Nascita")->IsNull()) << "an empty date stores null";
}

TEST_F(Binding, AValueThatDoesNotConvertCancelsTheRecord)
{
    CampiInControlli(ds, &scheda);
    // The window is shown and made active so that the failing control can take focus.
    scheda.show();
    QApplication::setActiveWindow(&scheda);
    scheda.Nome->setText("Cambiato");
    scheda.Fido->setText("mille");
    // Nome converts, but because Fido fails the whole edit is cancelled, and false is returned.
    EXPECT_FALSE(ModificaDaControlli(ds, &scheda, scheda.Errore));
    EXPECT_EQ(ds.State(), db::dsBrowse);
    EXPECT_EQ(ds.Testo("Nome"), "Rossi Srl") << "the whole edit is dropped";
    // Focus goes to the control that failed, and the label gets the message in red.
    EXPECT_TRUE(scheda.Fido->hasFocus());
    EXPECT_EQ(scheda.Errore->text(), "Il campo specificato non è nel formato corretto");
    EXPECT_EQ(scheda.Errore->palette().color(QPalette::WindowText), QColor(Qt::red));

    // ControlliInCampi neither starts nor ends the edit. Called on a row the test put in edit, it
    // returns the failing field's name and leaves the values written so far.
    ds.Edit();
    EXPECT_EQ(ControlliInCampi(ds, &scheda, scheda.Errore), "Fido");
    EXPECT_EQ(ds.State(), db::dsEdit) << "the record stays in edit with the values taken so far";
    EXPECT_EQ(ds.Testo("Nome"), "Cambiato");
    ds.Cancel();

    // A date that is none is refused the same way, never stored as no date.
    scheda.Fido->setText("1");
    // There is no 31 February, so the conversion fails instead of storing an empty date.
    scheda.Nascita->setText("31/02/1980");
    scheda.Errore->clear();
    EXPECT_FALSE(ModificaDaControlli(ds, &scheda, scheda.Errore));
    EXPECT_EQ(ds.Testo("Nascita"), "12/03/1980");
    EXPECT_TRUE(scheda.Nascita->hasFocus());
    EXPECT_EQ(scheda.Errore->text(), "Il campo specificato non è nel formato corretto");
}

// A number that converts but that the program cannot store is refused as a
// bad one is, with its reason; the largest allowed goes through.
TEST_F(Binding, ANumberOutOfRangeCancelsTheRecord)
{
    CampiInControlli(ds, &scheda);
    // Each case pairs the typed text with the expected message. An empty message means the value
    // is accepted.
    const struct {
        const char* testo;
        const char* errore;
    } casi[] = {
        {"1e308", "Il valore 1E308 del campo \"Fido\" è fuori dai limiti ammessi (da -999.999.999.999 a 999.999.999.999)."},
        {"-1000000000000", "Il valore -1000000000000 del campo \"Fido\" è fuori dai limiti ammessi (da -999.999.999.999 a 999.999.999.999)."},
        {"999999999999", ""},
    };
    // The limits are ±999.999.999.999. 1e308 and -1000000000000 fall outside them, while
    // 999999999999 is accepted and is still in the field after the loop.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        scheda.Fido->setText(c.testo);
        const bool preso = std::string(c.errore).empty();
        EXPECT_EQ(ModificaDaControlli(ds, &scheda, scheda.Errore), preso);
        if (!preso) {
            EXPECT_EQ(scheda.Errore->text().toStdString(), c.errore);
        }
        // The table is back in browse either way, because rejected edits are cancelled and
        // accepted ones posted.
        EXPECT_EQ(ds.State(), db::dsBrowse);
    }
    EXPECT_DOUBLE_EQ(ds.FieldByName("Fido")->AsFloat(), 999999999999.0);
}

// Whatever kind of text control is bound, typing stops at the field's size,
// and what the control then shows is stored whole: a memo's line break takes
// two characters, as the field holds it.
TEST_F(Binding, TypingStopsAtTheFieldSizeAndNothingIsCutWhenStored)
{
    // This window holds only the three kinds of text control (edit, editable combo, memo), to show
    // that the limit applies to each.
    QWidget finestra;
    auto* nome = new widgets::TEdit(&finestra);
    nome->setObjectName("EditS_Nome");
    auto* livello = new widgets::TComboBox(&finestra);
    livello->setObjectName("EditS_Livello");
    auto* note = new widgets::TMemo(&finestra);
    note->setObjectName("EditS_Note");
    // Each control's limit is set from its field's size: Nome 20, Livello 10, Note 60.
    ImpostaLunghezzeControlli(ds, &finestra);

    const QString lettere = "Corso di formazione professionale per addetti alla grafica editoriale";
    QTest::keyClicks(nome, lettere);
    QTest::keyClicks(livello->lineEdit(), lettere);
    QTest::keyClicks(note, lettere.left(30));
    // The line break counts as two characters, so after 30 letters only 28 more fit in 60.
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, lettere);
    EXPECT_EQ(nome->text().toStdString(), lettere.left(20).toStdString());
    EXPECT_EQ(livello->currentText().toStdString(), lettere.left(10).toStdString());
    EXPECT_EQ(note->toPlainText().toStdString(), (lettere.left(30) + "\n" + lettere.left(28)).toStdString())
        << "30 + CR LF + 28 = 60";

    // Pasted text is cut as it arrives, in the memo as in the edits.
    note->clear();
    // 40 + CR LF + 40 would make 82 characters. The insertion is cut to 40 + 2 + 18 = 60.
    note->insertPlainText(QString(40, QLatin1Char('x')) + "\n" + QString(40, QLatin1Char('y')));
    EXPECT_EQ(note->toPlainText().toStdString(), std::string(40, 'x') + "\n" + std::string(18, 'y'));

    // The binding stores texts trimmed.
    ASSERT_TRUE(ModificaDaControlli(ds, &finestra, nullptr));
    // The stored texts equal what the controls show, trimmed, so nothing that typing allowed is
    // cut when stored.
    EXPECT_EQ(ds.Testo("Nome"), nome->text().trimmed().toStdString());
    EXPECT_EQ(ds.Testo("Livello"), livello->currentText().trimmed().toStdString());
    EXPECT_EQ(ds.Testo("Note"), note->toPlainText().replace("\n", "\r\n").toStdString());
}

TEST_F(Binding, LengthsAndChoiceLists)
{
    ImpostaLunghezzeControlli(ds, &scheda);
    EXPECT_EQ(scheda.Nome->maxLength(), 20);
    EXPECT_EQ(scheda.Nascita->maxLength(), 10) << "a date edit keeps its own";
    EXPECT_EQ(scheda.Note->MaxLength(), 60);
    // Text set from code is cut to 60 as well, not only typed text.
    scheda.Note->setPlainText(QString(70, QLatin1Char('x')));
    EXPECT_EQ(scheda.Note->toPlainText().size(), 60);
    ASSERT_NE(scheda.Nome->validator(), nullptr);
    QString accettato = "Città 5 €", rifiutato = "Ωmega";
    int pos = 0;
    EXPECT_EQ(scheda.Nome->validator()->validate(accettato, pos), QValidator::Acceptable);
    // The cursor starts after Ω. Removing the character moves it back to 0.
    pos = 1;
    EXPECT_EQ(scheda.Nome->validator()->validate(rifiutato, pos), QValidator::Acceptable);
    EXPECT_EQ(rifiutato, "mega") << "what Windows-1252 cannot hold is left out";
    EXPECT_EQ(pos, 0);

    ds.Append();
    ds.FieldByName("Nome")->SetAsString("Verdi");
    ds.FieldByName("Pagamento")->SetAsString("CO");
    ds.Post();
    ds.First();
    rtl::TStringList lista;
    lista.Add("vecchia");
    // The list is replaced by one "code - description" per row, in table order, and the table goes
    // back to the row it was on.
    RiempiListaCodiceDescrizione(lista, ds, "Pagamento", "Nome");
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista[0], "RB - Rossi Srl");
    EXPECT_EQ(lista[1], "CO - Verdi");
    EXPECT_EQ(ds.Testo("Nome"), "Rossi Srl") << "the table is back on its row";
    // This call also replaces the list instead of adding to it, so two rows give two items.
    RiempiListaDaCampo(lista, ds, "Nome");
    EXPECT_EQ(lista.Count(), 2);
}
