// Where the print layouts of documents lie and which one a document uses.
// A layout file is named kind + "." + style + ".frf" ("FT.Elegante.frf"). The
// style "Predefinito" is always the kind's default layout in the shared
// "Default" folder; every other style is a file of the current company's
// "Report" folder. The shared "Report" folder holds the common layouts offered
// to every company, and the program's "Restore/Reports.rep" the default layouts
// as shipped. Names are found whatever their case.
#pragma once

#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

namespace documents {

inline constexpr const char* StilePredefinito = "Predefinito";
inline constexpr const char* VoceCreaNuovo = "Crea nuovo";
inline constexpr const char* EstensioneFormato = ".frf";

// The shared "Default" folder: one "Predefinito" layout per kind and "Empty.frf".
std::string CartellaFormatiPredefiniti();
// The common layouts folder when `comune`, else the current company's layouts
// folder (not created here). Raises rtl::Exception when the company's short
// name cannot name a folder.
std::string CartellaReport(bool comune);
// folder + kind + "." + style + ".frf"; rtl::Exception when kind or style
// would lead outside the folder.
std::string NomeFileFormato(const std::string& cartella, const std::string& tipo, const std::string& stile);
std::string PercorsoFormato(bool comune, const std::string& tipo, const std::string& stile);
// The layout of a kind and style: "Predefinito" (exactly) from the default
// folder, any other style from the company's layouts; an existing file of
// another case is found.
std::string PercorsoFormatoStampa(const std::string& tipo, const std::string& stile);
// The empty layout shown when no document is.
std::string PercorsoFormatoVuoto();

// The styles of a kind among the company's layouts, in the listing's order: the
// text between the first and the second "." of each name whose text before the
// first "." is the kind (without case). A company file of the style
// "Predefinito" is left out, since that style always means the default layout.
void ElencoFormatiStampa(rtl::TStringList& elenco, const std::string& tipo);
// "Predefinito", the kind's company styles, "Crea nuovo".
std::vector<std::string> ElencoStili(const std::string& tipo);
// The position in a style list (without case) of the kind's preferred style:
// the `Formato` of its TabellaFormati row, else the setting "FormatoStampa" +
// kind of section "FormatiStampa"; 0 ("Predefinito") when neither is listed.
int IndiceFormatoPreferito(const std::vector<std::string>& stili, const std::string& tipo);

// When the company has no layout of its own, offers the common layouts
// ("MsgQst.NoReportFound") and copies them on Yes.
void VerificaFormatiAzienda();
// Puts the common styles a program folder ships (its "Report/" folder) in the
// shared "Report" folder where missing; the ones there are kept.
void InstallaFormatiComuni(const std::string& cartellaSpedita);
// Copies the common layouts, the program's own included, into the company's
// folder, replacing files of the same name; returns how many files could not
// be copied.
int ImportaFormatiComuni();
// Records the program version "3.3.2" in the user settings when it differs.
void RegistraVersione();
// The restore file of the shipped default layouts.
std::string FileRipristinoFormati();
// Puts the default layouts of the restore file back into the shared "Default"
// folder, replacing the files there; layouts of the users' own styles are not
// touched. False when the file is missing, or (with the keyed error box) when
// it cannot be unpacked.
bool RipristinaFormati(const std::string& fileRipristino);
// "Ripristina tutti i formati": with the restore file, the confirmation
// ("MsgQst.ConfirmReportRestore") and on Yes the restore; without it the error
// "MsgErr.CantFindRestore". True when the layouts were restored.
bool ConfermaRipristinoFormati(const std::string& fileRipristino);

} // namespace documents
