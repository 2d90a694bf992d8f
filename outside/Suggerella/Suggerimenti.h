// The tips of the "Hints" folder: every "*.txt" file in name order, each tip a
// paragraph (lines up to an empty line, joined by blanks; Qt rich text such as
// "<b>" is kept). UTF-8, or Windows-1252 when the bytes are not UTF-8.
#pragma once

#include <QString>
#include <QStringList>

namespace suggerella {

QStringList LeggiSuggerimenti(const QString& cartella);

// The user's choices, kept in the per-user settings folder: whether tips show
// at start and which tip was shown last.
struct Preferenze {
    bool allAvvio = true;
    int ultimo = -1;
};
Preferenze LeggiPreferenze();
void ScriviPreferenze(const Preferenze& preferenze);

} // namespace suggerella
