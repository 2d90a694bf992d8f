// What Assist decides without its window: its eight arguments, the mail
// settings of the main program it reads, the sender taken out of the request
// header, the header rewritten for a confirmation, the mail file composed in
// the per-user temporary folder, the sender check and the send states.
#pragma once

#include "Support/Colori.h"
#include "Support/ImpostazioniMail.h"

#include <memory>
#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

namespace assist {

// The arguments handed over by the main program, in their order.
struct ArgomentiAssist {
    std::string CartellaConfigurazione;
    std::string NomeConfigurazione;
    std::string CertificatoFidato;
    std::string CertificatoPresentato;
    std::string MailHeader;
    std::string AssistHeader;
    std::string MailText;
    std::string MailAttachments;
};
// The arguments after the program's name; false when there are fewer than eight.
bool LeggiArgomenti(const std::vector<std::string>& argomenti, ArgomentiAssist& letti);

// The mail settings of the main program's user-level settings file.
support::ImpostazioniMail LeggiImpostazioniSmtp(const std::string& cartella, const std::string& nome);

// Takes the first line that, without its surrounding blanks, begins with the
// prefix out of the list and returns the blank-trimmed rest; "" (nothing
// taken) when no line does.
std::string EstraiRigaIntestazione(rtl::TStringList& righe, const std::string& prefisso);
// The sender of the header file; its From: and Reply-To: lines leave the file.
// "" for a file that does not exist.
std::string LeggiMittenteIntestazione(const std::string& file);
// The header for a send: one "From: " and one "Reply-To: " line with the
// sender, then the file's other lines; the file is rewritten so. Without the
// file, no lines.
std::unique_ptr<rtl::TStringList> IntestazionePerInvio(const std::string& file, const std::string& mittente);
// Writes the mail (header, notice lines without their bold marks, an empty
// line, the text) to the first free "PnAssistMail%d.eml" of the per-user
// temporary folder and returns its path.
std::string ScriviFileMail(const rtl::TStringList& intestazione, const rtl::TStringList& avviso,
                           const rtl::TStringList& testo);

// The sender check before a send, with its boxes: an empty sender stops; one
// whose only at sign is missing or last asks whether to go on.
bool VerificaMittente(const std::string& mittente);

// The attachments that are no longer there, by full path.
std::vector<std::string> AllegatiMancanti(const rtl::TStringList& allegati);

// Send states and their colours.
enum TStatoInvio { StatoInCorso = 0, StatoInviata = 1, StatoFallita = 2 };
inline constexpr support::TColor ColoreInCorso = 32251;
inline constexpr support::TColor ColoreInviata = 0x8000;
inline constexpr support::TColor ColoreFallita = 191;

} // namespace assist
