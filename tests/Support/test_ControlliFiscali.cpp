// VAT numbers and fiscal codes against cases worked out by hand from the
// published check-digit rules (odd/even weights, omocodia letters).
#include "Support/ControlliFiscali.h"

#include <gtest/gtest.h>

using support::ControllaCodiceFiscale;
using support::ControllaPartitaIva;

namespace {

const std::string kLunghezzaIva = "La lunghezza della partita IVA non è corretta.";
const std::string kControlloIva =
    "La partita IVA non sembra essere valida. Il codice di controllo non corrisponde";
const std::string kPrefissoCf = "Provando ad utlizzare la Partita Iva come codice fiscale è "
                                "stato rilevato il seguente errore: ";
const std::string kLunghezzaCf = "La lunghezza del codice fiscale non è corretta. Il codice "
                                 "fiscale dovrebbe essere lungo 16 caratteri.";
const std::string kCaratteriCf = "Il codice fiscale contiene dei caratteri non validi. I soli "
                                 "caratteri validi sono le lettere e le cifre.";
const std::string kControlloCf = "Il codice fiscale non sembra essere corretto.";

struct Caso {
    const char* valore;
    std::string atteso;
};

} // namespace

TEST(ControllaPartitaIva, CasiCalcolatiAMano)
{
    const Caso casi[] = {
        {"", ""},
        // odd 0+7+3+1+1 = 12, even 0,8,2,0,1 = 11 -> s 23 -> check 7
        {"00743110157", ""},
        // odd 0+2+4+6+8 = 20, even 2,6,1,5,9 = 23 -> s 43 -> check 7
        {"01234567897", ""},
        // s 47 -> check 3
        {"12345678903", ""},
        // s 0 -> check (10 - 0) mod 10 = 0
        {"00000000000", ""},
        // published numbers of two Italian companies: odd 0+3+3+9+0 = 15, even
        // 6->3, 6->3, 3->6, 1->2, 0 = 14 -> s 29 -> check 1; and s 30 -> check 0
        {"06363391001", ""},
        {"00488410010", ""},
        {"06363391002", kControlloIva},
        {"00488410011", kControlloIva},
        {"00743110158", kControlloIva},
        {"01234567890", kControlloIva},
        {"0074311015", kLunghezzaIva},
        {"007431101570", kLunghezzaIva},
        {"0074A110157", "La partita IVA contiene un carattere non valido (posizione5."},
        {"A0743110157", "La partita IVA contiene un carattere non valido (posizione1."},
        {"0074311015 ", "La partita IVA contiene un carattere non valido (posizione11."},
        // an accented letter is one character: the length is right, the character is not
        {"007è3110157", "La partita IVA contiene un carattere non valido (posizione4."},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ControllaPartitaIva(c.valore), c.atteso) << c.valore;
}

TEST(ControllaCodiceFiscale, CasiCalcolatiAMano)
{
    const Caso casi[] = {
        {"", ""},
        // odd R8 S12 R8 8->I19 T14 0->A1 5->F13 2->C5 = 80; even S18 M12 A0 5 1 A0 6 = 42;
        // 122 mod 26 = 18 -> S
        {"RSSMRA85T10A562S", ""},
        {"rssmra85t10a562s", ""},
        {"RSSMRA85T10A562s", ""},
        // omocodia: the 2 at position 15 written N (odd value 20 in place of 5): 137 -> H
        {"RSSMRA85T10A56NH", ""},
        // and the 6 at position 14 written S as well (even value 18 in place of 6): 149 -> T
        {"RSSMRA85T10A5SNT", ""},
        {"RSSMRA85T10A562T", kControlloCf},
        {"RSSMRA85T10A56NS", kControlloCf},
        {"RSSMRA85T10A562", kLunghezzaCf},
        {"RSSMRA85T10A562SX", kLunghezzaCf},
        {"RSSMRA85 10A562S", kCaratteriCf},
        {"RSSMRA85T10A562\xC3\xA8", kCaratteriCf},
        // eleven characters: judged as a VAT number
        {"00743110157", ""},
        {"00743110158", kPrefissoCf + kControlloIva + "."},
        {"0074A110157",
         kPrefissoCf + "La partita IVA contiene un carattere non valido (posizione5.."},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ControllaCodiceFiscale(c.valore), c.atteso) << c.valore;
}
