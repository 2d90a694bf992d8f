// "Invia Documento" of the main window, headless: the mail record of the shown
// document (recipient from its header, sender and text from the saved
// template or the company), and the command's steps: a document must have
// been shown, the SMTP server must be set, the document is exported as PDF,
// the user reviews the mail, and a confirmed mail is queued while a cancelled
// one loses its exported file. The window-bound steps come in as actions.
#pragma once

#include "documents/CodaMail.h"

#include <functional>
#include <memory>
#include <string>

namespace data {
class TDC;
}

namespace documents {

struct AzioniInvioDocumento {
    // Opens the settings at the section "EMail" (the main window then reads the
    // mail settings again into the queue).
    std::function<void()> ApriImpostazioniEMail;
    // Prepares the shown document and exports it as PDF to the path; false when
    // it could not (the action reports why).
    std::function<bool(const std::string& percorso)> EsportaPdf;
    // Runs the composition window on the mail; false when the user cancelled.
    std::function<bool(TStrutturaMail& mail)> ComponiMail;
};

// A new mail for the shown document named nomeDocumento, from the header table
// TabellaClienteInFattura, the current company of TabellaDitta and the
// template "MailText.txt" of the shared "Presets" folder. Raises rtl::Exception
// when the name cannot be part of a file name.
std::unique_ptr<TStrutturaMail> CreaMailDocumento(data::TDC& dc, const std::string& nomeDocumento);

// The command. nomeDocumento is the main window's current document name ("" when
// no document was shown since the start).
void InviaDocumento(TCodaMail& coda, data::TDC& dc, const std::string& nomeDocumento,
                    const AzioniInvioDocumento& azioni);

} // namespace documents
