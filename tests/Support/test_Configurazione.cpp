// The settings store on real files: fallbacks to the template and the caller,
// typed values as stored text, enciphered values bound to the installation,
// the template queries and the settings backup.
#include "Support/CifraTesto.h"
#include "Support/Configurazione.h"
#include "Support/FileHelpers.h"
#include "Support/SecHash.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using support::TConfigurazione;
using testsupport::TempDir;

namespace {

const char* kModello =
    "[Fatture]\r\n"
    "DecimaliPrezzo=FieldType=Int,DefaultValue=3,FieldWidth=40\r\n"
    "Valuta=FieldType=string DefaultValue=EUR\r\n"
    "Sconto=FieldType=Float,DefaultValue=1.5\r\n"
    "Riga=FieldType=Int\r\n"
    "[EMail]\r\n"
    "Password=FieldType=CryptedString\r\n"
    "Server=FieldType=STRING,\"DefaultValue=smtp.esempio.it\"\r\n"
    "Firma=FieldType=String,\"DefaultValue=Spett.le \"\"ditta\"\"\"\r\n"
    "Ssl=FieldType=Bool,DefaultValue=true\r\n"
    "[Backup]\r\n"
    "Cartella=FieldType=Directory,FileExt=zip\r\n"
    "Ultimo=FieldType=Date\r\n";

// A program folder with its template, and a user folder for the settings file.
struct Installazione {
    TempDir dir;
    std::string programma = dir.path() + "prog/";
    std::string utente = dir.path() + "utente/Config/";
    explicit Installazione(bool conModello = true)
    {
        std::filesystem::create_directories(programma + "Config");
        if (conModello)
            dir.write("prog/Config/Settings.tpl", kModello);
    }
    explicit Installazione(const std::string& modello)
    {
        std::filesystem::create_directories(programma + "Config");
        dir.write("prog/Config/Settings.tpl", modello);
    }
    TConfigurazione Apri() const
    {
        return TConfigurazione(utente, "Ventoblu\\Pennaverde3", TConfigurazione::ModalitaIni, programma);
    }
};

} // namespace

TEST(TConfigurazione, CostruzioneEFileDiSupporto)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    EXPECT_EQ(c.FileIni(), inst.utente + "Ventoblu/Pennaverde3.ini");
    EXPECT_TRUE(std::filesystem::is_directory(inst.utente + "Ventoblu"));
    EXPECT_EQ(c.Cartella(), inst.utente);
    EXPECT_EQ(c.Nome(), "Ventoblu\\Pennaverde3");
    EXPECT_EQ(c.Modalita(), 1);

    const std::string supporto = TempDir::read(inst.programma + "Support.dat");
    // 1024 to 1535 values of four bytes, plus a CR before every LF byte
    std::size_t lf = 0;
    for (char b : supporto)
        lf += b == '\n';
    EXPECT_GE(supporto.size() - lf, 4u * 1024);
    EXPECT_LE(supporto.size() - lf, 4u * 1535);
    EXPECT_EQ((supporto.size() - lf) % 4, 0u);

    // a second store (the program-level one) leaves the file as it is
    TConfigurazione(inst.dir.path() + "prog/Config/", "Ventoblu\\Pennaverde3", 1, inst.programma);
    EXPECT_EQ(TempDir::read(inst.programma + "Support.dat"), supporto);
    // without a folder the file goes to the per-user "Config" folder; the folder stays as given
    TConfigurazione senzaCartella("", "Ventoblu\\Pennaverde3", 1, inst.programma);
    EXPECT_EQ(senzaCartella.FileIni(), support::CartellaDatiUtente("Config") + "Ventoblu/Pennaverde3.ini");
    EXPECT_EQ(senzaCartella.Cartella(), "");
    EXPECT_TRUE(senzaCartella.WriteString("A", "b", "c"));
    EXPECT_EQ(TConfigurazione("", "Ventoblu\\Pennaverde3", 1, inst.programma).ReadString("A", "b", ""), "c");
}

TEST(TConfigurazione, RicadutaSulModelloESulPredefinito)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    inst.dir.write("utente/Config/Ventoblu/Pennaverde3.ini",
                   "[Fatture]\r\nValuta=\r\nDecimaliPrezzo=969696\r\nRiga=abc\r\nSconto=abc\r\n"
                   "[EMail]\r\nSsl=1\r\nServer=  posta.it  \r\n[Altro]\r\nVero=tRuE\r\nIntero=abc\r\n");
    EXPECT_EQ(c.ReadString("Fatture", "Valuta", "x"), "EUR");        // empty reads as missing
    EXPECT_EQ(c.ReadString("EMail", "Server", "x"), "posta.it");
    EXPECT_EQ(c.ReadString("EMail", "Firma", "x"), "Spett.le \"ditta\"");
    EXPECT_EQ(c.ReadString("Altro", "Manca", "x"), "x");
    EXPECT_EQ(c.ReadInteger("Fatture", "DecimaliPrezzo", 2), 3);     // 969696 reads as missing
    EXPECT_EQ(c.ReadInteger("Fatture", "Riga", 7), 7);               // no template default
    EXPECT_EQ(c.ReadInteger("Altro", "Intero", 5), 5);
    EXPECT_DOUBLE_EQ(c.ReadFloat("Fatture", "Sconto", 9), 9);        // letters: the caller's default
    EXPECT_FALSE(c.ReadBool("EMail", "Ssl", true));                  // "1" is not true
    EXPECT_TRUE(c.ReadBool("Altro", "Vero", false));
    EXPECT_TRUE(c.ReadBool("EMail", "Manca", true));
    c.WriteString("EMail", "Ssl", "");
    EXPECT_TRUE(c.ReadBool("EMail", "Ssl", false));                  // template "true"
    c.WriteString("Fatture", "Sconto", "");
    EXPECT_DOUBLE_EQ(c.ReadFloat("Fatture", "Sconto", 9), 1.5);      // template written with "."
}

TEST(TConfigurazione, ValoriTipizzatiComeTestoSalvato)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    rtl::TIniFile file(c.FileIni());
    EXPECT_TRUE(c.WriteBool("A", "b", true));
    EXPECT_EQ(file.ReadString("A", "b", ""), "True");
    EXPECT_TRUE(c.ReadBool("A", "b", false));
    EXPECT_TRUE(c.WriteInteger("A", "i", -42));
    EXPECT_EQ(c.ReadInteger("A", "i", 0), -42);
    EXPECT_TRUE(c.WriteFloat("A", "f", 1.5));
    EXPECT_EQ(file.ReadString("A", "f", ""), "1,5");
    EXPECT_DOUBLE_EQ(c.ReadFloat("A", "f", 0), 1.5);
    file.WriteString("A", "g", "2.25"); // written elsewhere with a point
    EXPECT_DOUBLE_EQ(c.ReadFloat("A", "g", 0), 2.25);

    const rtl::TDateTime giorno = 45000; // a day
    EXPECT_DOUBLE_EQ(c.ReadDate("A", "d", giorno + 0.75), giorno); // default at 18:00 -> midnight
    EXPECT_TRUE(c.WriteDate("A", "d", giorno + 23.0 / 24 + 59.0 / 1440));
    EXPECT_EQ(file.ReadString("A", "d", ""), "45000");
    EXPECT_DOUBLE_EQ(c.ReadDate("A", "d", 0), giorno);

    // a file that cannot be written: false, nothing thrown
    std::filesystem::create_directories(inst.utente + "Blocco/X.ini");
    TConfigurazione bloccato(inst.utente + "Blocco", "X", 1, inst.programma);
    EXPECT_FALSE(bloccato.WriteString("A", "b", "c"));
    EXPECT_FALSE(bloccato.WriteFloat("A", "b", 1));
    EXPECT_EQ(bloccato.ReadString("A", "b", "def"), "def");
}

TEST(TConfigurazione, UnGiroCompletoLasciaIntattoIlResto)
{
    Installazione inst;
    const std::string prima = "; scritto a mano\r\n[Finestre]\r\nPrincipale=0,0,800,600\r\n\r\n"
                              "[Fatture]\r\nValuta=USD\r\n\r\n[Zeta]\r\nUltima=1\r\n";
    inst.dir.write("utente/Config/Ventoblu/Pennaverde3.ini", prima);
    TConfigurazione c = inst.Apri();
    EXPECT_TRUE(c.WriteString("Fatture", "Valuta", "EUR"));
    EXPECT_TRUE(c.WriteInteger("Fatture", "DecimaliPrezzo", 4));
    EXPECT_EQ(TempDir::read(c.FileIni()),
              "; scritto a mano\r\n[Finestre]\r\nPrincipale=0,0,800,600\r\n\r\n"
              "[Fatture]\r\nValuta=EUR\r\nDecimaliPrezzo=4\r\n\r\n[Zeta]\r\nUltima=1\r\n");
    // a second store on the same file sees the change at once
    TConfigurazione altro = inst.Apri();
    EXPECT_EQ(altro.ReadInteger("Fatture", "DecimaliPrezzo", 0), 4);
}

TEST(TConfigurazione, ValoriCifratiLegatiAllInstallazione)
{
    Installazione a, b;
    TConfigurazione ca = a.Apri();
    TConfigurazione cb = b.Apri();
    EXPECT_EQ(ca.ReadCryptedString("EMail", "Password", ""), "");
    ASSERT_TRUE(ca.WriteCryptedString("EMail", "Password", "segreta è"));
    ASSERT_TRUE(cb.WriteCryptedString("EMail", "Password", "segreta è"));
    const std::string salvataA = ca.ReadString("EMail", "Password", "");
    const std::string salvataB = cb.ReadString("EMail", "Password", "");
    EXPECT_EQ(salvataA.find("segreta"), std::string::npos);
    EXPECT_EQ(salvataA.size(), 4 * std::string("segreta è").size());
    EXPECT_NE(salvataA, salvataB);
    EXPECT_EQ(ca.ReadCryptedString("EMail", "Password", ""), "segreta è");
    EXPECT_EQ(cb.ReadCryptedString("EMail", "Password", ""), "segreta è");

    // the stored text copied to the other installation does not decipher there
    cb.WriteString("EMail", "Password", salvataA);
    EXPECT_NE(cb.ReadCryptedString("EMail", "Password", ""), "segreta è");

    // the fixed key is a setting of its own: changing it makes old values unreadable
    ca.WriteString("Sicurezza", "ChiaveFissa", "un'altra chiave!");
    EXPECT_NE(ca.ReadCryptedString("EMail", "Password", ""), "segreta è");

    // without "Support.dat" the digest fails and says so; nothing else is lost
    std::filesystem::remove(a.programma + "Support.dat");
    EXPECT_THROW(ca.ReadCryptedString("EMail", "Password", ""), support::ESecHashException);
    EXPECT_THROW(ca.WriteCryptedString("EMail", "Password", "x"), support::ESecHashException);
    EXPECT_EQ(ca.ReadString("EMail", "Password", ""), salvataA);
}

TEST(TConfigurazione, DomandeSulModello)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    EXPECT_EQ(c.SezioneModello(0), "Fatture");
    EXPECT_EQ(c.SezioneModello(2), "Backup");
    EXPECT_THROW(c.SezioneModello(3), rtl::EListError);
    EXPECT_THROW(c.SezioneModello(-1), rtl::EListError);
    EXPECT_EQ(c.IndiceSezioneModello("email"), 1);
    EXPECT_EQ(c.IndiceSezioneModello("Manca"), -1);
    EXPECT_EQ(c.ChiaviModello("Backup"), (std::vector<std::string>{"Cartella", "Ultimo"}));

    const struct {
        const char* sezione;
        const char* chiave;
        int tipo;
    } tipi[] = {{"Fatture", "DecimaliPrezzo", 1}, {"Fatture", "Valuta", 3}, {"Fatture", "Sconto", 2},
                {"EMail", "Password", 4},         {"EMail", "Ssl", 5},       {"Backup", "Cartella", 9},
                {"Backup", "Ultimo", 7},          {"Backup", "Manca", 0}};
    for (const auto& t : tipi)
        EXPECT_EQ(c.TipoCampo(t.sezione, t.chiave), t.tipo) << t.chiave;

    EXPECT_EQ(c.LarghezzaCampo("Fatture", "DecimaliPrezzo"), 40);
    EXPECT_EQ(c.LarghezzaCampo("Fatture", "Valuta"), -1);
    EXPECT_EQ(c.AttributoCampo("Backup", "Cartella", "fileext"), "zip");
    EXPECT_EQ(c.DescrizioneCampo("Fatture", "Valuta"), "Fatture.Valuta");
    EXPECT_EQ(c.SuggerimentoCampo("Fatture", "Valuta"), "");
    EXPECT_EQ(c.DescrizioniSezioni(),
              (std::vector<std::string>{"Config.Fatture", "Config.EMail", "Config.Backup"}));

    TConfigurazione::ImpostaTraduttore([](const std::string& chiave, const std::string& predefinito) {
        return chiave == "Config.Fatture.Valuta" ? std::string("Valuta dei documenti") : predefinito;
    });
    EXPECT_EQ(c.DescrizioneCampo("Fatture", "Valuta"), "Valuta dei documenti");
    EXPECT_EQ(c.DescrizioneCampo("Fatture", "Sconto"), "Fatture.Sconto");
    TConfigurazione::ImpostaTraduttore(nullptr);

    // no template: empty answers, the callers' defaults, nothing to export
    Installazione senza(false);
    TConfigurazione s = senza.Apri();
    EXPECT_EQ(s.TipoCampo("Fatture", "Valuta"), 0);
    EXPECT_EQ(s.IndiceSezioneModello("Fatture"), -1);
    EXPECT_TRUE(s.ChiaviModello("Fatture").empty());
    EXPECT_EQ(s.AttributoCampo("Backup", "Cartella", "FileExt"), "");
    EXPECT_THROW(s.SezioneModello(0), rtl::EListError);
    EXPECT_EQ(s.ReadString("Fatture", "Valuta", "x"), "x");
    EXPECT_TRUE(s.EsportaImpostazioni());
    EXPECT_FALSE(std::filesystem::exists(senza.utente + "Settings.bkp"));
}

TEST(TConfigurazione, CopiaDelleImpostazioni)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    c.WriteCryptedString("EMail", "Password", "segreta");
    c.WriteString("Backup", "Cartella", "/dati/backup");
    c.WriteBool("EMail", "Ssl", false);
    c.WriteFloat("Fatture", "Sconto", 2.75);
    c.WriteString("Fuori", "Modello", "1");
    ASSERT_TRUE(c.EsportaImpostazioni());

    rtl::TIniFile bkp(inst.utente + "Settings.bkp");
    EXPECT_EQ(bkp.ReadString("Fatture", "DecimaliPrezzo", ""), "3"); // the template's default
    EXPECT_EQ(bkp.ReadString("Fatture", "Valuta", ""), "EUR");
    EXPECT_EQ(bkp.ReadString("Fatture", "Sconto", ""), "2,75");
    EXPECT_EQ(bkp.ReadString("EMail", "Ssl", ""), "FALSE");
    EXPECT_EQ(bkp.ReadString("Backup", "Cartella", "x"), "");        // folders do not travel
    EXPECT_TRUE(bkp.ValueExists("Backup", "Cartella"));
    EXPECT_EQ(bkp.ReadString("Fuori", "Modello", "x"), "x");
    // the password travels as stored, never in clear
    EXPECT_EQ(bkp.ReadString("EMail", "Password", ""), c.ReadString("EMail", "Password", ""));
    EXPECT_EQ(TempDir::read(inst.utente + "Settings.bkp").find("segreta"), std::string::npos);

    // back into a fresh settings file of the same installation
    std::filesystem::remove(c.FileIni());
    bkp.WriteString("EMail", "Ssl", "true");
    bkp.WriteString("Backup", "Cartella", "/altrove");
    bkp.WriteString("Fatture", "Riga", "abc");
    bkp.WriteString("Fuori", "Modello", "2");
    ASSERT_TRUE(c.ImportaImpostazioni());
    EXPECT_EQ(c.ReadCryptedString("EMail", "Password", ""), "segreta");
    rtl::TIniFile file(c.FileIni());
    EXPECT_EQ(file.ReadString("EMail", "Ssl", ""), "True");
    EXPECT_EQ(file.ReadString("Fatture", "Sconto", ""), "2,75");
    EXPECT_EQ(file.ReadString("Fatture", "Riga", ""), "0");          // not a number: 0
    EXPECT_EQ(file.ReadString("Backup", "Cartella", "x"), "x");      // not imported
    EXPECT_EQ(file.ReadString("Fuori", "Modello", "x"), "x");        // not in the template

    // a backup of the earlier program holds the password in clear: it is stored enciphered
    bkp.WriteString("EMail", "Password", "vecchia parola");
    ASSERT_TRUE(c.ImportaImpostazioni());
    EXPECT_EQ(c.ReadCryptedString("EMail", "Password", ""), "vecchia parola");
    EXPECT_EQ(TempDir::read(c.FileIni()).find("vecchia"), std::string::npos);
    // without the installation file nothing of the backup is taken
    bkp.WriteString("EMail", "Password", "altra");
    bkp.WriteString("Fatture", "Valuta", "CHF");
    std::filesystem::remove(inst.programma + "Support.dat");
    EXPECT_FALSE(c.ImportaImpostazioni());
    EXPECT_EQ(c.ReadString("Fatture", "Valuta", ""), "EUR");

    std::filesystem::remove(inst.utente + "Settings.bkp");
    EXPECT_FALSE(c.ImportaImpostazioni());
}

TEST(TConfigurazione, RipristinaPredefinitiTogliSoloIValoriDelModello)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    c.WriteString("Fatture", "Valuta", "USD");
    c.WriteInteger("Fatture", "DecimaliPrezzo", 5);
    c.WriteString("Finestre", "Principale", "0,0,800,600");
    ASSERT_TRUE(c.RipristinaPredefiniti());
    EXPECT_EQ(c.ReadString("Fatture", "Valuta", ""), "EUR");
    EXPECT_EQ(c.ReadInteger("Fatture", "DecimaliPrezzo", 0), 3);
    EXPECT_EQ(c.ReadString("Finestre", "Principale", ""), "0,0,800,600");
}

TEST(TConfigurazione, EstraiAttributo)
{
    const struct {
        const char* voce;
        const char* attributo;
        const char* atteso;
    } casi[] = {
        {"FieldType=Int,DefaultValue=3", "DefaultValue", "3"},
        {"FieldType=Int DefaultValue=3", "defaultvalue", "3"},
        {"FieldType=String,\"DefaultValue=a, b\"", "DefaultValue", "a, b"},
        {"DefaultValue=1,DefaultValue=2", "DefaultValue", "1"},
        {"FieldType=Int", "DefaultValue", ""},
        {"", "FieldType", ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TConfigurazione::EstraiAttributo(c.voce, c.attributo), c.atteso) << c.voce;
}

TEST(TConfigurazione, IlModelloDistribuito)
{
    Installazione inst(TempDir::read(testsupport::CartellaSorgenti() + "resources/Config/Settings.tpl"));
    TConfigurazione c = inst.Apri();
    // every setting has a type the settings window knows
    for (int s = 0; s < static_cast<int>(c.DescrizioniSezioni().size()); ++s) {
        const std::string sezione = c.SezioneModello(s);
        for (const std::string& chiave : c.ChiaviModello(sezione))
            EXPECT_NE(c.TipoCampo(sezione, chiave), TConfigurazione::tcNessuno) << sezione << "." << chiave;
    }
    // a fresh installation reads the defaults the program is built around
    EXPECT_EQ(c.ReadString("Interfaccia", "Lingua", ""), "Italiano");
    EXPECT_TRUE(c.ReadBool("Interfaccia", "MostraSuggerimenti", false));
    EXPECT_FALSE(c.ReadBool("Interfaccia", "AvvisoAllarmi", true));
    EXPECT_EQ(c.ReadInteger("Interfaccia", "ColoriPersonalizzati2", 0), static_cast<int>(0x80000010u));
    EXPECT_EQ(c.ReadInteger("Interfaccia", "ColoriPersonalizzati3", 0), 16564924);
    EXPECT_EQ(c.ReadString("Fatture", "Valuta", ""), "\xE2\x82\xAC."); // the euro sign and a full stop
    for (const char* chiave : {"DecimaliTotali", "DecimaliPrezzi", "DecimaliQuantita"})
        EXPECT_EQ(c.ReadInteger("Fatture", chiave, -1), 2) << chiave;
    // line totals have no default of their own: they follow "DecimaliTotali"
    EXPECT_EQ(c.ReadInteger("Fatture", "DecimaliTotaliRiga", -1), -1);
    EXPECT_EQ(c.ReadString("EMail", "PortaSMTP", ""), "smtp");
    EXPECT_EQ(c.ReadString("EMail", "ServerSMTP", "x"), "x");
    EXPECT_EQ(c.TipoCampo("email", "password"), TConfigurazione::tcStringaCifrata);
    EXPECT_EQ(c.ReadInteger("Backup", "BackupAutomatico", -1), 0);
    EXPECT_EQ(c.ReadInteger("Backup", "BackupBackground", -1), 7);
    EXPECT_EQ(c.ReadString("FormatiStampa", "FormatoStampaFT", ""), "");
}

TEST(TConfigurazione, FileGuastoOTroncatoNonPerdeNulla)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    // binary garbage, a line that is not Windows-1252 text in UTF-8, a cut last line
    const std::string guasto = std::string("[Fatture]\r\nValuta=USD\r\n\x00\x01\xFF\xFE", 27) +
                               "riga senza uguale\r\n[Finestre]\r\nPrincipale=0,0,8";
    inst.dir.write("utente/Config/Ventoblu/Pennaverde3.ini", guasto);
    EXPECT_EQ(c.ReadString("Fatture", "Valuta", ""), "USD");
    EXPECT_EQ(c.ReadString("Finestre", "Principale", ""), "0,0,8");
    EXPECT_EQ(c.ReadInteger("Fatture", "DecimaliPrezzo", 2), 3); // template default
    EXPECT_TRUE(c.WriteInteger("Fatture", "DecimaliPrezzo", 4));
    EXPECT_TRUE(c.WriteString("Finestre", "Altra", "1"));
    TConfigurazione riletta = inst.Apri();
    EXPECT_EQ(riletta.ReadString("Fatture", "Valuta", ""), "USD");
    EXPECT_EQ(riletta.ReadInteger("Fatture", "DecimaliPrezzo", 0), 4);
    EXPECT_EQ(riletta.ReadString("Finestre", "Principale", ""), "0,0,8");
    EXPECT_EQ(riletta.ReadString("Finestre", "Altra", ""), "1");

    // an empty file and a file cut inside a section name
    for (const char* testo : {"", "[Fatt"}) {
        inst.dir.write("utente/Config/Ventoblu/Pennaverde3.ini", testo);
        EXPECT_EQ(c.ReadString("Fatture", "Valuta", "x"), "EUR") << testo;
        EXPECT_TRUE(c.WriteString("Fatture", "Valuta", "CHF")) << testo;
        EXPECT_EQ(riletta.ReadString("Fatture", "Valuta", ""), "CHF") << testo;
    }

    // a settings file that cannot be read: defaults, and writes refused without loss
    std::filesystem::remove(c.FileIni());
    std::filesystem::create_directories(c.FileIni());
    EXPECT_EQ(c.ReadString("Fatture", "Valuta", "x"), "EUR");
    EXPECT_FALSE(c.WriteString("Fatture", "Valuta", "GBP"));
}

TEST(TConfigurazione, FileDiSupportoIlleggibile)
{
    Installazione inst;
    {
        TConfigurazione c = inst.Apri();
        ASSERT_TRUE(c.WriteCryptedString("EMail", "Password", "segreta"));
        c.WriteString("EMail", "ServerSMTP", "smtp.esempio.it");
    }
    // a folder in the place of the file: the digest cannot read it
    std::filesystem::remove(inst.programma + "Support.dat");
    std::filesystem::create_directories(inst.programma + "Support.dat");
    TConfigurazione c = inst.Apri(); // construction goes on
    EXPECT_THROW(c.ReadCryptedString("EMail", "Password", ""), rtl::Exception);
    EXPECT_THROW(c.WriteCryptedString("EMail", "Password", "nuova"), rtl::Exception);
    // the enciphered value and every other setting are still there
    EXPECT_FALSE(c.ReadString("EMail", "Password", "").empty());
    EXPECT_EQ(c.ReadString("EMail", "ServerSMTP", ""), "smtp.esempio.it");
}

TEST(TConfigurazione, UnThreadEUnAltroProcessoVedonoDatiCoerenti)
{
    Installazione inst;
    TConfigurazione c = inst.Apri();
    constexpr int kScritture = 100;
    // the background backup records its date from a worker thread while the
    // settings window writes on the main one
    std::thread sfondo([&c] {
        for (int i = 0; i < kScritture; ++i)
            c.WriteDate("Backup", "UltimoBackupBackground", 45000 + i + 0.5);
    });
    for (int i = 0; i < kScritture; ++i)
        ASSERT_TRUE(c.WriteInteger("Finestra", "k" + std::to_string(i), i));
    sfondo.join();
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackupBackground", 0), 45000 + kScritture - 1);

    // the mailer program opens the same user-level file with its own store
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        int esito = 0;
        try {
            TConfigurazione assist = inst.Apri();
            for (int i = 0; i < kScritture; ++i)
                if (assist.ReadInteger("Finestra", "k" + std::to_string(i), -1) != i)
                    esito = 2;
            if (!assist.WriteString("Assist", "Visto", "Sì"))
                esito = 3;
        } catch (...) {
            esito = 1;
        }
        _exit(esito);
    }
    for (int i = 0; i < kScritture; ++i)
        c.WriteInteger("Padre", "k" + std::to_string(i), i);
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(c.ReadString("Assist", "Visto", ""), "Sì");
    EXPECT_EQ(c.ReadInteger("Padre", "k99", -1), 99);
    EXPECT_EQ(c.ReadInteger("Finestra", "k0", -1), 0);
}

TEST(TConfigurazione, ChiaviDelleImpostazioniCifrate)
{
    Installazione inst;
    // a known installation file: SHA-1 of "abc" is A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D
    inst.dir.write("prog/Support.dat", "abc");
    TConfigurazione c = inst.Apri();
    c.WriteString("Sicurezza", "ChiaveFissa", "chiave-di-prova!");
    ASSERT_TRUE(c.WriteCryptedString("EMail", "Password", "posta"));
    // words H3, H2, H1, H4 make the installation key; the fixed key comes from its setting
    const std::string chiave = "7850C26CBA3E25714706816A9CD0D89D";
    EXPECT_EQ(c.ReadString("EMail", "Password", ""), support::CifraTesto("posta", chiave, "chiave-di-prova!"));
    EXPECT_EQ(TempDir::read(inst.programma + "Support.dat"), "abc"); // never rewritten
}
