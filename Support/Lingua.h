// The language dictionary: the message lines ("*key=text") of a ".lng" file of
// the program's "Langs" folder, looked up by key with an Italian default. Keys
// compare without case, the first line of a key wins, an empty text counts as
// missing. Component lines (Window.Component.Property=value) are read by the
// window translation in Support/ui. User-interface thread only.
#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

namespace support {

// The section sign that separates a caption from its text and ends each line of
// a multi-line value.
inline constexpr std::string_view SegnoSezione = "\u00A7";

// Loads the dictionary from a language file; a missing file falls back to
// "English.lng" of the "Langs" folder, and when that is missing too an error box
// says so and the dictionary stays empty.
void CaricaLingua(const std::string& percorso);
// The dictionary text of the key, or the default (no dictionary, missing key or empty text).
std::string TraduciMessaggio(std::string_view chiave, const std::string& predefinito);
// Frees the dictionary: every lookup returns its default again.
void LiberaLingua();
// The dictionary itself (key=text lines), null before the first load.
const rtl::TStringList* ListaMessaggi();

// The language name last made current by ImpostaLingua.
const std::string& LinguaCorrente();
void ImpostaLinguaCorrente(const std::string& lingua);

// The "Langs" folder (program folder + "Langs/" unless set otherwise) and the file of a language.
std::string CartellaLingue();
void ImpostaCartellaLingue(const std::string& cartella); // "" returns to the program's folder
std::string FileLingua(const std::string& lingua);

// The error box of a missing language file ("Error!").
void MostraErroreFileLingua();
// Reads a language file's lines; a file that cannot be read shows the same box and gives false.
bool LeggiFileLingua(const std::string& percorso, rtl::TStringList& righe);

// The value of the first line whose name (the text before its first "=") equals
// the key as the list compares names, without case for a list as it is made;
// false when no line matches.
bool CercaValoreChiave(const rtl::TStringList& righe, std::string_view chiave, std::string& valore);

// New lists owned by the caller: the names without folder and extension of the
// ".lng" files of the "Langs" folder, or of a folder (created when missing).
rtl::TStringList* ElencoLingue();
rtl::TStringList* ElencoFileLingua(const std::string& cartella);

} // namespace support
