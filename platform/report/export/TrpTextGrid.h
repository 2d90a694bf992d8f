// The text of prepared pages laid on a grid, for the text-family filters:
// text objects whose tops lie within a few pixels share a row, and their left
// edges, taken over the whole export, give the columns. Multi-line texts give
// one row per line. Scales and the band filter of the options apply.
#pragma once

#include "platform/report/export/TrpExportFilter.h"

#include <string>
#include <vector>

namespace report {

struct TrpGridCell {
    int Column = 0;
    double Left = 0, Right = 0; // scaled page pixels
    std::string Text;           // one line
    const TrpPreparedObject* Object = nullptr;
};

struct TrpGridRow {
    double Top = 0; // scaled page pixels
    std::vector<TrpGridCell> Cells; // by column
};

struct TrpTextGrid {
    std::vector<std::vector<TrpGridRow>> Pages;
    int ColumnCount = 0;
};

TrpTextGrid BuildTextGrid(const TrpExportJob& job);

// Helpers shared by the filters.
// The texts of a row by grid column; texts that share a column are joined by a blank.
std::vector<std::string> ColumnTexts(const TrpGridRow& row, int columnCount);
std::string EscapeHtml(const std::string& text);
// Writes text with Windows-1252 escapes (\'hh) and \uN? beyond, braces and
// backslashes escaped, line breaks as \line.
std::string EscapeRtf(const std::string& text);
std::string CsvField(const std::string& text, char separator);

} // namespace report
