// A company's rename under its folder's lock: refused while another program
// holds the company, the folder copied whole, and the old folder then
// refusing writes with the new name, unless it is the new one by another path.
#include "data/RinominaDitta.h"

#include "data/DittaInUso.h"
#include "platform/os/BloccoCartella.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using testsupport::TempDir;

namespace {

constexpr std::chrono::milliseconds Attesa{50};

TEST(RinominaDitta, NonSiPrendeMentreUnAltroProgrammaTieneLaDitta)
{
    TempDir t;
    const std::string vecchia = t.path() + "Alfa/";
    std::filesystem::create_directories(vecchia);
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(vecchia, Attesa);
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(altro.Fermo());
    EXPECT_FALSE(data::RinominaDitta(vecchia, Attesa).Preso());
    ASSERT_TRUE(altro.Prosegui());
    EXPECT_TRUE(data::RinominaDitta(vecchia, Attesa).Preso());
}

TEST(RinominaDitta, LaCartellaCopiataRestaDoveLaDittaNonStaPiu)
{
    TempDir t;
    const std::string vecchia = t.path() + "Alfa/", nuova = t.path() + "Beta/";
    t.write("Alfa/Clienti.DAT", "clienti");
    t.write("Alfa/FT/2026/Fatture.DAT", "fatture");
    {
        data::RinominaDitta rinomina(vecchia, Attesa);
        ASSERT_TRUE(rinomina.Preso());
        EXPECT_EQ(rinomina.Copia(nuova), 0);
        rinomina.Concludi(nuova, "Beta");
    }
    EXPECT_EQ(TempDir::read(nuova + "Clienti.DAT"), "clienti");
    EXPECT_EQ(TempDir::read(nuova + "FT/2026/Fatture.DAT"), "fatture");
    EXPECT_NO_THROW(data::RifiutaSeRinominata(nuova, "Beta"));
    try {
        data::RifiutaSeRinominata(vecchia, "Alfa");
        FAIL() << "the old folder takes writes";
    } catch (const data::EDittaRinominata& e) {
        EXPECT_NE(std::string(e.what()).find("rinominata \"Beta\""), std::string::npos) << e.what();
    }
}

// A new name that names the same folder (through a link, or in another case
// on a file system that ignores it) leaves the company where it is.
TEST(RinominaDitta, LaStessaCartellaPerUnAltraViaNonSiSegna)
{
    TempDir t;
    const std::string vecchia = t.path() + "Alfa/", nuova = t.path() + "AlfaLink/";
    std::filesystem::create_directories(vecchia);
    std::filesystem::create_directory_symlink(vecchia, t.path() + "AlfaLink");
    {
        data::RinominaDitta rinomina(vecchia, Attesa);
        ASSERT_TRUE(rinomina.Preso());
        rinomina.Concludi(nuova, "AlfaLink");
    }
    EXPECT_NO_THROW(data::RifiutaSeRinominata(vecchia, "Alfa"));
}

} // namespace
