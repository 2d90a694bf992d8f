// One attempt at handing a built message to the SMTP server through libcurl:
// TLS from the start on port 465, STARTTLS required on any other port, the
// server's certificate checked by FiduciaServer, progress in bytes of the
// message, and a time-out when nothing moves for the given seconds.
#pragma once

#include "outside/Postino/Certificati.h"
#include "outside/Postino/MessaggioMime.h"
#include "services/InterfacciaPostino.h"

#include <string>

namespace postino {

struct Connessione {
    std::string host;
    int porta = 25;
    std::string utente;
    std::string password;
    long timeout = 30;
};

enum class EsitoInvio { Inviata, CertificatoNonFidato, Timeout, Errore };

struct Avanzamento {
    TAvanzamentoDll funzione = nullptr;
    void* contesto = nullptr;
};

// The error text is set for every outcome but Inviata.
EsitoInvio Trasmetti(const Connessione& connessione, const Messaggio& messaggio, FiduciaServer& fiducia,
                     const Avanzamento& avanzamento, std::string& errore);

} // namespace postino
