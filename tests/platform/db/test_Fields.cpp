// Field conversions by type: text in and out under the Italian and the invariant
// settings, empty text, the native stored forms, cutting texts to the field size
// and the errors for values a field cannot take.
#include "ErrorText.h"
#include "VectorDataSet.h"

#include "platform/db/BooleanField.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace db;
using testsupport::ErrorOf;

namespace {

// Short names for the two settings every text conversion below is checked under.
const rtl::FormatSettings& It() { return rtl::FormatSettings::Italian(); }
const rtl::FormatSettings& Inv() { return rtl::FormatSettings::Invariant(); }

// A one-field data set of the given type, open and inserting a new row.
struct OneField {
    testsupport::VectorDataSet ds;
    TField* field;
    // Size goes to the field definition, and 0 stands for types that take none. After construction
    // the data set is appending its single row, and field is its only field.
    OneField(TFieldType type, int size = 0)
    {
        ds.SetName("Prova");
        ds.FieldDefs().Add("Campo", type, size);
        ds.Open();
        ds.Append();
        field = ds.Fields()[0];
    }
};

// One conversion case: text written under the chosen settings, and what AsString must give back
// under each of the two settings.
struct TextCase {
    TFieldType type;
    int size;
    const char* textIn;      // written with the settings below
    bool inItalian;          // settings of the text written
    const char* italianOut;  // AsString under Italian settings
    const char* invariantOut;
};

// The cases show these rules. Strings are cut to Size ("Fatturazione" in 5 gives "Fattu"). For
// ftBCD, size is the count of decimals (-1234,567 with 2 gives -1234,57). Italian writes dates day
// first and the invariant settings year first. Booleans accept "false" and "T" and show "False" or
// "True".
const TextCase kTextCases[] = {
    {ftString, 10, "Però", true, "Però", "Però"},
    {ftString, 5, "Fatturazione", true, "Fattu", "Fattu"}, // cut to Size
    {ftSmallint, 0, "-32768", true, "-32768", "-32768"},
    {ftInteger, 0, "123456", true, "123456", "123456"},
    {ftWord, 0, "65535", true, "65535", "65535"},
    {ftAutoInc, 0, "42", true, "42", "42"},
    {ftFloat, 0, "1234,5", true, "1234,5", "1234.5"},
    {ftFloat, 0, "0.25", false, "0,25", "0.25"},
    {ftCurrency, 0, "12,5", true, "12,5", "12.5"},
    {ftBCD, 2, "-1234,567", true, "-1234,57", "-1234.57"}, // rounded to the field's decimals
    {ftBoolean, 0, "false", true, "False", "False"},
    {ftBoolean, 0, "T", true, "True", "True"},
    {ftDate, 0, "29/02/2024", true, "29/02/2024", "2024/02/29"},
    {ftDate, 0, "2024/12/31", false, "31/12/2024", "2024/12/31"},
    {ftTime, 0, "13:45:10", true, "13:45:10", "13:45:10"},
    {ftTime, 0, "08.05", true, "08:05:00", "08:05:00"}, // a time reads with "." too
    {ftDateTime, 0, "31/12/2024 23:59:59", true, "31/12/2024 23:59:59", "2024/12/31 23:59:59"},
};

} // namespace

TEST(Fields, TextInAndOutUnderBothSettings)
{
    for (const TextCase& c : kTextCases) {
        // Labels any failure with the type's name and the text written, since all cases run in one
        // test.
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " '" + c.textIn + "'");
        OneField t(c.type, c.size);
        t.field->SetAsString(c.textIn, c.inItalian ? It() : Inv());
        EXPECT_FALSE(t.field->IsNull());
        EXPECT_EQ(t.field->AsString(It()), c.italianOut);
        EXPECT_EQ(t.field->AsString(Inv()), c.invariantOut);
        // The value survives the post and a fetch, and the data set's own
        // settings (the program's, Italian) apply without an argument.
        t.ds.Post();
        // Fetches the posted row back, so the checks read the stored value and not the one being
        // edited.
        t.ds.First();
        EXPECT_EQ(t.field->AsString(), c.italianOut);
        // Row 1 is the only row posted; the value read from the data set at that row must match
        // the field's own value.
        EXPECT_EQ(t.ds.FieldValueAt(1, t.field).AsString(It()), t.field->AsVariant().AsString(It()));
    }
}

// For numbers, dates, times and booleans, empty text makes the field null. For a string field,
// empty text is a value.
TEST(Fields, EmptyTextClearsNumbersAndDatesButNotStrings)
{
    const std::pair<TFieldType, const char*> cases[] = {
        {ftSmallint, "1"}, {ftInteger, "1"}, {ftWord, "1"}, {ftFloat, "1,5"}, {ftCurrency, "1"},
        {ftBCD, "1"}, {ftBoolean, "True"}, {ftDate, "01/01/2024"}, {ftTime, "10:00"}, {ftDateTime, "01/01/2024 10:00"}};
    for (const auto& [type, text] : cases) {
        SCOPED_TRACE(FieldTypeName(type));
        OneField t(type);
        t.field->SetAsString(text);
        ASSERT_FALSE(t.field->IsNull());
        t.field->SetAsString("");
        EXPECT_TRUE(t.field->IsNull());
        EXPECT_TRUE(t.field->AsVariant().IsNull());
        EXPECT_EQ(t.field->AsString(), "");
    }
    OneField s(ftString, 10);
    // A new row's string field starts null; SetText("") turns it into an empty string that is not
    // null.
    EXPECT_TRUE(s.field->IsNull());
    s.field->SetText("");
    EXPECT_FALSE(s.field->IsNull());
    EXPECT_EQ(s.field->AsVariant(), Variant(""));
}

TEST(Fields, VariantsKeepTheirTypeAndNullClears)
{
    OneField i(ftInteger);
    // Text given to an integer field is converted, so the field holds the integer 17 and not the
    // text.
    i.field->SetAsVariant(Variant("17"));
    EXPECT_EQ(i.field->AsVariant(), Variant(17));
    i.field->SetAsVariant(Variant::Null());
    EXPECT_TRUE(i.field->IsNull());
    i.field->SetAsVariant(Variant(2.5)); // rounded half to even
    EXPECT_EQ(i.field->AsInteger(), 2);

    OneField d(ftDate);
    d.field->SetAsVariant(Variant::FromDateTime(45292.75)); // the time is dropped
    EXPECT_EQ(d.field->AsVariant(), Variant::FromDateTime(45292.0));
    d.field->SetAsVariant(Variant("01/01/2024"));
    EXPECT_DOUBLE_EQ(d.field->AsDateTime(), 45292.0);

    OneField b(ftBoolean);
    b.field->SetAsVariant(Variant(true));
    EXPECT_EQ(b.field->AsVariant(), Variant(true));
    EXPECT_EQ(b.field->AsString(), "True");
}

// How each type lays out its value in GetData's buffer, read back with memcpy into an integer or
// double of the stored width.
TEST(Fields, NativeStoredForms)
{
    OneField date(ftDate);
    date.field->SetAsDateTime(0.0); // 1899-12-30
    std::int32_t day = 0;
    unsigned char raw[16] = {};
    ASSERT_TRUE(date.field->GetData(raw));
    std::memcpy(&day, raw, 4);
    // A date is stored as a 32-bit day number, with TDateTime 0.0 stored as day 693594.
    EXPECT_EQ(day, 693594);

    OneField time(ftTime);
    time.field->SetAsDateTime(0.5);
    std::int32_t ms = 0;
    time.field->GetData(raw);
    std::memcpy(&ms, raw, 4);
    // A time is stored as milliseconds since midnight: half a day is 12 × 3600 × 1000 = 43200000.
    EXPECT_EQ(ms, 43200000);

    OneField stamp(ftDateTime);
    stamp.field->SetAsDateTime(1.25); // 1899-12-31 06:00
    double msecs = 0;
    stamp.field->GetData(raw);
    std::memcpy(&msecs, raw, 8);
    // A date and time is a double of milliseconds: 1.25 is day 693594 + 1 = 693595, plus a quarter
    // day of 6 hours.
    EXPECT_DOUBLE_EQ(msecs, (693595.0 * 86400.0 + 6 * 3600.0) * 1000.0);

    OneField flag(ftBoolean);
    flag.field->SetAsBoolean(true);
    std::int16_t word = 0;
    flag.field->GetData(raw);
    std::memcpy(&word, raw, 2);
    EXPECT_NE(word, 0);
    // A boolean takes two bytes, and true is any nonzero value.
    EXPECT_EQ(flag.field->DataSize(), 2);

    // BCD: digits, then decimals with the sign bit, then two digits a byte.
    OneField bcd(ftBCD, 2);
    bcd.field->SetAsCurrency(-12.5L);
    std::uint8_t record[34] = {};
    ASSERT_EQ(bcd.field->DataSize(), 34);
    bcd.field->GetData(record);
    // For -12.5 with 2 decimals: byte 0 is 32 digits, and byte 1 is 0x80 for the minus sign plus
    // 2. The 32 digits fill bytes 2 to 17, so the last four digits 1,2,5,0 (12.50) land in bytes
    // 16 and 17.
    EXPECT_EQ(record[0], 32);
    EXPECT_EQ(record[1], 0x82);
    EXPECT_EQ(record[16], 0x12);
    EXPECT_EQ(record[17], 0x50);
    EXPECT_EQ(bcd.field->AsVariant(), Variant(-12.5L));

    // Strings: Windows-1252, zero-terminated, Size + 1 bytes.
    OneField text(ftString, 4);
    text.field->SetAsString("Però");
    unsigned char bytes[5] = {};
    text.field->GetData(bytes);
    // In Windows-1252 the accented letter is the single byte 0xF2, so the four letters fill Size 4
    // exactly and the terminator follows in byte 4.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "Per\xF2");
    EXPECT_EQ(bytes[4], 0);
}

// A stored day reads back as the time stamp's conversion gives it, on either
// side of the epoch, at the ends of the days read as their number and past them.
TEST(Fields, StoredDaysReadBackAsTheirStampsConvert)
{
    constexpr std::int64_t Epoch = 693594;
    for (const std::int64_t day : {std::int64_t(0), std::int64_t(1), std::int64_t(-1), std::int64_t(45292),
                                   std::int64_t(-693593), std::int64_t(100'000'000), std::int64_t(-100'000'000),
                                   std::int64_t(100'000'001), std::int64_t(-100'000'001),
                                   std::int64_t(INT32_MAX) - Epoch, std::int64_t(INT32_MIN)}) {
        // The sum is made in 64 bits and then narrowed; the largest case is chosen so that it
        // still fits in 32 bits.
        const auto stored = std::int32_t(day + Epoch);
        unsigned char raw[8] = {};
        std::memcpy(raw, &stored, 4);
        const double read = TDateTimeField::FromNative(ftDate, raw);
        const double converted = rtl::TimeStampToDateTime(rtl::TTimeStamp{0, stored});
        // Compared byte for byte, so even values that == treats as equal, such as signed zeros,
        // must match exactly.
        EXPECT_EQ(std::memcmp(&read, &converted, sizeof read), 0) << day;
    }
}

TEST(Fields, DisplayFormatsAndMoney)
{
    OneField f(ftFloat);
    auto* number = static_cast<TFloatField*>(f.field);
    number->SetAsFloat(1234.5);
    number->SetDisplayFormat("0.00");
    // The format's "." is written with the settings' decimal separator: a comma in Italian, a
    // point in the invariant settings.
    EXPECT_EQ(number->DisplayText(), "1234,50");
    EXPECT_EQ(number->DisplayText(Inv()), "1234.50");
    EXPECT_EQ(number->Text(), "1234,50"); // without an EditFormat, editing uses it too
    number->SetEditFormat("0.###");
    // "0.###" shows only the decimals needed, so 1234.5 edits as 1234,5.
    EXPECT_EQ(number->Text(), "1234,5");

    OneField c(ftCurrency);
    c.field->SetAsFloat(1234.5);
    // A currency field shows grouping and the symbol bytes when displayed. Its edit text keeps the
    // two decimals but has neither.
    EXPECT_EQ(c.field->DisplayText(), "1.234,50 \xE2\x82\xAC");
    EXPECT_EQ(c.field->Text(), "1234,50");

    OneField b(ftBoolean);
    auto* flag = static_cast<TBooleanField*>(b.field);
    flag->SetDisplayValues("Sì;No");
    // The lower-case "no" is taken as the false text of "Sì;No".
    flag->SetText("no");
    EXPECT_FALSE(flag->AsBoolean());
    EXPECT_EQ(flag->DisplayText(), "No");
}

// Each wrong write must throw with the exact start of its message, type name included. A range
// error names the allowed bounds; a date field refuses SetAsInteger outright.
TEST(Fields, ValuesAFieldCannotTakeAreClearErrors)
{
    OneField i(ftInteger);
    OneField s(ftSmallint);
    OneField f(ftFloat);
    OneField d(ftDate);
    OneField b(ftBoolean);
    OneField t(ftString, 10);
    const struct {
        std::function<void()> action;
        const char* error;
    } cases[] = {
        {[&] { i.field->SetAsString("dodici"); }, "EDatabaseError: Prova: 'dodici' is not a valid integer value for field 'Campo'"},
        {[&] { f.field->SetAsString("1.234,5"); }, "EDatabaseError: Prova: '1.234,5' is not a valid floating point value for field 'Campo'"},
        {[&] { s.field->SetAsInteger(40000); }, "EDatabaseError: Prova: 40000 is not a valid value for field 'Campo'. The allowed range is -32768 to 32767"},
        {[&] { d.field->SetAsString("31/02/2024"); }, "EConvertError: '31/02/2024' is not a valid date"},
        {[&] { d.field->SetAsInteger(3); }, "EDatabaseError: Prova: Cannot access field 'Campo' as type Integer"},
        {[&] { b.field->SetAsString("forse"); }, "EDatabaseError: Prova: 'forse' is not a valid boolean value for field 'Campo'"},
        {[&] { i.field->SetAsVariant(Variant::ArrayOf({Variant(1)})); }, "EDatabaseError: Prova: Cannot access field 'Campo' as type Array Variant"},
        {[&] { t.field->SetAsString("\xE2\x98\x83"); }, "EDatabaseError: Prova: Field 'Campo': "},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.action);
        // Only the start of each message is compared, so the last case matches whatever follows
        // "Field 'Campo': ".
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error);
    }
    // A refused value leaves the field as it was.
    EXPECT_TRUE(i.field->IsNull());
    EXPECT_TRUE(t.field->IsNull());
}

TEST(Fields, DeclaredSizesBeyondTheLimitAreRefused)
{
    db::TFieldDefs defs;
    // A size equal to MaxFieldSize is accepted and kept as given.
    EXPECT_EQ(defs.Add("Lungo", db::ftString, db::MaxFieldSize).Size(), db::MaxFieldSize);
    // Just past the limit, far past it, and the largest int: each is refused for all three sized
    // types, with the size quoted in the message.
    for (const int size : {db::MaxFieldSize + 1, 1000000000, 2147483647}) {
        SCOPED_TRACE(size);
        for (const db::TFieldType type : {db::ftString, db::ftBytes, db::ftVarBytes}) {
            try {
                defs.Add("Enorme", type, size);
                ADD_FAILURE() << "added";
            } catch (const rtl::EDatabaseError& e) {
                EXPECT_EQ(e.Message(), "Il campo 'Enorme' dichiara una dimensione di " + std::to_string(size) +
                                           ": il massimo è 65535.");
            }
        }
    }
    // Only the first Add succeeded: a refused definition is not added.
    EXPECT_EQ(defs.Count(), 1);
}

// Splits on ";", trims spaces and tabs around each name, and drops the items left empty. Spaces
// and ":" inside a name are kept.
TEST(SplitFieldNames, TrimsEachNameAndDropsEmptyItems)
{
    const struct { const char* text; std::vector<std::string> names; } cases[] = {
        {"", {}},
        {" ; ;", {}},
        {"Codice", {"Codice"}},
        {" Codice ;\tNome\t; ", {"Codice", "Nome"}},
        {"Codice;;Nome;", {"Codice", "Nome"}},
        {"Ragione Sociale;Nome:D", {"Ragione Sociale", "Nome:D"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFieldNames(c.text), c.names) << c.text;
}
