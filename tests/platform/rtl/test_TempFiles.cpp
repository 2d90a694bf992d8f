// The per-user temporary folder is private and names are unique.
#include "platform/rtl/TempFiles.h"

#include "platform/rtl/Exceptions.h"
#include "tests/helpers/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace rtl;

// Each test gets its own temporary directory as TMPDIR, so the folder UserTempFolder makes lies
// under it.
class TempFiles : public ::testing::Test {
protected:
    void SetUp() override { setenv("TMPDIR", dir.path().c_str(), 1); }
    void TearDown() override { setenv("TMPDIR", systemTemp.c_str(), 1); }
    // Initialized at construction, before SetUp overwrites TMPDIR; when TMPDIR was unset, TearDown
    // leaves it set to /tmp.
    std::string systemTemp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    testsupport::TempDir dir;
};

TEST_F(TempFiles, PrivateFolderAndUniqueNames)
{
    const std::string folder = UserTempFolder();
    // rfind from position 0 matches only at the start, so 0 means the folder lies under the
    // fixture's directory.
    EXPECT_EQ(folder.rfind(dir.path(), 0), 0u);
    EXPECT_EQ(folder.back(), '/');
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file type, so only
    // the owner may read, write and search.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const std::string a = CreateTempFile("PnAssistMail", ".eml");
    const std::string b = CreateTempFile("PnAssistMail", ".eml");
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_regular_file(a));
    EXPECT_EQ(fs::path(a).extension(), ".eml");
    // parent_path has no trailing slash, so one is added to match the folder's form.
    EXPECT_EQ(fs::path(a).parent_path().string() + "/", folder);

    const std::string sub = CreateTempFolder("DataSets");
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(sub.back(), '/');
}

TEST_F(TempFiles, LooseModeIsTightenedAndAPlantedLinkRefused)
{
    const std::string folder = UserTempFolder();
    chmod(folder.c_str(), 0777);
    UserTempFolder();
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    fs::remove_all(folder);
    fs::create_directory(dir.path() + "elsewhere");
    // The link takes the folder's path without its trailing slash; the next call must refuse it
    // rather than use its target.
    fs::create_directory_symlink(dir.path() + "elsewhere", folder.substr(0, folder.size() - 1));
    EXPECT_THROW(UserTempFolder(), EOSError);
}
