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
