// What a start does, before anything makes or reads a data folder, about a
// restore killed between the two moves of its swap (SostituzioneCartella):
// the data folder is missing and the old tree waits, whole, in the restore's
// folder beside it (os::NomeCartellaRipristino); it goes back in place, and
// the folder with the new tree goes. No company lock is needed: no program
// can reach a company of a data folder that is missing, and a restore still
// at work holds its folder's lock, which keeps this away.
#pragma once

#include <string>

namespace services {

// Each restore's folder beside the data folder, made for it, that holds the
// old tree is removed as RimuoviRimasugliBackup removes it, the old tree back
// in place first (support::ImpostaPrimaDelleCartelleDati).
void RimettiDatiDiUnRipristinoInterrotto(const std::string& cartella);

} // namespace services
