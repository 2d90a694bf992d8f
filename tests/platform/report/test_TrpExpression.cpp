// Memo expressions and display formats, evaluated through a one-band layout.
#include "platform/report/TrpReport.h"
#include "platform/report/prepare/TrpExpression.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Prepares a one-memo title band and returns the printed text.
std::string Print(const std::string& memo, int format = 0, const std::string& formatString = {},
                  TrpRoundingMode mode = TrpRoundingMode::rmNormalRound)
{
    // The cursor, dataset and list are static, so every call reuses them; only the rows are
    // assigned again on each call, and they hold the same single row each time.
    static VectorCursor data;
    data.rows = {{{"Descrizione", T("Vite M3")}, {"Prezzo", N(2.5)}, {"Data", TrpValue::FromDate(40544)}}};
    static TrpDBDataSet ds("ReportArticoli", &data);
    static TrpDataSetList list;
    // Adding only while the list is empty keeps the dataset from being registered once per call.
    if (list.Items().empty()) list.Add(&ds);

    // Each call builds a fresh report whose default layout already has a first page, and the one
    // title band is appended to it.
    TrpReport report;
    TrpBand band;
    band.Type = TrpBandType::btReportTitle;
    band.Height = 20;
    TrpView v;
    v.Width = 200;
    v.Height = 20;
    v.SetText(memo);
    v.FormatCode = format;
    v.FormatString = formatString;
    band.Views.push_back(v);
    report.Layout().Pages[0].Bands.push_back(band);
    report.DataSetScopes = {&list};
    // Only these four names get an answer; any other variable keeps the value it came in with,
    // which the cases below expect to print as nothing.
    report.OnGetValue = [](const std::string& name, TrpValue& value) {
        if (name == "Importo1") value = T("1.234,50");
        if (name == "PIVADitta") value = TrpValue::FromBool(true);
        if (name == "ContestoStampa.Riga.Uno") value = T("ctx");
        if (name == "Numero") value = N(0.285);
    };
    report.PrepareReport(mode);
    const auto& objects = report.PreparedPages().at(0).Objects;
    // A memo that prints no object gives an empty string rather than an error.
    return objects.empty() ? std::string() : objects[0].Text;
}

} // namespace

TEST(TrpExpression, EvaluatesMemoText)
{
    // The rounding functions must be installed before ROUNDNORMAL and the default normal rounding
    // mode can work.
    InstallTestRounding();
    // Among the cases: an unknown name prints nothing, dataset names match without case, a doubled
    // quote inside a literal gives one quote, numbers print with a comma as decimal separator, and
    // a '[' with no closing ']' is printed as plain text.
    const struct { const char* memo; const char* printed; } cases[] = {
        {"Totale [Importo1] EUR", "Totale 1.234,50 EUR"},
        {"[Sconosciuta]", ""},
        {"<[Sconosciuta]>", "<>"},
        {"[ReportArticoli.\"Descrizione\"]", "Vite M3"},
        {"[reportarticoli.\"Descrizione\"]", "Vite M3"},
        {"[ReportArticoli.\"NonEsiste\"]", ""},
        {"[ContestoStampa.Riga.Uno]", "ctx"},
        {"[IF(PIVADitta, 'P.IVA', 'no')]", "P.IVA"},
        {"[IF(not PIVADitta or Sconosciuta, 'a', 'b')]", "b"},
        {"[IF(ReportArticoli.\"Prezzo\" >= 2.5 and 1 < 2, 'sì', 'no')]", "sì"},
        {"[1 + 2 * 3]", "7"},
        {"[(1 + 2) * 3 - -1]", "10"},
        {"[7 / 2]", "3,5"},
        {"['a''b' + 'c']", "a'bc"},
        {"['x' + 1]", "x1"},
        {"[FORMATFLOAT(',0.00', 1234.5)]", "1.234,50"},
        {"[FORMATDATETIME('dd/mm/yyyy', ReportArticoli.\"Data\")]", "01/01/2011"},
        {"[ReportArticoli.\"Data\"]", "01/01/2011"},
        {"[ROUNDNORMAL(2.675, 2)]", "2,68"},
        {"[ROUNDUP(2.1)] [ROUNDDOWN(-2.7)]", "3 -2"},
        {"[PAGE#]/[TOTALPAGES]", "1/1"},
        {"a [ unterminated", "a [ unterminated"},
        {"['with ] bracket']", "with ] bracket"},
    };
    // The memo is streamed with each failure so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(Print(c.memo), c.printed) << c.memo;
}

TEST(TrpExpression, MalformedExpressionsAreClearErrors)
{
    // Each memo must fail while parsing with an EConvertError whose message names the bad
    // expression; any other exception type escapes the catch and fails the test.
    for (const char* memo : {"[1 +]", "[IF(1, 2)]", "[NOPE(1)]", "[(1]", "[1 2]", "[ ]", "[a ? b]"}) {
        try {
            Print(memo);
            ADD_FAILURE() << memo << " was accepted";
        } catch (const rtl::EConvertError& e) {
            EXPECT_NE(e.Message().find("Espressione non valida"), std::string::npos) << e.Message();
        }
    }
    // Division by zero parses correctly and fails only when evaluated, so it raises
    // EInvalidOperation rather than a conversion error.
    EXPECT_THROW(Print("[1 / 0]"), rtl::EInvalidOperation);
}

// Deep nesting is refused with a clear error; long runs of one operator are
// evaluated whatever their length, left to right.
TEST(TrpExpression, DeepNestingIsRefusedAndLongRunsEvaluate)
{
    // Five thousand nested 'not' operators and five thousand nested calls, like the twenty
    // thousand parentheses and unary minuses below, all go past the nesting limit.
    std::string nots, calls;
    for (int i = 0; i < 5000; ++i) {
        nots += "not ";
        calls += "ROUNDUP(";
    }
    const std::string deep[] = {"[" + std::string(20000, '(') + "1" + std::string(20000, ')') + "]",
                                "[" + std::string(20000, '-') + "1]", "[" + nots + "1]",
                                "[" + calls + "1" + std::string(5000, ')') + "]"};
    for (const std::string& memo : deep) {
        try {
            Print(memo);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::EConvertError& e) {
            // Only the nesting message is accepted here, not just any parse error.
            EXPECT_NE(e.Message().find("annidata oltre 200 livelli"), std::string::npos);
        }
    }
    // Exactly TrpMaxNesting parentheses is the boundary that must still be accepted.
    EXPECT_EQ(Print("[" + std::string(TrpMaxNesting, '(') + "1" + std::string(TrpMaxNesting, ')') + "]"), "1");

    // One followed by one hundred thousand "+1" terms must give 100001 without being refused as
    // nesting.
    std::string sum = "[1";
    for (int i = 0; i < 100000; ++i) sum += "+1";
    EXPECT_EQ(Print(sum + "]"), "100001");
    std::string both = "[1";
    for (int i = 0; i < 50000; ++i) both += " or 0 and 1";
    // substr(1) drops the leading '[' so the run becomes the IF condition: "1 or 0 and 1 ..." is
    // true whatever the binding of and/or.
    EXPECT_EQ(Print("[IF(" + both.substr(1) + ", 'sì', 'no')]"), "sì");
    // Left to right gives ((10-4)-3)+1 = 4; grouping from the right would give 10-(4-(3+1)) = 10.
    EXPECT_EQ(Print("[10 - 4 - 3 + 1]"), "4");
    // Left to right gives ((2*3)/4)*2 = 3; grouping from the right would give 2*(3/(4*2)) = 0.75.
    EXPECT_EQ(Print("[2 * 3 / 4 * 2]"), "3");
    EXPECT_EQ(Print("[IF(0 or 0 or 1, 'a', 'b')] [IF(1 and 1 and 0, 'a', 'b')]"), "a b");
}

TEST(TrpExpression, DisplayFormatsRoundNormallyBeforeFormatting)
{
    InstallTestRounding();
    // The same code is used for the invoice's formatted memos in the layout tests.
    const int custom = 17039916; // number, custom format string, 2 decimals, ','
    // The binary value of 0.285 lies below it: only the normal rounding gives 0,29.
    EXPECT_EQ(Print("[Numero]", custom, ",0.00"), "0,29");
    // With rmNone the value is formatted as stored, so the binary value just below 0.285 shows as
    // 0,28.
    EXPECT_EQ(Print("[Numero]", custom, ",0.00", TrpRoundingMode::rmNone), "0,28");
    EXPECT_EQ(Print("[1234.5]", custom, ",0.00"), "1.234,50");
    EXPECT_EQ(Print("[2.5]", custom, ",0.###"), "2,5");
    // With optional '#' decimals, 2.0004 shows no fourth decimal and the trailing zeros are
    // dropped, leaving "2".
    EXPECT_EQ(Print("[2.0004]", custom, ",0.###"), "2");
    // Negative values round away from zero: -2.675 becomes -2,68.
    EXPECT_EQ(Print("[-2.675]", custom, ",0.00"), "-2,68");
    // These outputs show one format code giving three decimals with '.' and no thousands
    // separator, and another giving one decimal with ',' and '.' thousands.
    EXPECT_EQ(Print("[1234.5]", FormatCode(1, 1, 3, '.'), ""), "1234.500");
    EXPECT_EQ(Print("[1234.5]", FormatCode(1, 2, 1, ','), ""), "1.234,5");
    EXPECT_EQ(Print("[ReportArticoli.\"Data\"]", FormatCode(2, 4, 0, 0), "yyyy-mm-dd"), "2011-01-01");
    // A boolean with a "No;Sì" format string prints the second part for true.
    EXPECT_EQ(Print("[PIVADitta]", FormatCode(4, 0, 0, 0), "No;Sì"), "Sì");
    // Text answered by the program is printed as it came.
    EXPECT_EQ(Print("[Importo1]", custom, ",0.00"), "1.234,50");

    // Without the program's rounding the normal mode refuses to print amounts.
    SetRoundingFunctions({});
    EXPECT_THROW(Print("[Numero]", custom, ",0.00"), rtl::EInvalidOperation);
    EXPECT_EQ(Print("[Numero]", custom, ",0.00", TrpRoundingMode::rmNone), "0,28");
    // The rounding is installed again so later tests in the same process still have it.
    InstallTestRounding();
}
