// A command of the main window whose work fails with an error it does not
// catch: the user sees the error-report dialog, as for any error no handler
// caught, and the program goes on with the next command.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/ui/Applicazione.h"
#include "Support/ui/FormExceptMessage.h"
#include "platform/rtl/Exceptions.h"
#include "programma/CollegamentiProgramma.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using documents::TFormAnteprimaFattura;

TEST(ErroriComandi, UnErroreNonGestitoApreIlRapportoEIlProgrammaProsegue)
{
    testsupport::AziendaEsempioAperta a;
    support::InstallaGestioneEccezioni();
    TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, *a.archivio);
    f.show();
    QCoreApplication::processEvents();

    // "Ditta" fails to open the company table.
    f.ApriTabellaDitte = [] { throw rtl::EFOpenError("Cannot open file \"Ditta.DAT\"."); };
    documentstest::Pilota pilota;
    QStringList rapporto;
    pilota.Quando("FormExceptMessage", [&](QWidget* w) {
        rapporto = w->findChild<QPlainTextEdit*>("MemoErrore")->toPlainText().split(QChar(u'\n'));
        QTest::mouseClick(w->findChild<QPushButton*>("BtnChiudi"), Qt::LeftButton);
    });
    auto* ditta = f.findChild<QAbstractButton*>("BtnDitta");
    ASSERT_NE(ditta, nullptr);
    const std::size_t domande = a.dialoghi.calls.size();
    QTest::mouseClick(ditta, Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_GE(rapporto.size(), 8);
    EXPECT_TRUE(rapporto[0].startsWith("Errore livello 0 ")) << rapporto[0].toStdString();
    EXPECT_EQ(rapporto[2], "Messaggio visualizzato: ''.");
    EXPECT_EQ(rapporto[3], "Eccezione: 'Cannot open file \"Ditta.DAT\".'.");
    EXPECT_TRUE(rapporto[7].endsWith(", funzione BtnDittaClick.")) << rapporto[7].toStdString();
    EXPECT_EQ(a.dialoghi.calls.size(), domande) << "no plain box follows a report without a text";

    // The program goes on: the window is there and the next command runs.
    EXPECT_TRUE(f.isVisible());
    int aperte = 0;
    f.ApriTabellaDitte = [&aperte] { ++aperte; };
    QTest::mouseClick(ditta, Qt::LeftButton);
    EXPECT_EQ(aperte, 1);

    support::RimuoviGestioneEccezioni();
    a.dialoghi.Answer(6);
    f.close();
}
