// Record reader of the CSV import: one pass over the text, fields copied once.
#include "printing/LettoreCSV.h"

namespace printing {

// Without a delimiter the double quote is used, so quoted fields still read as the export writes
// them.
LettoreCSV::LettoreCSV(std::string_view testo, char separatore, char delimitatore)
    : testo_(testo), separatore_(separatore), delimitatore_(delimitatore == '\0' ? '"' : delimitatore)
{
}

std::size_t LettoreCSV::DopoFineRiga(std::size_t p) const
{
    // CR LF, a lone CR and a lone LF each end one line; at most one line break is consumed.
    if (p < testo_.size() && testo_[p] == '\r') ++p;
    if (p < testo_.size() && testo_[p] == '\n') ++p;
    return p;
}

std::size_t LettoreCSV::InizioRigaSeguente(std::size_t p) const
{
    while (!FineRiga(p)) ++p;
    // Scans from p to the end of that line, then past its line break.
    return DopoFineRiga(p);
}

bool LettoreCSV::CampoDelimitato(std::size_t& p, std::string& valore, int& righe, std::string& errore, int numero)
{
    ++p; // the opening delimiter
    for (;;) {
        // Each piece up to the next delimiter is appended whole, so the value is built with one
        // search per piece rather than per character.
        const std::size_t fine = testo_.find(delimitatore_, p);
        if (fine == std::string_view::npos) {
            errore = "delimitatore di chiusura mancante nel campo " + std::to_string(numero);
            return false;
        }
        const std::string_view parte = testo_.substr(p, fine - p);
        // Line breaks inside the value are counted so that the next record's line index stays
        // right. CR LF counts once, through its LF, and a lone CR counts alone: "a\r\nb" adds 1.
        if (parte.find('\n') != std::string_view::npos || parte.find('\r') != std::string_view::npos)
            for (std::size_t i = p; i < fine; ++i)
                if (testo_[i] == '\n' || (testo_[i] == '\r' && (i + 1 >= testo_.size() || testo_[i + 1] != '\n')))
                    ++righe;
        valore.append(parte);
        p = fine + 1;
        // "a""b" reads as a"b: the doubled delimiter adds one and the search continues after it.
        if (p < testo_.size() && testo_[p] == delimitatore_) { // doubled: one delimiter in the value
            valore += delimitatore_;
            ++p;
            continue;
        }
        break;
    }
    while (p < testo_.size() && Spazio(testo_[p])) ++p;
    // Only a separator or a line end may follow the closing delimiter and its blanks, so "a"x,
    // fails.
    if (!FineRiga(p) && testo_[p] != separatore_) {
        errore = "testo dopo il delimitatore di chiusura nel campo " + std::to_string(numero);
        return false;
    }
    return true;
}

bool LettoreCSV::Prossimo(RecordCSV& r)
{
    // campi counts the fields filled. The strings already in r.Campi are cleared and reused, and
    // the list is cut to campi at the end.
    std::size_t campi = 0; // the strings of the last record are reused
    r.Errore.clear();
    r.Vuoto = false;
    if (pos_ >= testo_.size()) {
        r.Campi.clear();
        return false;
    }
    r.Riga = riga_;
    const std::size_t inizio = pos_;

    std::size_t p = pos_;
    while (p < testo_.size() && (testo_[p] == ' ' || testo_[p] == '\t')) ++p;
    // A line holding only spaces and tabs is returned as blank, with no fields.
    if (FineRiga(p)) { // a blank line
        r.Campi.clear();
        r.Vuoto = true;
        pos_ = DopoFineRiga(p);
        ++riga_;
        return true;
    }

    int righeInterne = 0;
    p = inizio;
    for (;;) {
        if (campi == r.Campi.size()) r.Campi.emplace_back();
        std::string& valore = r.Campi[campi++];
        valore.clear();
        std::size_t q = p;
        while (q < testo_.size() && Spazio(testo_[q])) ++q;
        if (q < testo_.size() && testo_[q] == delimitatore_ && !Spazio(delimitatore_)) {
            if (!CampoDelimitato(q, valore, righeInterne, r.Errore, static_cast<int>(campi))) {
                // Resume on the line after the record's first one.
                r.Campi.resize(campi - 1);
                // Reading resumes on the record's second line, so the lines of a field with no
                // closing delimiter are read again as records, and riga_ moves by one only.
                pos_ = InizioRigaSeguente(inizio);
                ++riga_;
                return true;
            }
            p = q;
        } else {
            const std::size_t da = p;
            while (!FineRiga(p) && testo_[p] != separatore_) ++p;
            // An undelimited field keeps its leading blanks: the skip into q only looked ahead,
            // and p is still at the field's start.
            valore.assign(testo_.substr(da, p - da));
        }
        if (FineRiga(p)) break;
        ++p; // the separator
    }
    r.Campi.resize(campi);
    pos_ = DopoFineRiga(p);
    // A record whose delimited fields hold 2 line breaks spans 3 lines and moves riga_ by 3.
    riga_ += 1 + righeInterne;
    return true;
}

std::vector<std::string> CampiRigaCSV(std::string_view riga, char separatore, char delimitatore)
{
    LettoreCSV lettore(riga, separatore, delimitatore);
    RecordCSV r;
    // Blank lines are skipped; the first other record's fields are returned even when it had an
    // error.
    while (lettore.Prossimo(r))
        if (!r.Vuoto) return r.Campi;
    return {};
}

} // namespace printing
