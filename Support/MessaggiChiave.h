// Message boxes by key: error, warning, Yes/No question and information, each
// with a plain text, a text and a caption, a dictionary key with its Italian
// default, or a key, a default and a title. A keyed value may read
// "caption§text"; only the first section sign splits. Every caption begins with
// the application's title. Boxes go through UserDialogs::Current() and return
// the button pressed (OK 1, Yes 6, No 7). A question whose "Sì" deletes,
// overwrites or abandons the user's work passes MB_DEFBUTTON2, so that Enter
// answers "No"; one whose "Sì" only goes on keeps "Sì" as the default.
#pragma once

#include "Support/UserDialogs.h"

#include <string>

namespace support {

const std::string& TitoloApplicazione();
void ImpostaTitoloApplicazione(const std::string& titolo);

// The system message box: the text, the caption as given, the flags.
int MostraMessaggio(const std::string& testo, const std::string& didascalia, int flags);
// MostraMessaggio with the error icon.
int MostraErrore(const std::string& testo, const std::string& didascalia);

int MessaggioErrore(const std::string& testo);
int MessaggioErroreTitolo(const std::string& testo, const std::string& didascalia);
int MessaggioErroreChiave(const std::string& chiave, const std::string& predefinito);
int MessaggioErroreChiaveTitolo(const std::string& chiave, const std::string& predefinito, const std::string& titolo);

int MessaggioAvviso(const std::string& testo);
int MessaggioAvvisoTitolo(const std::string& testo, const std::string& didascalia);
int MessaggioAvvisoChiave(const std::string& chiave, const std::string& predefinito);
int MessaggioAvvisoChiaveTitolo(const std::string& chiave, const std::string& predefinito, const std::string& titolo);

int MessaggioDomanda(const std::string& testo, int pulsantePredefinito = 0);
int MessaggioDomandaTitolo(const std::string& testo, const std::string& didascalia, int pulsantePredefinito = 0);
int MessaggioDomandaChiave(const std::string& chiave, const std::string& predefinito, int pulsantePredefinito = 0);
int MessaggioDomandaChiaveTitolo(const std::string& chiave, const std::string& predefinito, const std::string& titolo,
                                 int pulsantePredefinito = 0);

int MessaggioInformazione(const std::string& testo);
int MessaggioInformazioneTitolo(const std::string& testo, const std::string& didascalia);
int MessaggioInformazioneChiave(const std::string& chiave, const std::string& predefinito);
int MessaggioInformazioneChiaveTitolo(const std::string& chiave, const std::string& predefinito,
                                      const std::string& titolo);

// A keyed box with the caller's flags; an empty caption shows the bare application title.
int MessaggioChiave(const std::string& chiave, const std::string& predefinito, const std::string& didascalia,
                    int flags);

// A keyed value split at its first section sign: the caption before it ("" when
// there is none) and the text after it (the whole value without one).
struct TestoMessaggio {
    std::string didascalia;
    std::string testo;
};
TestoMessaggio DividiMessaggio(const std::string& valore);

} // namespace support
