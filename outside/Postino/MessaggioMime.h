// The message that goes to the SMTP server, built from the program's ".eml"
// file (headers, an empty line, the text) and the attachments: the envelope
// (sender and every To, Cc and Bcc address), the headers without Bcc plus Date
// and Message-ID when missing, and with attachments a multipart/mixed body
// whose first part is the text and whose other parts are the files in base64.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace postino {

// A fault of the message itself; its text is the library's error text.
class ErroreMessaggio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Allegato {
    std::string percorso;
    std::string nomeFile; // the name the receiver sees
};

struct Messaggio {
    std::string mittente;                  // the envelope sender
    std::vector<std::string> destinatari;  // To, Cc and Bcc, in that order
    std::string dati;                      // the whole message, CR LF line ends
};

// The addresses of a header value: "Nome <a@b.it>, c@d.it; ..." gives a@b.it
// and c@d.it. An address with blanks, control characters or angle brackets, or
// without an at sign, raises ErroreMessaggio: it could change the SMTP dialogue.
std::vector<std::string> IndirizziIntestazione(const std::string& valore);

// Reads the ".eml" file and the attachments; a missing or unreadable file, no
// sender or no recipient raises ErroreMessaggio.
Messaggio CostruisciMessaggio(const std::string& fileEml, const std::vector<Allegato>& allegati);

} // namespace postino
