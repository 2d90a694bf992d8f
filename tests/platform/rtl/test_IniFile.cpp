// The INI file: Windows profile rules on a hand-written fixture, writes that
// touch only their own line, and consistent data under two writer threads and
// a writer child process.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using rtl::TIniFile;
using testsupport::TempDir;

namespace {

// Comments, blanks, a duplicate section and key, odd spacing, a last line
// without its line end, and "è" in Windows-1252 (byte E8).
const std::string kFixture =
    "; impostazioni\r\n"
    "[Fatture]\r\n"
    "  DecimaliPrezzo = 3  \r\n"
    "decimaliprezzo=9\r\n"
    "Valuta=\xE2\x82\xAC\r\n"
    "\r\n"
    "[EMail]\r\n"
    "Server=smtp.esempio.it\r\n"
    "; commento=no\r\n"
    "senza uguale\r\n"
    "\r\n"
    "[fatture]\r\n"
    "Nascosta=1\r\n"
    "[Interfaccia]\n"
    "Lingua=Italiano";

} // namespace

TEST(TIniFile, RegoleDelProfiloWindows)
{
    TempDir dir;
    TIniFile ini(dir.write("a.ini", kFixture));
    const struct {
        const char* sezione;
        const char* chiave;
        const char* atteso;
    } casi[] = {
        {"Fatture", "DecimaliPrezzo", "3"},    // trimmed, first duplicate wins
        {"FATTURE", "decimaliPREZZO", "3"},    // names without case
        {" Fatture ", " DecimaliPrezzo ", "3"},
        {"Fatture", "Valuta", "\xE2\x82\xAC"},
        {"Fatture", "Nascosta", "def"},        // the later [fatture] is not seen
        {"EMail", "; commento", "def"},
        {"EMail", "senza uguale", "def"},
        {"Interfaccia", "Lingua", "Italiano"}, // last line, LF only, no line end
        {"Manca", "Server", "def"},
        {"EMail", "Manca", "def"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ini.ReadString(c.sezione, c.chiave, "def"), c.atteso) << c.sezione << "/" << c.chiave;

    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Fatture", "EMail", "Interfaccia"}));
    EXPECT_EQ(ini.ReadSection("fatture"), (std::vector<std::string>{"DecimaliPrezzo", "Valuta"}));
    EXPECT_TRUE(ini.SectionExists("email"));
    EXPECT_TRUE(ini.ValueExists("EMAIL", "server"));
    EXPECT_FALSE(ini.ValueExists("EMail", "Porta"));
}

TEST(TIniFile, Windows1252EUtf8)
{
    TempDir dir;
    TIniFile vecchio(dir.write("vecchio.ini", "[A]\r\nNome=Citt\xE0 \x80\r\n"));
    EXPECT_EQ(vecchio.ReadString("A", "Nome", ""), "Città €");
    // written back as UTF-8, the other bytes turned as read
    vecchio.WriteString("A", "Altro", "più");
    EXPECT_EQ(TempDir::read(vecchio.FileName()), "[A]\r\nNome=Città €\r\nAltro=più\r\n");

    TIniFile bom(dir.write("bom.ini", "\xEF\xBB\xBF[A]\nNome=Città\n"));
    EXPECT_EQ(bom.ReadString("A", "Nome", ""), "Città");
}

TEST(TIniFile, LaScritturaToccaSoloLaSuaRiga)
{
    TempDir dir;
    TIniFile ini(dir.write("a.ini", kFixture));
    ini.WriteString("fatture", "decimaliprezzo", "4"); // keeps the stored spelling of the key
    ini.WriteString("EMail", "Porta", "465");          // after the last non-blank line
    ini.WriteString("Backup", "Giorni", " 7 ");        // a new section at the end
    EXPECT_EQ(TempDir::read(ini.FileName()),
              "; impostazioni\r\n"
              "[Fatture]\r\n"
              "DecimaliPrezzo=4\r\n"
              "decimaliprezzo=9\r\n"
              "Valuta=\xE2\x82\xAC\r\n"
              "\r\n"
              "[EMail]\r\n"
              "Server=smtp.esempio.it\r\n"
              "; commento=no\r\n"
              "senza uguale\r\n"
              "Porta=465\r\n"
              "\r\n"
              "[fatture]\r\n"
              "Nascosta=1\r\n"
              "[Interfaccia]\r\n"
              "Lingua=Italiano\r\n"
              "\r\n"
              "[Backup]\r\n"
              "Giorni=7\r\n");

    ini.DeleteKey("EMAIL", "porta");
    ini.EraseSection("Interfaccia");
    EXPECT_EQ(ini.ReadString("EMail", "Porta", "x"), "x");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Fatture", "EMail", "Backup"}));
    EXPECT_EQ(ini.ReadString("Backup", "Giorni", ""), "7");
    // the later [fatture] is still there and still hidden behind the first
    EXPECT_EQ(ini.ReadString("Fatture", "Nascosta", "no"), "no");

    // a file that does not exist yet is created by the first write
    TIniFile nuovo(dir.file("nuovo.ini"));
    EXPECT_EQ(nuovo.ReadString("A", "b", "def"), "def");
    nuovo.WriteString("A", "b", "c");
    EXPECT_EQ(TempDir::read(nuovo.FileName()), "[A]\r\nb=c\r\n");
}

TEST(TIniFile, FileTroncatoOGuasto)
{
    TempDir dir;
    static const char bytes[] = "[A]\r\nk=v\r\n\0\x01\xFF garbage\r\n[B";
    const std::string guasto(bytes, sizeof bytes - 1);
    TIniFile ini(dir.write("guasto.ini", guasto));
    EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
    EXPECT_EQ(ini.ReadString("B", "k", "def"), "def");
    ini.WriteString("A", "nuova", "1");
    TIniFile rilettura(ini.FileName());
    EXPECT_EQ(rilettura.ReadString("A", "k", ""), "v");
    EXPECT_EQ(rilettura.ReadString("A", "nuova", ""), "1");
    EXPECT_NE(TempDir::read(ini.FileName()).find("garbage"), std::string::npos);
}

TEST(TIniFile, ScrittureRifiutateNonCambianoIlFile)
{
    TempDir dir;
    const std::string prima = "[A]\r\nk=v\r\n";
    TIniFile ini(dir.write("a.ini", prima));
    EXPECT_THROW(ini.WriteString("A", "k", "riga1\nriga2"), rtl::Exception);
    EXPECT_THROW(ini.WriteString("A", "k=x", "v"), rtl::Exception);
    EXPECT_THROW(ini.WriteString("A]\r\n[B", "k", "v"), rtl::Exception);
    EXPECT_THROW(ini.WriteString("A", "", "v"), rtl::Exception);
    EXPECT_EQ(TempDir::read(ini.FileName()), prima);

    // a folder that does not exist cannot take the file
    TIniFile senzaCartella(dir.file("manca/a.ini"));
    EXPECT_THROW(senzaCartella.WriteString("A", "k", "v"), rtl::Exception);
    EXPECT_EQ(senzaCartella.ReadString("A", "k", "def"), "def");
}

TEST(TIniFile, VedeLeModificheDiUnAltroOggetto)
{
    TempDir dir;
    TIniFile uno(dir.write("a.ini", "[A]\r\nk=1\r\n"));
    TIniFile due(uno.FileName());
    EXPECT_EQ(uno.ReadString("A", "k", ""), "1");
    due.WriteString("A", "k", "2");
    EXPECT_EQ(uno.ReadString("A", "k", ""), "2");
    // and a change made by hand, even of the same size
    dir.write("a.ini", "[A]\r\nk=3\r\n");
    EXPECT_EQ(uno.ReadString("A", "k", ""), "3");
    uno.WriteString("A", "j", "4");
    EXPECT_EQ(due.ReadString("A", "k", ""), "3");
    EXPECT_EQ(due.ReadString("A", "j", ""), "4");
}

// On a share that keeps whole seconds, a change within the second the file
// last changed in leaves its times as they were (here they are set so): it
// is seen, even of the same size and in the same file.
TEST(TIniFile, VedeLaModificaNelloStessoSecondo)
{
    TempDir dir;
    TIniFile ini(dir.write("a.ini", "[A]\r\nk=1\r\n"));
    timespec secondo {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &secondo), 0);
    secondo.tv_nsec = 0;
    const timespec tempi[2] = {secondo, secondo};
    ASSERT_EQ(::utimensat(AT_FDCWD, ini.FileName().c_str(), tempi, 0), 0);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    {
        std::ofstream(ini.FileName(), std::ios::binary | std::ios::in | std::ios::out) << "[A]\r\nk=2\r\n";
    }
    ASSERT_EQ(::utimensat(AT_FDCWD, ini.FileName().c_str(), tempi, 0), 0);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
}

TEST(TIniFile, DueThreadScrittoriNonPerdonoNulla)
{
    TempDir dir;
    const std::string file = dir.file("a.ini");
    constexpr int kScritture = 150;
    TIniFile condiviso(file);
    auto scrivi = [&](TIniFile& ini, const std::string& sezione) {
        for (int i = 0; i < kScritture; ++i)
            ini.WriteString(sezione, "k" + std::to_string(i), std::to_string(i));
    };
    TIniFile proprio(file);
    std::thread a([&] { scrivi(condiviso, "Uno"); });
    std::thread b([&] { scrivi(proprio, "Due"); });
    std::thread c([&] { scrivi(condiviso, "Tre"); });
    a.join();
    b.join();
    c.join();
    TIniFile lettore(file);
    for (const char* sezione : {"Uno", "Due", "Tre"}) {
        ASSERT_EQ(lettore.ReadSection(sezione).size(), std::size_t(kScritture)) << sezione;
        for (int i = 0; i < kScritture; ++i)
            EXPECT_EQ(lettore.ReadString(sezione, "k" + std::to_string(i), ""), std::to_string(i));
    }
}

TEST(TIniFile, UnProcessoFiglioScriveInsieme)
{
    TempDir dir;
    const std::string file = dir.file("a.ini");
    constexpr int kScritture = 150;
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        int esito = 0;
        try {
            TIniFile ini(file);
            for (int i = 0; i < kScritture; ++i)
                ini.WriteString("Figlio", "k" + std::to_string(i), std::to_string(i));
        } catch (...) {
            esito = 1;
        }
        _exit(esito);
    }
    TIniFile ini(file);
    for (int i = 0; i < kScritture; ++i) {
        ini.WriteString("Padre", "k" + std::to_string(i), std::to_string(i));
        // whatever the child wrote so far is there in full
        const auto visti = ini.ReadSection("Figlio");
        for (std::size_t j = 0; j < visti.size(); ++j)
            ASSERT_EQ(visti[j], "k" + std::to_string(j));
    }
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(ini.ReadSection("Padre").size(), std::size_t(kScritture));
    EXPECT_EQ(ini.ReadSection("Figlio").size(), std::size_t(kScritture));
    EXPECT_EQ(ini.ReadString("Figlio", "k149", ""), "149");
}

// A value read again from the file as it was read takes no lock; the file
// another process writes meanwhile is read anew.
TEST(TIniFile, LaRiletturaVedeLaScritturaDiUnAltroProcesso)
{
    TempDir dir;
    TIniFile ini(dir.write("a.ini", "[Fatture]\r\nValuta=EUR\r\n"));
    EXPECT_EQ(ini.ReadString("Fatture", "Valuta", ""), "EUR");
    EXPECT_EQ(ini.ReadString("Fatture", "Valuta", ""), "EUR");
    for (const char* valuta : {"USD", "CHF"}) {
        const pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            int esito = 0;
            try {
                TIniFile(ini.FileName()).WriteString("Fatture", "Valuta", valuta);
            } catch (...) {
                esito = 1;
            }
            _exit(esito);
        }
        int stato = 0;
        ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
        ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
        EXPECT_EQ(ini.ReadString("Fatture", "Valuta", ""), valuta);
        EXPECT_EQ(ini.ReadString("Fatture", "Valuta", ""), valuta);
    }
}

TEST(TIniFile, ScrittureInBloccoTuttoONiente)
{
    TempDir dir;
    const std::string prima = "[A]\r\nk=v\r\nx=1\r\n";
    TIniFile ini(dir.write("a.ini", prima));
    ini.WriteStrings({{"A", "k", "w"}, {"B", "n", "1"}, {"A", "nuova", "2"}});
    EXPECT_EQ(TempDir::read(ini.FileName()), "[A]\r\nk=w\r\nx=1\r\nnuova=2\r\n\r\n[B]\r\nn=1\r\n");
    // one bad value refuses the whole list
    EXPECT_THROW(ini.WriteStrings({{"A", "k", "z"}, {"A", "j", "a\nb"}}), rtl::Exception);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "w");
    ini.DeleteKeys({{"a", "K"}, {"B", "n"}, {"Manca", "x"}});
    EXPECT_EQ(TempDir::read(ini.FileName()), "[A]\r\nx=1\r\nnuova=2\r\n\r\n[B]\r\n");
}
