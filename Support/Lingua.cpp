// The language dictionary and the list of installed languages.
#include "Support/Lingua.h"

#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <memory>

namespace support {

namespace {

// Null until the first CaricaLingua and again after LiberaLingua; while it is null every
// TraduciMessaggio returns its default.
std::unique_ptr<rtl::TStringList> dizionario;
std::string linguaCorrente;
std::string cartellaLingue;

} // namespace

bool LeggiFileLingua(const std::string& percorso, rtl::TStringList& righe)
{
    try {
        righe.LoadFromFile(rtl::ResolvePathCase(percorso));
        return true;
    } catch (const rtl::Exception&) {
        MostraErroreFileLingua();
        return false;
    }
}

void CaricaLingua(const std::string& percorso)
{
    // The old dictionary is replaced by an empty one before the file is looked for, so a load that
    // fails leaves no previous language behind and every lookup falls back to its Italian default.
    dizionario = std::make_unique<rtl::TStringList>();
    std::string file = percorso;
    if (!rtl::FileExists(file)) {
        // The fallback ignores the requested language entirely: any missing file, whatever its
        // name, loads English.
        file = CartellaLingue() + "English.lng";
        if (!rtl::FileExists(file)) {
            MostraErroreFileLingua();
            return;
        }
    }
    rtl::TStringList righe;
    if (!LeggiFileLingua(file, righe)) return;
    // Only message lines are kept, without their star: "*Open=Apri" becomes "Open=Apri", while
    // component lines and any other line are skipped.
    for (int i = 0; i < righe.Count(); ++i)
        if (!righe[i].empty() && righe[i][0] == '*')
            dizionario->Add(std::string_view(righe[i]).substr(1));
}

bool CercaValoreChiave(const rtl::TStringList& righe, std::string_view chiave, std::string& valore)
{
    const int indice = righe.IndexOfName(chiave);
    if (indice < 0) return false;
    valore = righe.ValueFromIndex(indice);
    return true;
}

std::string TraduciMessaggio(std::string_view chiave, const std::string& predefinito)
{
    std::string valore;
    // A line such as "Open=" is found but gives an empty value, so it counts as missing and the
    // default is returned.
    if (!dizionario || !CercaValoreChiave(*dizionario, chiave, valore) || valore.empty())
        return predefinito;
    return valore;
}

void LiberaLingua()
{
    dizionario.reset();
}

const rtl::TStringList* ListaMessaggi()
{
    return dizionario.get();
}

const std::string& LinguaCorrente()
{
    return linguaCorrente;
}

void ImpostaLinguaCorrente(const std::string& lingua)
{
    linguaCorrente = lingua;
}

std::string CartellaLingue()
{
    // An empty setting means the program's own "Langs" folder, computed at each call.
    return cartellaLingue.empty() ? CartellaApplicazione("Langs") : cartellaLingue;
}

void ImpostaCartellaLingue(const std::string& cartella)
{
    // The trailing delimiter lets FileLingua append the name directly: "/x/lang" becomes
    // "/x/lang/", then "/x/lang/Italiano.lng".
    cartellaLingue = cartella.empty() ? std::string() : rtl::IncludeTrailingPathDelimiter(cartella);
}

std::string FileLingua(const std::string& lingua)
{
    return CartellaLingue() + lingua + ".lng";
}

void MostraErroreFileLingua()
{
    MostraErrore("Language file not found.\nUsing default language.", "Error!");
}

rtl::TStringList* ElencoLingue()
{
    return ElencoFileLingua(CartellaLingue());
}

rtl::TStringList* ElencoFileLingua(const std::string& cartella)
{
    const std::string folder = rtl::IncludeTrailingPathDelimiter(cartella);
    CreaCartella(folder);
    rtl::TStringList* elenco = ElencoFiles(folder + "*.lng");
    // Each entry is rewritten in place to its bare language name, as ElencoLingue callers expect.
    for (int i = 0; i < elenco->Count(); ++i)
        elenco->SetStrings(i, NomeFileSenzaEstensione(elenco->Strings(i)));
    return elenco;
}

} // namespace support
