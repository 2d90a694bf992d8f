// The mail of the shown document and the "Invia Documento" command.
#include "documents/InvioDocumento.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <cstdio>

namespace documents {

// Every header value comes from the current row of TabellaClienteInFattura, so that table must be
// on the shown document's header. The attachment name is "Exp" + name + ".pdf" inside the shared
// "MailSend" folder; for example, "FT12" gives "ExpFT12.pdf".
std::unique_ptr<TStrutturaMail> CreaMailDocumento(data::TDC& dc, const std::string& nomeDocumento)
{
    auto mail = std::make_unique<TStrutturaMail>();
    auto& testata = dc.TabellaClienteInFattura;
    mail->NomeDestinatario = testata.FieldByName("Denominazione")->AsString();
    mail->Destinatario = testata.FieldByName("IndirizzoMail")->AsString();
    mail->PercorsoAllegato =
        rtl::SafeFilePath(support::SottocartellaCondivisa("MailSend"), "Exp" + nomeDocumento + ".pdf");
    mail->NumeroDocumento = testata.FieldByName("Numero")->AsInteger();
    mail->Modificatore = testata.FieldByName("Modificatore")->AsString();
    mail->Tipologia = testata.FieldByName("Tipologia")->AsString();
    mail->DataDocumento = testata.FieldByName("Data")->AsDateTime();
    mail->NomeDocumento = nomeDocumento;
    mail->DescrizioneCoda = nomeDocumento + ": Mail in attesa di invio";
    const std::string modello = support::SottocartellaCondivisa("Presets") + "MailText.txt";
    // When the template exists, the sender is the user configuration's EMail/Mittente ("" when
    // there is no user configuration) and the body is loaded from the file. Otherwise the sender
    // is the company's IndirizzoMail and Testo is never created.
    if (rtl::FileExists(modello)) {
        const support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
        mail->Mittente = configurazione ? configurazione->ReadString("EMail", "Mittente", "") : "";
        mail->Testo = std::make_unique<rtl::TStringList>();
        mail->Testo->LoadFromFile(rtl::ResolvePathCase(modello));
    } else {
        mail->Mittente = dc.TabellaDitta.FieldByName("IndirizzoMail")->AsString();
    }
    return mail;
}

void InviaDocumento(TCodaMail& coda, data::TDC& dc, const std::string& nomeDocumento,
                    const AzioniInvioDocumento& azioni)
{
    // An empty name returns before the mail, the PDF or the queue is touched.
    if (nomeDocumento.empty()) {
        support::MessaggioErroreChiave("MsgErr.NeedADoc", "E' necessario creare o caricare una fattura");
        return;
    }
    // A No ends the command. After a Yes the settings action runs, and the command goes on to the
    // export without checking ServerSMTP again.
    if (coda.Impostazioni.ServerSMTP.empty()) {
        if (support::MessaggioDomandaChiaveTitolo("MsgQst.SetEmailParameters",
                                                   "Prima di poter inviare mail è necessario impostare i dati del "
                                                   "server SMTP.\nSi desidera impostare ora tali parametri?",
                                                   "Impostare SMTP?") != support::IDYES)
            return;
        if (azioni.ApriImpostazioniEMail)
            azioni.ApriImpostazioniEMail();
    }
    // The mail is built first because its PercorsoAllegato is the path the PDF is exported to.
    std::unique_ptr<TStrutturaMail> mail = CreaMailDocumento(dc, nomeDocumento);
    const std::string pdf = mail->PercorsoAllegato;
    // A missing action counts as a failure. Either failure removes the file at that path, and
    // std::remove only returns nonzero when no file was written.
    if (!azioni.EsportaPdf || !azioni.EsportaPdf(pdf)) {
        std::remove(pdf.c_str());
        return;
    }
    if (!azioni.ComponiMail || !azioni.ComponiMail(*mail)) {
        std::remove(pdf.c_str());
        return;
    }
    // The queue takes ownership of the mail, and the exported PDF stays on disk for it.
    coda.AccodaMail(std::move(mail));
}

} // namespace documents
