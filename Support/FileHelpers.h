// Files and folders of the program and of the user: the program's own folders,
// the per-user and shared data folders, temporary names, listings, file stamps,
// copies, and the numbered backup copy taken before a file is overwritten.
// Every folder function returns a path ending with "/"; those that build a
// sub-folder create it (with its parents) when it is missing. Nothing here
// raises for a missing file or folder: results and counts tell.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace rtl {
class TStringList;
}

namespace support {

// The operating system's description, read once per run: Linux has no Windows
// version record, so the name is the system's own ("Debian GNU/Linux 12 (bookworm)")
// and the service-pack text is empty. Before the first read the name is
// "unknown Windows version".
void LeggiVersioneWindows();
void InizializzaVersioneWindows();
// The Windows version code (1 to 7, 101 to 107, 201): always 0, "unknown", here.
int CodiceVersioneWindows();
std::string NomeVersioneWindows();
std::string ServicePackWindows();

// Folders.
// Creates the folder with its parents when missing, in the data with the
// rights of the folder each is made in (rtl::MakeFolders), and returns it as
// given; a failure shows at the first file written there.
std::string CreaCartella(const std::string& cartella);
std::string PercorsoEseguibile();
std::string CartellaApplicazione(const std::string& sub);
std::string CartellaSpeciale(int numeroCartella); // "/" when the number is unknown
std::string CartellaAppData();
std::string CartellaAppDataComune();
std::string CartellaDatiApplicazione();
std::string CartellaDatiUtente(const std::string& sub);
std::string CartellaDatiComuni();
std::string CartellaTempDatiUtente();
// The user's private temporary folder (mode 0700); raises EOSError when it cannot be used.
std::string CartellaTemporanea();
// CartellaTemporanea + the pattern with "%d" replaced by the first number from 0
// whose file does not exist yet. Nothing is created.
std::string NomeFileTemporaneoUnico(const std::string& modello);
// The process's current folder, without a final "/" (except the root's).
std::string CartellaCorrente();

// File names and lists.
std::string NomeFileSenzaEstensione(const std::string& percorso);
// The 1-based position of the first of \ / : * ? " < > | (tried in that order)
// found in the name, else 0.
int PosizioneCarattereNonValido(const std::string& nome);
// A new list, owned by the caller, of the entries matching a wildcard path such as
// "/data/Templates/*.pnt" (names compared without case; "*.*" matches every
// name), sorted by name. With soloCartelle only folders are listed; with
// percorsiCompleti each line is the pattern's folder + the name.
rtl::TStringList* ElencoFilesFiltrato(const std::string& modello, bool soloCartelle, bool percorsiCompleti);
rtl::TStringList* ElencoFiles(const std::string& modello);
// "dd/mm/yyyy hh:nn:ss" of the file's last write (seconds rounded down to even,
// as the stamps of the files the program exchanges); "" when it cannot be read.
std::string DataOraFile(const std::string& percorso);
// "2011_5_3" (year first) or "3_5_2011": numbers without leading zeros.
std::string DataPerNomeFile(rtl::TDateTime data, bool annoPrima);

// Deleting and copying.
int EliminaFiles(const rtl::TStringList& lista);
// Copies one file through a temporary file and a rename, so the target is either
// the old file or the whole copy. False when the source cannot be read, the
// target exists and seFallisceSeEsiste is set, or the write fails; motivo, when
// given, then gets why, as the user reads it.
bool CopiaFile(const std::string& sorgente, const std::string& destinazione, bool seFallisceSeEsiste,
               std::string* motivo = nullptr);
// Copies a folder tree; returns how many file copies failed.
int CopiaCartella(const std::string& sorgente, const std::string& destinazione, bool seFallisceSeEsiste);
// Copies sorgente over destinazione, first keeping destinazione's old content as
// cartellaBackup + its name + "~bkp." + n, n one above the highest of that file's
// copies, as long as that highest is below massimo. Returns the main copy's
// result (its reason in motivo, as CopiaFile).
bool CreaCopiaBackup(const std::string& sorgente, const std::string& destinazione, bool seFallisceSeEsiste,
                     const std::string& cartellaBackup, int massimo, std::string* motivo = nullptr);

} // namespace support
