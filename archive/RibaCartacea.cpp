// Loads and prepares the paper receipts' layout over the paper run's tables.
#include "archive/RibaCartacea.h"

#include "Support/Configurazioni.h"
#include "data/DataModule.h"
#include "platform/rtl/Paths.h"

namespace archive {

// Resolves the letter case of the layout's path against the disk, so a differently cased file name
// is still found.
std::string PercorsoRibaCartacea()
{
    return rtl::ResolvePathCase(support::SottocartellaCondivisa("Default") + "Riba Cartaceo.frf");
}

TRibaCartacea::TRibaCartacea(data::TDC& dc) : dc_(dc), creditore_("ReportRibaCreditore", &dc.TabellaRibaCreditore)
{
    propri_.Add(&creditore_);
}

void TRibaCartacea::Prepara(report::TrpReport& report)
{
    report.LoadFromFile(PercorsoRibaCartacea());
    report.Title = "Ri.Ba. cartacee";
    // The creditor's data set comes before the data module's report data sets in the layout's
    // scopes.
    report.DataSetScopes = {&propri_, &dc_.ReportDataSets()};
    report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
}

} // namespace archive
