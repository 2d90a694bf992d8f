// The hand-off of support requests and error reports to Assist: the four
// request files, Assist's arguments and its start, and the ".eml" fallback.
#include "services/RichiestaAssistenza.h"

#include "services/ComposizioneMail.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/IdentificativoInstallazione.h"
#include "Support/ImpostazioniMail.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/Versioni.h"
#include "data/DataModule.h"
#include "platform/os/Processes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SystemErrorText.h"

namespace services {

namespace {

std::string Salva(const rtl::TStringList& righe, const std::string& nome)
{
    // Each file has a fixed name in the per-user application-data folder, so every request
    // overwrites the files of the previous one.
    const std::string percorso = support::CartellaDatiApplicazione() + nome;
    righe.SaveToFile(percorso);
    return percorso;
}

void Elimina(std::string& testo, const std::string& marca)
{
    // The search resumes at the erase point, so text before it is not scanned again.
    for (auto p = testo.find(marca); p != std::string::npos; p = testo.find(marca, p))
        testo.erase(p, marca.size());
}

} // namespace

std::string OggettoSegnalazione()
{
    return std::string("Errore runtime ") + support::TitoloProdotto + " (ver." + support::VersioneProgramma + ", " +
           support::LeggiIdentificativoInstallazione() + ")";
}

std::string ScriviMailHeader(const std::string& mittente, const std::string& destinatario,
                             const std::string& oggetto)
{
    rtl::TStringList righe;
    // The empty last line ends the header block. In the ".eml" fallback, the lines appended after
    // it start the body.
    for (const std::string& riga : {"From: " + mittente, "Reply-To: " + mittente, "To: " + destinatario,
                                    std::string("Cc: "), std::string("Bcc: "), "Subject: " + oggetto, std::string()})
        righe.Add(riga);
    return Salva(righe, "MailHeader.dat");
}

std::string ScriviAssistHeader(const std::string& oggetto)
{
    // Called on every header so that the version name and service pack read below are set.
    support::InizializzaVersioneWindows();
    rtl::TStringList righe;
    // These lines carry "<b>" marks for the support program. The ".eml" fallback strips them with
    // RimuoviTagGrassetto.
    righe.Add("<b>Oggetto:</b> " + oggetto);
    righe.Add(std::string("<b>Applicativo:</b> ") + support::TitoloProdotto + " (ver." + support::VersioneProgramma +
              ", arc." + support::VersioneArchivi + ")");
    righe.Add("<b>Identificativo:</b> " + support::LeggiIdentificativoInstallazione());
    righe.Add("<b>Sistema operativo:</b> " + support::NomeVersioneWindows() + " " + support::ServicePackWindows());
    return Salva(righe, "AssistHeader.dat");
}

std::string ScriviMailText(const rtl::TStringList* righe)
{
    rtl::TStringList testo;
    if (righe && righe->Count() > 0)
        testo.AddStrings(*righe);
    else
        testo.Add("Inserire il testo della richiesta");
    return Salva(testo, "MailText.dat");
}

std::string ScriviMailAttachments(const rtl::TStringList* allegati)
{
    rtl::TStringList elenco;
    // With a null list, an empty file is still written, so the support program always gets all
    // four paths.
    if (allegati)
        elenco.AddStrings(*allegati);
    return Salva(elenco, "MailAttachments.dat");
}

bool ParametriMailDefiniti(const support::TConfigurazione& configurazione)
{
    const support::ImpostazioniMail mail = support::LeggiImpostazioniMail(configurazione);
    // Only the server and the user name are checked. A missing password still counts as defined.
    return !mail.ServerSMTP.empty() && !mail.Username.empty();
}

std::unique_ptr<rtl::TStringList> RimuoviTagGrassetto(const rtl::TStringList& righe)
{
    auto pulite = std::make_unique<rtl::TStringList>();
    for (int i = 0; i < righe.Count(); ++i) {
        std::string riga = righe[i];
        Elimina(riga, "<b>");
        Elimina(riga, "</b>");
        pulite->Add(riga);
    }
    return pulite;
}

std::string MittenteRichiesta()
{
    // The order is the setting first, then the company's address if it passes
    // VerificaIndirizzoMail, then "".
    if (const support::TConfigurazione* configurazione = support::ConfigurazioneUtente()) {
        const std::string mittente = configurazione->ReadString("EMail", "Mittente", "");
        if (!mittente.empty())
            return mittente;
    }
    // DC may be absent, and an empty company table is skipped, so "" can also come from there.
    if (data::DC && !data::DC->TabellaDitta.IsEmpty()) {
        const std::string indirizzo = data::DC->TabellaDitta.FieldByName("IndirizzoMail")->AsString();
        if (VerificaIndirizzoMail(indirizzo))
            return indirizzo;
    }
    return {};
}

std::vector<std::string> ArgomentiAssist(const std::string& mailHeader, const std::string& assistHeader,
                                         const std::string& mailText, const std::string& mailAttachments)
{
    const support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    // Without a user configuration, the first two arguments are empty strings, which keeps the
    // other six in their positions.
    return {configurazione ? configurazione->Cartella() : std::string(),
            configurazione ? configurazione->Nome() : std::string(),
            support::CertificatoSmtp(),
            support::CertificatoTemporaneo(),
            mailHeader,
            assistHeader,
            mailText,
            mailAttachments};
}

std::string PercorsoAssist()
{
    // The name is appended directly to PercorsoEseguibile, so the result depends on that path
    // ending with a separator.
    return support::PercorsoEseguibile() + "Assist";
}

void TExMailSend::InviaRapportoA(const std::string& indirizzo, const rtl::TStringList& righe,
                                 const rtl::TStringList& allegati)
{
    InviaRichiesta(indirizzo, OggettoSegnalazione(), righe, allegati);
}

void TExMailSend::InviaRapporto(const rtl::TStringList& righe, const rtl::TStringList& allegati)
{
    InviaRichiesta(IndirizzoAssistenza, OggettoSegnalazione(), righe, allegati);
}

void TExMailSend::InviaRichiesta(const std::string& indirizzo, const std::string& oggetto,
                                 const rtl::TStringList& righe, const rtl::TStringList& allegati)
{
    destinatario_ = indirizzo;
    // All four files are written before either path is chosen, and both paths read them. A file
    // error leaves the request unsent.
    const std::string mailHeader = ScriviMailHeader(MittenteRichiesta(), destinatario_, oggetto);
    const std::string assistHeader = ScriviAssistHeader(oggetto);
    const std::string mailText = ScriviMailText(&righe);
    const std::string mailAttachments = ScriviMailAttachments(&allegati);

    const support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    // Without a user configuration the fallback is taken, just as it is without mail settings.
    if (configurazione && ParametriMailDefiniti(*configurazione)) {
        const std::string programma = PercorsoAssist();
        const os::ProcessResult avvio =
            os::StartProgram(programma, ArgomentiAssist(mailHeader, assistHeader, mailText, mailAttachments));
        // A failed start is reported with the system's error text. The method returns either way,
        // so the ".eml" fallback is never tried after a failed start.
        if (!avvio.Ok())
            support::MessaggioErroreTitolo("Non è stato possibile avviare il programma di assistenza \"" + programma +
                                               "\":\n" + rtl::SystemErrorText(avvio.error),
                                           "Assistenza");
        return;
    }

    support::MessaggioAvvisoChiaveTitolo(
        "MsgWng.MissingEmailParameters",
        "I parametri per l'invio della mail non sono definiti. Verrà aperto il client di posta predefinito.",
        "Parametri client di posta non definiti");
    rtl::TStringList mail, intestazione, testo;
    // The ".eml" file is the mail header (ending in its blank line), then the Assist header
    // without bold marks, a blank line and the request text.
    mail.LoadFromFile(mailHeader);
    intestazione.LoadFromFile(assistHeader);
    mail.AddStrings(*RimuoviTagGrassetto(intestazione));
    mail.Add("");
    testo.LoadFromFile(mailText);
    mail.AddStrings(testo);
    // The name comes from a unique-name pattern in the temporary folder. It is kept in fileEml_ so
    // that FileEml returns it.
    fileEml_ = support::NomeFileTemporaneoUnico("PnAssistMail%d.eml");
    mail.SaveToFile(fileEml_);
    // The file is opened with the system's handler for ".eml" files.
    support::UserDialogs::Current().ShellOpen(fileEml_);
}

} // namespace services
