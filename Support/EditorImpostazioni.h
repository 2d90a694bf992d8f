// What the settings window does without its controls: the text each kind of
// setting shows in its editor and how an edited text is stored back, the
// choices of the combo boxes, the browse filter of file settings, and the undo
// snapshot that "Annulla" restores. The snapshot stays in memory: enciphered
// values are kept as stored and nothing is written beside the settings file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

class TConfigurazione;

// The text an editor shows for a setting of that field type: numbers and
// colours as decimal text, booleans "True" or "False", dates as stored ("1/1/1899"
// when empty), enciphered texts deciphered; TIME and unknown types show "".
std::string ValoreMostrato(const TConfigurazione& configurazione, const std::string& sezione,
                           const std::string& chiave, unsigned char tipo);

// Stores an editor's text: a number that does not convert (or lies beyond the
// integer range) is stored as 0; TIME and unknown types leave the setting
// untouched. False when the text holds a line break or the file cannot be
// written; the stored value is then unchanged.
bool ScriviValore(TConfigurazione& configurazione, const std::string& sezione, const std::string& chiave,
                  unsigned char tipo, const std::string& testo);

// What a number field shows after a change: its text when it reads as a
// number with the program's settings, else "0".
std::string TestoNumerico(const std::string& testo);

// The choices of a combo box: the given list, then the lines of the file
// configuration folder + key + ".lst" when it exists.
std::vector<std::string> ScelteImpostazione(const TConfigurazione& configurazione, const std::string& chiave,
                                            const std::vector<std::string>& elenco);

// The browse filter of a file setting with a "FileExt" attribute, as the
// class library writes it ("File PDF(*.PDF)|*.pdf"), and the same in Qt's form.
std::string FiltroFileImpostazione(const std::string& estensione);
std::string FiltroQt(const std::string& filtro);

// Writes "Lingua.lst" into the configuration's folder with the available languages.
void ScriviElencoLingue(const TConfigurazione& configurazione);

// The stored text of every setting the template declares, or its absence,
// taken when the window is shown; Ripristina puts all of them back in one
// write (false when the file cannot be written).
class TIstantaneaImpostazioni {
public:
    explicit TIstantaneaImpostazioni(const TConfigurazione& configurazione);
    bool Ripristina(TConfigurazione& configurazione) const;

private:
    std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>> valori_;
};

} // namespace support
