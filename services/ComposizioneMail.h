// What the mail composition window decides without widgets: the address check,
// the checks of Conferma with their messages,
// and saving the sender and the text as the template of the next mail.
#pragma once

#include <string>
#include <vector>

namespace services {

// True when the text holds an at sign followed by at least one character once
// the text's surrounding blanks are left out.
bool VerificaIndirizzoMail(const std::string& testo);

// The checks of Conferma, stopping at the first failure, each with its box: a
// missing sender, a sender that is no address (a question: only Yes goes on),
// a missing recipient, a recipient that is no address. True when the mail can
// be confirmed.
bool ControllaCampiMail(const std::string& mittente, const std::string& destinatario);

// [EMail] "Mittente" of the user-level settings and the lines as the shared
// "Presets" folder's "MailText.txt"; raises the save's exception on failure.
void SalvaModelloMail(const std::string& mittente, const std::vector<std::string>& righe);
// The template's path.
std::string PercorsoModelloMail();

} // namespace services
