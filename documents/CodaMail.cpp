// The mail queue: its walk after every send, the status it shows, the start of
// the next mail and the record of a mailing.
#include "documents/CodaMail.h"

#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

#include <cstdio>
#include <exception>

namespace documents {

TLuceStato LuceDaColore(int colore)
{
    // Example: 65535 gives the yellow light, 255 red and 32768 green; any other code, such as 0,
    // gives none.
    switch (colore) {
    case ColoreStatoOccupato:
        return TLuceStato::Gialla;
    case ColoreStatoErrore:
        return TLuceStato::Rossa;
    case ColoreStatoFatto:
        return TLuceStato::Verde;
    default:
        return TLuceStato::Nessuna;
    }
}

TCodaMail::TCodaMail(db::TDataSet& tabellaAltroFatture) : altroFatture_(tabellaAltroFatture) {}

TCodaMail::~TCodaMail() = default;

void TCodaMail::AccodaMail(std::unique_ptr<TStrutturaMail> mail)
{
    coda_.push_back(std::move(mail));
    // The queue is walked at once, so a new mail starts right away when no other mail is sending.
    AggiornaCodaMail();
}

void TCodaMail::AggiornaCodaMail()
{
    int inAttesa = 0, inInvio = 0, fallite = 0;
    TStrutturaMail* primaInAttesa = nullptr;
    // erase returns the next iterator, so a sent mail skips the ++it at the bottom. Its exported
    // file is deleted before the entry goes.
    for (auto it = coda_.begin(); it != coda_.end();) {
        TStrutturaMail& mail = **it;
        switch (mail.StatoInvio) {
        case TStatoInvio::Inviata:
            if (!mail.PercorsoAllegato.empty())
                std::remove(mail.PercorsoAllegato.c_str());
            it = coda_.erase(it);
            continue;
        case TStatoInvio::Fallita:
            ++fallite;
            break;
        case TStatoInvio::InAttesa:
            ++inAttesa;
            if (!primaInAttesa)
                primaInAttesa = &mail;
            break;
        case TStatoInvio::InInvio:
            ++inInvio;
            break;
        }
        ++it;
    }

    std::string testo;
    // Example: 2 waiting, none sending, 1 failed and no mail yet handed to the thread give "Invio
    // mail in corso. Restano 2 mail da inviare. L'invio di 1 mail è fallito".
    if ((primaInAttesa && !mailInCorso_) || inInvio > 0)
        testo = "Invio mail in corso. ";
    testo += "Restano " + std::to_string(inAttesa + inInvio) + " mail da inviare. ";
    if (fallite > 0)
        testo += "L'invio di " + std::to_string(fallite) + " mail è fallito";
    testo_ = testo;

    // At most one mail sends at a time: the next one starts only when none is marked InInvio. The
    // return matters because a failed start runs AggiornaCodaMail again, and that nested pass has
    // already set the text and the light.
    if (inAttesa > 0 && inInvio == 0) {
        luce_ = TLuceStato::Gialla;
        Notifica();
        AvviaInvioMail(*primaInAttesa);
        return;
    }
    // A failure makes the light red. It turns green only when nothing is waiting or sending;
    // otherwise it stays as it was.
    if (fallite > 0)
        luce_ = TLuceStato::Rossa;
    else if (inAttesa + inInvio == 0)
        luce_ = TLuceStato::Verde;
    Notifica();
}

void TCodaMail::AvviaInvioMail(TStrutturaMail& mail)
{
    mailInCorso_ = &mail;
    // The password is obtained before the thread starts, so when none is held the prompt happens
    // here.
    PasswordMail();
    // Marked as sending here, on the GUI thread, so that no later queue step can
    // start the same mail before its thread runs.
    CambiaStatoInvio(mail, TStatoInvio::InInvio);
    // A missing AvviaThread, or any std::exception it raises, marks the mail Fallita and reruns
    // the queue, which moves on to the next waiting mail.
    try {
        if (!AvviaThread)
            throw std::runtime_error("Invio mail non disponibile.");
        AvviaThread(mail);
    } catch (const std::exception& e) {
        CambiaStatoInvio(mail, TStatoInvio::Fallita, e.what());
        AggiornaCodaMail();
    }
}

void TCodaMail::MostraStatoServizi(const std::string& testo, int colore)
{
    testo_ = testo;
    luce_ = LuceDaColore(colore);
    Notifica();
}

void TCodaMail::RegistraInvioMail(const TStrutturaMail& mail)
{
    if (mail.StatoInvio != TStatoInvio::Inviata)
        return;
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(mail.DataDocumento, anno, mese, giorno);
    // The row key is number, suffix, type and the year of the document date, so the same number in
    // another year gets its own row. A resend updates DataInvioMail on the existing row.
    const db::Variant chiave = db::Variant::ArrayOf(
        {db::Variant(mail.NumeroDocumento), db::Variant(mail.Modificatore), db::Variant(mail.Tipologia), db::Variant(anno)});
    if (altroFatture_.Locate("Fattura;Modificatore;Tipologia;Anno", chiave, {}))
        altroFatture_.Edit();
    else
        altroFatture_.Append();
    try {
        altroFatture_.FieldByName("Tipologia")->SetAsString(mail.Tipologia);
        altroFatture_.FieldByName("Fattura")->SetAsInteger(mail.NumeroDocumento);
        altroFatture_.FieldByName("Modificatore")->SetAsString(mail.Modificatore);
        altroFatture_.FieldByName("Data")->SetAsDateTime(mail.DataDocumento);
        altroFatture_.FieldByName("DataInvioMail")->SetAsDateTime(rtl::Now());
        altroFatture_.FieldByName("Anno")->SetAsInteger(anno);
        altroFatture_.Post();
        // The row is for the document the mail was made of, whatever number it has by the save.
        if (data::DC)
            data::DC->NotaDocumentoVisto(altroFatture_, {mail.Tipologia, mail.NumeroDocumento, mail.Modificatore, anno,
                                                         mail.DataDocumento, mail.NomeDestinatario});
    } catch (...) {
        // Cancel drops the half-written Edit or Append before the error goes on, so the table is
        // not left in edit.
        altroFatture_.Cancel();
        throw;
    }
}

const std::string& TCodaMail::PasswordMail()
{
    if (Impostazioni.Password.empty())
        Impostazioni.Password = support::UserDialogs::Current().Prompt("Autenticazione", "Password", 0, '*', nullptr);
    return Impostazioni.Password;
}

void TCodaMail::EliminaAllegatiCoda()
{
    // The mails stay in the queue; only their files on disk are deleted.
    for (const auto& mail : coda_)
        if (!mail->PercorsoAllegato.empty())
            std::remove(mail->PercorsoAllegato.c_str());
}

std::unique_ptr<rtl::TStringList> TCodaMail::ElencoStatoCoda() const
{
    auto elenco = std::make_unique<rtl::TStringList>();
    for (const auto& mail : coda_) {
        const int immagine = mail->StatoInvio == TStatoInvio::Inviata   ? 0
                             : mail->StatoInvio == TStatoInvio::Fallita ? 2
                                                                        : 1;
        elenco->Add(mail->DescrizioneCoda + "=" + std::to_string(immagine));
    }
    return elenco;
}

void TCodaMail::Notifica()
{
    // With no handler set, the status changes are still kept in testo_ and luce_, but they are
    // shown nowhere.
    if (OnStatoServizi)
        OnStatoServizi(testo_, luce_);
}

} // namespace documents
