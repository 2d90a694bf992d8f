// A save folder found empty is listed again only once it changed: what comes
// into it after that reading (the scratch file of a save stopped half way)
// is cleared by the next recovery, on a share keeping whole-second times too,
// however soon after the reading it comes.
#include "archive/GiornaleSalvataggio.h"

#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/TempDir.h"
#include "tests/helpers/TempiDiFile.h"

#include <filesystem>
#include <string>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(CartellaSalvataggioVuota, CiòCheArrivaDopoLaLetturaSiToglie)
{
    // On the disk and on a share, the company's lock there or not: with it,
    // the share's "now" is read, whatever clock a touch there takes.
    const struct Caso {
        bool condivisa, blocco;
        testsupport::Ora ora;
    } casi[] = {
        {false, true, testsupport::Ora::DelServer},
        {true, false, testsupport::Ora::DelServer},
        {true, true, testsupport::Ora::DelServer},
        {true, true, testsupport::Ora::DelClient},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::to_string(caso.condivisa) + std::to_string(caso.blocco) + std::to_string(int(caso.ora)));
        testsupport::TempDir dir;
        ASSERT_TRUE(fs::create_directory(dir.path() + "Ditta"));
        if (caso.blocco)
            dir.write("Ditta/.blocco", "");
        const auto rete = testsupport::CondivisaAlSecondoSe(caso.condivisa, dir.path() + "Ditta/", caso.ora);
        if (rete && !rete->Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        const std::string ditta = dir.path() + "Ditta/", salvataggio = ditta + ".salvataggio/";
        ASSERT_TRUE(fs::create_directory(salvataggio));
        // Read long after its last change, then right after one.
        ASSERT_TRUE(testsupport::CambiatoUnMinutoFa(salvataggio));
        for (int volta = 0; volta < 3; ++volta) {
            SCOPED_TRACE(volta);
            EXPECT_FALSE(archive::RecuperaSalvataggio(ditta));
            dir.write("Ditta/.salvataggio/nuovo.pnt", "mezzo documento");
            EXPECT_FALSE(archive::RecuperaSalvataggio(ditta));
            EXPECT_FALSE(fs::exists(salvataggio + "nuovo.pnt"));
        }
    }
}

} // namespace
