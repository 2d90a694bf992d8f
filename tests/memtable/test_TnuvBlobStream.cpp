// Blob streams of a memory table: write streams truncate at once, read-write
// streams keep the value unless written, empty writes make the field null,
// compression events, and the refusals outside an edit.
#include "memtable/TnuvBlobStream.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/BlobField.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace memtable;

namespace {
// Table with an integer Codice and a memo Note, opened at construction; Add appends and posts one
// row.
struct BlobTable {
    TnuvMemTable t;
    BlobTable()
    {
        t.FieldDefs().Add("Codice", db::ftInteger);
        t.FieldDefs().Add("Note", db::ftMemo);
        t.Open();
    }
    db::TBlobField* Note() { return static_cast<db::TBlobField*>(t.FieldByName("Note").Get()); }
    void Add(int code, const std::string& text)
    {
        t.Append();
        t.FieldByName("Codice")->SetAsInteger(code);
        // An empty text is never written, so the row's Note stays null, which the third row's
        // IsNull check relies on.
        if (!text.empty())
            Note()->SetAsString(text);
        t.Post();
    }
};
} // namespace

TEST(TnuvBlobStream, ValuesSurvivePostFetchAndEdits)
{
    BlobTable b;
    b.Add(1, "prima riga");
    b.Add(2, std::string(5000, 'z'));
    b.Add(3, "");
    b.t.First();
    EXPECT_EQ(b.Note()->AsString(), "prima riga");
    b.t.Next();
    EXPECT_EQ(b.Note()->AsString().size(), 5000u);
    b.t.Next();
    EXPECT_TRUE(b.Note()->IsNull());
    EXPECT_EQ(b.Note()->AsString(), "");

    b.t.First();
    b.t.Edit();
    b.Note()->SetAsString("cambiata");
    // Cancel drops the edit, so the posted "prima riga" reads back unchanged.
    b.t.Cancel();
    EXPECT_EQ(b.Note()->AsString(), "prima riga");
    b.t.Edit();
    b.Note()->SetAsString("cambiata");
    b.t.Post();
    // Moving to the last row and back to the first makes the check read the posted row again, not
    // the value just set in the edit.
    b.t.Last();
    b.t.First();
    EXPECT_EQ(b.Note()->AsString(), "cambiata");
}

TEST(TnuvBlobStream, StreamModes)
{
    BlobTable b;
    b.Add(1, "valore");
    // The row must be in edit before any blob stream is made; the refusals test shows the error
    // otherwise.
    b.t.Edit();
    { auto s = b.t.CreateBlobStream(b.Note(), db::bmReadWrite); }
    EXPECT_EQ(b.Note()->AsString(), "valore") << "read-write without a write keeps the value";
    {
        auto s = b.t.CreateBlobStream(b.Note(), db::bmReadWrite);
        // 6 is the length of "valore"; seeking to the end and writing one byte appends to the kept
        // value.
        EXPECT_EQ(s->Size(), 6);
        s->Seek(0, rtl::soEnd);
        s->WriteBuffer("!", 1);
    }
    EXPECT_EQ(b.Note()->AsString(), "valore!");
    { auto s = b.t.CreateBlobStream(b.Note(), db::bmWrite); }
    EXPECT_TRUE(b.Note()->IsNull()) << "a write stream empties the field at once";
    b.t.Post();
    EXPECT_TRUE(b.Note()->IsNull());
}

TEST(TnuvBlobStream, RefusalsOutsideAnEditAndOnOtherFields)
{
    BlobTable b;
    b.Add(1, "x");
    // After Add's Post the table is browsing, so even a stream on a writable field is refused.
    try {
        b.t.CreateBlobStream(b.Note(), db::bmWrite);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset is not in edit mode.");
    }
    b.Note()->SetReadOnly(true);
    b.t.Edit();
    try {
        b.t.CreateBlobStream(b.Note(), db::bmWrite);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field Note is read only");
    }
    // Codice is an integer field, so asking for a blob stream on it fails with a cast error, even
    // in read mode.
    EXPECT_THROW(b.t.CreateBlobStream(b.t.FieldByName("Codice").Get(), db::bmRead), rtl::EInvalidCast);
    b.t.Cancel();
    EXPECT_EQ(b.Note()->AsString(), "x");
}

TEST(TnuvBlobStream, CompressionEventsShapeTheStoredBlock)
{
    BlobTable b;
    // A toy packing: the stored block holds the bytes reversed.
    auto reverse = [](TnuvCustomMemTable&, rtl::TStream& in, rtl::TStream& out) {
        std::string s(std::size_t(in.Size()), '\0');
        in.SetPosition(0);
        in.ReadBuffer(s.data(), in.Size());
        std::string r(s.rbegin(), s.rend());
        out.WriteBuffer(r);
        out.SetPosition(0);
    };
    b.t.OnCompressBlobStream = reverse;
    b.t.OnDecompressBlobStream = reverse;
    b.Add(1, "abc");
    b.t.First();
    EXPECT_EQ(b.Note()->AsString(), "abc");
    TnuvRecord* row = b.t.Common().RecordAt(0);
    TnuvValueBlock* block = VarSlotBlock(b.t.Common().GetFieldPointer(row, 2));
    ASSERT_NE(block, nullptr);
    // The stored bytes are reversed while AsString gives "abc", so packing applied to the stored
    // block and unpacking to the read.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ValueBlockBytes(block)), ValueBlockLength(block)), "cba");
}
