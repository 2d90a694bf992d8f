// The report component: load, prepare, export.
#include "platform/report/TrpReport.h"

#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/layout/TrpLayoutFile.h"

namespace report {

// The layout starts with one empty page, so a report that was never loaded already has a page to
// edit, prepare or save.
TrpReport::TrpReport()
{
    layout_.Pages.emplace_back();
}

void TrpReport::LoadFromFile(const std::string& path)
{
    // fileName_ is set only after LoadLayoutFromFile returns, so a load that throws leaves the
    // remembered file name as it was.
    LoadLayoutFromFile(layout_, path);
    fileName_ = path;
}

void TrpReport::SaveToFile(const std::string& path) const { SaveLayoutToFile(layout_, path); }

void TrpReport::PrepareReport(TrpRoundingMode mode)
{
    TrpPrepareInput in;
    in.Layout = &layout_;
    in.DataSetScopes = DataSetScopes;
    in.OnGetValue = OnGetValue;
    in.RoundingMode = mode;
    in.Settings = Settings;
    // The prepared pages are replaced only when PrepareLayout returns; they are what the exports
    // read.
    pages_ = PrepareLayout(in);
}

void TrpReport::ExportTo(const std::string& filterClass, const std::string& path) const
{
    // A null options pointer makes ExportToWithOptions use default-built options.
    ExportToWithOptions(filterClass, path, nullptr);
}

void TrpReport::ExportToWithOptions(const std::string& filterClass, const std::string& path,
                                    const TrpExportOptions* options) const
{
    // An unknown class name throws here, before any file is written.
    auto filter = CreateExportFilter(filterClass);
    TrpExportOptions defaults;
    // The job holds references to pages_ and to the options, whether the caller's or the local
    // defaults, which live only until this call returns.
    filter->Export(TrpExportJob{pages_, Title, options ? *options : defaults}, path);
}

} // namespace report
