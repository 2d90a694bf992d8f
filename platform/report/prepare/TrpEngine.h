// The prepare step: runs a layout over its report data sets and produces the
// prepared pages. Bands flow down the page; a band that does not fit starts a
// new page, whose header (and the master header marked to be reprinted) comes
// first, while the page footer's room is kept free on every page so that data
// never overprints it. Under each master row the detail bands run over their
// data set, and under each detail row the sub-detail bands; group headers and
// footers follow the change of their condition's value. Layouts that show
// TOTALPAGES are prepared twice.
// Needs a QGuiApplication for the font metrics of stretched memos.
#pragma once

#include "platform/report/prepare/TrpDataSet.h"
#include "platform/report/prepare/TrpDisplayFormat.h"
#include "platform/report/prepare/TrpPreparedPages.h"

#include <functional>
#include <string>
#include <vector>

namespace rtl { struct FormatSettings; }

namespace report {

using TrpGetValueEvent = std::function<void(const std::string& name, TrpValue& value)>;

struct TrpPrepareInput {
    const TrpLayout* Layout = nullptr;
    std::vector<const TrpDataSetList*> DataSetScopes; // searched in order
    TrpGetValueEvent OnGetValue;
    TrpRoundingMode RoundingMode = TrpRoundingMode::rmNone;
    const rtl::FormatSettings* Settings = nullptr;
};

// Throws rtl::EConvertError for a malformed expression and rtl::EDatabaseError
// for a data band whose data set cannot be found.
TrpPreparedPages PrepareLayout(const TrpPrepareInput& input);

} // namespace report
