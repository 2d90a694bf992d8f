// The certificate question's text.
#include "services/ConfermaCertificatoTesto.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

namespace services {

namespace {

rtl::TDateTime DataOra(int anno, int mese, int giorno, int ora, int minuto, int secondo)
{
    // Both parts start at 0, so a time that cannot be encoded adds nothing.
    rtl::TDateTime data = 0, tempo = 0;
    // A date the fields cannot form, such as month 13 or all zeros, makes the whole result 0,
    // whatever the time fields hold.
    if (!rtl::TryEncodeDate(anno, mese, giorno, data))
        return 0;
    // The result of the time encoding is ignored: a bad time yields midnight of the valid date.
    rtl::TryEncodeTime(ora, minuto, secondo, 0, tempo);
    return data + tempo;
}

} // namespace

rtl::TDateTime DataRilascio(const StructCertificate& c)
{
    return DataOra(c.AnnoRilascio, c.MeseRilascio, c.GiornoRilascio, c.OraRilascio, c.MinutoRilascio,
                   c.SecondoRilascio);
}

rtl::TDateTime DataScadenza(const StructCertificate& c)
{
    return DataOra(c.AnnoScadenza, c.MeseScadenza, c.GiornoScadenza, c.OraScadenza, c.MinutoScadenza,
                   c.SecondoScadenza);
}

std::string SerialeCertificato(const StructCertificate& c)
{
    static const char cifre[] = "0123456789ABCDEF";
    std::string testo;
    // A null serial gives empty text whatever the length says; a length of 0 or less does too.
    for (int i = 0; c.Seriale && i < c.LunghezzaSeriale; ++i) {
        if (i > 0)
            testo += " - ";
        // The high four bits come first, then the low four. For bytes {10, 255} the result is "0A
        // - FF".
        testo += cifre[c.Seriale[i] >> 4];
        testo += cifre[c.Seriale[i] & 15];
    }
    return testo;
}

std::vector<std::string> RigheConfermaCertificato(const StructCertificate& c, rtl::TDateTime adesso)
{
    // Italian formats are used for the dates, not the system's.
    const rtl::FormatSettings& fs = rtl::FormatSettings::Italian();
    const rtl::TDateTime rilascio = DataRilascio(c);
    const rtl::TDateTime scadenza = DataScadenza(c);
    std::vector<std::string> righe = {
        std::string("Il server ha risposto con un certificato <b>") + (c.Nome ? c.Nome : "") + "</b>.",
        "",
        "<b>Data rilascio:</b> " + rtl::DateToStr(rilascio, fs) + " " + rtl::TimeToStr(rilascio, fs),
        "<b>Data fine validità:</b> " + rtl::DateTimeToStr(scadenza, fs),
        "<b>Seriale:</b> " + SerialeCertificato(c),
        "",
    };
    // The comparison is strict. An expiry of 0, from fields holding no date, shows the warning for
    // any later adesso.
    if (adesso > scadenza) {
        righe.push_back("<b>ATTENZIONE!</b> Il certificato risulta essere scaduto.");
        righe.push_back("");
    }
    righe.push_back("Premere <b>Conferma</b> per accettare il certicato, <b>Annulla</b> per annullare l'operazione");
    return righe;
}

} // namespace services
