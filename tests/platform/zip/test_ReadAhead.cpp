// Archives read ahead in a thread: what a walk takes is the file it would
// have opened itself, in order, whatever the pace of either side; anything
// out of the way (a missing file, another name) is left to the walk.
#include "platform/zip/MappedFile.h"
#include "platform/zip/ReadAhead.h"
#include "platform/zip/UnZip.h"
#include "platform/zip/Zip.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

std::string Bytes(const zip::detail::MappedFile& f)
{
    return std::string(f.Bytes().begin(), f.Bytes().end());
}

// n small files "f0".."f<n-1>", each holding its own name n times over.
std::vector<std::string> Files(TempDir& dir, int n)
{
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
        std::string content;
        for (int k = 0; k <= i; ++k)
            content += "f" + std::to_string(i);
        paths.push_back(dir.write("f" + std::to_string(i), content));
    }
    return paths;
}

} // namespace

// Many more files than the room ahead, taken at once or one by one: each is
// the file as opening it gives it, bytes and stamp.
TEST(ReadAhead, EachFileTakenIsTheFileOpenedThere)
{
    TempDir dir;
    const std::vector<std::string> paths = Files(dir, 200);
    for (const std::size_t ahead : {std::size_t(1), std::size_t(4), std::size_t(32), std::size_t(500)}) {
        SCOPED_TRACE(ahead);
        zip::ReadAhead readAhead(paths, ahead);
        for (const std::string& path : paths) {
            const std::unique_ptr<zip::detail::MappedFile> taken = readAhead.Take(path);
            ASSERT_NE(taken, nullptr) << path;
            zip::detail::MappedFile opened;
            ASSERT_TRUE(opened.Open(path));
            EXPECT_EQ(Bytes(*taken), Bytes(opened)) << path;
            EXPECT_EQ(taken->Stamp(), opened.Stamp()) << path;
        }
        EXPECT_EQ(readAhead.Take(paths.front()), nullptr);  // the list is over
    }
}

// A file that cannot be opened, a name out of order and a folder are not
// handed out; the list goes on from where the walk is.
TEST(ReadAhead, WhatCannotBeTakenIsLeftToTheWalk)
{
    TempDir dir;
    const std::vector<std::string> files = Files(dir, 3);
    const std::vector<std::string> paths{files[0], dir.file("manca"), dir.path(), files[1], files[2]};
    zip::ReadAhead readAhead(paths, 2);
    EXPECT_NE(readAhead.Take(files[0]), nullptr);
    EXPECT_EQ(readAhead.Take(dir.file("manca")), nullptr);
    EXPECT_EQ(readAhead.Take(dir.path()), nullptr);
    EXPECT_EQ(readAhead.Take(files[2]), nullptr);  // not yet: files[1] comes first
    const std::unique_ptr<zip::detail::MappedFile> second = readAhead.Take(files[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Bytes(*second), "f1f1");
    EXPECT_NE(readAhead.Take(files[2]), nullptr);
}

// A walk stopped early, with the reader waiting for room or still reading,
// ends without waiting for the rest of the list.
TEST(ReadAhead, AWalkStoppedEarlyEndsAtOnce)
{
    TempDir dir;
    const std::vector<std::string> paths = Files(dir, 50);
    for (int taken = 0; taken < 3; ++taken) {
        zip::ReadAhead readAhead(paths, 2);
        for (int i = 0; i < taken; ++i)
            ASSERT_NE(readAhead.Take(paths[std::size_t(i)]), nullptr);
    }
}

// An archive taken from the read-ahead decodes as one opened by its name,
// with the stamp of the file read; one that is not next is opened as usual.
TEST(ReadAhead, AnArchiveTakenDecodesAsOneOpenedByName)
{
    TempDir dir;
    std::vector<std::string> archives;
    for (const char* name : {"a.zip", "b.zip"}) {
        zip::TZip writer;
        writer.FileList() = {dir.write(std::string("src/") + name + ".txt", std::string(3000, name[0]))};
        writer.SetArchiveName(dir.file(name));
        ASSERT_TRUE(writer.Run());
        archives.push_back(dir.file(name));
    }
    zip::ReadAhead readAhead({archives[0]}, 4);
    for (const std::string& archive : {archives[1], archives[0]}) {
        SCOPED_TRACE(archive);
        zip::TUnZip unzip;
        unzip.SetArchiveName(archive);
        unzip.TakeFrom(readAhead);
        std::vector<std::string> contents;
        ASSERT_TRUE(unzip.ExtractToMemory({archive.substr(dir.path().size()) + ".txt"}, contents));
        ASSERT_EQ(contents.size(), 1u);
        EXPECT_EQ(contents[0], std::string(3000, archive[archive.size() - 5]));
        zip::detail::MappedFile opened;
        ASSERT_TRUE(opened.Open(archive));
        EXPECT_EQ(unzip.ArchiveStamp(), opened.Stamp());
    }
}
