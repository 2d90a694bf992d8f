// Small services that several windows share: ordering dotted version texts,
// checking that the CSV import interface exists, removing the characters a file
// name cannot hold, rounding, and the help: the page of a window shown by the
// help viewer "Guidarello", the placeholder page of a window without one, and
// the one-line help of a control from "Helper.ini".
#pragma once

#include <cstdint>
#include <string>

namespace support {

class TConfigurazione;

// Orders dotted versions: each part (digits, a letter counting its distance
// from "a") left-filled with "0" to the width and joined; -1 when the result is
// not a number. "3.4.13" with width 3 gives 3004013.
std::int64_t VersioneNumerica(const std::string& versione, int larghezza);

// True when the CSV import interface file exists; otherwise the keyed error
// box "MsgErr.NoCsvInterface" and false.
bool ControllaInterfacciaCSV(const std::string& file);

// The name without the characters a file name cannot hold (\ / : * ? " < > |);
// when any was removed, a box lists them.
std::string RimuoviCaratteriNonValidi(const std::string& nome);

// Half away from zero at the given decimals.
long double ArrotondaNormale(long double numero, int decimali);

// Stores nothing: no part of the program relies on a stored installation path.
bool ScriviPercorsoInstallazione(TConfigurazione& configurazione, const std::string& testo);

// The help folder beside the program ("Help/", where the viewer and the pages are).
std::string CartellaHelp();
// The viewer's path.
std::string ProgrammaHelp();
// The page of a window: the help folder + its name + ".htm"; "" for a name that
// could leave the folder (empty, ".", "..", a path separator).
std::string PaginaHelp(const std::string& nomeFinestra);
// The placeholder page for a window without one, its lines joined by CR LF.
std::string TestoPaginaHelp(const std::string& titolo);
// Writes the placeholder page of the window into the folder; false when the
// name is refused or the file cannot be written.
bool GeneraPaginaHelp(const std::string& nomeFinestra, const std::string& titolo, const std::string& cartella);
// F1: starts the viewer with the window's page; a window without a page gets
// the placeholder written first and shown at once. The started process, 0 when
// none (a refused name, a page that could not be written, or a viewer that
// could not start, which AvviaProcesso reports).
std::int64_t MostraHelp(const std::string& nomeFinestra, const std::string& titolo);

// The one-line help of a control: the value of the control's name in the
// window's section of "Helper.ini" in the program's "Helper" folder; "" when
// the file, the section or the key is missing.
std::string InfoControllo(const std::string& nomeFinestra, const std::string& nomeControllo);

} // namespace support
