// A save killed at any point leaves the old file whole, and the next save
// leaves no temporary file of it behind in a data folder; temporary files of
// a running writer and files the program did not make, whatever their names,
// are left alone. The records are read again only when a leftover can have
// come since the last reading, on a share keeping whole-second times too.
#include "platform/rtl/AtomicSave.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/Streams.h"
#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/SalvataggioInterrotto.h"
#include "tests/helpers/TempDir.h"
#include "tests/helpers/TempiDiFile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::Momento;

namespace {

// The test's folder as the program's data folder: only there does a record
// of an ended save take its leftover away.
struct CartellaDati {
    explicit CartellaDati(const std::string& cartella) { rtl::SetDataFolders({cartella}); }
    ~CartellaDati() { rtl::SetDataFolders({}); }
};

// The entries of the folder that look like temporary files of the target.
std::vector<std::string> Temporanei(const std::string& cartella, const std::string& nome)
{
    std::vector<std::string> trovati;
    for (const auto& e : fs::directory_iterator(cartella))
        if (e.path().filename().string().rfind("." + nome + ".", 0) == 0)
            trovati.push_back(e.path().filename().string());
    return trovati;
}

std::string Contenuto(int i)
{
    return std::string(300000, static_cast<char>('a' + i));
}

const Momento Momenti[] = {Momento::Aperto, Momento::DuranteLaScrittura, Momento::Scritto, Momento::Nominato};

TEST(AtomicSaveInterrotto, UnaTabellaUccisaInOgniMomento)
{
    for (Momento momento : Momenti) {
        SCOPED_TRACE(static_cast<int>(momento));
        testsupport::TempDir dir;
        const CartellaDati dati(dir.path());
        const std::string bersaglio = dir.file("Clienti.DAT");
        ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(momento, [&](int i) {
            rtl::AtomicSave(bersaglio, [&](rtl::TStream& s) {
                const std::string byte = Contenuto(i);
                s.WriteBuffer(byte.data(), 150000);
                testsupport::PuntoDiScrittura();
                s.WriteBuffer(byte.data() + 150000, 150000);
            });
        }));
        EXPECT_EQ(testsupport::TempDir::read(bersaglio), Contenuto(1));
        // Right before the rename the file has its temporary name.
        if (momento == Momento::Nominato) {
            EXPECT_EQ(Temporanei(dir.path(), "Clienti.DAT").size(), 1u);
        }
        rtl::AtomicSave(bersaglio, Contenuto(5));
        EXPECT_EQ(testsupport::TempDir::read(bersaglio), Contenuto(5));
        EXPECT_TRUE(Temporanei(dir.path(), "Clienti.DAT").empty());
    }
}

TEST(AtomicSaveInterrotto, IlFileDelleImpostazioni)
{
    for (Momento momento : {Momento::Aperto, Momento::Scritto, Momento::Nominato}) {
        SCOPED_TRACE(static_cast<int>(momento));
        testsupport::TempDir dir;
        const CartellaDati dati(dir.path());
        const std::string bersaglio = dir.file("Pennaverde3.ini");
        ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(momento, [&](int i) {
            rtl::TIniFile(bersaglio).WriteString("Fatture", "Valuta", std::to_string(i));
        }));
        EXPECT_EQ(rtl::TIniFile(bersaglio).ReadString("Fatture", "Valuta", ""), "1");
        rtl::TIniFile(bersaglio).WriteString("Fatture", "Valuta", "EUR");
        EXPECT_EQ(rtl::TIniFile(bersaglio).ReadString("Fatture", "Valuta", ""), "EUR");
        EXPECT_TRUE(Temporanei(dir.path(), "Pennaverde3.ini").empty());
    }
}

// Files the program did not make stay, whatever their names: a user's file
// named as a temporary file of a writer long gone is no leftover.
TEST(AtomicSaveInterrotto, IFileDellUtenteConNomiDaTemporaneoRestano)
{
    testsupport::TempDir dir;
    const std::string bersaglio = dir.write("Ditta.DAT", "old");
    const std::string dellUtente[] = {".Ditta.DAT.999999999.abcDEF", ".Listino.txt.4242.abcdef",
                                      ".Clienti.DAT.999999998.Zz0123"};
    for (const std::string& nome : dellUtente)
        dir.write(nome, "dell'utente");
    rtl::AtomicSave(bersaglio, std::string("new"));
    rtl::RemoveAtomicSaveLeftovers();
    for (const std::string& nome : dellUtente)
        EXPECT_EQ(testsupport::TempDir::read(dir.file(nome)), "dell'utente") << nome;
    EXPECT_TRUE(rtl::AtomicSaveTemporaries().empty());
}

namespace {
std::vector<std::string> durante;
void GuardaDurante(rtl::AtomicSaveStage stage)
{
    if (stage != rtl::AtomicSaveStage::Named)
        return;
    // A save of this process at work: its temporary file is listed and stays.
    rtl::RemoveAtomicSaveLeftovers();
    durante = rtl::AtomicSaveTemporaries();
}
} // namespace

// The leftover of a writer killed in one folder is listed, then removed by
// its recorded path by a save in another folder; the temporary file of a
// save at work stays.
TEST(AtomicSaveInterrotto, GliAvanziDiChiNonCePiuOvunqueSiano)
{
    testsupport::TempDir dir;
    const CartellaDati dati(dir.path());
    const std::string bersaglio = dir.write("Ditta/FT2031.DAT", "");
    ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(
        Momento::Nominato, [&](int i) { rtl::AtomicSave(bersaglio, Contenuto(i)); }));
    const auto avanzi = Temporanei(dir.path() + "Ditta/", "FT2031.DAT");
    ASSERT_EQ(avanzi.size(), 1u);
    EXPECT_EQ(rtl::AtomicSaveTemporaries(), std::vector<std::string>{dir.path() + "Ditta/" + avanzi[0]});

    // A file replaced: its save takes a temporary name (a new one takes none).
    rtl::SetAtomicSaveHook(&GuardaDurante);
    rtl::AtomicSave(dir.write("Altro.DAT", ""), std::string("x"));
    rtl::SetAtomicSaveHook(nullptr);
    ASSERT_EQ(durante.size(), 1u);
    EXPECT_EQ(fs::path(durante[0]).parent_path(), fs::path(dir.file("Altro.DAT")).parent_path());
    EXPECT_TRUE(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").empty());
    EXPECT_TRUE(rtl::AtomicSaveTemporaries().empty());
}

} // namespace

// The saves of one operation clear the leftovers once, at the first: a
// writer killed between two operations leaves a temporary file that the
// next operation's first save removes, or a save outside any operation.
TEST(AtomicSaveInterrotto, OgniOperazioneTogliGliAvanziAllaPrimaScrittura)
{
    testsupport::TempDir dir;
    const CartellaDati dati(dir.path());
    const std::string bersaglio = dir.write("Ditta/FT2031.DAT", "");
    {
        const rtl::AtomicSaveOperation operazione;
        rtl::AtomicSave(bersaglio, std::string("prima"));
        rtl::AtomicSave(dir.file("Ditta/Altro.DAT"), std::string("x"));
    }
    ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(
        Momento::Nominato, [&](int i) { rtl::AtomicSave(bersaglio, Contenuto(i)); }));
    ASSERT_EQ(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").size(), 1u);
    {
        const rtl::AtomicSaveOperation operazione;
        const rtl::AtomicSaveOperation annidata;
        rtl::AtomicSave(dir.file("Ditta/Altro.DAT"), std::string("y"));
        EXPECT_TRUE(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").empty());
    }
    ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(
        Momento::Nominato, [&](int i) { rtl::AtomicSave(bersaglio, Contenuto(i)); }));
    ASSERT_EQ(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").size(), 1u);
    rtl::AtomicSave(dir.file("Ditta/Altro.DAT"), std::string("z"));
    EXPECT_TRUE(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").empty());
}

// A colleague at work when the records were read, its record already there,
// is killed later with a temporary file named: its record folder has not
// changed since, yet the next clearing removes the file.
TEST(AtomicSaveInterrotto, UnCollegaAlLavoroUccisoDopoLaLettura)
{
    testsupport::TempDir dir;
    const CartellaDati dati(dir.path());
    const std::string bersaglio = dir.write("Ditta/FT2031.DAT", "");
    int pronto[2], via[2], fermo[2];
    ASSERT_EQ(::pipe(pronto), 0);
    ASSERT_EQ(::pipe(via), 0);
    ASSERT_EQ(::pipe(fermo), 0);
    const pid_t collega = ::fork();
    ASSERT_GE(collega, 0);
    if (collega == 0) {
        // Its first save makes its record; after the reading, its next one
        // stops with its temporary file named.
        rtl::AtomicSave(bersaglio, std::string("primo"));
        char c;
        if (::write(pronto[1], "x", 1) != 1 || ::read(via[0], &c, 1) != 1)
            ::_exit(2);
        namespace s = testsupport::salvataggiointerrotto;
        s::momento = Momento::Nominato;
        s::armato = true;
        s::segnale = fermo[1];
        s::attesa = via[0];
        rtl::SetAtomicSaveHook(&s::Gancio);
        rtl::AtomicSave(bersaglio, std::string("secondo"));
        ::_exit(2);
    }
    char c = 0;
    ASSERT_EQ(::read(pronto[0], &c, 1), 1);
    ASSERT_TRUE(testsupport::CambiatoUnMinutoFa(dir.path() + rtl::RecordFolderName));
    rtl::RemoveAtomicSaveLeftovers();
    ASSERT_EQ(::write(via[1], "x", 1), 1);
    ASSERT_EQ(::read(fermo[0], &c, 1), 1);
    ::kill(collega, SIGKILL);
    int stato = 0;
    ::waitpid(collega, &stato, 0);
    for (const int fd : {pronto[0], pronto[1], via[0], via[1], fermo[0], fermo[1]})
        ::close(fd);
    ASSERT_TRUE(WIFSIGNALED(stato));
    ASSERT_EQ(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").size(), 1u);
    rtl::RemoveAtomicSaveLeftovers();
    EXPECT_TRUE(Temporanei(dir.path() + "Ditta/", "FT2031.DAT").empty());
}

// A writer whose record is new, killed right after a reading: the next
// clearing removes its temporary file, on a share keeping whole seconds too,
// where the folder's times may not have moved.
TEST(AtomicSaveInterrotto, UnoScrittoreNuovoUccisoSubitoDopo)
{
    for (const bool condivisa : {false, true}) {
        SCOPED_TRACE(condivisa);
        testsupport::TempDir dir;
        ASSERT_TRUE(fs::create_directory(dir.path() + "dati"));
        const auto rete = testsupport::CondivisaAlSecondoSe(condivisa, dir.path() + "dati/");
        if (rete && !rete->Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        const std::string dati = dir.path() + "dati/";
        const CartellaDati cartella(dati);
        const std::string bersaglio = dati + "FT2031.DAT";
        // This process's own save makes the record folder, and the reading
        // comes right after: within the tick of that change.
        rtl::AtomicSave(bersaglio, std::string("nostro"));
        rtl::RemoveAtomicSaveLeftovers();
        for (int volta = 0; volta < 2; ++volta) {
            SCOPED_TRACE(volta);
            ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(
                Momento::Nominato, [&](int i) { rtl::AtomicSave(bersaglio, std::to_string(i)); }));
            ASSERT_EQ(Temporanei(dati, "FT2031.DAT").size(), 1u);
            rtl::RemoveAtomicSaveLeftovers();
            EXPECT_TRUE(Temporanei(dati, "FT2031.DAT").empty());
        }
    }
}
