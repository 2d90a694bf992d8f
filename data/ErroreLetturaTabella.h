// The user's message of a table file that cannot be read as a table.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace memtable {
class TnuvMemTable;
class TnuvStreamFormatSteps;
}

namespace data {

// In the handler of an error reading a table file: raises it as the user's
// message (rtl::EReadError) naming the file and, in Italian, what the reader
// found wrong (its data ended early, a value of a wrong type, an unknown field
// type...); one that names the file already (it cannot be opened) again as it is.
[[noreturn]] void ErroreLetturaTabella(const std::exception& errore, const std::string& percorso);
// Whether the error is the table reader's own about the bytes it read (the
// file is damaged or cut short), whatever else may fail where it is met.
bool ErroreDelLettore(const std::exception& errore);
// Raises the user's message (rtl::EReadError) naming a year's document index
// whose field definitions lack a field of the index's rows: they were damaged
// (a name changed), and its rows are not read. presente tells whether the
// file declares a field of that name.
void VerificaCampiElenco(const std::function<bool(const std::string&)>& presente, const std::string& percorso);
// Raises the user's message naming a table file that declares a field of a
// name its table never had (a name was damaged): its rows are not read.
[[noreturn]] void CampoSconosciuto(const std::string& percorso);
// Loads a table file into a table of its own: a file that cannot be read as
// a table is refused naming it, as ErroreLetturaTabella says it.
void LeggiFileTabella(memtable::TnuvMemTable& tabella, const std::string& percorso,
                      memtable::TnuvStreamFormatSteps& formato);
// Loads a year's document index file into a table of its own, as the data
// module's load of the index reads it: a file that cannot be read as the
// index is refused naming it, with the messages above.
void LeggiFileElenco(memtable::TnuvMemTable& tabella, const std::string& percorso,
                     memtable::TnuvStreamFormatSteps& formato);

} // namespace data
