// Export filters: the options the export option windows fill, the base class
// of every filter and the registry that finds a filter by its class name. The
// filters built here are registered in one list (TrpExportFilter.cpp); a filter
// written elsewhere (the spreadsheet filter) registers itself from outside.
#pragma once

#include "platform/report/prepare/TrpPreparedPages.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace report {

// What the options do: the scales stretch page positions in the text, CSV,
// HTML, RTF and spreadsheet layouts (the PDF keeps the page size); pictures go
// into the PDF, rich HTML and rich RTF only when asked; empty rows are dropped
// from the text-family files; the band choice keeps only objects printed by
// bands of the chosen kinds, in every filter.
struct TrpExportOptions {
    virtual ~TrpExportOptions() = default;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    bool ExportPictures = true;
    bool RemoveEmptyRows = false;
    bool OnlyChosenBands = false;
    std::set<TrpBandType> Bands;

    bool Includes(TrpBandType band) const { return !OnlyChosenBands || Bands.count(band) > 0; }
};

struct TrpIHtmExportOptions : TrpExportOptions {
    bool FillPage = true;
};

struct TrpXLSExportOptions : TrpExportOptions {
    bool ApplyFormats = false;
    bool SameFont = false;
    TrpFont Font;
};

struct TrpExportJob {
    const TrpPreparedPages& Pages;
    std::string Title;
    const TrpExportOptions& Options;
};

class TrpExportFilter {
public:
    virtual ~TrpExportFilter() = default;
    // Writes the whole file atomically; throws rtl exceptions on failure.
    virtual void Export(const TrpExportJob& job, const std::string& path) = 0;
};

using TrpExportFilterFactory = std::function<std::unique_ptr<TrpExportFilter>()>;

// Registers (or replaces) a filter under its class name.
void RegisterExportFilter(const std::string& className, TrpExportFilterFactory factory);
// Throws rtl::EInvalidOperation for a class name nobody registered.
std::unique_ptr<TrpExportFilter> CreateExportFilter(const std::string& className);

// Factories of the filters built here.
std::unique_ptr<TrpExportFilter> CreatePdfExportFilter();
std::unique_ptr<TrpExportFilter> CreateTextExportFilter();
std::unique_ptr<TrpExportFilter> CreateCsvExportFilter();
std::unique_ptr<TrpExportFilter> CreateHtmlExportFilter(bool rich);
std::unique_ptr<TrpExportFilter> CreateRtfExportFilter(bool rich);

} // namespace report
