// The template "Settings.tpl" as the settings window asks about it, and the
// settings backup "Settings.bkp" that carries every templated setting as text.
// The mail password and every other enciphered setting travel in their stored,
// enciphered form: the backup never holds one in clear, and a plain value read
// from a backup is enciphered before it is stored.
#include "Support/Configurazione.h"

#include "Support/CifraTesto.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

#include <mutex>

namespace support {

namespace {

// One translator serves every TConfigurazione. The mutex guards both replacing it and calling it.
std::mutex mutexTraduttore;
TConfigurazione::Traduttore traduttore;

std::string Traduci(const std::string& chiave, const std::string& predefinito)
{
    std::lock_guard<std::mutex> guardia(mutexTraduttore);
    // The translator runs under the lock, so it must not call ImpostaTraduttore or the
    // non-recursive mutex would be locked twice.
    return traduttore ? traduttore(chiave, predefinito) : predefinito;
}

struct NomeTipo {
    const char* nome;
    unsigned char codice;
};
// Names are compared with the upper-cased FieldType value, so a template's type matches in any
// case. Several names share a code, such as INT and INTEGER.
constexpr NomeTipo kTipi[] = {
    {"INT", TConfigurazione::tcIntero},          {"INTEGER", TConfigurazione::tcIntero},
    {"FLOAT", TConfigurazione::tcFloat},         {"DOUBLE", TConfigurazione::tcFloat},
    {"STRING", TConfigurazione::tcStringa},      {"CRYPTEDSTRING", TConfigurazione::tcStringaCifrata},
    {"BOOL", TConfigurazione::tcBooleano},       {"BOOLEAN", TConfigurazione::tcBooleano},
    {"TIME", TConfigurazione::tcOra},            {"DATE", TConfigurazione::tcData},
    {"DATETIME", TConfigurazione::tcDataOra},    {"DIRECTORY", TConfigurazione::tcCartella},
    {"FILE", TConfigurazione::tcFile},           {"CHOICE", TConfigurazione::tcScelta},
    {"FIXEDCHOICE", TConfigurazione::tcSceltaFissa},
    {"CHOICEINDEX", TConfigurazione::tcIndiceScelta},
    {"COLOR", TConfigurazione::tcColore},
};

// Types stored as integers: besides plain integers, times, dates and colours.
bool TipoIntero(unsigned char t)
{
    return t == TConfigurazione::tcIntero || t == TConfigurazione::tcOra ||
           t == TConfigurazione::tcData || t == TConfigurazione::tcColore;
}

// The letters "a" to "p", four for every byte of the plain text.
bool FormaCifrata(const std::string& testo)
{
    // For example, "abcd" passes while "abc" or "Abcd" does not. A plain text made only of the
    // letters a to p, with a length that is a multiple of 4, is taken as already enciphered.
    return testo.size() % 4 == 0 &&
           testo.find_first_not_of("abcdefghijklmnop") == std::string::npos;
}

bool TipoFloat(unsigned char t)
{
    // Date-and-time values keep their fraction, so they travel as floats.
    return t == TConfigurazione::tcFloat || t == TConfigurazione::tcDataOra;
}

} // namespace

void TConfigurazione::ImpostaTraduttore(Traduttore nuovo)
{
    std::lock_guard<std::mutex> guardia(mutexTraduttore);
    traduttore = std::move(nuovo);
}

std::string TConfigurazione::SezioneModello(int indice) const
{
    // The sections are read again from the template on each call. Without a template every index
    // is out of range.
    const std::vector<std::string> sezioni = modello_ ? modello_->ReadSections() : std::vector<std::string>{};
    if (indice < 0 || indice >= static_cast<int>(sezioni.size()))
        throw rtl::EListError("List index out of bounds (" + std::to_string(indice) + ")");
    return sezioni[static_cast<std::size_t>(indice)];
}

int TConfigurazione::IndiceSezioneModello(const std::string& sezione) const
{
    if (!modello_)
        return -1;
    const std::vector<std::string> sezioni = modello_->ReadSections();
    // Case-insensitive search; -1 when the section is absent or there is no template.
    for (std::size_t i = 0; i < sezioni.size(); ++i)
        if (rtl::SameText(sezioni[i], sezione))
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> TConfigurazione::ChiaviModello(const std::string& sezione) const
{
    return modello_ ? modello_->ReadSection(sezione) : std::vector<std::string>{};
}

unsigned char TConfigurazione::TipoCampo(const std::string& sezione, const std::string& chiave) const
{
    if (!modello_)
        return tcNessuno;
    // The whole entry is upper-cased first, so "fieldtype=int" also gives tcIntero. A missing or
    // unknown type gives tcNessuno.
    const std::string tipo = EstraiAttributo(rtl::UpperCase(modello_->ReadString(sezione, chiave, "")), "FieldType");
    for (const NomeTipo& t : kTipi)
        if (tipo == t.nome)
            return t.codice;
    return tcNessuno;
}

int TConfigurazione::LarghezzaCampo(const std::string& sezione, const std::string& chiave) const
{
    // -1 when FieldWidth is missing or not a number.
    return rtl::StrToIntDef(AttributoCampo(sezione, chiave, "FieldWidth"), -1);
}

std::string TConfigurazione::DescrizioneCampo(const std::string& sezione, const std::string& chiave) const
{
    // The dictionary key is "Config.<section>.<key>". Without a translation, "<section>.<key>" is
    // shown.
    return Traduci("Config." + sezione + "." + chiave, sezione + "." + chiave);
}

std::string TConfigurazione::SuggerimentoCampo(const std::string& sezione, const std::string& chiave) const
{
    return Traduci("Config." + sezione + "." + chiave + ".Hint", "");
}

std::string TConfigurazione::AttributoCampo(const std::string& sezione, const std::string& chiave,
                                            const std::string& attributo) const
{
    if (!modello_)
        return {};
    return EstraiAttributo(modello_->ReadString(sezione, chiave, ""), attributo);
}

std::vector<std::string> TConfigurazione::DescrizioniSezioni() const
{
    std::vector<std::string> out;
    if (modello_)
        for (const std::string& sezione : modello_->ReadSections())
            out.push_back(Traduci("Config." + sezione, "Config." + sezione));
    return out;
}

bool TConfigurazione::EsportaImpostazioni()
{
    // Without a template there is nothing to back up, and the call succeeds.
    if (!modello_)
        return true;
    std::vector<rtl::TIniFile::Value> valori;
    for (const std::string& sezione : modello_->ReadSections()) {
        for (const std::string& chiave : modello_->ReadSection(sezione)) {
            const unsigned char tipo = TipoCampo(sezione, chiave);
            std::string testo;
            // The typed reads apply their fallbacks, so a setting never stored is exported with
            // its template default, or else 0, false or "". Every other type is exported as empty
            // text, which ImportaImpostazioni skips.
            if (tipo == tcStringa || tipo == tcStringaCifrata) // the latter as stored
                testo = ReadString(sezione, chiave, "");
            else if (TipoIntero(tipo))
                testo = rtl::IntToStr(ReadInteger(sezione, chiave, 0));
            else if (tipo == tcBooleano)
                testo = ReadBool(sezione, chiave, false) ? "TRUE" : "FALSE";
            else if (TipoFloat(tipo))
                testo = rtl::FloatToStr(ReadFloat(sezione, chiave, 0), rtl::FormatSettings::Italian());
            valori.push_back({sezione, chiave, testo});
        }
    }
    try {
        // Every value goes out in one WriteStrings call to Settings.bkp, beside the settings file.
        rtl::TIniFile(cartellaEffettiva_ + "Settings.bkp").WriteStrings(valori);
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

bool TConfigurazione::ImportaImpostazioni()
{
    if (!modello_)
        return true;
    rtl::TIniFile backup(cartellaEffettiva_ + "Settings.bkp");
    const std::vector<std::string> sezioni = backup.ReadSections();
    // Unlike a missing template, a missing or empty backup is a failure.
    if (sezioni.empty())
        return false; // no backup, or one that cannot be read
    std::vector<rtl::TIniFile::Value> valori;
    for (const std::string& sezione : sezioni) {
        for (const auto& [chiave, testo] : backup.ReadSectionValues(sezione)) {
            // An empty value leaves the current setting untouched, so exported empty strings and
            // unhandled types are not imported.
            if (testo.empty())
                continue;
            const unsigned char tipo = TipoCampo(sezione, chiave);
            std::string valore;
            if (tipo == tcStringa) {
                valore = testo;
            } else if (tipo == tcStringaCifrata) {
                // Our backups carry the stored form; one written by the earlier
                // program holds the plain text, which is enciphered here.
                try {
                    // Text already in enciphered form is stored as it is; anything else is
                    // enciphered with this installation's keys. A raise while deriving the keys
                    // drops every value collected so far.
                    valore = FormaCifrata(testo) ? testo : CifraTesto(testo, ChiaveInstallazione(), ChiaveFissa());
                } catch (const rtl::Exception&) {
                    return false; // no installation key: nothing is imported
                }
            } else if (TipoIntero(tipo)) {
                // An unparsable integer becomes 0.
                valore = rtl::IntToStr(rtl::StrToIntDef(testo, 0));
            } else if (tipo == tcBooleano) {
                // Normalised to the exact "True"/"False" that WriteBool writes.
                valore = rtl::UpperCase(testo) == "TRUE" ? "True" : "False";
            } else if (TipoFloat(tipo)) {
                double numero = 0;
                // An unparsable number becomes 0 and is written back with the Italian decimal
                // comma, as WriteFloat does.
                if (!LeggiNumero(testo, numero))
                    numero = 0;
                valore = rtl::FloatToStr(numero, rtl::FormatSettings::Italian());
            } else {
                continue; // folders, files, choices and keys the template lacks
            }
            valori.push_back({sezione, chiave, valore});
        }
    }
    try {
        // Writing starts only after every entry has converted, so a failed conversion above leaves
        // the settings file unchanged.
        ini_->WriteStrings(valori);
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

bool TConfigurazione::RipristinaPredefiniti()
{
    if (!modello_)
        return true;
    // Only keys that the template declares are collected, and one DeleteKeys call removes them,
    // after which reads fall back to the template defaults.
    std::vector<std::pair<std::string, std::string>> chiavi;
    for (const std::string& sezione : modello_->ReadSections())
        for (const std::string& chiave : modello_->ReadSection(sezione))
            chiavi.emplace_back(sezione, chiave);
    try {
        ini_->DeleteKeys(chiavi);
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

} // namespace support
