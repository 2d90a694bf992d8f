// Streams: buffer reads and writes with the class library's errors, file open
// modes and their failures, memory and string streams.
#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Streams, MemoryStreamReadWriteSeek)
{
    TMemoryStream m;
    m.WriteBuffer(std::string("abcdef"));
    EXPECT_EQ(m.Size(), 6);
    EXPECT_EQ(m.Position(), 6);
    m.Seek(-2, soEnd);
    char two[2];
    m.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "ef");
    EXPECT_EQ(m.Read(two, 2), 0);
    EXPECT_THROW(m.ReadBuffer(two, 1), EReadError);
    try {
        m.ReadBuffer(two, 1);
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
    // Writing past the end fills the gap with zero bytes.
    m.SetPosition(8);
    m.WriteBuffer("z", 1);
    EXPECT_EQ(std::string(m.Memory(), 9), std::string("abcdef\0\0z", 9));
    m.SetSize(3);
    EXPECT_EQ(m.Position(), 3);
    EXPECT_EQ(std::string(m.Memory(), 3), "abc");

    TStringStream s("hello");
    TMemoryStream copy;
    s.SetPosition(3);
    EXPECT_EQ(copy.CopyFrom(s, 0), 5); // 0 copies the whole source from its start
    EXPECT_EQ(std::string(copy.Memory(), 5), "hello");
    s.SetPosition(1);
    EXPECT_EQ(s.ReadString(3), "ell");
    EXPECT_EQ(s.ReadString(10), "o");
    s.SetPosition(5);
    s.WriteString("!");
    EXPECT_EQ(s.DataString(), "hello!");
}

TEST(Streams, FileStreamModesAndErrors)
{
    testsupport::TempDir dir;
    {
        TFileStream f(dir.file("Ditta.DAT"), fmCreate);
        f.WriteBuffer(std::string("0123456789"));
        EXPECT_EQ(f.Size(), 10);
    }
    {
        // Another case of the name opens the same file.
        TFileStream f(dir.file("ditta.dat"), fmOpenReadWrite | fmShareDenyWrite);
        EXPECT_EQ(f.FileName(), dir.file("Ditta.DAT"));
        f.Seek(2, soBeginning);
        f.WriteBuffer("AB", 2);
        f.SetSize(6);
    }
    EXPECT_EQ(testsupport::TempDir::read(dir.file("Ditta.DAT")), "01AB45");
    {
        TFileStream f(dir.file("Ditta.DAT"), fmOpenRead);
        char buf[6];
        EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
        f.ReadBuffer(buf, 6);
        EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
    }

    const std::string missing = dir.file("manca.dat");
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Impossibile aprire il file \"" + missing + "\": file o cartella inesistente.");
    }
    try {
        TFileStream f(dir.file("manca/nuovo.dat"), fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(),
                  "Impossibile creare il file \"" + dir.file("manca/nuovo.dat") + "\": file o cartella inesistente.");
    }
    // A folder is not a file, as on the system the data comes from.
    EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError);
}

TEST(Streams, MemoryStreamFileRoundTrip)
{
    testsupport::TempDir dir;
    TStringStream s(std::string("a\0b", 3));
    s.SaveToFile(dir.file("x.bin"));
    TMemoryStream back;
    back.LoadFromFile(dir.file("X.BIN"));
    EXPECT_EQ(std::string(back.Memory(), back.Size()), std::string("a\0b", 3));
    EXPECT_THROW(back.LoadFromFile(dir.file("none")), EFOpenError);
    EXPECT_EQ(back.Size(), 3); // a failed load keeps the content
}
