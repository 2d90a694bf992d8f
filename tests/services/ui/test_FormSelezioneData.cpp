// The date picker and the reminder pop-up offscreen: steps of a month and a
// year, a double click on a day choosing at once, cancel answering the zero
// date; the reminder's texts and the one marker of its priority.
#include "services/ui/FormPromemoria.h"
#include "services/ui/FormSelezioneData.h"

#include "Support/ScriptedDialogs.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/QtApp.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using services::TFormSelezioneData;

namespace {

rtl::TDateTime Scegli(std::function<void(TFormSelezioneData&)> passi)
{
    testsupport::EnsureWidgetApp();
    QTimer::singleShot(0, [passi] {
        auto* f = qobject_cast<TFormSelezioneData*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        passi(*f);
    });
    return services::SelezionaData(nullptr, "Selezionare data");
}

} // namespace

TEST(FormSelezioneData, StepsChooseAndCancel)
{
    EXPECT_EQ(Scegli([](TFormSelezioneData& f) {
                  f.GrigliaCalendario->setSelectedDate(QDate(2026, 1, 31));
                  EXPECT_EQ(f.LabelMeseAnno->text(), "31/01/2026");
                  EXPECT_EQ(f.EditData->Date(), QDate(2026, 1, 31));
                  f.BtnAvantiMese->click(); // 28 February: the month has no 31st
                  f.BtnIndietroAnno->click();
                  EXPECT_EQ(f.EditData->Date(), QDate(2025, 2, 28));
                  f.BtnConferma->click();
              }),
              rtl::EncodeDate(2025, 2, 28));
    // Typing a date moves the grid; a double click on a day confirms at once.
    EXPECT_EQ(Scegli([](TFormSelezioneData& f) {
                  f.EditData->setFocus();
                  f.EditData->selectAll();
                  QTest::keyClicks(f.EditData, "15/08/2026");
                  EXPECT_EQ(f.GrigliaCalendario->selectedDate(), QDate(2026, 8, 15));
                  emit f.GrigliaCalendario->activated(QDate(2026, 8, 15));
              }),
              rtl::EncodeDate(2026, 8, 15));
    EXPECT_EQ(Scegli([](TFormSelezioneData& f) { f.BtnAnnulla->click(); }), 0.0);
}

// A date that does not exist is refused with the box at once, by every click
// on "Conferma" and by Enter alike, and the field keeps it for correction;
// once corrected, a click confirms.
TEST(FormSelezioneData, UnaDataInesistenteMostraIlMessaggioAOgniConferma)
{
    support::ScriptedDialogs dialoghi;
    const auto messaggi = [&dialoghi] {
        int n = 0;
        for (const auto& c : dialoghi.calls) n += c.kind == "message";
        return n;
    };
    EXPECT_EQ(Scegli([&](TFormSelezioneData& f) {
                  f.activateWindow();
                  EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
                  f.EditData->setFocus();
                  f.EditData->selectAll();
                  QTest::keyClicks(f.EditData, "31/02/2027");
                  // A user's click: what the press set going runs before the release.
                  for (int volta = 1; volta <= 3; ++volta) {
                      QTest::mousePress(f.BtnConferma, Qt::LeftButton);
                      QCoreApplication::processEvents();
                      QTest::mouseRelease(f.BtnConferma, Qt::LeftButton);
                      QCoreApplication::processEvents();
                      EXPECT_EQ(messaggi(), volta) << "click " << volta;
                  }
                  QTest::keyClick(f.EditData, Qt::Key_Return);
                  EXPECT_EQ(messaggi(), 4) << "Enter";
                  ASSERT_TRUE(f.isVisible());
                  EXPECT_EQ(f.EditData->text(), "31/02/2027");
                  EXPECT_EQ(QApplication::focusWidget(), f.EditData);
                  if (!dialoghi.calls.empty()) {
                      EXPECT_NE(dialoghi.calls.back().text.find("\"31/02/2027\" non esiste"), std::string::npos)
                          << dialoghi.calls.back().text;
                  }
                  f.EditData->selectAll();
                  QTest::keyClicks(f.EditData, "28/02/2027");
                  QTest::mouseClick(f.BtnConferma, Qt::LeftButton);
              }),
              rtl::EncodeDate(2027, 2, 28));
    EXPECT_EQ(messaggi(), 4);
}

TEST(FormPromemoria, ShowsTheNoteWithItsPriorityMarker)
{
    testsupport::EnsureWidgetApp();
    services::TFormPromemoria f;
    f.ImpostaPromemoria("Chiamare Rossi", {"Chiamare Rossi - preventivo impianto"}, rtl::EncodeDate(2026, 3, 5),
                        rtl::EncodeTime(14, 30, 0, 0));
    f.MostraPriorita(2);
    f.show();
    EXPECT_EQ(f.LabelTitolo->text(), "Chiamare Rossi");
    EXPECT_EQ(f.LabelGiorno->text(), "05/03/2026");
    EXPECT_EQ(f.LabelOra->text(), "14:30:00");
    EXPECT_EQ(f.Testo->toPlainText(), "Chiamare Rossi - preventivo impianto");
    EXPECT_TRUE(f.ImmagineRosso->isVisible());
    EXPECT_FALSE(f.ImmagineVerde->isVisible());
    EXPECT_FALSE(f.ImmagineGiallo->isVisible());
}
