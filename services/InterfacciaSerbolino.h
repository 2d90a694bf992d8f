// What passes between the program and the backup library "libs/Serbolino.so":
// the names and C signatures of its exports. Texts are zero-terminated UTF-8;
// a nonzero answer means success. The flag of _ComprimiBackup and
// _EstraiBackup asks the library to work interactively: it shows its progress
// and reports a failure in its own box (the program passes it set); with the
// flag clear _EstraiBackup only checks the archive and restores nothing.
#pragma once

extern "C" {
// Product, library folder, documents folder, data folder (the root of every
// backup), product again, archive extension, exclusion masks each in double
// quotes (inner quotes doubled) followed by a comma.
using TInitBackup = int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                            const char*);
using TDeinitBackup = void (*)();
// A folder or mask relative to the root: ".\" is the whole root.
using TAddPath = void (*)(const char*);
// The library's backup manager window, modal.
using TShowModal = void (*)();
using TComprimiBackup = int (*)(const char* archivio, int flag);
using TEstraiBackup = int (*)(const char* archivio, int flag);
// Fills the buffer (260 bytes) with the folder of the last backup; the second
// argument receives the text's length.
using TGetBackupPath = void (*)(char* buffer, int* lunghezza);

// The other way: what the program that loads the library offers it, found by
// the library among the program's exported symbols (the program keeps them
// when it loads no library). Before a backup of the root, the library asks
// the program to fix what it will pack: given the root, the program answers
// nonzero and writes into the buffer (of the given size) the folder that
// holds the root's picture, which the library packs in the root's place and
// then hands back; zero, with the reason in the buffer, refuses the backup
// (also when the folder's path does not fit the buffer whole).
// Without these symbols the library packs the root as it stands.
using TFissaBackup = int (*)(const char* radice, char* buffer, int dimensione);
using TRilasciaBackup = void (*)(const char* cartella);
// Before a backup makes its work folder, the library asks the program to
// record it (by its exact path), so that the program's next start removes
// what a killed backup left there: nonzero when recorded; zero, with the
// reason in the buffer, refuses the backup. Once the folder is gone the
// library tells the program to forget it.
using TRegistraBackup = int (*)(const char* cartella, char* buffer, int dimensione);
using TDimenticaBackup = void (*)(const char* cartella);
// Where the root holds the companies, whose own save-journal folders and
// lock files a restore does not bring: the relative folder ("Shared/Data/",
// "" when none) written whole into the buffer, nonzero; zero when it does not
// fit.
using TDatiBackup = int (*)(const char* radice, char* buffer, int dimensione);
// Where the root's archives hold the shared data ("Shared/") lies outside
// the root's own "Shared" folder: its absolute path written whole into the
// buffer ("" when the shared data lies at the root's "Shared"), nonzero;
// zero when it does not fit. A restore puts the archive's "Shared/" there.
using TCondivisaBackup = int (*)(const char* radice, char* buffer, int dimensione);
}

namespace services {
constexpr int LunghezzaPercorsoBackup = 260;
constexpr const char* NomeFissaBackup = "PennaverdeFissaBackup";
constexpr const char* NomeRilasciaBackup = "PennaverdeRilasciaBackup";
constexpr const char* NomeRegistraBackup = "PennaverdeRegistraBackup";
constexpr const char* NomeDimenticaBackup = "PennaverdeDimenticaBackup";
constexpr const char* NomeDatiBackup = "PennaverdeDatiBackup";
constexpr const char* NomeCondivisaBackup = "PennaverdeCondivisaBackup";
// The room the library gives the answer of PennaverdeFissaBackup.
constexpr int LunghezzaRispostaFissa = 8192;
}
