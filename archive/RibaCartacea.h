// The paper receipts: the layout "Riba Cartaceo.frf" of the shared "Default"
// folder, prepared over the tables a paper run filled. The layout reads the
// receipts through "SourceRibaDebitore" and the run's creditor row (the
// current row of TabellaRibaCreditore) through "ReportRibaCreditore".
#pragma once

#include "platform/report/TrpReport.h"
#include "platform/report/prepare/TrpDataSet.h"

#include <string>

namespace data {
class TDC;
}

namespace archive {

// The layout's path in the shared "Default" folder.
std::string PercorsoRibaCartacea();

// Holds the creditor's report data set while a report of it lives.
class TRibaCartacea {
public:
    explicit TRibaCartacea(data::TDC& dc);

    // Loads the layout into the report and prepares it with the normal
    // rounding; raises when the layout cannot be read.
    void Prepara(report::TrpReport& report);

private:
    data::TDC& dc_;
    report::TrpDBDataSet creditore_;
    report::TrpDataSetList propri_;
};

} // namespace archive
