// TStringList: name=value lines, sorted lists with duplicates, comma and
// delimited text, text with either line end, files in UTF-8 or Windows-1252,
// and owned objects freed last to first.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rtl;

namespace {

// Copies the items by index into a vector so that a whole list can be compared in one expectation.
std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}

using V = std::vector<std::string>;

// Records the order in which objects are freed.
struct Tracked : TObject {
    // Holds a reference to the log, so the log must outlive every Tracked.
    Tracked(std::vector<int>& log, int id) : log_(log), id_(id) {}
    // Appending the id on destruction makes the log record the exact order in which objects are
    // freed.
    ~Tracked() override { log_.push_back(id_); }
    std::vector<int>& log_;
    int id_;
};

} // namespace

TEST(StringList, NameValueLines)
{
    TStringList list;
    list.SetText("Chiave=uno\nchiave=due\nsenza uguale\n=vuoto\nVuota=\nX=a=b");
    EXPECT_EQ(list.Values("CHIAVE"), "uno"); // first match wins, names without case
    EXPECT_EQ(list.IndexOfName("chiave"), 0);
    EXPECT_EQ(list.IndexOfName("senza uguale"), -1);
    // A line without the separator has an empty name as well as an empty value.
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(2), "");    // a line without "=" has no value
    // A line starting with "=" has an empty name, so looking up "" finds it.
    EXPECT_EQ(list.Values(""), "vuoto");
    // Only the first separator splits the line; the rest of the line is the value.
    EXPECT_EQ(list.Values("X"), "a=b");
    EXPECT_EQ(list.Values("manca"), "");

    list.SetValues("chiave", "tre");          // replaces the first line, keeps its place
    EXPECT_EQ(list[0], "chiave=tre");
    list.SetValues("Nuova", "4");
    EXPECT_EQ(list[list.Count() - 1], "Nuova=4");
    list.SetValues("CHIAVE", "");             // an empty value deletes the line
    // After "chiave=tre" is deleted, the former second line moves up to index 0.
    EXPECT_EQ(list[0], "chiave=due");
    list.SetValueFromIndex(0, "cinque");
    EXPECT_EQ(list[0], "chiave=cinque");

    // Once names compare with case, "CHIAVE" no longer matches "chiave".
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOfName("CHIAVE"), -1);
    // The new separator applies to lookups from then on, so "a:b" is read as name "a" and value
    // "b".
    list.SetNameValueSeparator(':');
    list.Add("a:b");
    EXPECT_EQ(list.Values("a"), "b");
}

TEST(StringList, SortedListsAndDuplicates)
{
    TStringList list;
    list.SetCommaText("pera,Mela,banana,mela");
    // Turning sorting on sorts the existing items without case; "Mela" and "mela" keep their input
    // order.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (V{"banana", "Mela", "mela", "pera"})); // stable among equals
    EXPECT_EQ(list.Add("MELA"), 1);                                 // dupIgnore: the existing one
    EXPECT_EQ(list.Count(), 4);
    int index;
    EXPECT_TRUE(list.Find("PERA", index));
    EXPECT_EQ(index, 3);
    // A failed Find still sets index to the insertion point: "ciliegia" falls between "banana" and
    // "Mela", which gives 1.
    EXPECT_FALSE(list.Find("ciliegia", index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.IndexOf("Banana"), 0);

    // With dupAccept the new "MELA" goes after "Mela" (1) and "mela" (2), which gives index 3.
    list.SetDuplicates(TDuplicates::dupAccept);
    EXPECT_EQ(list.Add("MELA"), 3);                                 // after its equals
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("banana"), EListError);
    // On a sorted list, Insert and SetStrings throw even for a new string such as "z", because
    // they would pick the position themselves.
    EXPECT_THROW(list.Insert(0, "z"), EListError);
    EXPECT_THROW(list.SetStrings(0, "z"), EListError);

    list.SetCaseSensitive(true);                                    // re-sorts by bytes
    EXPECT_EQ(Lines(list), (V{"MELA", "Mela", "banana", "mela", "pera"}));

    list.SetSorted(false);
    // The comparator returns a negative number when item a is shorter; the items of length 4 keep
    // their earlier order here.
    list.CustomSort([](const TStringList& l, int a, int b) {
        return static_cast<int>(l[a].size()) - static_cast<int>(l[b].size());
    });
    EXPECT_EQ(Lines(list), (V{"MELA", "Mela", "mela", "pera", "banana"}));
}

TEST(StringList, IndexChecksAndEditing)
{
    TStringList list;
    list.SetCommaText("a,b,c,d");
    // Index 4 equals Count, so it is already out of bounds.
    EXPECT_THROW(list[4], EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    try {
        list.Strings(7);
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (7)");
    }
    // Trace: Insert at Count appends, giving a,b,c,d,e; Move(0,4) gives b,c,d,e,a; Exchange gives
    // c,b,d,e,a; Delete(2) leaves c,b,e,a.
    list.Insert(4, "e");
    list.Move(0, 4);
    list.Exchange(0, 1);
    list.Delete(2);
    EXPECT_EQ(Lines(list), (V{"c", "b", "e", "a"}));
    // Adding the list to itself doubles it from 4 to 8 items.
    list.AddStrings(list);
    EXPECT_EQ(list.Count(), 8);
    TStringList copy;
    copy.Assign(list);
    EXPECT_EQ(Lines(copy), Lines(list));
    // A move leaves the source list empty.
    TStringList moved(std::move(copy));
    EXPECT_EQ(moved.Count(), 8);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(StringList, CommaTextQuotesAsTheClassLibraryDoes)
{
    struct Case { V lines; const char* text; };
    // An item is quoted when it holds a blank, comma or quote, with inner quotes doubled; a
    // trailing empty item leaves a final comma, and a lone empty item is written as "" so it is
    // told from an empty list.
    const Case cases[] = {
        {{"a", "b c", "d,e", "say \"hi\"", ""}, "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\","},
        {{""}, "\"\""},
        {{}, ""},
        {{"x", "", "y"}, "x,,y"},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const auto& s : c.lines)
            list.Add(s);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.lines) << c.text;
    }
    TStringList list;
    // Unquoted blanks split items just as commas do, and an unclosed quote takes the rest of the
    // text.
    list.SetCommaText("  uno due , \"tre, quattro\" ,\"aperto");
    EXPECT_EQ(Lines(list), (V{"uno", "due", "tre, quattro", "aperto"})); // blanks separate too
}

TEST(StringList, DelimitedTextWithStrictDelimiter)
{
    TStringList list;
    list.SetDelimiter(';');
    // With a strict delimiter only ';' splits, so blanks stay, empty fields are kept, and single
    // quotes are ordinary characters under the default quote char.
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(" a b ; c;;'x'");
    EXPECT_EQ(Lines(list), (V{" a b ", " c", "", "'x'"}));
    // Only the item holding the quote char is quoted, with its inner quotes doubled, so 'x'
    // becomes '''x'''; blanks do not force quotes.
    list.SetQuoteChar('\'');
    EXPECT_EQ(list.DelimitedText(), " a b ; c;;'''x'''");
}

TEST(StringList, TextReadsEveryLineEnd)
{
    TStringList list;
    // CRLF, LF and a lone CR each end a line, a blank line between them is kept, and the final
    // break adds no empty item.
    list.SetText("uno\r\ndue\ntre\rquattro\r\n\r\nsei\r\n");
    EXPECT_EQ(Lines(list), (V{"uno", "due", "tre", "quattro", "", "sei"}));
    EXPECT_EQ(list.Text(), "uno\r\ndue\r\ntre\r\nquattro\r\n\r\nsei\r\n");
    list.SetLineBreak("\n");
    EXPECT_EQ(list.Text(), "uno\ndue\ntre\nquattro\n\nsei\n");
    // Empty text clears the list, and an empty list gives empty text with no line break.
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(StringList, FilesInUtf8OrWindows1252)
{
    testsupport::TempDir dir;
    TStringList list;
    // SaveToFile writes the UTF-8 bytes as held, with no byte-order mark and CRLF after every
    // line, including the empty last one.
    list.Add("Citt\xC3\xA0=Mil\xC3\xA0no \xE2\x82\xAC");
    list.Add("");
    list.SaveToFile(dir.file("utf8.txt"));
    EXPECT_EQ(testsupport::TempDir::read(dir.file("utf8.txt")), "Citt\xC3\xA0=Mil\xC3\xA0no \xE2\x82\xAC\r\n\r\n");

    TStringList back;
    back.LoadFromFile(dir.file("utf8.txt"));
    EXPECT_EQ(Lines(back), Lines(list));
    // A file that is not valid UTF-8 is read as Windows-1252 and each byte is converted to UTF-8;
    // the last line needs no line break.
    back.LoadFromFile(dir.write("legacy.txt", "Citt\xE0=\x80 5\r\nperch\xE9"));
    EXPECT_EQ(Lines(back), (V{"Citt\xC3\xA0=\xE2\x82\xAC 5", "perch\xC3\xA9"}));
    // A leading UTF-8 byte-order mark is dropped and bare LF ends a line.
    back.LoadFromFile(dir.write("bom.txt", "\xEF\xBB\xBFuno\ndue"));
    EXPECT_EQ(Lines(back), (V{"uno", "due"}));
    back.LoadFromFile(dir.file("BOM.TXT")); // names are looked up without case
    EXPECT_EQ(Lines(back), (V{"uno", "due"}));

    try {
        back.LoadFromFile(dir.file("manca.txt"));
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("Impossibile aprire il file \"" + dir.file("manca.txt") + "\": file o cartella inesistente"),
                  std::string::npos);
    }
    EXPECT_EQ(back.Count(), 2); // a failed load leaves the list as it was
}

TEST(StringList, OwnedObjectsAreFreedLastToFirst)
{
    std::vector<int> freed;
    {
        // Passing true makes the list own its objects; a nullptr object is allowed, as for
        // "riga2".
        TStringList list(true);
        for (int i = 0; i < 4; ++i)
            list.AddObject("riga" + std::to_string(i), i == 2 ? nullptr : new Tracked(freed, i));
        // Deleting an item frees its object at once.
        list.Delete(1);
        EXPECT_EQ(freed, (std::vector<int>{1}));
        list.SetObjects(0, new Tracked(freed, 9)); // the replaced object is freed
        EXPECT_EQ(freed, (std::vector<int>{1, 0}));
    }
    // At destruction the items left are riga0 (9), riga2 (none) and riga3 (3); freeing last to
    // first logs 3, skips the null, then logs 9.
    EXPECT_EQ(freed, (std::vector<int>{1, 0, 3, 9}));

    freed.clear();
    // Lives on the stack, so only a list that does not own it may hold it.
    Tracked kept(freed, 5);
    {
        TStringList borrowed;
        borrowed.AddObject("x", &kept);
        EXPECT_EQ(borrowed.IndexOfObject(&kept), 0);
    }
    EXPECT_TRUE(freed.empty()); // a list that does not own leaves its objects alone
}
