// The Qt message boxes behind the user dialogs: icon and buttons from the
// flags, and the answer codes 1, 6 and 7.
#include "Support/ui/QtUserDialogs.h"

#include "tests/helpers/QtApp.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace support;

namespace {

// Presses the button with the text on the box that is shown next, after checking its icon.
void Premi(const QString& testo, QMessageBox::Icon icona)
{
    QTimer::singleShot(0, [testo, icona] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), icona);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == testo) return b->click();
        ADD_FAILURE() << "no button " << testo.toStdString();
        box->close();
    });
}

} // namespace

TEST(QtUserDialogs, BoxesAnswerWithTheButtonCodes)
{
    testsupport::EnsureWidgetApp();
    QtUserDialogs dialoghi;
    Premi("Sì", QMessageBox::Question);
    EXPECT_EQ(dialoghi.Message("Eliminare la riga?", "Pennaverde - Conferma", MB_YESNO | MB_ICONQUESTION), IDYES);
    Premi("No", QMessageBox::Question);
    EXPECT_EQ(dialoghi.Message("Eliminare la riga?", "Pennaverde - Conferma", MB_YESNO | MB_ICONQUESTION), IDNO);
    Premi("OK", QMessageBox::Critical);
    EXPECT_EQ(dialoghi.Message("Errore", "Pennaverde - Errore", MB_OK | MB_ICONERROR), IDOK);
    Premi("Annulla", QMessageBox::Warning);
    EXPECT_EQ(dialoghi.Message("Continuare?", "Pennaverde", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
}

// Enter takes the first button unless the flags name another the box has; Esc the last.
TEST(QtUserDialogs, EnterTakesTheDefaultButtonOfTheFlags)
{
    testsupport::EnsureWidgetApp();
    QtUserDialogs dialoghi;
    const struct {
        int flags;
        Qt::Key tasto;
        int risposta;
    } casi[] = {
        {MB_YESNO | MB_ICONQUESTION, Qt::Key_Return, IDYES},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {MB_YESNO | MB_ICONQUESTION, Qt::Key_Escape, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, Qt::Key_Return, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, Qt::Key_Return, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, Qt::Key_Escape, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON3, Qt::Key_Return, IDYES},
        {MB_OKCANCEL | MB_ICONWARNING, Qt::Key_Return, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, Qt::Key_Return, IDCANCEL},
    };
    for (const auto& c : casi) {
        QTimer::singleShot(0, [tasto = c.tasto] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, tasto);
        });
        EXPECT_EQ(dialoghi.Message("Inserire ora?", "Pennaverde", c.flags), c.risposta) << "flags " << c.flags;
    }
}
