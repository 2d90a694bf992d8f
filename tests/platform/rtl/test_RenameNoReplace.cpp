// A move into a name never replaces the file that holds it, by either way the
// system offers.
#include "platform/rtl/RenameNoReplace.h"

#include "tests/helpers/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Sposta = bool (*)(const std::string&, const std::string&);

const std::pair<const char*, Sposta> Modi[] = {{"renameat2", rtl::RenameNoReplace},
                                                {"link e unlink", rtl::LinkThenUnlink}};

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
