// String helpers: cutting at a separator, number conversions that forgive the
// decimal separator, replacing, line breaks kept as a marker character,
// splitting and joining lists, name=value lists, padding. Texts are UTF-8;
// positions, widths and "characters" count characters, not bytes, so accented
// letters behave as in the 8-bit texts of the program's files.
#pragma once

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

namespace support {

// The text before the first occurrence of the separator (case-sensitive);
// when it does not occur, the whole text if `interoSeManca`, else "".
std::string TestoPrimaDiSeparatore(std::string_view testo, std::string_view separatore, bool interoSeManca);
std::string TestoPrimaDi(std::string_view testo, std::string_view separatore);
std::string TestoPrimaDiOIntero(std::string_view testo, std::string_view separatore);
// The text after the first occurrence of the separator, "" when it does not occur.
std::string TestoDopoDi(std::string_view testo, std::string_view separatore);

// A decimal integer, or the default.
int TestoInIntDef(std::string_view testo, int predefinito);
// A number with the settings' decimal separator, or the default.
long double TestoInFloatDef(std::string_view testo, long double predefinito,
                            const rtl::FormatSettings& impostazioni = rtl::FormatSettings::Italian());
// A number written with "." or "," as decimal separator: the last of the two
// found is the decimal separator, the other kind is dropped as thousands
// separator. Raises EConvertError when the text is still not a number.
long double TestoInFloat(std::string_view testo,
                         const rtl::FormatSettings& impostazioni = rtl::FormatSettings::Italian());

// Every occurrence replaced, the search starting again after each replacement
// so that occurrences formed with the neighbours are replaced too. When the
// replacement itself holds the searched text, one left-to-right pass.
std::string SostituisciTesto(std::string_view testo, std::string_view cercato, std::string_view sostituto);
void SostituisciTestoInLista(rtl::TStringList& lista, std::string_view cercato, std::string_view sostituto);
// 1-based position of the first character of the set (in the set's order) that
// occurs in the text; 0 when none does.
int PosizioneCaratteri(std::string_view testo, std::string_view insieme);
std::string RimuoviCaratteri(std::string_view testo, std::string_view insieme);

// Each line (cut at CR LF) followed by the marker; a final CR LF adds nothing.
std::string SostituisciACapo(std::string_view testo, std::string_view carattere);
// The parts between markers joined with CR LF.
std::string RipristinaACapo(std::string_view testo, std::string_view carattere);
// Every line followed by the character.
std::string UnisciLista(const rtl::TStringList& lista, std::string_view carattere);
// The parts between separators: each separator ends a part, a non-empty
// remainder after the last one is one more part ("a;b;" gives a and b).
rtl::TStringList DividiTesto(std::string_view testo, std::string_view carattere);
// As DividiTesto; with `trimUltimo` the remainder loses its blanks around.
rtl::TStringList DividiTestoTrim(std::string_view testo, std::string_view carattere, bool trimUltimo);
// The part at a zero-based index, "" beyond the last.
std::string ElementoTesto(std::string_view testo, std::string_view carattere, int indice);
// With `prefisso`, the first line that begins with the text; else the first
// line equal to it; -1 when none.
int IndiceInLista(const rtl::TStringList& lista, std::string_view testo, bool prefisso);
// Sets the value of a name in a name=value list: a new line when the name is
// missing, else the value of its first line (an empty value removes the line).
void ImpostaValoreLista(rtl::TStringList& lista, std::string_view nome, std::string_view valore);

// The path without blanks around and with a final "/" (an empty path stays empty).
std::string AggiungiBarraFinale(std::string_view percorso);
// The fill put in front until the text is at least `larghezza` characters, then
// the last `larghezza` characters.
std::string RiempiSinistra(std::string_view testo, int larghezza, std::string_view riempimento);
// The fill appended until the text is at least `larghezza` characters, then the
// first `larghezza` characters.
std::string RiempiDestra(std::string_view testo, int larghezza, std::string_view riempimento);

} // namespace support
