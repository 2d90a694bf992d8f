// Assist's request files, settings, mail file and sender check.
#include "assist/RichiestaAssist.h"

#include "services/RichiestaAssistenza.h"

#include "Support/Configurazione.h"
#include "Support/FileHelpers.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace assist {

// Arguments past the eighth are ignored. With too few arguments, letti is left untouched.
bool LeggiArgomenti(const std::vector<std::string>& argomenti, ArgomentiAssist& letti)
{
    if (argomenti.size() < 8)
        return false;
    letti = {argomenti[0], argomenti[1], argomenti[2], argomenti[3],
             argomenti[4], argomenti[5], argomenti[6], argomenti[7]};
    return true;
}

support::ImpostazioniMail LeggiImpostazioniSmtp(const std::string& cartella, const std::string& nome)
{
    // The settings file named by the main program is opened in INI mode.
    const support::TConfigurazione configurazione(cartella, nome, support::TConfigurazione::ModalitaIni);
    return support::LeggiImpostazioniMail(configurazione);
}

// The comparison is case-sensitive and made on the trimmed line, so "  From:  a@b" matches "From:"
// and gives "a@b". The scan stops at the first match, so later lines with the same prefix stay in
// the list.
std::string EstraiRigaIntestazione(rtl::TStringList& righe, const std::string& prefisso)
{
    for (int i = 0; i < righe.Count(); ++i) {
        const std::string_view riga = rtl::Trim(righe[i]);
        if (riga.substr(0, prefisso.size()) != prefisso)
            continue;
        const std::string valore(rtl::Trim(riga.substr(prefisso.size())));
        righe.Delete(i);
        return valore;
    }
    return {};
}

std::string LeggiMittenteIntestazione(const std::string& file)
{
    if (!rtl::FileExists(file))
        return {};
    // The file is saved again even when neither line was found. The Reply-To value is thrown away;
    // only the From value is returned.
    rtl::TStringList righe;
    righe.LoadFromFile(file);
    const std::string mittente = EstraiRigaIntestazione(righe, "From:");
    EstraiRigaIntestazione(righe, "Reply-To:");
    righe.SaveToFile(file);
    return mittente;
}

std::unique_ptr<rtl::TStringList> IntestazionePerInvio(const std::string& file, const std::string& mittente)
{
    auto intestazione = std::make_unique<rtl::TStringList>();
    if (!rtl::FileExists(file))
        return intestazione;
    rtl::TStringList righe;
    righe.LoadFromFile(file);
    // Those left by an earlier confirmation are replaced.
    for (int i = righe.Count() - 1; i >= 0; --i) {
        // Scanning backwards lets Delete remove a line without shifting the lines still to be
        // visited. Unlike EstraiRigaIntestazione, this removes every matching line.
        const std::string_view riga = rtl::Trim(righe[i]);
        if (riga.rfind("From:", 0) == 0 || riga.rfind("Reply-To:", 0) == 0)
            righe.Delete(i);
    }
    intestazione->Add("From: " + mittente);
    intestazione->Add("Reply-To: " + mittente);
    intestazione->AddStrings(righe);
    // Rewriting keeps the header file in step with the sent mail, so a later confirmation finds
    // these two lines and replaces them.
    intestazione->SaveToFile(file);
    return intestazione;
}

std::string ScriviFileMail(const rtl::TStringList& intestazione, const rtl::TStringList& avviso,
                           const rtl::TStringList& testo)
{
    rtl::TStringList mail;
    mail.AddStrings(intestazione);
    mail.AddStrings(*services::RimuoviTagGrassetto(avviso));
    // The empty line separates the header and notice block from the body text.
    mail.Add("");
    mail.AddStrings(testo);
    const std::string percorso = support::NomeFileTemporaneoUnico("PnAssistMail%d.eml");
    mail.SaveToFile(percorso);
    return percorso;
}

bool VerificaMittente(const std::string& mittente)
{
    support::UserDialogs& dialoghi = support::UserDialogs::Current();
    if (mittente.empty()) {
        dialoghi.Message("E' necessario indicare un mittente", "Errore compilazione campi",
                         support::MB_OK | support::MB_ICONERROR);
        return false;
    }
    // Only the first at sign is looked at: "a@" gives position 1 and a trimmed length of 2, so it
    // ends with the at sign and raises the warning; a sender with no at sign raises it too.
    // Because the second button is the default, Enter answers No.
    const auto chiocciola = mittente.find('@');
    if (chiocciola == std::string::npos || chiocciola + 1 == rtl::Trim(mittente).size())
        return dialoghi.Message("Il mittente indicato non sembra essere un indirizzo mail valido. Senza un "
                                "indirizzo mail valido non sarà possibile ottenere risposta. Si desidera "
                                "continuare?",
                                "Compilazione campi incompleta",
                                support::MB_YESNO | support::MB_ICONWARNING | support::MB_DEFBUTTON2) ==
                   support::IDYES;
    return true;
}

std::vector<std::string> AllegatiMancanti(const rtl::TStringList& allegati)
{
    // The paths are checked in list order, so the first missing one is the first in the result.
    std::vector<std::string> mancanti;
    for (int i = 0; i < allegati.Count(); ++i)
        if (!rtl::FileExists(allegati[i]))
            mancanti.push_back(allegati[i]);
    return mancanti;
}

} // namespace assist
