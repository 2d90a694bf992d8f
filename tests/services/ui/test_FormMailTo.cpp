// The mail composition window driven as a user would: the fields it is filled
// with, typing, adding and removing attachments, the checks of Conferma that
// keep it open, the saved template, and Annulla leaving the mail untouched;
// the areas' vertical titles.
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "documents/StrutturaMail.h"
#include "platform/rtl/StringList.h"
#include "services/ComposizioneMail.h"
#include "services/ui/FormMailTo.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"
#include "tests/helpers/TitoliVerticali.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace services;

namespace {

// Each test starts from a fresh temporary folder, configuration and scripted dialogs, with the
// mail filled in as a caller of the window would fill it.
class FormMailTo : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        // The configuration is rooted under the temporary folder, so the template and user
        // settings the window writes stay inside it.
        support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3", dir.path() + "prog/");
        support::CartellaCondivisa();
        mail.Mittente = "studio@rossi.it";
        mail.Destinatario = "mario@bianchi.it";
        mail.NomeDocumento = "Fattura 12";
        // 40653 bytes gives the size shown in the first list row: 40653 / 1024 = 39.70, written as
        // "39,7 kB".
        mail.PercorsoAllegato = dir.write("ExpFattura 12.pdf", std::string(40653, 'x'));
        // The mail owns its text list; the window shows these two lines joined by a newline, and a
        // confirmed mail gives the list back with the typed line added.
        mail.Testo = std::make_unique<rtl::TStringList>();
        mail.Testo->Add("Buongiorno,");
        mail.Testo->Add("in allegato la fattura.");
    }
    // Releases the configurations opened in SetUp, so the next test starts again from
    // InizializzaConfigurazioni.
    void TearDown() override { support::LiberaConfigurazioni(); }

    // Runs the steps on the window once it is shown modally.
    static void AllaFinestra(std::function<void(QDialog*)> passi)
    {
        // ComponiMail runs the window modally and returns only when it closes, so the steps must
        // be queued before that call; the zero-time shot then runs inside the modal event loop.
        QTimer::singleShot(0, [passi] {
            // While no modal dialog is active yet, each attempt queues itself again until one is.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                passi(d);
            else
                AllaFinestra(passi); // not shown yet: the next turn of the event loop
        });
    }

    // Finds a child by object name; if none is found it records a non-fatal failure naming it and
    // returns null.
    template <class T>
    static T* C(QDialog* d, const char* nome)
    {
        auto* c = d->findChild<T*>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }

    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    documents::TStrutturaMail mail;
};

TEST_F(FormMailTo, ConfirmedMailCarriesWhatTheUserEntered)
{
    const std::string listino = dir.write("Listino.csv", "a;b\r\n");
    // The answers are used in order by the two clicks on BtnAggiungiAllegato below: the first adds
    // listino, the second names a file that was never written.
    dialoghi.Answer(listino);
    dialoghi.Answer(dir.file("sparito.pdf")); // vanished before it was added: not listed
    AllaFinestra([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Invio Mail");
        EXPECT_EQ(C<QLineEdit>(d, "EditS_Mittente")->text(), "studio@rossi.it");
        EXPECT_EQ(C<QLineEdit>(d, "EditS_Destinatario")->text(), "mario@bianchi.it");
        EXPECT_EQ(C<QLineEdit>(d, "EditS_Oggetto")->text(), "Fattura 12");
        EXPECT_EQ(C<QPlainTextEdit>(d, "EditS_Mail")->toPlainText(), "Buongiorno,\nin allegato la fattura.");
        auto* lista = C<QTreeWidget>(d, "ListaAllegati");
        ASSERT_EQ(lista->topLevelItemCount(), 1);
        EXPECT_EQ(lista->topLevelItem(0)->text(0), "ExpFattura 12.pdf");
        EXPECT_EQ(lista->topLevelItem(0)->text(2), "39,7 kB") << "the size written as the file dialogs write it";
        EXPECT_EQ(lista->topLevelItem(0)->text(3), "File PDF") << "the kind named in Italian";

        QTest::keyClicks(C<QLineEdit>(d, "EditS_CC"), "ufficio@bianchi.it");
        QTest::keyClicks(C<QLineEdit>(d, "EditS_BCC"), "archivio@rossi.it");
        C<QLineEdit>(d, "EditS_Oggetto")->clear();
        QTest::keyClicks(C<QLineEdit>(d, "EditS_Oggetto"), "Fattura n. 12 - caffe");
        auto* testo = C<QPlainTextEdit>(d, "EditS_Mail");
        // Ctrl+End puts the cursor after the last line, so Return opens a third line, and Testo
        // comes back with three lines.
        QTest::keyClick(testo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(testo, Qt::Key_Return);
        QTest::keyClicks(testo, "Cordiali saluti");
        QTest::mouseClick(C<QToolButton>(d, "BtnAggiungiAllegato"), Qt::LeftButton);
        QTest::mouseClick(C<QToolButton>(d, "BtnAggiungiAllegato"), Qt::LeftButton);
        ASSERT_EQ(lista->topLevelItemCount(), 2);
        // Row 0 is the original PDF; removing it leaves only listino, so Allegati ends up holding
        // that one path.
        lista->setCurrentItem(lista->topLevelItem(0));
        QTest::mouseClick(C<QToolButton>(d, "BtnEliminaAllegato"), Qt::LeftButton);
        // Ticking this box makes the window write the template that is checked at the end.
        C<QCheckBox>(d, "CheckSalvaMail")->setChecked(true);
        QTest::mouseClick(C<QPushButton>(d, "BtnConferma"), Qt::LeftButton);
    });
    QPointer<TFormMailTo> finestra = TFormMailTo::Create();
    ASSERT_TRUE(finestra->ComponiMail(mail));
    EXPECT_EQ(mail.CC, "ufficio@bianchi.it");
    EXPECT_EQ(mail.BCC, "archivio@rossi.it");
    EXPECT_EQ(mail.Oggetto, "Fattura n. 12 - caffe");
    ASSERT_TRUE(mail.Allegati);
    ASSERT_EQ(mail.Allegati->Count(), 1);
    // The mail stores the full path written by dir.write, not the file name the list shows.
    EXPECT_EQ(mail.Allegati->Strings(0), listino);
    ASSERT_EQ(mail.Testo->Count(), 3);
    EXPECT_EQ(mail.Testo->Strings(2), "Cordiali saluti");

    // The template: the next mail opens with this sender and text.
    EXPECT_EQ(support::ConfigurazioneUtente()->ReadString("EMail", "Mittente", ""), "studio@rossi.it");
    rtl::TStringList modello;
    modello.LoadFromFile(PercorsoModelloMail());
    // The template holds the confirmed text: the two original lines plus "Cordiali saluti".
    EXPECT_EQ(modello.Count(), 3);
}

TEST_F(FormMailTo, FailedChecksKeepTheWindowOpen)
{
    AllaFinestra([&](QDialog* d) {
        // An empty recipient fails the first check; its message goes through ScriptedDialogs, so
        // exactly one call is recorded and the window stays open.
        C<QLineEdit>(d, "EditS_Destinatario")->clear();
        QTest::mouseClick(C<QPushButton>(d, "BtnConferma"), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text, "E' necessario indicare un destinatario");
        // A recipient without a domain is refused as well; here only the window staying open is
        // checked.
        QTest::keyClicks(C<QLineEdit>(d, "EditS_Destinatario"), "mario");
        QTest::mouseClick(C<QPushButton>(d, "BtnConferma"), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClicks(C<QLineEdit>(d, "EditS_Destinatario"), "@bianchi.it");
        // Return in a line edit triggers the dialog's default button, Conferma, and the full
        // address now passes.
        QTest::keyClick(C<QLineEdit>(d, "EditS_Destinatario"), Qt::Key_Return); // the default button
    });
    ASSERT_TRUE(TFormMailTo::Create()->ComponiMail(mail));
    EXPECT_EQ(mail.Destinatario, "mario@bianchi.it");
}

TEST_F(FormMailTo, VerticalTitlesReadUpwardInTheMiddleOfTheirAreas)
{
    AllaFinestra([&](QDialog* d) {
        // Two heights, so the centring is checked after a resize and not only at the first layout.
        for (const int altezza : {520, 760}) {
            d->resize(560, altezza);
            std::map<QString, testsupport::TitoloVerticale> titoli;
            // The layout settles in later events; qWaitFor polls until all three titles are found
            // and centred, and the assertions below report which one failed.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                titoli = testsupport::TitoliVerticali(*d);
                return titoli.size() == 3 && std::all_of(titoli.begin(), titoli.end(),
                                                         [](const auto& t) { return t.second.centrato; });
            })) << altezza;
            ASSERT_EQ(titoli.size(), 3u);
            for (const char* testo : {"Intestazione", "Testo", "Allegati"}) {
                ASSERT_TRUE(titoli.count(testo)) << testo;
                EXPECT_EQ(titoli[testo].angolo, 90) << testo;
                EXPECT_TRUE(titoli[testo].centrato) << testo;
            }
        }
        // Annulla closes the window, so ComponiMail returns false and the test can end.
        QTest::mouseClick(C<QPushButton>(d, "BtnAnnulla"), Qt::LeftButton);
    });
    EXPECT_FALSE(TFormMailTo::Create()->ComponiMail(mail));
}

TEST_F(FormMailTo, CancelLeavesTheMailUntouched)
{
    AllaFinestra([&](QDialog* d) {
        QTest::keyClicks(C<QLineEdit>(d, "EditS_CC"), "ufficio@bianchi.it");
        QTest::mouseClick(C<QPushButton>(d, "BtnAnnulla"), Qt::LeftButton);
    });
    EXPECT_FALSE(TFormMailTo::Create()->ComponiMail(mail));
    // Annulla copies nothing back: the typed CC is lost, Allegati stays unset and Testo keeps its
    // two lines.
    EXPECT_EQ(mail.CC, "");
    EXPECT_FALSE(mail.Allegati);
    EXPECT_EQ(mail.Testo->Count(), 2);
}

} // namespace
