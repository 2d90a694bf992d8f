// The searches of the table search window, apart from the window: a key text
// cut into words, a word looked for inside a field's text, and the walk from
// the current record (or the first, after a restart) to the next record that
// matches. The standard search looks for the words in a set of fields; the
// multiple search combines up to four field conditions, all of which must hold.
#pragma once

#include <string>
#include <vector>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace services {

// The words of a key text: the pieces between blanks, trimmed, without empty ones.
std::vector<std::string> ParoleRicerca(const std::string& chiavi);
// Whether a field of that kind is ever compared (booleans, blobs, OLE, typed
// binary data and cursors are not).
bool CampoConfrontabile(const db::TField& campo);
// The word occurs anywhere in the text; without case sensitivity both are
// compared in upper case (accented letters too).
bool ParolaInTesto(const std::string& testo, const std::string& parola, bool maiuscoleMinuscole);

// One condition of the multiple search.
struct CondizioneRicerca {
    std::string campo;
    std::string chiavi;
    bool tutteLeParole = true;
    bool maiuscoleMinuscole = false;
};
// As the window hands it on: field + "=" + keys + "T"/"F" (all words) + "T"/"F" (case).
std::string TestoCondizione(const CondizioneRicerca& condizione);
CondizioneRicerca LeggiCondizione(const std::string& testo);

class TRicercaTabella {
public:
    // A new search over the data set: the next walk starts at its first record.
    void Imposta(db::TDataSet* dataSet);
    db::TDataSet* DataSet() const { return dataSet_; }
    void Riparti() { riparti_ = true; }
    bool DaRipartire() const { return riparti_; }

    // Standard search: true when a record holding the words (all, or at least
    // one) in one of the fields became current; no fields means every field of
    // the data set. A key text without words answers true and moves nothing.
    bool CercaInTabella(const std::string& chiavi, bool tutteLeParole, bool maiuscoleMinuscole,
                        const std::vector<std::string>& campi);
    // Multiple search: every condition must hold; an empty key text always holds.
    bool CercaInTabella(const std::vector<CondizioneRicerca>& condizioni);

private:
    template <class Corrisponde>
    bool Cerca(Corrisponde&& corrisponde);
    bool CercaInCampi(const std::string& parola, bool maiuscoleMinuscole, const std::vector<db::TField*>& campi);
    bool CercaInCampo(const std::string& campo, bool maiuscoleMinuscole, const std::string& parola);

    db::TDataSet* dataSet_ = nullptr;
    bool riparti_ = true;
};

} // namespace services
