// `TrpReport`: the report component the windows hold. It owns the loaded
// layout, remembers the file it came from, resolves data sets through the
// lists it is given (the owning window's, then the data module's), asks
// OnGetValue for every variable, prepares the pages and hands them to the
// preview, the printer and the export filters.
#pragma once

#include "platform/report/layout/TrpLayout.h"
#include "platform/report/prepare/TrpEngine.h"

#include <string>
#include <vector>

namespace report {

struct TrpExportOptions;

class TrpReport {
public:
    TrpReport();

    // Loads a ".frf" file; on failure (rtl::EFOpenError, rtl::EReadError) the
    // layout and FileName stay as they were.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
    const std::string& FileName() const { return fileName_; }

    TrpLayout& Layout() { return layout_; }
    const TrpLayout& Layout() const { return layout_; }
    TrpView* FindObject(const std::string& name) { return layout_.FindObject(name); }

    // Used for print jobs and file titles ("PN Stampa").
    std::string Title;
    TrpGetValueEvent OnGetValue;
    // Searched in order for the data sets the layout names.
    std::vector<const TrpDataSetList*> DataSetScopes;
    const rtl::FormatSettings* Settings = nullptr; // null: the program's Italian settings

    // Prepares again from the first record of every data band.
    void PrepareReport(TrpRoundingMode mode = TrpRoundingMode::rmNone);
    const TrpPreparedPages& PreparedPages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }

    // Exports the prepared pages through a registered filter (by class name,
    // "TrpTNPDFExportFilter"). Throws on failure; nothing reports success after one.
    void ExportTo(const std::string& filterClass, const std::string& path) const;
    void ExportToWithOptions(const std::string& filterClass, const std::string& path,
                             const TrpExportOptions* options) const;

private:
    TrpLayout layout_;
    std::string fileName_;
    TrpPreparedPages pages_;
};

} // namespace report
