// The one-field prompt driven as a user would: typing, Enter, the close box,
// Escape, and free text in the choice list.
#include "Support/ui/FormStandardPrompt.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/QtUserDialogs.h"
#include "tests/helpers/QtApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace support;

namespace {

// Runs the steps on the prompt once it is shown modally.
void AlPrompt(std::function<void(QDialog*)> passi)
{
    // The zero-delay timer only runs once an event loop spins, which here is the prompt's own
    // modal loop, so the steps must be queued before the call that opens the prompt.
    QTimer::singleShot(0, [passi] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The assertion returns from the lambda only, so when no modal dialog is active the steps
        // are skipped.
        ASSERT_NE(d, nullptr);
        passi(d);
    });
}

QLineEdit* Campo(QDialog* d)
{
    // The field is found by its object name, so renaming the widget in the prompt breaks every
    // test here.
    return d->findChild<QLineEdit*>("EditCampo");
}

} // namespace

TEST(FormStandardPrompt, EnterConfirmsTheTypedText)
{
    testsupport::EnsureWidgetApp();
    AlPrompt([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Preset");
        EXPECT_TRUE(Campo(d)->isVisible());
        EXPECT_FALSE(d->findChild<QWidget*>("EditIntero")->isVisible());
        // 32767 is QLineEdit's default maximum length, so this checks that no limit was applied.
        EXPECT_EQ(Campo(d)->maxLength(), 32767) << "0 leaves the field unlimited";
        QTest::keyClicks(Campo(d), "Trasporto");
        QTest::keyClick(Campo(d), Qt::Key_Return);
    });
    // The call blocks in the modal loop while the queued steps type and press Enter, then returns
    // the field's text.
    EXPECT_EQ(CreaFormStandardPrompt()->ChiediTesto("Preset", "Descrizione"), "Trasporto");
}

TEST(FormStandardPrompt, CloseBoxAndEmptyFieldGiveNothingAndEscapeStays)
{
    testsupport::EnsureWidgetApp();
    AlPrompt([](QDialog* d) {
        QTest::keyClicks(Campo(d), "segreto");
        // A length of 10 and a mask character give a password field capped at 10 characters.
        EXPECT_EQ(Campo(d)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Campo(d)->maxLength(), 10);
        QTest::keyClick(Campo(d), Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible()) << "Escape does not close the prompt";
        // Closing the window stands for the close box: the typed "segreto" is discarded and the
        // call returns "".
        d->close();
    });
    EXPECT_EQ(CreaFormStandardPrompt()->ChiediTestoCelato("Accesso", "Password", 10, '*'), "");

    // Enter on an empty field also returns "", the same answer the close box gives.
    AlPrompt([](QDialog* d) { QTest::keyClick(Campo(d), Qt::Key_Return); });
    EXPECT_EQ(CreaFormStandardPrompt()->ChiediTesto("Vuoto", "Testo"), "");
}

TEST(FormStandardPrompt, AChoiceListTakesFreeTextToo)
{
    testsupport::EnsureWidgetApp();
    const std::vector<std::string> anni = {"2023", "2024"};
    AlPrompt([](QDialog* d) {
        auto* combo = d->findChild<QComboBox*>("EditCombo");
        EXPECT_TRUE(combo->isVisible());
        EXPECT_FALSE(Campo(d)->isVisible());
        EXPECT_EQ(combo->count(), 2);
        // The text goes into the combo's editable line, so it matches neither of the two items.
        QTest::keyClicks(combo->lineEdit(), "1999");
        d->findChild<QPushButton*>("BtnConferma")->click();
    });
    QtUserDialogs dialoghi;
    // The list is passed by pointer and must outlive the call; with it, the prompt shows the combo
    // in place of the plain field.
    EXPECT_EQ(dialoghi.Prompt("Importa", "Anno", 4, 0, &anni), "1999");
}

TEST(FormStandardPrompt, EachButtonShowsOnePicture)
{
    testsupport::EnsureWidgetApp();
    // The folder must be set before the prompt is created so its buttons can load their pictures;
    // it is cleared at the end so later tests do not see it.
    ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
    TFormStandardPrompt* prompt = CreaFormStandardPrompt();
    for (const char* nome : {"BtnConferma", "BtnAnnulla"}) {
        auto* b = prompt->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_FALSE(b->icon().isNull()) << nome;
        EXPECT_EQ(b->iconSize(), QSize(16, 16)) << nome << ": one glyph of the two the picture holds";
    }
    // The prompt is never shown here, so the test deletes it itself.
    delete prompt;
    ImpostaCartellaImmagini("");
}
