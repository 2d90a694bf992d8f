// String helpers: cutting, conversions that forgive the decimal separator,
// repeated replacing, line breaks kept as a marker, splitting, name=value
// lists and padding, with accented letters counted as one character.
#include "Support/Supportstring.h"

#include "platform/rtl/Exceptions.h"
#include "tests/helpers/ListaRighe.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

// Copies a string list into a vector, so that a whole list can be compared with EXPECT_EQ in one
// step and printed in full when the comparison fails.
std::vector<std::string> Righe(const rtl::TStringList& lista)
{
    std::vector<std::string> out;
    for (int i = 0; i < lista.Count(); ++i)
        out.push_back(lista[i]);
    return out;
}

using testsupport::Lista;

} // namespace

// TestoPrimaDi gives the text before the first match of the separator, or empty text when the
// separator is absent. TestoPrimaDiOIntero returns the whole text in that case instead.
// TestoDopoDi gives everything after the first match, so "a=b=c" keeps "b=c". It gives empty text
// when nothing follows the separator or there is no separator. Separators may be several
// characters long.
TEST(Supportstring, TagliAlSeparatore)
{
    EXPECT_EQ(TestoPrimaDi("chiave=valore=altro", "="), "chiave");
    EXPECT_EQ(TestoPrimaDi("senza", "="), "");
    EXPECT_EQ(TestoPrimaDiOIntero("senza", "="), "senza");
    EXPECT_EQ(TestoPrimaDiOIntero("a%$%b", "%$%"), "a");
    EXPECT_EQ(TestoPrimaDi("Abc", "b"), "A");
    EXPECT_EQ(TestoPrimaDi("ABC", "b"), ""); // case-sensitive
    EXPECT_EQ(TestoDopoDi("key=value", "="), "value");
    EXPECT_EQ(TestoDopoDi("a=b=c", "="), "b=c");
    EXPECT_EQ(TestoDopoDi("key=", "="), "");
    EXPECT_EQ(TestoDopoDi("key", "="), "");
    EXPECT_EQ(TestoDopoDi("a%$%b", "%$%"), "b");
}

TEST(Supportstring, NumeriDaTesto)
{
    // The same cases run under both settings, because TestoInFloat picks the decimal mark from the
    // text itself rather than from the settings.
    const rtl::FormatSettings& it = rtl::FormatSettings::Italian();
    const rtl::FormatSettings& en = rtl::FormatSettings::Invariant();
    // whatever the program's separator, the last of "." and "," is the decimal one
    for (const rtl::FormatSettings* fs : {&it, &en}) {
        // "1.234,5" and "1,234.5" both give 1234.5, because the later of the two marks is the
        // decimal one and the other is dropped as a thousands mark.
        for (const char* testo : {"1.234,5", "1,234.5", "1234.5", "1234,5"})
            EXPECT_EQ(TestoInFloat(testo, *fs), 1234.5L) << testo;
        EXPECT_EQ(TestoInFloat("-0,25", *fs), -0.25L);
        EXPECT_EQ(TestoInFloat("42", *fs), 42.0L);
        // Several dots followed by a final comma make the comma the decimal mark, so the text
        // reads as 1234567.89.
        EXPECT_EQ(TestoInFloat("1.234.567,89", *fs), 1234567.89L);
    }
    // dots only: the last is taken as decimal and the text is not a number
    for (const char* testo : {"1.234.567", "abc", "", "1,2x", "€ 3,50"}) {
        // Each text must throw EConvertError, and reaching ADD_FAILURE means the conversion
        // returned a value. The message quotes the text exactly as it was passed.
        try {
            TestoInFloat(testo, it);
            ADD_FAILURE() << testo;
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(testo) + "' is not a valid floating point value");
        }
    }

    // Unlike TestoInFloat, TestoInFloatDef accepts only the decimal mark of the given settings. So
    // "2.5" falls back to the default 7 under Italian settings and reads as 2.5 under invariant
    // ones.
    EXPECT_EQ(TestoInFloatDef("2,5", 7, it), 2.5L);
    EXPECT_EQ(TestoInFloatDef("2.5", 7, it), 7.0L); // only the settings' separator
    EXPECT_EQ(TestoInFloatDef("2.5", 7, en), 2.5L);
    EXPECT_EQ(TestoInFloatDef("x", -1, it), -1.0L);

    // TestoInIntDef falls back to the default on a decimal mark, on empty text, and on a value
    // that does not fit in 32 bits.
    EXPECT_EQ(TestoInIntDef("42", 0), 42);
    EXPECT_EQ(TestoInIntDef("-7", 0), -7);
    EXPECT_EQ(TestoInIntDef("4,2", 9), 9);
    EXPECT_EQ(TestoInIntDef("", 9), 9);
    EXPECT_EQ(TestoInIntDef("99999999999", 9), 9); // beyond 32 bits
}

TEST(Supportstring, SostituzioniERimozioni)
{
    const struct {
        const char* testo;
        const char* cercato;
        const char* sostituto;
        const char* atteso;
    } casi[] = {
        {"a    b  c", "  ", " ", "a b c"},          // runs formed by a replacement go too
        {"abcabc", "b", "", "acac"},
        {"aXbXc", "X", "--", "a--b--c"},
        {"niente", "", "x", "niente"},              // empty search changes nothing
        {"a.b", "a", "aa", "aa.b"},                 // replacement holds the search: ends
        {"ABab", "a", "x", "ABxb"},                 // case-sensitive
        {"caffè caffè", "è", "e", "caffe caffe"},
    };
    // Replacing repeats until no match is left. For "a    b  c" the first pass turns four spaces
    // into two and two into one, giving "a  b c", and a second pass gives "a b c".
    for (const auto& c : casi)
        EXPECT_EQ(SostituisciTesto(c.testo, c.cercato, c.sostituto), c.atteso) << c.testo;

    // SostituisciTestoInLista applies the same replacement to each line of the list in place.
    rtl::TStringList lista = Lista({"a;b", "c", ";;"});
    SostituisciTestoInLista(lista, ";", ",");
    EXPECT_EQ(Righe(lista), (std::vector<std::string>{"a,b", "c", ",,"}));

    // the first character of the set that occurs, not the leftmost match
    EXPECT_EQ(PosizioneCaratteri("a:b\\c", "\\:"), 4);
    // Positions start at 1 and 0 means no character of the set occurs. With the set "\\:" the
    // backslash is looked for first and found at 4. With ":\\" the colon is found at 2.
    EXPECT_EQ(PosizioneCaratteri("a:b\\c", ":\\"), 2);
    EXPECT_EQ(PosizioneCaratteri("àb:c", ":"), 3); // characters, not bytes
    EXPECT_EQ(PosizioneCaratteri("abc", "xyz"), 0);
    EXPECT_EQ(PosizioneCaratteri("", "x"), 0);
    // RimuoviCaratteri drops every occurrence of each character in the set. "è" goes as a whole
    // character while "é" stays, since it is a different character.
    EXPECT_EQ(RimuoviCaratteri("a-b.c-d", "-."), "abcd");
    EXPECT_EQ(RimuoviCaratteri("perché è", "è"), "perché ");
}

TEST(Supportstring, ACapoComeCarattere)
{
    const std::string s = "§";
    // SostituisciACapo turns each CR LF into the marker and then appends one more marker, so even
    // empty text gives "§". A lone LF is left as it is.
    EXPECT_EQ(SostituisciACapo("riga uno\r\nriga due", s), "riga uno§riga due§");
    EXPECT_EQ(SostituisciACapo("a\r\n", s), "a§");
    EXPECT_EQ(SostituisciACapo("", s), "§");
    EXPECT_EQ(SostituisciACapo("a\r\n\r\nb", s), "a§§b§");
    EXPECT_EQ(SostituisciACapo("a\nb", s), "a\nb§"); // only CR LF cuts

    // RipristinaACapo turns markers back into CR LF and drops the final one, so it undoes
    // SostituisciACapo exactly.
    EXPECT_EQ(RipristinaACapo("riga uno§riga due§", s), "riga uno\r\nriga due");
    EXPECT_EQ(RipristinaACapo("a§§b§", s), "a\r\n\r\nb");
    EXPECT_EQ(RipristinaACapo("", s), "");
    EXPECT_EQ(RipristinaACapo(SostituisciACapo("x\r\ny", s), s), "x\r\ny");

    // UnisciLista writes the separator after every line, the last included, and an empty list
    // gives empty text.
    EXPECT_EQ(UnisciLista(Lista({"a", "b"}), ";"), "a;b;");
    EXPECT_EQ(UnisciLista(Lista({}), ";"), "");
}

TEST(Supportstring, DividereEIndici)
{
    const struct {
        const char* testo;
        std::vector<std::string> parti;
    } casi[] = {
        {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}},
        {"", {}},
        {";", {""}},
        {"a", {"a"}},
        {"a; b ", {"a", " b "}},
    };
    // DividiTesto ignores one trailing separator. So "a;b;" gives two parts, ";" gives one empty
    // part and empty text gives no parts. Parts keep their spaces.
    for (const auto& c : casi)
        EXPECT_EQ(Righe(DividiTesto(c.testo, ";")), c.parti) << c.testo;
    // With the flag true, " b " comes back trimmed as "b" while the first part " a " keeps its
    // spaces. With false, no part is trimmed.
    EXPECT_EQ(Righe(DividiTestoTrim(" a ; b ", ";", true)), (std::vector<std::string>{" a ", "b"}));
    EXPECT_EQ(Righe(DividiTestoTrim(" a ; b ", ";", false)), (std::vector<std::string>{" a ", " b "}));

    // ElementoTesto counts from 0 over the same split. An empty part between two separators takes
    // an index, and an index past the last part gives empty text.
    EXPECT_EQ(ElementoTesto("a;b;", ";", 1), "b");
    EXPECT_EQ(ElementoTesto("a;b;", ";", 2), "");
    EXPECT_EQ(ElementoTesto("a;;b", ";", 1), "");
    EXPECT_EQ(ElementoTesto("a;;b", ";", 2), "b");

    // With true, the search must equal a line's whole leading code, so "FT" finds index 0 and not
    // the "FTA" line. With false, only a whole line matches. Both give -1 when nothing is found.
    const rtl::TStringList voci = Lista({"FT - Fattura", "FTA - Fattura accompagnatoria", "PV - Preventivo"});
    EXPECT_EQ(IndiceInLista(voci, "PV", true), 2);
    EXPECT_EQ(IndiceInLista(voci, "FT", true), 0);
    EXPECT_EQ(IndiceInLista(voci, "DT", true), -1);
    EXPECT_EQ(IndiceInLista(voci, "PV", false), -1);
    EXPECT_EQ(IndiceInLista(voci, "PV - Preventivo", false), 2);
}

TEST(Supportstring, ValoriInListaNomeValore)
{
    rtl::TStringList lista = Lista({"Importo1=10", "Vuoto="});
    ImpostaValoreLista(lista, "Nuovo", "x");             // missing: appended
    ImpostaValoreLista(lista, "importo1", "20");         // existing: the line is rewritten
    ImpostaValoreLista(lista, "Vuoto", "pieno");         // empty value: given, never shadowed
    // Names match without regard to case, and the rewritten line takes the name as passed, so
    // "Importo1=10" becomes "importo1=20". New names go at the end.
    EXPECT_EQ(Righe(lista), (std::vector<std::string>{"importo1=20", "Vuoto=pieno", "Nuovo=x"}));
    EXPECT_EQ(lista.Values("Vuoto"), "pieno");
    ImpostaValoreLista(lista, "Nuovo", "");              // an empty value removes the line
    EXPECT_EQ(Righe(lista), (std::vector<std::string>{"importo1=20", "Vuoto=pieno"}));
    ImpostaValoreLista(lista, "Altro", "");              // missing with empty value: appended empty
    EXPECT_EQ(lista[2], "Altro=");
}

TEST(Supportstring, BarraFinaleERiempimenti)
{
    // AggiungiBarraFinale trims surrounding spaces first and adds "/" only when it is missing.
    // Blank or empty text stays empty rather than becoming "/".
    EXPECT_EQ(AggiungiBarraFinale("  /dati/comune  "), "/dati/comune/");
    EXPECT_EQ(AggiungiBarraFinale("/dati/"), "/dati/");
    EXPECT_EQ(AggiungiBarraFinale("/"), "/");
    EXPECT_EQ(AggiungiBarraFinale(""), "");
    EXPECT_EQ(AggiungiBarraFinale("   "), "");

    const struct {
        const char* testo;
        int larghezza;
        const char* riempimento;
        const char* sinistra;
        const char* destra;
    } casi[] = {
        {"42", 5, "0", "00042", "42000"},
        {"1234567", 5, "0", "34567", "12345"},
        {"ABC", 5, " ", "  ABC", "ABC  "},
        {"ABCDEFG", 5, " ", "CDEFG", "ABCDE"},
        {"7", 4, "ab", "bab7", "7aba"},          // a long fill overshoots and is cut
        {"città", 7, " ", "  città", "città  "}, // characters, not bytes
        {"città", 3, " ", "ttà", "cit"},
        {"", 3, "*", "***", "***"},
        {"abc", 0, " ", "", ""},
        {"ab", 5, "", "ab", "ab"},                // nothing to fill with
    };
    // Text longer than the width is cut. RiempiSinistra keeps the rightmost characters ("34567")
    // and RiempiDestra the leftmost ("12345"). A fill of several characters is repeated past the
    // width and then cut: "ab" around "7" at width 4 gives "bab7" and "7aba". Width 0 gives empty
    // text, and an empty fill leaves the text unchanged.
    for (const auto& c : casi) {
        EXPECT_EQ(RiempiSinistra(c.testo, c.larghezza, c.riempimento), c.sinistra) << c.testo;
        EXPECT_EQ(RiempiDestra(c.testo, c.larghezza, c.riempimento), c.destra) << c.testo;
    }
}
