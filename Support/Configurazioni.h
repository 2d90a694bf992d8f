// The program's two configuration objects and two root data folders, kept for
// the whole run: the program-level settings (the "Config" folder of the program
// folder, section "Avvio" with "UserDir" and "SharedDir"), the user-level
// settings (every other setting), the user data folder that "UserDir" names and
// the shared data folder that holds every table file and document. Every folder
// returned exists afterwards unless it could not be made; the first file
// operation in it then fails and is reported by its caller.
#pragma once

#include <string>

namespace support {

class TConfigurazione;

// Creates both configuration objects and resolves the user data folder. The
// data module calls it once with "Ventoblu\Pennaverde3". The program folder is
// the executable's unless given.
void InizializzaConfigurazioni(const std::string& nome);
void InizializzaConfigurazioni(const std::string& nome, const std::string& cartellaProgramma);
// A step of the program's own taken with each data folder before it is made
// or read: the user data folder, once InizializzaConfigurazioni has read the
// program-level settings, and the shared data folder, in CartellaCondivisa
// (the program puts back there a data folder that a killed restore left
// moved aside). None unless set; nullptr sets none.
void ImpostaPrimaDelleCartelleDati(void (*passo)(const std::string& cartella));
// Frees the program-level object, then the user-level one.
void LiberaConfigurazioni();
// Null before InizializzaConfigurazioni and after LiberaConfigurazioni.
TConfigurazione* ConfigurazioneUtente();
TConfigurazione* ConfigurazioneApplicazione();

// "Utente corrente", "Tutti gli utenti", "Portabile" or "Personalizzata".
std::string ModalitaCartellaUtente();
// The user data folder, created when missing. A "UserDir" path written without
// a final "/" is used as written, so sub-folder names are appended to it directly.
std::string CartellaUtente();
std::string SottocartellaUtente(const std::string& nome);
std::string CartellaTemp();
std::string SottocartellaTemp(const std::string& nome);

// Sets up the shared data folder from "SharedDir" (default: the user data
// folder's "Shared") and returns it; called once, after InizializzaConfigurazioni.
std::string CartellaCondivisa();
// The shared data folder as set up; empty before.
std::string CartellaCondivisaCorrente();
std::string SottocartellaCondivisa(const std::string& nome);

// The mail server certificates: the one the user accepted and the one the
// server presented during the last send, in the user data folder's "Cert".
std::string CertificatoSmtp();
std::string CertificatoTemporaneo();

} // namespace support
