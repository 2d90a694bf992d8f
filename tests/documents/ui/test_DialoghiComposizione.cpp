// The two dialogs of the lines step, offscreen: the transport data with its
// presets, its checks and its closing question, and the closing discount.
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "documents/ui/FormSconto.h"

#include "platform/widgets/Controls.h"
#include "platform/rtl/DateText.h"
#include "platform/widgets/Edits.h"
#include "tests/documents/ComposizioneProva.h"
#include "tests/helpers/QtApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using documents::ui::TFormInserimentoAccompagnatoria;
using documents::ui::TFormSconto;

namespace {

struct Prova : ::testing::Test, documentstest::ComposizioneProva {
    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }
    // Each test starts with one posted transport preset named "Corriere" (zero packages, weight
    // 12.5 in "q.") and then the header that Testata sets up, so the dialogs below open on that
    // data.
    void SetUp() override
    {
        auto& t = dc().TabellaTrasporto;
        t.Append();
        t.FieldByName("Identificativo")->SetAsString("Corriere");
        t.FieldByName("Vettore")->SetAsString("Corriere Espresso");
        t.FieldByName("NumeroColli")->SetAsInteger(0);
        t.FieldByName("Peso")->SetAsFloat(12.5);
        t.FieldByName("UnitaPeso")->SetAsString("q.");
        t.Post();
        Testata("DT", 4, "02/03/2026");
    }
    // Finds the line edit by its object name in the form's child tree and returns its current
    // text.
    QString Testo(QWidget& f, const char* nome) { return f.findChild<QLineEdit*>(nome)->text(); }
};

} // namespace

TEST_F(Prova, TrasportoDaPredefinitoEConferma)
{
    TFormInserimentoAccompagnatoria f(composizione);
    f.show();
    EXPECT_EQ(f.EditS_UnitaPeso->currentText(), "Kg."); // a header without a unit
    // Packages are typed before the preset is chosen, so the check below shows the preset
    // overwriting them: its zero comes back as an empty edit.
    f.EditS_NumeroColli->setText("7");
    f.Edit_Predefiniti->setCurrentIndex(0);
    // setCurrentIndex does not emit textActivated, so the signal is emitted by hand to run the
    // form's preset handler, as a user's pick would.
    emit f.Edit_Predefiniti->textActivated("Corriere");
    EXPECT_EQ(Testo(f, "EditS_NumeroColli"), ""); // the preset has no packages
    // The weight 12.5 is shown with a decimal comma.
    EXPECT_EQ(Testo(f, "EditS_Peso"), "12,5");
    EXPECT_EQ(f.EditS_UnitaPeso->currentText(), "q.");
    EXPECT_EQ(Testo(f, "EditS_Vettore"), "Corriere Espresso");
    f.EditS_DataTrasporto->setText("03/03/2026");
    QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
    // Result 1 means confirmed; the values are then read back from the invoice header table.
    EXPECT_EQ(f.result(), 1);
    auto& testata = dc().TabellaClienteInFattura;
    EXPECT_EQ(testata.FieldByName("Vettore")->AsString(), "Corriere Espresso");
    EXPECT_DOUBLE_EQ(testata.FieldByName("Peso")->AsFloat(), 12.5);
    EXPECT_EQ(testata.FieldByName("UnitaPeso")->AsString(), "q.");
    // The empty packages edit is stored as a null field, not as zero.
    EXPECT_TRUE(testata.FieldByName("NumeroColli")->IsNull());
    EXPECT_EQ(testata.FieldByName("DataTrasporto")->AsString(), "03/03/2026");
    // Closing after confirming asks nothing.
    f.reject();
    EXPECT_TRUE(dialoghi.calls.empty());
}

// A time is typed as "10:30", "10.30" or with digits alone; one that names no
// time of day is refused with the forms it may take, and stays for correction.
TEST_F(Prova, OraTrasportoDigitataConLeSoleCifre)
{
    // Worked cases: "930" is padded to "09:30", "8" alone is taken as an hour ("08:00"), "10.45"
    // uses the dot form; "2560" and "10:7x" are refused.
    const struct {
        const char* digitata;
        const char* salvata; // "" when refused
    } casi[] = {{"1030", "10:30"}, {"930", "09:30"}, {"8", "08:00"}, {"10.45", "10:45"}, {"2560", ""}, {"10:7x", ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.digitata);
        TFormInserimentoAccompagnatoria f(composizione);
        f.show();
        f.EditS_OraTrasporto->setFocus();
        // Selecting all makes the typed keys replace whatever the edit already held.
        f.EditS_OraTrasporto->selectAll();
        QTest::keyClicks(f.EditS_OraTrasporto, c.digitata);
        QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
        auto& ora = *dc().TabellaClienteInFattura.FieldByName("OraTrasporto");
        // A non-empty expected text means the time must be accepted.
        if (*c.salvata) {
            EXPECT_EQ(f.result(), 1);
            // The stored date-time is formatted back as hours and minutes with Italian settings,
            // so only the time part is compared.
            EXPECT_EQ(rtl::FormatDateTime("hh:nn", ora.AsDateTime(), rtl::FormatSettings::Italian()), c.salvata);
            continue;
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EditS_OraTrasporto->text(), c.digitata);
        EXPECT_EQ(f.LabelInfo->text().toStdString(),
                  "L'ora \"" + std::string(c.digitata) + "\" non è valida: scriverla come hh:mm, hh.mm, hhmm o hh.");
        EXPECT_EQ(f.focusWidget(), f.EditS_OraTrasporto);
        // Ends the refused dialog with result 2 before the next case builds a new form.
        f.done(2);
    }
}

TEST_F(Prova, TrasportoChiusoSenzaConfermare)
{
    const struct {
        int risposta;
        bool chiusa;
        int risultato;
    } casi[] = {{2, false, 0}, {7, true, 2}, {6, true, 1}};
    for (const auto& c : casi) {
        TFormInserimentoAccompagnatoria f(composizione);
        f.show();
        f.EditS_Vettore->setText("Altro vettore");
        // The answer is queued before the click so the question finds it when it is asked.
        dialoghi.Answer(c.risposta);
        QTest::mouseClick(f.BtnAnnulla, Qt::LeftButton);
        EXPECT_EQ(dialoghi.calls.back().caption, "Chiudere fattura come non accompagnatoria?");
        EXPECT_EQ(f.isVisible(), !c.chiusa) << c.risposta;
        EXPECT_EQ(f.result(), c.risultato) << c.risposta;
        // Nothing typed here reaches the header.
        EXPECT_EQ(dc().TabellaClienteInFattura.FieldByName("Vettore")->AsString(), "");
    }
}

TEST_F(Prova, ScontoConfermatoAnnullatoOChiuso)
{
    double sconto = 3;
    {
        TFormSconto f(sconto);
        f.show();
        // The discount passed in (3) is not shown; the edit starts at "0".
        EXPECT_EQ(f.EditSconto->text(), "0");
        // A decimal comma is parsed, so "12,5" is stored as 12.5.
        f.EditSconto->setText("12,5");
        QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
        EXPECT_EQ(f.result(), 1);
        EXPECT_DOUBLE_EQ(sconto, 12.5);
    }
    for (bool annulla : {true, false}) {
        TFormSconto f(sconto);
        f.show();
        f.EditSconto->setText("-150");
        // The cancel button and the Escape key must each end with result 2 and leave the earlier
        // 12.5 untouched, even with "-150" typed.
        if (annulla) QTest::mouseClick(f.BtnAnnulla, Qt::LeftButton);
        else QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_EQ(f.result(), 2);
        EXPECT_DOUBLE_EQ(sconto, 12.5);
    }
    {
        // No range: a negative discount is handed on as it is.
        TFormSconto f(sconto);
        f.show();
        f.EditSconto->setText("-150");
        QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(sconto, -150);
    }
}
