// Reading the records of a CSV text one at a time. A field that starts (after
// blanks) with the delimiter is delimited: it runs to the next delimiter that is
// not doubled, a doubled delimiter stands for one, and separators and line
// breaks inside belong to the value; blanks around it are dropped. Any other
// field runs to the next separator or line end and keeps its text as written.
// A malformed record (text after a closing delimiter, no closing delimiter) is
// reported with its first line, and reading resumes on the line after that one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printing {

struct RecordCSV {
    std::vector<std::string> Campi;
    int Riga = 0;        // index of the record's first line, from 0
    bool Vuoto = false;  // a blank line
    std::string Errore;  // empty when the record was read whole
};

class LettoreCSV {
public:
    // The text must outlive the reader. Without a delimiter ('\0') fields are
    // still read the standard way, delimited by a double quote when they start
    // with one, so that what the export quotes reads back.
    LettoreCSV(std::string_view testo, char separatore, char delimitatore);

    // The next record into r; false at the end of the text.
    bool Prossimo(RecordCSV& r);
    // Bytes read so far, for progress.
    std::size_t Posizione() const { return pos_; }
    std::size_t Dimensione() const { return testo_.size(); }

private:
    // A blank that is not the separator: dropped around delimited fields.
    bool Spazio(char c) const { return (c == ' ' || c == '\t') && c != separatore_; }
    bool FineRiga(std::size_t p) const { return p >= testo_.size() || testo_[p] == '\n' || testo_[p] == '\r'; }
    std::size_t DopoFineRiga(std::size_t p) const;
    std::size_t InizioRigaSeguente(std::size_t p) const;
    // One delimited field from p (on the opening delimiter); false when malformed.
    bool CampoDelimitato(std::size_t& p, std::string& valore, int& righe, std::string& errore, int numero);

    std::string_view testo_;
    char separatore_;
    char delimitatore_;
    std::size_t pos_ = 0;
    int riga_ = 0;
};

// The fields of one line as LettoreCSV reads them (a malformed line gives what
// was read up to the fault).
std::vector<std::string> CampiRigaCSV(std::string_view riga, char separatore, char delimitatore);

} // namespace printing
