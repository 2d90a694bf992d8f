// The atomic save replaces a file whole or leaves the old one untouched.
#include "platform/rtl/AtomicSave.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/helpers/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rtl;

namespace {

std::size_t EntryCount(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(AtomicSave, ReplacesTheFileAndKeepsItsPermissions)
{
    testsupport::TempDir dir;
    const std::string target = dir.write("Ditta.DAT", "old");
    chmod(target.c_str(), 0640);
    AtomicSave(target, std::string("new content"));
    EXPECT_EQ(testsupport::TempDir::read(target), "new content");
    struct stat info {};
    stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Another case of the name replaces the same file instead of adding a second one.
    AtomicSave(dir.file("ditta.dat"), [](TStream& s) { s.WriteBuffer(std::string("third")); });
    EXPECT_EQ(testsupport::TempDir::read(target), "third");
    EXPECT_EQ(EntryCount(dir.path()), 1u);

    AtomicSave(dir.file("nuovo.txt"), std::string());
    EXPECT_TRUE(fs::is_regular_file(dir.file("nuovo.txt")));
}

TEST(AtomicSave, AWriterThatFailsAfterSomeBytesLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const std::string target = dir.write("Clienti.DAT", "precious data");
    auto failing = [](TStream& s) {
        s.WriteBuffer(std::string(5000, 'x'));
        throw EWriteError("Stream write error");
    };
    EXPECT_THROW(AtomicSave(target, failing), EWriteError);
    EXPECT_EQ(testsupport::TempDir::read(target), "precious data");
    EXPECT_EQ(EntryCount(dir.path()), 1u); // no temporary file left behind
}

TEST(AtomicSave, AFolderThatCannotTakeTheFileIsReported)
{
    testsupport::TempDir dir;
    EXPECT_THROW(AtomicSave(dir.file("manca/x.dat"), std::string("x")), EFCreateError);

    // A target that is a folder cannot be replaced: the error comes from the rename.
    fs::create_directory(dir.file("cartella"));
    dir.write("cartella/dentro", "keep");
    EXPECT_THROW(AtomicSave(dir.file("cartella"), std::string("x")), EWriteError);
    EXPECT_EQ(testsupport::TempDir::read(dir.file("cartella/dentro")), "keep");

    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string target = dir.write("ro/Ditta.DAT", "old");
    chmod(dir.file("ro").c_str(), 0500);
    EXPECT_THROW(AtomicSave(target, std::string("new")), EFCreateError);
    EXPECT_EQ(testsupport::TempDir::read(target), "old");
}

// Bytes whose flush the caller takes over are in the file under its name at
// once; the caller's flush reports a file it cannot flush, and never waits on
// a special file put at the name.
TEST(AtomicSave, BytesTheCallerFlushesAreNamedAtOnceAndFlushedByIt)
{
    testsupport::TempDir dir;
    const std::string target = dir.file("giornale");
    AtomicSave(target, std::string("righe"), FolderFlush::ByCaller, FileFlush::ByCaller);
    EXPECT_EQ(testsupport::TempDir::read(target), "righe");
    EXPECT_TRUE(FlushFile(target));
    // A file replaced keeps no fewer bytes than it had: it is flushed as usual.
    AtomicSave(target, std::string("altre righe"), FolderFlush::Now, FileFlush::ByCaller);
    EXPECT_EQ(testsupport::TempDir::read(target), "altre righe");
    EXPECT_EQ(EntryCount(dir.path()), 1u);

    errno = 0;
    EXPECT_FALSE(FlushFile(dir.file("manca")));
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(FlushFile(dir.file("fifo")));
}
