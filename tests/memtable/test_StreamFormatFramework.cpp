// The stream format framework around any format: the table's switches are off
// during a save and back after it (also after a failure), where in the stream a
// save writes, where a load starts, which fields take part, the compress and
// decompress hooks, and what Assign copies.
#include "StreamFormatTestTable.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

using namespace memtable;
using namespace memtable::testing;

namespace {

// Every test that calls this gets a table holding one row whose "Nome" is "Rossi" and whose memo
// "Note" is left unset.
void MakeTable(FormatTestTable& t)
{
    t.Define("Nome", db::ftString, 20);
    t.Define("Note", db::ftMemo);
    t.Open();
    t.AddRow([](FormatTestTable& r) { r.FieldByName("Nome")->SetAsString("Rossi"); });
}

// Copies the whole buffer from offset 0 up to Size, whatever the stream's position, so the
// comparisons also see bytes that lie before or after where a save wrote.
std::string Bytes(rtl::TMemoryStream& s) { return std::string(s.Memory(), std::size_t(s.Size())); }

} // namespace

TEST(StreamFormatFramework, SaveSwitchesOffFiltersAndPutsThemBack)
{
    FormatTestTable t;
    MakeTable(t);
    t.SetFiltered(true);
    t.rangeActive = true;
    // These start true so that, if the hook never ran, the EXPECT_FALSE checks below would fail.
    bool filteredDuring = true, rangeDuring = true, masterDuring = true;
    TnuvState stateDuring = TnuvState::mtstBrowse;
    TnuvBinaryStreamFormat format;
    // The hook runs inside SaveTo after the switches are turned off, so it records the table as
    // the save sees it.
    format.OnBeforeSave = [&](TnuvCustomStreamFormat&) {
        filteredDuring = t.Filtered();
        rangeDuring = t.rangeActive;
        masterDuring = t.masterDetail;
        stateDuring = t.TableState();
    };
    rtl::TMemoryStream stream;
    format.SaveTo(t, stream);
    EXPECT_FALSE(filteredDuring);
    EXPECT_FALSE(rangeDuring);
    EXPECT_FALSE(masterDuring);
    EXPECT_EQ(stateDuring, TnuvState::mtstSave);
    EXPECT_TRUE(t.Filtered());
    EXPECT_TRUE(t.rangeActive);
    EXPECT_TRUE(t.masterDetail);
    EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);
    EXPECT_FALSE(t.ControlsDisabled());

    // Without the ignore flags the switches stay on for the save.
    format.sfFiltered = {};
    format.sfIgnoreRange = {};
    // The same hook runs again and overwrites the captured values with what this second save sees.
    format.SaveTo(t, stream);
    EXPECT_TRUE(filteredDuring);
    EXPECT_TRUE(rangeDuring);
}

TEST(StreamFormatFramework, WherePositionsASaveAndALoad)
{
    FormatTestTable t;
    MakeTable(t);
    TnuvBinaryStreamFormat format;
    rtl::TMemoryStream alone;
    format.SaveTo(t, alone);
    // The reference bytes: one save into an empty stream.
    const std::string file = Bytes(alone);

    rtl::TMemoryStream stream;
    stream.WriteBuffer(std::string("HEAD"));
    // The stream's position after writing "HEAD" is 4, yet the result equals file alone, so by
    // default the save starts at offset 0 and cuts off what followed.
    format.SaveTo(t, stream); // replaces what was there
    EXPECT_EQ(Bytes(stream), file);

    format.sfAppend = {sfSaveAppend};
    stream.SetPosition(0);
    // With sfSaveAppend the save goes after the existing bytes even though the position was set to
    // 0, giving two copies of file.
    format.SaveTo(t, stream);
    EXPECT_EQ(Bytes(stream), file + file);

    format.sfAppend = {sfSaveInsert};
    stream.SetPosition(3);
    format.SaveTo(t, stream);
    const std::string twice = file + file;
    // With a file of n bytes the stream stays 2n long: bytes 3 to 3+n hold the new save, and the
    // bytes around them are as before.
    EXPECT_EQ(Bytes(stream), twice.substr(0, 3) + file + twice.substr(3 + file.size()));

    // A load without sfLoadFromStart reads from where the stream is.
    rtl::TStringStream two("JUNK" + file);
    TnuvBinaryStreamFormat reader;
    reader.sfFromStart = {};
    // Position 4 skips "JUNK", which is where this reader starts because its sfFromStart is empty.
    two.SetPosition(4);
    FormatTestTable loaded;
    reader.LoadFrom(loaded, two);
    EXPECT_EQ(loaded.Rows(), 1);
    reader.sfFromStart = {sfLoadFromStart};
    two.SetPosition(4);
    FormatTestTable refused;
    // With sfLoadFromStart the reader rewinds to offset 0, meets "JUNK" and raises EReadError.
    EXPECT_THROW(reader.LoadFrom(refused, two), rtl::EReadError);
}

TEST(StreamFormatFramework, FieldsThatTakePart)
{
    FormatTestTable t;
    t.Define("Nome", db::ftString, 20);
    t.Define("Note", db::ftMemo);
    t.Open();
    t.FieldByName("Nome")->SetVisible(false);
    TnuvBinaryStreamFormat format;
    auto fieldDefs = [&] {
        rtl::TMemoryStream s;
        format.SaveTo(t, s);
        const std::string b = Bytes(s);
        // Gives "N" when the name "Nome" appears in the saved bytes and "M" when "Memo" does, so
        // the result shows which definitions were written.
        return std::string(b.find("Nome") != std::string::npos ? "N" : "") +
               (b.find("Memo") != std::string::npos ? "M" : "");
    };
    // With the default flags, both the hidden "Nome" and the memo are written.
    EXPECT_EQ(fieldDefs(), "NM");
    format.sfBlobs = {};
    EXPECT_EQ(fieldDefs(), "N");
    format.sfNonVisible = {};
    EXPECT_EQ(fieldDefs(), "");
}

TEST(StreamFormatFramework, FailedLoadRestoresTheTable)
{
    FormatTestTable t;
    MakeTable(t);
    t.persistent = true;
    TnuvBinaryStreamFormat format;
    rtl::TMemoryStream good;
    format.SaveTo(t, good);
    std::string bytes = Bytes(good);
    // The three missing bytes cut the file off inside the row data, so the load fails after it has
    // begun.
    bytes.resize(bytes.size() - 3); // ends inside the rows
    rtl::TStringStream stream(bytes);
    bool enableIndexesDuring = true;
    format.OnBeforeLoad = [&](TnuvCustomStreamFormat&) { enableIndexesDuring = t.EnableIndexes(); };
    EXPECT_THROW(format.LoadFrom(t, stream), rtl::EReadError);
    // EnableIndexes was off while the load ran, and it is back on after the failure.
    EXPECT_FALSE(enableIndexesDuring);
    EXPECT_TRUE(t.EnableIndexes());
    EXPECT_TRUE(t.persistent);
    EXPECT_FALSE(t.ignoreReadOnly);
    EXPECT_FALSE(t.keepAutoInc);
    EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);
    EXPECT_FALSE(t.ControlsDisabled());
}

TEST(StreamFormatFramework, CompressHooksWrapTheWorkStream)
{
    FormatTestTable t;
    MakeTable(t);
    TnuvBinaryStreamFormat plain;
    rtl::TMemoryStream expected;
    plain.SaveTo(t, expected);

    // A reversible "compression": every byte inverted.
    auto invert = [](TnuvFormatTable&, rtl::TStream& from, rtl::TStream& to) {
        // Rewinds the source and writes each byte complemented, so applying it twice gives the
        // bytes back; the same lambda therefore serves as both hooks.
        from.SetPosition(0);
        char c;
        while (from.Read(&c, 1) == 1) {
            c = char(~c);
            to.WriteBuffer(&c, 1);
        }
    };
    TnuvBinaryStreamFormat format;
    format.OnCompress = invert;
    format.OnDeCompress = invert;
    rtl::TMemoryStream packed;
    format.SaveTo(t, packed);
    ASSERT_EQ(packed.Size(), expected.Size());
    // Complementing the first packed byte gives 'T', which is what the test expects a plain save
    // to begin with; the packed size equals the plain size.
    EXPECT_EQ(char(~packed.Memory()[0]), 'T');

    FormatTestTable loaded;
    format.LoadFrom(loaded, packed);
    ASSERT_EQ(loaded.Rows(), 1);
    EXPECT_EQ(loaded.At(0, "Nome").AsString(), "Rossi");
}

TEST(StreamFormatFramework, FailedCompressionRestoresTheTable)
{
    FormatTestTable t;
    MakeTable(t);
    t.SetFiltered(true);
    t.rangeActive = true;
    TnuvBinaryStreamFormat format;
    format.OnCompress = [](TnuvFormatTable&, rtl::TStream&, rtl::TStream&) {
        // The failure happens after the switches are turned off, so the checks below show SaveTo
        // restores them when an exception passes through.
        throw rtl::EWriteError("Stream write error");
    };
    rtl::TMemoryStream packed;
    EXPECT_THROW(format.SaveTo(t, packed), rtl::EWriteError);
    EXPECT_TRUE(t.Filtered());
    EXPECT_TRUE(t.rangeActive);
    EXPECT_TRUE(t.masterDetail);
    EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);
    EXPECT_FALSE(t.ControlsDisabled());
}

TEST(StreamFormatFramework, AssignCopiesTheFlagSetsOnly)
{
    TnuvBinaryStreamFormat from, to;
    from.sfData = {};
    from.sfDeltas = {sfSaveDeltas};
    from.sfFromStart = {};
    from.sfUsingIndex = {};
    from.SetBuffSize(65536);
    from.OnBeforeSave = [](TnuvCustomStreamFormat&) {};
    to.Assign(from);
    EXPECT_TRUE(to.sfData.Empty());
    EXPECT_TRUE(to.sfDeltas.Contains(sfSaveDeltas));
    EXPECT_TRUE(to.sfFromStart.Empty());
    // sfUsingIndex keeps to's own set although from's was emptied, so Assign leaves this set
    // alone.
    EXPECT_TRUE(to.sfUsingIndex.Contains(sfSaveUsingIndex));
    // The buffer size is not copied: to keeps 16384 rather than from's 65536.
    EXPECT_EQ(to.BufferSize(), 16384);
    // The OnBeforeSave handler is not copied either.
    EXPECT_FALSE(to.OnBeforeSave);
    EXPECT_EQ(to.Version(), "3.00");
}
