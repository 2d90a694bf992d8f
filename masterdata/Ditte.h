// Companies and their folders: the check of a company's short name (it names
// the company's folder), the choice of a table between the shared data folder
// and the company's own folder with the copies offered when it changes, and
// the copy of a company's folder tree when its short name changes.
#pragma once

#include <string>
#include <vector>

namespace masterdata {

// The colour of a company whose colour text is not a number (0x9F5306).
inline constexpr int ColoreDittaPredefinito = 10441478;

// The nine tables a company may keep in its own folder ("Cnd" + name is the
// company's flag), in the order saving handles them.
const std::vector<std::string>& TabelleDitta();

// "" when the short name can name the company's folder, else the message
// for the information line.
std::string ControllaDenominazioneBreve(const std::string& nome);

// What the company being saved does with one table.
struct CondivisioneTabella {
    std::string tabella;           // "Clienti"
    bool aggiunta = false;         // a new company (no stored flags)
    bool nomeInvariato = true;     // modify: the short name stays
    bool propria = false;          // the box: the company keeps its own file
    bool propriaMemorizzata = false; // the stored flag
    std::string cartellaCondivisa; // the shared data folder, with a final "/"
    std::string cartellaDitta;     // the company's folder, with a final "/"
};

// The sharing step: asks whether to copy the shared file into the company
// folder (a table newly kept apart) or the company's file over the shared one
// (a table shared again), and copies on Yes keeping at most 10 backups. A copy
// that fails is reported in an error box with its reason; the save goes on.
void DuplicaTabellaDitta(const CondivisioneTabella& c);

// The message for n failed copies of a renamed company's folder (data/RinominaDitta.h).
std::string MessaggioErroreCopiaDitta(int falliti);

} // namespace masterdata
