// The error report of level 0 without its window: the report lines, the files
// of the "Debug" folder of the per-user application-data folder ("ExcpText.txt",
// the screenshot, the "Excp.exc" archive), the entry in the log of the day, and
// the module that holds an address. The error-report dialog shows and sends
// what these write; a program without windows writes the files alone.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>

namespace support {

struct DatiEccezione;

inline constexpr const char* FileTestoRapporto = "ExcpText.txt";
inline constexpr const char* FileSchermataBmp = "ExcpScreen.bmp";
inline constexpr const char* FileSchermataPng = "ExcpScreen.png";
inline constexpr const char* FileArchivioRapporto = "Excp.exc";

// The "Debug" folder of the per-user application-data folder, created when missing.
std::string CartellaRapportoErrore();

// The loaded module that holds an address: its file path (the report's "Map"
// line keeps its first 63 characters), the number of its
// section holding the address (the ELF section index, counted from 1) and the
// offset of the address in that section. Not found for memory outside a module.
struct ModuloIndirizzo {
    bool trovato = false;
    std::string file;
    int sezione = 0;
    std::uint64_t offset = 0;
};
ModuloIndirizzo ModuloDaIndirizzo(const void* indirizzo);

// The full description of the exception at its address (class, module, address
// and message), at most 2,048 characters; "No message" without an exception.
std::string MessaggioEstesoEccezione(const DatiEccezione& dati);

// The report lines, with the date and time of the moment given.
rtl::TStringList TestoRapportoErrore(const DatiEccezione& dati, rtl::TDateTime quando);

// Deletes the screenshots and the report text of the previous report; the
// archive and the log stay.
void EliminaFileRapportoErrore(const std::string& cartella);

// What writing a report managed to save.
struct EsitoScrittura {
    bool testo = false; // "ExcpText.txt"
    bool log = false;   // the entry in the log of the day
};
// Saves the lines as "ExcpText.txt" (CR LF after each) and appends them to the
// log of the day followed by a line of 80 "-". Raises nothing.
EsitoScrittura ScriviRapportoErrore(const std::string& cartella, const rtl::TStringList& righe);
// The log entry alone: false when it could not be written.
bool ScriviLogErrore(const std::string& cartella, const rtl::TStringList& righe);

// Writes "Excp.exc" in the folder with the report text and, when allegaImmagine
// is set and the file exists, the screenshot. Returns the archive's path, ""
// when it could not be written.
std::string ComprimiRapportoErrore(const std::string& cartella, const std::string& immagine, bool allegaImmagine);

} // namespace support
