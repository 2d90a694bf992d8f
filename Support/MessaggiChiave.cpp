// Message boxes by key over the current user dialogs.
#include "Support/MessaggiChiave.h"

#include "Support/Lingua.h"
#include "Support/UserDialogs.h"

namespace support {

namespace {

// Prefix of every caption; ImpostaTitoloApplicazione changes it for boxes shown afterwards.
std::string titoloApplicazione = "Pennaverde";

// One kind of box: its button and icon flags, the caption suffix of the plain variant, and the
// dictionary key with its default for the title used by the keyed variants.
struct Famiglia {
    int flags;
    const char* suffisso;       // of the plain variant, never translated
    const char* chiaveTitolo;
    const char* titoloPredefinito;
};

constexpr Famiglia Errore{MB_OK | MB_ICONERROR, " - Errore", "Message.Error", "Errore"};
constexpr Famiglia Avviso{MB_OK | MB_ICONWARNING, " - Avviso", "Message.Warning", "Avviso"};
constexpr Famiglia Domanda{MB_YESNO | MB_ICONQUESTION, " - Conferma", "Message.Question", "Conferma"};
constexpr Famiglia Informazione{MB_OK | MB_ICONINFORMATION, " - Informazione", "Message.Info", "Informazione"};

// The question family with the default button the caller names.
Famiglia DomandaCon(int pulsantePredefinito)
{
    // Works on a copy, so the shared Domanda keeps its flags; a button of 0 leaves "Sì" as the
    // default, MB_DEFBUTTON2 makes Enter answer "No".
    Famiglia f = Domanda;
    f.flags |= pulsantePredefinito;
    return f;
}

int Semplice(const Famiglia& f, const std::string& testo)
{
    // The suffix is fixed text: MessaggioErrore("x") always shows the caption "Pennaverde -
    // Errore" with the default title.
    return MostraMessaggio(testo, titoloApplicazione + f.suffisso, f.flags);
}

int ConTitolo(const Famiglia& f, const std::string& testo, const std::string& didascalia)
{
    return MostraMessaggio(testo, titoloApplicazione + " - " + didascalia, f.flags);
}

int ChiaveTitolo(const Famiglia& f, const std::string& chiave, const std::string& predefinito,
                 const std::string& titolo)
{
    // The default is built as title + section sign + text, so a missing key still splits into a
    // caption and a text: title "Errore", default "File non trovato" gives "Errore§File non
    // trovato", shown as "Pennaverde - Errore". A translated value without a section sign has an
    // empty caption and falls to the untranslated suffix.
    const TestoMessaggio m = DividiMessaggio(TraduciMessaggio(chiave, titolo + std::string(SegnoSezione) + predefinito));
    return m.didascalia.empty() ? Semplice(f, m.testo) : ConTitolo(f, m.testo, m.didascalia);
}

int Chiave(const Famiglia& f, const std::string& chiave, const std::string& predefinito)
{
    // The title is translated too, through the family's key ("Message.Error" and the like), before
    // it is used as part of the default.
    return ChiaveTitolo(f, chiave, predefinito, TraduciMessaggio(f.chiaveTitolo, f.titoloPredefinito));
}

} // namespace

const std::string& TitoloApplicazione()
{
    return titoloApplicazione;
}

void ImpostaTitoloApplicazione(const std::string& titolo)
{
    titoloApplicazione = titolo;
}

TestoMessaggio DividiMessaggio(const std::string& valore)
{
    // Only the first section sign splits; the rest of the value, later signs included, stays in
    // the text, and the sign's own length is skipped.
    const std::size_t segno = valore.find(SegnoSezione);
    if (segno == std::string::npos) return {"", valore};
    return {valore.substr(0, segno), valore.substr(segno + SegnoSezione.size())};
}

int MostraMessaggio(const std::string& testo, const std::string& didascalia, int flags)
{
    // Every box of this file ends here, so the dialogs installed as current decide how it is
    // shown; the button pressed is returned unchanged.
    return UserDialogs::Current().Message(testo, didascalia, flags);
}

int MostraErrore(const std::string& testo, const std::string& didascalia)
{
    // Unlike the family variants, the caption is used as given, with no application title added.
    return MostraMessaggio(testo, didascalia, MB_OK | MB_ICONERROR);
}

// The per-family entries below only choose the family and the variant; each returns the button of
// the box.
int MessaggioErrore(const std::string& t) { return Semplice(Errore, t); }
int MessaggioErroreTitolo(const std::string& t, const std::string& d) { return ConTitolo(Errore, t, d); }
int MessaggioErroreChiave(const std::string& k, const std::string& p) { return Chiave(Errore, k, p); }
int MessaggioErroreChiaveTitolo(const std::string& k, const std::string& p, const std::string& t)
{
    return ChiaveTitolo(Errore, k, p, t);
}

int MessaggioAvviso(const std::string& t) { return Semplice(Avviso, t); }
int MessaggioAvvisoTitolo(const std::string& t, const std::string& d) { return ConTitolo(Avviso, t, d); }
int MessaggioAvvisoChiave(const std::string& k, const std::string& p) { return Chiave(Avviso, k, p); }
int MessaggioAvvisoChiaveTitolo(const std::string& k, const std::string& p, const std::string& t)
{
    return ChiaveTitolo(Avviso, k, p, t);
}

// The default button is chosen per call, so each question decides whether Enter answers "Sì" or
// "No".
int MessaggioDomanda(const std::string& t, int pulsante) { return Semplice(DomandaCon(pulsante), t); }
int MessaggioDomandaTitolo(const std::string& t, const std::string& d, int pulsante)
{
    return ConTitolo(DomandaCon(pulsante), t, d);
}
int MessaggioDomandaChiave(const std::string& k, const std::string& p, int pulsante)
{
    return Chiave(DomandaCon(pulsante), k, p);
}
int MessaggioDomandaChiaveTitolo(const std::string& k, const std::string& p, const std::string& t, int pulsante)
{
    return ChiaveTitolo(DomandaCon(pulsante), k, p, t);
}

int MessaggioInformazione(const std::string& t) { return Semplice(Informazione, t); }
int MessaggioInformazioneTitolo(const std::string& t, const std::string& d) { return ConTitolo(Informazione, t, d); }
int MessaggioInformazioneChiave(const std::string& k, const std::string& p) { return Chiave(Informazione, k, p); }
int MessaggioInformazioneChiaveTitolo(const std::string& k, const std::string& p, const std::string& t)
{
    return ChiaveTitolo(Informazione, k, p, t);
}

int MessaggioChiave(const std::string& chiave, const std::string& predefinito, const std::string& didascalia,
                    int flags)
{
    const TestoMessaggio m =
        DividiMessaggio(TraduciMessaggio(chiave, didascalia + std::string(SegnoSezione) + predefinito));
    // With a missing key and an empty caption the default is "§" + text, which splits into an
    // empty caption and so shows the bare application title.
    const std::string caption = m.didascalia.empty() ? titoloApplicazione : titoloApplicazione + " - " + m.didascalia;
    return MostraMessaggio(m.testo, caption, flags);
}

} // namespace support
