// Report data sets bound to data sets of the data-set layer: rows in order,
// field types as report values, null fields printed empty, and names looked
// up in the owning window's list before the data module's.
#include "platform/report/TrpReport.h"
#include "tests/platform/db/VectorDataSet.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// An in-memory data set with five typed fields, opened as soon as it is built.
struct Articoli : testsupport::VectorDataSet {
    Articoli()
    {
        FieldDefs().Add("Nome", db::TFieldType::ftString, 20);
        FieldDefs().Add("Prezzo", db::TFieldType::ftFloat);
        FieldDefs().Add("Pezzi", db::TFieldType::ftInteger);
        FieldDefs().Add("Data", db::TFieldType::ftDate);
        FieldDefs().Add("Attivo", db::TFieldType::ftBoolean);
        Open();
    }
    // A null prezzo leaves Prezzo unset in the posted row, so it reads as null.
    void Add(const std::string& nome, const double* prezzo, int pezzi, bool attivo)
    {
        Append();
        FieldByName("Nome")->SetAsString(nome);
        if (prezzo) FieldByName("Prezzo")->SetAsFloat(*prezzo);
        FieldByName("Pezzi")->SetAsInteger(pezzi);
        FieldByName("Data")->SetAsDateTime(40544); // 01/01/2011
        FieldByName("Attivo")->SetAsBoolean(attivo);
        Post();
    }
};

// Builds a memo 100 wide at the given left. Only a nonzero format code also gets the ",0.00"
// format string.
TrpView Memo(double left, const std::string& text, int format = 0)
{
    TrpView v;
    v.Left = left;
    v.Width = 100;
    v.Height = 18;
    v.SetText(text);
    v.FormatCode = format;
    if (format) v.FormatString = ",0.00";
    return v;
}

} // namespace

TEST(TrpTableCursor, PrintsTheRowsOfATable)
{
    EnsureGuiApp();
    InstallTestRounding();
    Articoli table, other;
    const double price = 0.285;
    table.Add("Vite", &price, 12, true);
    table.Add("Dado", nullptr, 3, false);
    table.Close(); // opened again by the report
    other.Add("Altro", &price, 1, true);

    // Both data sets share one name. The window's list comes first in DataSetScopes, so table's
    // rows print and "Altro" never does.
    TrpDBDataSet inWindow("ReportArticoli", &table), inModule("ReportArticoli", &other);
    TrpDataSetList window, module;
    window.Add(&inWindow);
    module.Add(&inModule);

    TrpReport report;
    report.DataSetScopes = {&window, &module};
    TrpBand band;
    band.Type = TrpBandType::btMasterData;
    band.DataSet = "ReportArticoli";
    band.Height = 20;
    // Pezzi * 2 gives 24 and 6. The "Manca" reference names no field and prints empty after the
    // "|".
    band.Views = {Memo(0, "[ReportArticoli.\"Nome\"]"), Memo(100, "[ReportArticoli.\"Prezzo\"]", 17039916),
                  Memo(200, "[ReportArticoli.\"Pezzi\" * 2]"), Memo(300, "[ReportArticoli.\"Data\"]"),
                  Memo(400, "[IF(ReportArticoli.\"Attivo\", 'sì', 'no')]|[ReportArticoli.\"Manca\"]")};
    report.Layout().Pages[0].Bands.push_back(band);
    report.PrepareReport(TrpRoundingMode::rmNormalRound);

    std::vector<std::string> texts;
    // Each printed memo adds one object, row by row and left to right. The null price adds none,
    // which is why Dado has four texts, not five.
    for (const auto& o : report.PreparedPages().at(0).Objects) texts.push_back(o.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Vite", "0,29", "24", "01/01/2011", "sì|", //
                                               "Dado", "6", "01/01/2011", "no|"}));     // null price: nothing
}
