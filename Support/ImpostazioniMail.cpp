// Reads the outgoing-mail settings (see ImpostazioniMail.h).
#include "Support/ImpostazioniMail.h"

#include "Support/Configurazione.h"

#include <exception>

namespace support {

ImpostazioniMail LeggiImpostazioniMail(const TConfigurazione& configurazione)
{
    ImpostazioniMail i;
    i.ServerSMTP = configurazione.ReadString(SezioneMail, ChiaveServerSMTP, "");
    i.PortaSMTP = configurazione.ReadString(SezioneMail, ChiavePortaSMTP, PortaSMTPPredefinita);
    i.Username = configurazione.ReadString(SezioneMail, ChiaveUsername, "");
    try {
        i.Password = configurazione.ReadCryptedString(SezionePasswordMail, ChiavePasswordMail, "");
    } catch (const std::exception&) {
        // Written on another installation: asked for when the first mail goes.
        i.Password.clear();
    }
    return i;
}

} // namespace support
