// TLog appends time-stamped lines to the log file of the day in a folder:
// "Log_" + year_month_day (no leading zeros) + ".log", each line
// "dd/mm/yyyy hh:nn:ss: text" followed by CR LF. Safe to call from any thread:
// every line reaches the file whole.
#pragma once

#include <string>

namespace rtl {
class TStringList;
}

namespace support {

class TLog {
public:
    // Creates the folder (with its parents) when missing and fixes the file of
    // today; a TLog kept past midnight goes on writing to that file.
    explicit TLog(const std::string& cartella);

    // Appends one line. Raises EFOpenError when the file cannot be opened and
    // EWriteError when the line cannot be written.
    void Scrivi(const std::string& testo);
    // Appends one line per line of the list, all with the same time stamp.
    void ScriviLista(const rtl::TStringList& righe);

    const std::string& NomeFile() const { return nomeFile_; }

private:
    void Aggiungi(const std::string& blocco);
    std::string nomeFile_;
};

} // namespace support
