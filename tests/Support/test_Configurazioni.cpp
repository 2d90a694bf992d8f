// The two configuration objects and the user and shared data folders, for each
// form of "UserDir" and "SharedDir" in the program-level settings.
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace support;
using testsupport::TempDir;

namespace {

// Each instance gets its own temporary folder with the program folder "prog/" inside it. The
// destructor frees the global configurations, so no test sees another test's state.
struct Programma {
    TempDir dir;
    // This member is initialised from dir, so it depends on dir being declared before it (members
    // are initialised in declaration order).
    std::string cartella = dir.path() + "prog/";
    void Avvio(const std::string& righe)
    {
        // Lines in the [Avvio] section use "\r\n" endings, so each line passed in must end with
        // its own "\r\n". The file lands where the "Ventoblu\\Pennaverde3" name points, with its
        // backslash written as "/".
        dir.write("prog/Config/Ventoblu/Pennaverde3.ini", "[Avvio]\r\n" + righe);
    }
    void Inizializza() { InizializzaConfigurazioni("Ventoblu\\Pennaverde3", cartella); }
    ~Programma() { LiberaConfigurazioni(); }
};

bool Cartella(const std::string& p) { return std::filesystem::is_directory(p); }

} // namespace

TEST(Configurazioni, SenzaFileDiProgramma)
{
    Programma p;
    // Before InizializzaConfigurazioni runs, the user configuration is null.
    EXPECT_EQ(ConfigurazioneUtente(), nullptr);
    p.Inizializza();
    ASSERT_NE(ConfigurazioneUtente(), nullptr);
    ASSERT_NE(ConfigurazioneApplicazione(), nullptr);
    EXPECT_EQ(ConfigurazioneApplicazione()->FileIni(), p.cartella + "Config/Ventoblu/Pennaverde3.ini");
    // With no program settings file, the user folder falls back to the application data folder.
    EXPECT_EQ(CartellaUtente(), CartellaDatiApplicazione());
    EXPECT_EQ(ModalitaCartellaUtente(), "Utente corrente");
    EXPECT_EQ(ConfigurazioneUtente()->FileIni(), CartellaUtente() + "Config/Ventoblu/Pennaverde3.ini");

    // The current shared folder stays empty until CartellaCondivisa is first called, and that call
    // fills it in. Swapping these two checks would change what this one returns.
    EXPECT_EQ(CartellaCondivisaCorrente(), "");
    EXPECT_EQ(CartellaCondivisa(), CartellaUtente() + "Shared/");
    EXPECT_EQ(CartellaCondivisaCorrente(), CartellaUtente() + "Shared/");
    // Backslashes in the subfolder name become "/", a final "/" is added, and the folder is
    // created on disk.
    EXPECT_EQ(SottocartellaCondivisa("Links\\Clienti"), CartellaUtente() + "Shared/Links/Clienti/");
    EXPECT_TRUE(Cartella(CartellaUtente() + "Shared/Links/Clienti/"));
    EXPECT_EQ(CartellaTemp(), CartellaUtente() + "Temp/");
    EXPECT_EQ(SottocartellaTemp("DataSets"), CartellaUtente() + "Temp/DataSets/");
    EXPECT_TRUE(Cartella(CartellaUtente() + "Temp/DataSets"));
    EXPECT_EQ(CertificatoSmtp(), CartellaUtente() + "Cert/Smtp.cer");
    EXPECT_EQ(CertificatoTemporaneo(), CartellaUtente() + "Cert/Temp.cer");

    // a folder that exists is left as it is
    p.dir.write("x", "");
    // A file is put into Temp before CartellaTemp is asked again, to show that a second call
    // neither recreates nor empties the folder.
    const std::string file = CartellaTemp() + "tenuto.txt";
    std::filesystem::copy_file(p.dir.file("x"), file);
    EXPECT_EQ(CartellaTemp(), CartellaUtente() + "Temp/");
    EXPECT_TRUE(std::filesystem::exists(file));

    // An explicit call before the destructor's own call, so freeing the configurations twice must
    // work.
    LiberaConfigurazioni();
    EXPECT_EQ(ConfigurazioneUtente(), nullptr);
    EXPECT_EQ(ConfigurazioneApplicazione(), nullptr);
}

TEST(Configurazioni, ValoriDiUserDir)
{
    {
        Programma p;
        // "<appdir>" resolves to the program folder plus "User/", and the configuration subfolders
        // are created under it.
        p.Avvio("UserDir=<appdir>\r\n");
        p.Inizializza();
        EXPECT_EQ(CartellaUtente(), p.cartella + "User/");
        EXPECT_EQ(ModalitaCartellaUtente(), "Portabile");
        EXPECT_TRUE(Cartella(p.cartella + "User/Config/Ventoblu"));
    }
    {
        Programma p;
        p.Avvio("UserDir=<SharedAppData>\r\n");
        p.Inizializza();
        EXPECT_EQ(CartellaUtente(), CartellaDatiComuni());
        EXPECT_EQ(ModalitaCartellaUtente(), "Tutti gli utenti");
    }
    {
        // a path without its final "/" is used as written
        Programma p;
        // The value is joined without adding a "/": "…Dati" plus "Config/…" gives "…DatiConfig/…".
        p.Avvio("UserDir=" + p.dir.path() + "Dati\r\n");
        p.Inizializza();
        EXPECT_EQ(CartellaUtente(), p.dir.path() + "Dati");
        EXPECT_EQ(ModalitaCartellaUtente(), "Personalizzata");
        EXPECT_EQ(ConfigurazioneUtente()->FileIni(), p.dir.path() + "DatiConfig/Ventoblu/Pennaverde3.ini");
    }
    {
        Programma p;
        // The spaces around the SharedDir value are trimmed, and a final "/" is added.
        p.Avvio("UserDir=" + p.dir.path() + "Dati/\r\nSharedDir=   " + p.dir.path() + "Comune   \r\n");
        p.Inizializza();
        EXPECT_EQ(CartellaUtente(), p.dir.path() + "Dati/");
        EXPECT_EQ(CartellaCondivisa(), p.dir.path() + "Comune/");
        EXPECT_EQ(SottocartellaCondivisa("Data"), p.dir.path() + "Comune/Data/");
        EXPECT_TRUE(Cartella(p.dir.path() + "Comune/Data"));
    }
}
