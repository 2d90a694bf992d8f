// The composition window's headless half.
#include "services/ComposizioneMail.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace services {

bool VerificaIndirizzoMail(const std::string& testo)
{
    // find works on the untrimmed text and its 1-based position is compared with the trimmed
    // length. For "a@b", find gives 1 and 2 < 3 is true; for "a@", 2 < 2 is false.
    const auto chiocciola = testo.find('@');
    if (chiocciola == std::string::npos)
        return false;
    // The at sign's 1-based position in the untrimmed text against the trimmed length.
    return chiocciola + 1 < rtl::Trim(testo).size();
}

bool ControllaCampiMail(const std::string& mittente, const std::string& destinatario)
{
    using namespace support;
    const std::string titolo = "Errore compilazione campi";
    if (mittente.empty()) {
        MessaggioErroreChiaveTitolo("MsgErr.MissingSender", "E' necessario indicare un mittente", titolo);
        return false;
    }
    // A sender that is not an address only asks a question, with the second button as default. Any
    // answer but Yes stops the checks. A recipient that is not an address, below, is always an
    // error.
    if (!VerificaIndirizzoMail(mittente) &&
        MostraMessaggio("Il mittente indicato non sembra essere un indirizzo mail valido. Senza un indirizzo mail "
                        "valido non sarà possibile ottenere risposta. Si desidera continuare?",
                        "Compilazione campi incompleta", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    if (destinatario.empty()) {
        MessaggioErroreChiaveTitolo("MsgErr.MissingReceiver", "E' necessario indicare un destinatario", titolo);
        return false;
    }
    if (!VerificaIndirizzoMail(destinatario)) {
        MessaggioErroreChiave("MsgErr.ReceiverIsNotEmail", "Il destinatario indicato non sembra essere un indirizzo mail valido.");
        return false;
    }
    return true;
}

std::string PercorsoModelloMail()
{
    return support::SottocartellaCondivisa("Presets") + "MailText.txt";
}

void SalvaModelloMail(const std::string& mittente, const std::vector<std::string>& righe)
{
    support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    // The sender is written before the template. A missing settings object or a failed write
    // throws before MailText.txt is touched.
    if (!configurazione || !configurazione->WriteString("EMail", "Mittente", mittente))
        throw rtl::Exception("Impossibile salvare il mittente nelle impostazioni.");
    rtl::TStringList testo;
    for (const auto& riga : righe)
        testo.Add(riga);
    // The file gets exactly the given lines, in order; the save's own failure propagates to the
    // caller.
    testo.SaveToFile(PercorsoModelloMail());
}

} // namespace services
