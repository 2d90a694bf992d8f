// The outgoing-mail settings of the user-level settings file, read in one place
// for the mail queue, the assistance request and Assist. The password is stored
// enciphered under section "Email" (lower-case m, as it always was written) and
// deciphered here with this installation's key.
#pragma once

#include <string>

namespace support {

class TConfigurazione;

inline constexpr const char* SezioneMail = "EMail";
inline constexpr const char* ChiaveServerSMTP = "ServerSMTP";
inline constexpr const char* ChiavePortaSMTP = "PortaSMTP";
inline constexpr const char* ChiaveUsername = "Username";
inline constexpr const char* SezionePasswordMail = "Email";
inline constexpr const char* ChiavePasswordMail = "Password";
inline constexpr const char* PortaSMTPPredefinita = "smtp";

struct ImpostazioniMail {
    std::string ServerSMTP;
    std::string PortaSMTP = PortaSMTPPredefinita; // a number or a service name
    std::string Username;
    std::string Password; // deciphered; empty when it cannot be, and then asked for at the first send
};

ImpostazioniMail LeggiImpostazioniMail(const TConfigurazione& configurazione);

} // namespace support
