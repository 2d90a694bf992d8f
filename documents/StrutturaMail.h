// One mail of the mail queue: the mailed document, the addresses, subject and
// text, the attachments and the state of the sending, and the ".eml" file that
// carries its header block and text to the mail library. The file is MIME:
// headers outside ASCII as RFC 2047 encoded words, the text in UTF-8, CR LF
// after every line.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

namespace documents {

enum class TStatoInvio : unsigned char { InAttesa = 0, InInvio = 1, Inviata = 2, Fallita = 3 };

class TStrutturaMail : public rtl::TObject {
public:
    TStrutturaMail() = default;
    // Frees both lists with the objects they hold.
    ~TStrutturaMail() override;
    TStrutturaMail(const TStrutturaMail&) = delete;
    TStrutturaMail& operator=(const TStrutturaMail&) = delete;

    std::string Mittente;         // "From" and "Reply-To"
    std::string NomeDestinatario; // the header's Denominazione
    std::string Destinatario;     // "To"
    std::string BCC;
    std::string CC;
    std::string NomeDocumento;
    std::string PercorsoAllegato; // the exported document file
    int NumeroDocumento = 0;
    std::string Tipologia;
    std::string Modificatore;
    rtl::TDateTime DataDocumento = 0;
    std::string Oggetto;
    std::string DescrizioneCoda;  // caption in the queue
    TStatoInvio StatoInvio = TStatoInvio::InAttesa;
    std::unique_ptr<rtl::TStringList> Allegati; // one path per line, may be absent
    std::unique_ptr<rtl::TStringList> Testo;    // the lines of the text, may be absent
};

// The one way a queued mail changes state: a waiting or failed mail starts
// sending; a mail being sent ends sent or failed, and its queue caption says
// so ("<document>: Mail inviata..." or "<document>: Invio mail fallito", a line
// feed and the library's error). Any other step is refused with false and
// changes nothing: a sent mail is never sent again.
bool CambiaStatoInvio(TStrutturaMail& mail, TStatoInvio nuovo, const std::string& errore = {});

// Writes the header block (From, Reply-To, To, Cc, Bcc, Subject, then the MIME
// headers) and the text to the file at percorso through an atomic save,
// replacing any file of that name. "Cc" is written only when there is a copy;
// the other headers keep their label when their value is empty.
// Line breaks inside a header value become blanks, so no value can add headers.
// Text lines longer than SMTP allows make the whole text quoted-printable; else
// the lines go out as they are. A missing text is an empty one. Returns true;
// a file that cannot be written raises the save's exception.
bool ScriviFileEml(const TStrutturaMail& mail, const std::string& percorso);

} // namespace documents
