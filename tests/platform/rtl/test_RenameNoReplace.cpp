// A move into a name never replaces the file that holds it, by each way the
// system offers; a file under two names is told from two files.
#include "platform/rtl/RenameNoReplace.h"

#include "tests/helpers/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Sposta = bool (*)(const std::string&, const std::string&);

const std::pair<const char*, Sposta> Modi[] = {{"renameat2", rtl::RenameNoReplace},
                                                {"link e unlink", rtl::LinkThenUnlink},
                                                {"rinomina se libero", rtl::RenameIfAbsent}};

} // namespace

TEST(RenameNoReplace, SpostaInUnNomeLiberoENonSostituisceUnFileEsistente)
{
    for (const auto& [nome, sposta] : Modi) {
        SCOPED_TRACE(nome);
        testsupport::TempDir dir;
        const std::string nuovo = dir.write("nuovo.pnt", "nuovo");
        const std::string altro = dir.write("Doc3 - Rossi (4-5-2012).pnt", "di un altro programma");

        errno = 0;
        EXPECT_FALSE(sposta(nuovo, altro));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(testsupport::TempDir::read(altro), "di un altro programma");
        EXPECT_EQ(testsupport::TempDir::read(nuovo), "nuovo");

        const std::string libero = dir.file("Doc4 - Rossi (4-5-2012).pnt");
        EXPECT_TRUE(sposta(nuovo, libero));
        EXPECT_EQ(testsupport::TempDir::read(libero), "nuovo");
        EXPECT_FALSE(std::filesystem::exists(nuovo));

        // A file that is not there is not moved.
        EXPECT_FALSE(sposta(nuovo, dir.file("Doc5.pnt")));
        EXPECT_EQ(errno, ENOENT);
    }
}

// A link stopped before its unlink leaves one file under two names; so does
// its copy, byte for byte. Two files that differ, or a missing one, do not.
TEST(RenameNoReplace, UnFileConDueNomiSiRiconosce)
{
    testsupport::TempDir dir;
    const std::string uno = dir.write("uno.pnt", "documento");
    const std::string collegato = dir.file("collegato.pnt");
    ASSERT_EQ(::link(uno.c_str(), collegato.c_str()), 0);
    const std::string copia = dir.write("copia.pnt", "documento");
    const std::string altro = dir.write("altro.pnt", "documentO");
    const std::string lungo = dir.write("lungo.pnt", "documento e altro");
    EXPECT_TRUE(rtl::BothNamesOneFile(uno, collegato));
    EXPECT_TRUE(rtl::BothNamesOneFile(uno, copia));
    EXPECT_FALSE(rtl::BothNamesOneFile(uno, altro));
    EXPECT_FALSE(rtl::BothNamesOneFile(uno, lungo));
    EXPECT_FALSE(rtl::BothNamesOneFile(uno, dir.file("manca.pnt")));
    EXPECT_FALSE(rtl::BothNamesOneFile(dir.path(), dir.path()));
}
