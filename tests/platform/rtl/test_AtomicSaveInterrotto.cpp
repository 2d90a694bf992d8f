// A save killed at any point leaves the old file whole, and the next save of
// the same target leaves no temporary file of it behind; temporary files of a
// running writer and files the program did not make are left alone. A whole
// folder can be cleared of every target's leftovers at once.
#include "platform/rtl/AtomicSave.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/Streams.h"
#include "tests/helpers/SalvataggioInterrotto.h"
#include "tests/helpers/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::Momento;

namespace {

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

TEST(AtomicSaveInterrotto, SoloIFileLasciatiDaChiNonCePiu)
{
    testsupport::TempDir dir;
    const std::string bersaglio = dir.write("Ditta.DAT", "old");
    const std::string vivo = ".Ditta.DAT." + std::to_string(::getppid()) + ".abcDEF";
    const std::string morto = ".Ditta.DAT.999999999.abcDEF"; // beyond any process id
    const std::string estranei[] = {".Ditta.DAT.XyZ123", ".Ditta.DAT.12.abc", "Ditta.DAT.12.abcdef",
                                    ".Ditta.DAT.12.abcdef.bak", ".Altro.DAT.999999999.abcDEF"};
    dir.write(vivo, "in scrittura");
    dir.write(morto, "avanzo");
    for (const std::string& e : estranei)
        dir.write(e, "non nostro");
    rtl::AtomicSave(bersaglio, std::string("new"));
    EXPECT_TRUE(fs::exists(dir.file(vivo)));
    EXPECT_FALSE(fs::exists(dir.file(morto)));
    for (const std::string& e : estranei)
        EXPECT_TRUE(fs::exists(dir.file(e))) << e;
}

TEST(AtomicSaveInterrotto, GliAvanziDiOgniFileDellaCartella)
{
    testsupport::TempDir dir;
    const std::string vivo = ".FT2031.DAT." + std::to_string(::getppid()) + ".abcDEF";
    const std::string morti[] = {".FT2031.DAT.999999999.abcDEF", ".Clienti.DAT.999999998.Zz0123",
                                 ".Doc2 - Rossi S.r.l. (1-1-2031).pnt.999999997.aaaaaa"};
    const std::string estranei[] = {"FT2031.DAT", ".FT2031.DAT.XyZ123", ".FT2031.DAT.12.abc", "..12.abcdef",
                                    ".FT2031.DAT.12.abcdef.bak", ".FT2031.DAT.-12.abcdef"};
    dir.write(vivo, "in scrittura");
    for (const std::string& m : morti) {
        dir.write(m, "avanzo");
        EXPECT_TRUE(rtl::IsAtomicSaveTemp(m)) << m;
    }
    for (const std::string& e : estranei) {
        dir.write(e, "non nostro");
        EXPECT_FALSE(rtl::IsAtomicSaveTemp(e)) << e;
    }
    // A folder of that name is no file of ours.
    fs::create_directory(dir.file(".Cartella.999999996.abcdef"));
    rtl::RemoveAtomicSaveLeftovers(dir.path());
    EXPECT_TRUE(fs::exists(dir.file(vivo)));
    for (const std::string& m : morti)
        EXPECT_FALSE(fs::exists(dir.file(m))) << m;
    for (const std::string& e : estranei)
        EXPECT_TRUE(fs::exists(dir.file(e))) << e;
    EXPECT_TRUE(fs::is_directory(dir.file(".Cartella.999999996.abcdef")));
}

} // namespace
