// The required-field check of the registry windows, apart from the controls:
// each entry pairs the caption the user sees with the text of its control, or
// with no text for a control of a kind that is not checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace masterdata {

struct CampoObbligatorio {
    std::string didascalia;           // "Denominazione Breve"
    std::optional<std::string> testo; // the control's text; none: not checked
};

// "" when every checked entry holds a text (blanks count as a value), else
// "Il campo '" + caption + "' è obbligatorio" for the first empty one.
std::string ControllaCampiObbligatori(const std::vector<CampoObbligatorio>& campi);

// The file of a registry's table: its name without the leading "Tabella"
// ("TabellaClienti" gives "Clienti").
std::string NomeFileTabella(const std::string& nomeTabella);

} // namespace masterdata
