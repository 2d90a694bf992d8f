// The kept listing of a folder's names: it finds another spelling as the
// resolver does, follows the names its owner reports without listing again,
// and follows the names another program adds or removes, even when the
// folder's modification time does not show the change, on a local disk and
// on a share that keeps times to the second.
#include "platform/rtl/FolderNames.h"

#include "platform/rtl/Paths.h"
#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

using namespace rtl;

TEST(FolderNames, ResolvesLikeTheResolverAndStaysInStep)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "FT/";
    dir.write("FT/DOC1 - ROSSI.PNT", "a");
    FolderNames names;
    EXPECT_EQ(names.Resolve(folder, "Doc1 - Rossi.pnt"), ResolvePathCase(folder + "Doc1 - Rossi.pnt"));
    EXPECT_EQ(names.Resolve(folder, "Doc1 - Rossi.pnt"), folder + "DOC1 - ROSSI.PNT");
    EXPECT_EQ(names.Resolve(folder, "Doc2 - Verdi.pnt"), folder + "Doc2 - Verdi.pnt");

    // The owner's own changes are followed.
    std::rename((folder + "DOC1 - ROSSI.PNT").c_str(), (dir.path() + "altrove").c_str());
    names.Removed(folder, "DOC1 - ROSSI.PNT");
    EXPECT_EQ(names.Resolve(folder, "Doc1 - Rossi.pnt"), folder + "Doc1 - Rossi.pnt");
    dir.write("FT/doc2 - verdi.pnt", "b");
    names.Created(folder, "doc2 - verdi.pnt");
    EXPECT_EQ(names.Resolve(folder, "Doc2 - Verdi.pnt"), folder + "doc2 - verdi.pnt");

    // A name another program added is found once the folder shows the change.
    const FileStamp before = StampOf(folder);
    for (int i = 0; StampOf(folder) == before && i < 1000; ++i) {
        std::filesystem::remove(folder + "x");
        dir.write("FT/x", "");
        dir.write("FT/DOC3 - NERI.PNT", "c");
    }
    EXPECT_EQ(names.Resolve(folder, "Doc3 - Neri.pnt"), folder + "DOC3 - NERI.PNT");
}

TEST(FolderNames, FollowsAnotherProgramWhereTheFolderLooksUnchanged)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "FT/";
    dir.write("FT/a", "");
    FolderNames names;
    EXPECT_EQ(names.Resolve(folder, "Doc1.pnt"), folder + "Doc1.pnt");
    struct stat before {};
    ASSERT_EQ(::stat(folder.c_str(), &before), 0);
    // A change within one tick of the file system's clock leaves the folder's
    // time as it was: here it is put back.
    const auto asBefore = [&] {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
        ASSERT_EQ(StampOf(folder).modifiedNs, std::int64_t(before.st_mtim.tv_sec) * 1000000000 + before.st_mtim.tv_nsec);
    };
    dir.write("FT/DOC1.PNT", "x");
    asBefore();
    EXPECT_EQ(names.Resolve(folder, "Doc1.pnt"), folder + "DOC1.PNT");
    std::rename((folder + "DOC1.PNT").c_str(), (folder + "doc1.pnt").c_str());
    asBefore();
    EXPECT_EQ(names.Resolve(folder, "Doc1.pnt"), folder + "doc1.pnt");
    std::filesystem::remove(folder + "doc1.pnt");
    asBefore();
    EXPECT_EQ(names.Resolve(folder, "Doc1.pnt"), folder + "Doc1.pnt");
}

// A share reports no changes: the folder's stamp tells, and one read within
// the second of the folder's last change shows no name added in that second.
TEST(FolderNames, OnAShareKeepingSecondsFindsANameAddedInTheSameSecond)
{
    testsupport::TempDir dir;
    dir.write("share/FT/a", "");
    testsupport::CartellaDiRete share(dir.path() + "share/", testsupport::Condivisione::SenzaFlag,
                                      testsupport::Tempi::AlSecondo);
    if (!share.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    const std::string folder = dir.path() + "share/FT/";
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::filesystem::remove(folder + "DOC1.PNT");
        FolderNames names;
        ASSERT_EQ(names.Resolve(folder, "Doc1.pnt"), folder + "Doc1.pnt");
        const FileStamp before = StampOf(folder);
        dir.write("share/FT/DOC1.PNT", "x");
        // Again when the name went in at the next second.
        if (StampOf(folder) != before)
            continue;
        EXPECT_EQ(names.Resolve(folder, "Doc1.pnt"), folder + "DOC1.PNT");
        return;
    }
    FAIL() << "no name went in within the second of the listing";
}

TEST(FolderNames, StampsTellAReplacedFileFromTheSame)
{
    testsupport::TempDir dir;
    dir.write("a", "1");
    const FileStamp first = StampOf(dir.path() + "a");
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(StampOf(dir.path() + "a"), first);
    dir.write("b", "22");
    std::rename((dir.path() + "b").c_str(), (dir.path() + "a").c_str());
    EXPECT_FALSE(StampOf(dir.path() + "a").SameFile(first));
    EXPECT_FALSE(StampOf(dir.path() + "missing").exists);
}
