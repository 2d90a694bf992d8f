// The hand-off of a layout to the outside layout designer "Modulista" in the
// program's "libs" folder: every table of the data module dumped as a ".dst"
// file in the user's "Temp/DataSets" folder, the designer started in the
// layout's folder with the layout path, the data module's name, the dump
// folder and the report data set names as separate arguments (never through
// a shell), a wait that keeps the windows painted, then the dumps removed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace printing {

// Writes the dumps, appending each path written; returns the dump folder.
std::string EsportaDataSets(std::vector<std::string>& files);
// The report data sets' names, in the data module's order.
std::vector<std::string> NomiDataSetReport();
// The designer's path: the "libs" folder of the program + "Modulista".
std::string ProgrammaEditorReport();
// The designer's arguments for a layout and a dump folder.
std::vector<std::string> ArgomentiEditorReport(const std::string& formato, const std::string& cartellaDump);

// The whole hand-off for the layout file: `abilita(false)` before, and
// `abilita(true)` after (also when something failed). False, after the error
// box, when the designer is missing or could not be started. A dump that
// cannot be written reaches the caller as an rtl exception, the dumps written
// so far removed.
bool ApriEditorReport(const std::string& formato, const std::function<void(bool)>& abilita);

} // namespace printing
