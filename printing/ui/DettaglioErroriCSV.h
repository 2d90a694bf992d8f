// The error detail of a CSV import, shown in the program's list viewer: one
// line per failed record, each with the viewer's red light. Used by the
// registry windows' import and by the interface editor's try-out.
#pragma once

namespace rtl {
class TStringList;
}

namespace printing::ui {

// Shows the error lines of an import, one per failed record; false when the
// list cannot be shown (the error box "MsgErr.CsvDetailError" is shown then).
bool MostraDettaglioErrori(const rtl::TStringList& errori);

} // namespace printing::ui
