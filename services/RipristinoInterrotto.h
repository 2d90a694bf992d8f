// What a start does, before anything makes or reads the user data folder,
// about a restore killed between the two moves of its swap
// (SostituzioneCartella): the data folder is missing and the old tree waits,
// whole, in the restore's recorded folder (RimasugliBackup); it goes back in
// place, and the folder with the new tree goes. No company lock is needed: no
// program can reach a company of a data folder that is missing, and a restore
// still at work holds its folder's lock, which keeps this away.
#pragma once

namespace services {

// Each recorded folder holding a restore's old tree is removed as
// RimuoviRimasugliBackup removes it, the old tree back in place first. Called
// once the program-level settings are read (support::ImpostaPrimaDellaCartellaUtente).
void RimettiDatiDiUnRipristinoInterrotto();

} // namespace services
