// The settings window's values without its controls: conversions by field
// type, the combo boxes' choices, file filters and the in-memory undo snapshot.
#include "Support/EditorImpostazioni.h"

#include "Support/Configurazione.h"
#include "Support/Lingua.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <memory>

namespace support {

namespace {

using TC = TConfigurazione;

// The masks of a filter entry ("*.HTML;*.HTM;" or "*.pdf *.PDF"), each once
// whatever its case, in the order written.
std::vector<std::string> MaschereFiltro(const std::string& testo)
{
    // Masks are split at ';' or blank, and a piece equal to an earlier one ignoring case is
    // dropped: "*.HTML;*.htm;*.html" gives "*.HTML" and "*.htm".
    std::vector<std::string> maschere;
    std::string corrente;
    const auto aggiungi = [&] {
        // An empty piece, made by two separators in a row, is never added.
        bool nuova = !corrente.empty();
        for (const std::string& m : maschere)
            nuova = nuova && rtl::LowerCase(m) != rtl::LowerCase(corrente);
        if (nuova)
            maschere.push_back(corrente);
        corrente.clear();
    };
    for (const char c : testo) {
        if (c == ';' || c == ' ')
            aggiungi();
        else
            corrente += c;
    }
    // Adds the last piece, which has no separator after it.
    aggiungi();
    return maschere;
}

std::string UnisciMaschere(const std::vector<std::string>& maschere)
{
    std::string testo;
    for (const std::string& m : maschere)
        testo += (testo.empty() ? "" : " ") + m;
    return testo;
}

// Plain integers, choice indexes and colours are all read and written as int.
bool Intero(unsigned char tipo)
{
    return tipo == TC::tcIntero || tipo == TC::tcIndiceScelta || tipo == TC::tcColore;
}

bool Testo(unsigned char tipo)
{
    return tipo == TC::tcStringa || tipo == TC::tcCartella || tipo == TC::tcFile || tipo == TC::tcScelta ||
           tipo == TC::tcSceltaFissa;
}

bool LeggiFloat(const std::string& testo, double& valore)
{
    return rtl::TryStrToFloat(rtl::Trim(testo), valore, rtl::FormatSettings::Italian());
}

std::string CartellaConfigurazione(const TConfigurazione& configurazione)
{
    return rtl::ExtractFilePath(configurazione.FileIni());
}

} // namespace

std::string ValoreMostrato(const TConfigurazione& configurazione, const std::string& sezione,
                           const std::string& chiave, unsigned char tipo)
{
    // The type groups are tested in this order; a type in none of them shows "".
    if (Intero(tipo))
        return rtl::IntToStr(configurazione.ReadInteger(sezione, chiave, 0));
    if (tipo == TC::tcFloat)
        return rtl::FloatToStr(configurazione.ReadFloat(sezione, chiave, 0), rtl::FormatSettings::Italian());
    if (Testo(tipo))
        return configurazione.ReadString(sezione, chiave, "");
    if (tipo == TC::tcStringaCifrata)
        return configurazione.ReadCryptedString(sezione, chiave, "");
    if (tipo == TC::tcBooleano)
        return configurazione.ReadBool(sezione, chiave, false) ? "True" : "False";
    if (tipo == TC::tcData || tipo == TC::tcDataOra)
        return configurazione.ReadString(sezione, chiave, "1/1/1899");
    return {};
}

bool ScriviValore(TConfigurazione& configurazione, const std::string& sezione, const std::string& chiave,
                  unsigned char tipo, const std::string& testo)
{
    if (testo.find_first_of("\r\n") != std::string::npos)
        return false; // it would break the settings file's lines
    if (Intero(tipo)) {
        int valore = 0;
        // A text that is not an integer is still written, as 0.
        if (!rtl::TryStrToInt(rtl::Trim(testo), valore))
            valore = 0;
        return configurazione.WriteInteger(sezione, chiave, valore);
    }
    if (tipo == TC::tcFloat) {
        double valore = 0;
        if (!LeggiFloat(testo, valore))
            valore = 0;
        return configurazione.WriteFloat(sezione, chiave, valore);
    }
    if (Testo(tipo) || tipo == TC::tcData || tipo == TC::tcDataOra)
        return configurazione.WriteString(sezione, chiave, testo);
    if (tipo == TC::tcStringaCifrata)
        return configurazione.WriteCryptedString(sezione, chiave, testo);
    // SameText makes "true" in any case true; every other text stores false.
    if (tipo == TC::tcBooleano)
        return configurazione.WriteBool(sezione, chiave, rtl::SameText(testo, "True"));
    return true; // no editor: the stored value stays
}

std::string TestoNumerico(const std::string& testo)
{
    double valore = 0;
    // Returns the text as typed, not reformatted, when it converts.
    return LeggiFloat(testo, valore) ? testo : "0";
}

std::vector<std::string> ScelteImpostazione(const TConfigurazione& configurazione, const std::string& chiave,
                                            const std::vector<std::string>& elenco)
{
    std::vector<std::string> scelte = elenco;
    // For the key "Stampante" the file is "Stampante.lst" beside the settings file; its lines
    // follow the given list, duplicates kept.
    const std::string file = CartellaConfigurazione(configurazione) + chiave + ".lst";
    if (rtl::FileExists(file)) {
        rtl::TStringList righe;
        righe.LoadFromFile(file);
        for (int i = 0; i < righe.Count(); ++i)
            scelte.push_back(righe[i]);
    }
    return scelte;
}

std::string FiltroFileImpostazione(const std::string& estensione)
{
    const std::string maiuscola = rtl::UpperCase(estensione);
    // E.g. "pdf" gives "File PDF(*.PDF)|*.pdf": the shown mask upper-cased, the filtering one as
    // given.
    return "File " + maiuscola + "(*." + maiuscola + ")|*." + estensione;
}

std::string FiltroQt(const std::string& filtro)
{
    // Description|mask pairs become "description (masks)" entries joined by
    // ";;", each mask once. A description that already ends with the filter's
    // masks in brackets keeps them as written, other masks there give way to
    // the filter's; the program's dialog matches masks whatever their case.
    std::vector<std::string> parti;
    // Splits at every '|'; "Pdf|*.pdf|Tutti|*.*" gives four parts.
    std::size_t inizio = 0;
    for (;;) {
        const std::size_t fine = filtro.find('|', inizio);
        parti.push_back(filtro.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio));
        if (fine == std::string::npos)
            break;
        inizio = fine + 1;
    }
    std::string qt;
    // Parts are taken in pairs; a last part without a partner is ignored.
    for (std::size_t i = 0; i + 1 < parti.size(); i += 2) {
        const std::vector<std::string> maschere = MaschereFiltro(parti[i + 1]);
        std::string descrizione(rtl::Trim(parti[i]));
        std::string tra = rtl::LowerCase(UnisciMaschere(maschere));
        // scritte is the text inside the last bracket, only when the description ends with ')'.
        const std::size_t aperta = descrizione.rfind('(');
        const std::string scritte = aperta == std::string::npos || descrizione.back() != ')'
                                        ? std::string()
                                        : descrizione.substr(aperta + 1, descrizione.size() - aperta - 2);
        // A bracket without '*' is not taken as masks and stays in the description, e.g.
        // "Documenti (vecchi)".
        if (scritte.find('*') != std::string::npos) {
            // The masks the description names stand once: the ones it wrote, when they are the filter's.
            if (rtl::LowerCase(UnisciMaschere(MaschereFiltro(scritte))) == tra)
                tra = UnisciMaschere(MaschereFiltro(scritte));
            // The bracket is removed in either case, so the masks appear once, in the bracket
            // added below.
            descrizione = std::string(rtl::Trim(descrizione.substr(0, aperta)));
        }
        if (!qt.empty())
            qt += ";;";
        qt += descrizione + " (" + tra + ")";
    }
    return qt;
}

void ScriviElencoLingue(const TConfigurazione& configurazione)
{
    // The list is owned here and freed on return.
    std::unique_ptr<rtl::TStringList> lingue(ElencoLingue());
    lingue->SaveToFile(CartellaConfigurazione(configurazione) + "Lingua.lst");
}

TIstantaneaImpostazioni::TIstantaneaImpostazioni(const TConfigurazione& configurazione)
{
    // The file is read directly so that a missing key can be told from an empty value.
    const rtl::TIniFile file(configurazione.FileIni());
    const int sezioni = static_cast<int>(configurazione.DescrizioniSezioni().size());
    for (int i = 0; i < sezioni; ++i) {
        const std::string sezione = configurazione.SezioneModello(i);
        for (const std::string& chiave : configurazione.ChiaviModello(sezione)) {
            std::optional<std::string> valore;
            // A missing key is recorded as no value, so Ripristina deletes it instead of writing
            // "".
            if (file.ValueExists(sezione, chiave))
                valore = file.ReadString(sezione, chiave, "");
            valori_.push_back({{sezione, chiave}, valore});
        }
    }
}

bool TIstantaneaImpostazioni::Ripristina(TConfigurazione& configurazione) const
{
    std::vector<rtl::TIniFile::Value> scritti;
    std::vector<std::pair<std::string, std::string>> tolti;
    // Keys that had a value are written back; keys that had none are removed.
    for (const auto& [nome, valore] : valori_) {
        if (valore)
            scritti.push_back({nome.first, nome.second, *valore});
        else
            tolti.push_back(nome);
    }
    try {
        rtl::TIniFile file(configurazione.FileIni());
        // Deletions go first, then the saved values are written in one pass.
        file.DeleteKeys(tolti);
        file.WriteStrings(scritti);
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

} // namespace support
