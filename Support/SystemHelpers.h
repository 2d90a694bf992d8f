// Running files and programs, and the special folders of the system. Programs
// get their parameters as a list of arguments, never a command line for a shell.
// Failures are shown to the user in a warning box with the system's reason and
// returned as a null process (0); nothing is raised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// A started process: its id, or 0 for none.
using HandleProcesso = std::int64_t;

// Runs a file with the verb "open" (or an empty verb): an executable file is
// started with the parameters in the working folder; any other file is handed
// to the desktop's handler for its type, which yields no process (0) without an
// error. Any other verb is refused. Failures show MostraErroreEsecuzione with
// the caption and return 0.
HandleProcesso Esegui(const std::string& verbo, const std::string& file, const std::vector<std::string>& parametri,
                      const std::string& cartella, const std::string& titoloErrore);
// As Esegui, then waits without a time limit until the started program ends;
// returns at once when no process was started.
void EseguiEAttendi(const std::string& verbo, const std::string& file, const std::vector<std::string>& parametri,
                    const std::string& cartella, const std::string& titoloErrore);
// Starts a program with its arguments and does not wait; on failure shows
// "Error executing command" and returns 0.
HandleProcesso AvviaProcesso(const std::string& programma, const std::vector<std::string>& argomenti);

// The warning box "Trying to open \"file\"" CR LF + the system's text for the error code.
void MostraErroreEsecuzione(const std::string& titolo, const std::string& file, int codiceErrore);

// System folder numbers that the program uses.
inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 16;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_COMMON_APPDATA = 35;

// One special folder by its system folder number. Path has no final "/" and is
// empty for a number the system does not know; DisplayName is never filled.
struct StructSysPathInfo {
    explicit StructSysPathInfo(int numeroCartella);
    std::string Path;
    std::string DisplayName;
};

} // namespace support
