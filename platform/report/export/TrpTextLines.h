// The prepared pages as lines of plain text on a character grid, shared by the
// text filter and the plain RTF filter.
#pragma once

#include "platform/report/export/TrpExportFilter.h"

#include <string>
#include <vector>

namespace report {

// Lines of each page, UTF-8.
std::vector<std::vector<std::string>> TextLines(const TrpExportJob& job);

} // namespace report
