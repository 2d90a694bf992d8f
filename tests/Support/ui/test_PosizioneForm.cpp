// Window placement in the user-level INI file: the section is the window's name
// up to its first "_", and a window's place survives closing the program.
#include "Support/ui/PosizioneForm.h"

#include "Support/Configurazione.h"
#include "Support/GestioneEccezioni.h"
#include "platform/rtl/IniFile.h"
#include "tests/Support/ui/FinestraProva.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace support;

TEST(PosizioneForm, SecondInstancesShareTheFirstOnesPlace)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    TConfigurazione utente(dir.path() + "Utente/", "Pennaverde3", TConfigurazione::ModalitaIni, dir.path());
    const QRect posto(120, 80, 520, 600);
    {
        testsupport::FinestraProva prima("FormDatiClienti");
        TFormPlacement placement(&prima);
        ImpostaPosizioneForm(utente, placement, &prima);
        EXPECT_EQ(placement.IniFileName(), utente.FileIni());
        EXPECT_EQ(placement.IniSection(), "FormDatiClienti");
        prima.show();
        prima.setGeometry(posto);
        prima.close();
    }
    rtl::TIniFile ini(utente.FileIni());
    EXPECT_FALSE(ini.ReadString("FormDatiClienti", "Geometry", "").empty());

    // As after a restart: a new window of the same kind, named as a second instance.
    testsupport::FinestraProva seconda("FormDatiClienti_1");
    TFormPlacement placement(&seconda);
    ImpostaPosizioneForm(utente, placement, &seconda);
    EXPECT_EQ(placement.IniSection(), "FormDatiClienti");
    seconda.show();
    EXPECT_EQ(seconda.geometry(), posto);

    testsupport::FinestraProva nuova("FormAltro");
    TFormPlacement altro(&nuova);
    ImpostaPosizioneForm(utente, altro, &nuova);
    EXPECT_FALSE(altro.RestoreFormPlacement()) << "nothing stored for a window never closed";
}

TEST(PosizioneForm, APlaceThatCannotBeSavedIsLoggedAtLevelTwo)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    dir.write("occupato", "un file, non una cartella");
    std::vector<DatiEccezione> segnalati;
    ImpostaMostraEccezione([&](const DatiEccezione& d, IExceptSender*) { segnalati.push_back(d); });
    {
        testsupport::FinestraProva finestra("FormDatiClienti");
        TFormPlacement placement(&finestra);
        placement.SetIniFileName(dir.path() + "occupato/Utente.ini");
        placement.SetIniSection("FormDatiClienti");
        finestra.show();
        finestra.close();
    }
    ImpostaMostraEccezione(nullptr);
    ASSERT_FALSE(segnalati.empty());
    EXPECT_EQ(segnalati[0].funzione, "SaveFormPlacement");
    EXPECT_EQ(segnalati[0].livello, 2);
}

// A window whose place was saved near the bottom or the right edge of the
// screen, shown again larger (a window that sizes itself from its content),
// lies whole within the screen's available area, moved up or left only as
// far as it needed; shown again after growing while hidden, the same.
TEST(PosizioneForm, ARestoredWindowLiesWholeWithinTheScreen)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    TConfigurazione utente(dir.path() + "Utente/", "Pennaverde3", TConfigurazione::ModalitaIni, dir.path());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso {
        const char* nome;
        QRect lasciata;
        QSize cresciuta;
    };
    const Caso casi[] = {
        {"near the bottom", {100, area.bottom() - 430, 420, 400}, {420, 600}},
        {"near the right edge", {area.right() - 440, 90, 420, 400}, {600, 400}},
        {"inside", {100, 90, 420, 400}, {440, 420}},
    };
    for (const Caso& c : casi) {
        {
            testsupport::FinestraProva finestra("FormCompilaCampiAggiuntivi");
            TFormPlacement placement(&finestra);
            ImpostaPosizioneForm(utente, placement, &finestra);
            finestra.show();
            finestra.setGeometry(c.lasciata);
            finestra.close();
        }
        testsupport::FinestraProva finestra("FormCompilaCampiAggiuntivi");
        TFormPlacement placement(&finestra);
        ImpostaPosizioneForm(utente, placement, &finestra);
        placement.SetDimensioneDalContenuto(true);
        finestra.resize(c.cresciuta);
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
        const QRect cornice = finestra.frameGeometry(), g = finestra.geometry();
        EXPECT_EQ(g.size(), c.cresciuta) << c.nome;
        EXPECT_TRUE(area.contains(cornice)) << c.nome;
        // Up or left to the edge, no further, and not along the other side.
        const QPoint attesa(std::min(c.lasciata.x(), area.right() - (cornice.right() - g.right()) - g.width() + 1),
                            std::min(c.lasciata.y(), area.bottom() - (cornice.bottom() - g.bottom()) - g.height() + 1));
        EXPECT_EQ(g.topLeft(), attesa) << c.nome << ": at " << g.x() << "," << g.y();
        // Hidden where it was restored, grown, shown again.
        finestra.hide();
        finestra.resize(c.cresciuta + QSize(0, 40));
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
        EXPECT_TRUE(area.contains(finestra.frameGeometry())) << c.nome << ", shown again";
        finestra.close();
    }
}
