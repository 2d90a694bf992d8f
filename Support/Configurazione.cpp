// The store itself: construction, typed reads with their fallbacks, writes that
// report failure as false, "Support.dat" and the enciphered settings. The
// template queries and the settings backup are in ConfigurazioneModello.cpp.
#include "Support/Configurazione.h"

#include "Support/CifraTesto.h"
#include "Support/SecHash.h"
#include "Support/FileHelpers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

#include <openssl/rand.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace support {

namespace {

constexpr const char* kFileSupporto = "Support.dat";
// A stored integer that reads as missing.
constexpr int kSentinella = 969696;
// The fixed key of the enciphered settings, overridable by the setting below.
constexpr const char* kChiaveFissaPredefinita = "Pv3!Ventoblu#k9Q";
constexpr const char* kSezioneSicurezza = "Sicurezza";
constexpr const char* kChiaveChiaveFissa = "ChiaveFissa";

// Four bytes from OpenSSL's random source. A failure raises rtl::Exception, which CreaFileSupporto
// turns into false.
std::uint32_t Casuale()
{
    std::uint32_t v = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
        throw rtl::Exception("Generatore casuale non disponibile.");
    return v;
}

} // namespace

bool CreaFileSupporto(const std::string& percorso)
{
    // An existing file counts as success and stays as it is, so the installation key derived from
    // its digest stays the same from one run to the next.
    if (rtl::FileExists(percorso))
        return true;
    std::string dati;
    try {
        // r % 512 is 0..511, so the count is 1024 to 1535 values.
        const std::uint32_t quanti = 1024 + Casuale() % 512;
        for (std::uint32_t n = 0; n < quanti; ++n) {
            // r % 23654 is 0..23653, so each value is 50 to 23703. It is stored as four bytes, low
            // byte first.
            const std::uint32_t valore = 50 + Casuale() % 23654;
            for (int b = 0; b < 4; ++b) {
                const char byte = static_cast<char>((valore >> (8 * b)) & 0xFF);
                // Each 0x0A byte is preceded by 0x0D, so the file grows beyond four bytes a value
                // whenever such a byte occurs, and its digest is taken over these bytes.
                if (byte == '\n')
                    dati.push_back('\r'); // the file has always been written in text mode
                dati.push_back(byte);
            }
        }
    } catch (const rtl::Exception&) {
        // Without random bytes, nothing is written.
        return false;
    }

    // Written whole under a temporary name, then linked to its name: link() never
    // replaces a file, so of two processes that race only the first one's stays.
    std::string temporaneo = rtl::ExtractFilePath(percorso) + ".Support.dat.XXXXXX";
    // mkostemp replaces the XXXXXX inside temporaneo, so the link and unlink below use the real
    // temporary name.
    const int fd = mkostemp(temporaneo.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto dimensione = static_cast<std::int64_t>(dati.size());
    // Each later step runs even after an earlier one failed, so the descriptor is always closed
    // and ok ends false if any step failed.
    bool ok = rtl::THandleStream(fd).Write(dati.data(), dimensione) == dimensione;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // EEXIST means another process linked its file first. That file stays, and this call still
    // reports success.
    if (ok && ::link(temporaneo.c_str(), percorso.c_str()) != 0 && errno != EEXIST)
        ok = false;
    ::unlink(temporaneo.c_str());
    return ok;
}

TConfigurazione::TConfigurazione(const std::string& cartella, const std::string& nome,
                                 unsigned char modalita)
    : TConfigurazione(cartella, nome, modalita, PercorsoEseguibile())
{
}

// All members are fixed here, so every later read and write assumes a constructed INI file and a
// full path to Support.dat.
TConfigurazione::TConfigurazione(const std::string& cartella, const std::string& nome,
                                 unsigned char modalita, const std::string& cartellaProgramma)
    : modalita_(modalita), cartella_(cartella), nome_(nome), fileSupporto_(kFileSupporto)
{
    if (modalita != ModalitaIni)
        throw rtl::EInvalidOperation("Le impostazioni sono conservate solo in file INI.");

    // An empty folder resolves to the per-user "Config" folder. Otherwise a trailing delimiter is
    // ensured, so the name can be appended.
    cartellaEffettiva_ = cartella.empty() ? CartellaDatiUtente("Config")
                                          : rtl::IncludeTrailingPathDelimiter(cartella);
    fileIni_ = cartellaEffettiva_ + rtl::TranslateWindowsPath(nome) + ".ini";
    // Creates the folders that the name itself adds below the settings folder before the INI file
    // is opened.
    CreaCartella(rtl::ExtractFilePath(fileIni_));
    ini_ = std::make_unique<rtl::TIniFile>(fileIni_);

    const std::string programma = rtl::IncludeTrailingPathDelimiter(cartellaProgramma);
    // The support file is created before fileSupporto_ receives the full path. Its result is
    // ignored, so a failure surfaces only when the installation key is derived.
    CreaFileSupporto(programma + fileSupporto_);
    fileSupporto_ = programma + fileSupporto_;

    const std::string cartellaModello = programma + "Config/";
    CreaCartella(cartellaModello);
    // When no template file is found, modello_ stays null and every template query returns its
    // empty answer.
    const std::string modello = rtl::ResolvePathCase(cartellaModello + "Settings.tpl");
    if (rtl::FileExists(modello))
        modello_ = std::make_unique<rtl::TIniFile>(modello);
}

TConfigurazione::~TConfigurazione() = default;

bool TConfigurazione::LeggiNumero(const std::string& testo, double& valore)
{
    return rtl::TryStrToFloat(testo, valore, rtl::FormatSettings::Italian()) ||
           rtl::TryStrToFloat(testo, valore, rtl::FormatSettings::Invariant());
}

std::string TConfigurazione::EstraiAttributo(const std::string& voce, const std::string& attributo)
{
    // The entry is split as comma text, and the first item whose part before "=" matches gives
    // everything after that "=". For example, "FieldType=INT,DefaultValue=10" asked for
    // "defaultvalue" gives "10".
    rtl::TStringList voci;
    voci.SetCommaText(voce);
    for (int i = 0; i < voci.Count(); ++i) {
        const std::string& item = voci[i];
        const auto uguale = item.find('=');
        if (uguale != std::string::npos && rtl::SameText(item.substr(0, uguale), attributo))
            return item.substr(uguale + 1);
    }
    return {};
}

std::string TConfigurazione::DefaultModello(const std::string& sezione, const std::string& chiave) const
{
    if (!modello_)
        return {};
    return EstraiAttributo(modello_->ReadString(sezione, chiave, ""), "DefaultValue");
}

std::string TConfigurazione::ReadString(const std::string& sezione, const std::string& chiave,
                                        const std::string& predefinito) const
{
    // An empty stored value counts as missing, so an empty string cannot override a non-empty
    // template default.
    const std::string valore = ini_->ReadString(sezione, chiave, "");
    if (!valore.empty())
        return valore;
    const std::string modello = DefaultModello(sezione, chiave);
    return modello.empty() ? predefinito : modello;
}

bool TConfigurazione::ReadBool(const std::string& sezione, const std::string& chiave,
                               bool predefinito) const
{
    // Only "TRUE" in any case reads as true. Any other non-empty stored text, such as "1", reads
    // as false without consulting the template.
    const std::string valore = rtl::UpperCase(ini_->ReadString(sezione, chiave, ""));
    if (!valore.empty())
        return valore == "TRUE";
    const std::string modello = DefaultModello(sezione, chiave);
    if (!modello.empty())
        return rtl::UpperCase(modello) == "TRUE";
    return predefinito;
}

int TConfigurazione::ReadInteger(const std::string& sezione, const std::string& chiave,
                                 int predefinito) const
{
    // The sentinel marks both a missing and an unparsable stored value, so a stored 969696 also
    // counts as missing.
    int risultato = rtl::StrToIntDef(ini_->ReadString(sezione, chiave, ""), kSentinella);
    if (risultato != kSentinella)
        return risultato;
    const std::string modello = DefaultModello(sezione, chiave);
    // An unparsable template default gives predefinito, and so does a template default equal to
    // the sentinel.
    if (!modello.empty())
        risultato = rtl::StrToIntDef(modello, predefinito);
    return risultato == kSentinella ? predefinito : risultato;
}

double TConfigurazione::ReadFloat(const std::string& sezione, const std::string& chiave,
                                  double predefinito) const
{
    std::string testo = ini_->ReadString(sezione, chiave, "");
    if (testo.empty())
        testo = DefaultModello(sezione, chiave);
    double valore = 0;
    // Unlike ReadInteger, a stored value that does not parse does not fall through to the
    // template; it gives predefinito directly.
    if (testo.empty() || !LeggiNumero(testo, valore))
        return predefinito;
    return valore;
}

rtl::TDateTime TConfigurazione::ReadDate(const std::string& sezione, const std::string& chiave,
                                         rtl::TDateTime predefinito) const
{
    // The default goes in as its whole-day number, and the stored integer comes back without a
    // time of day. For example, a default of 12.75 is read as 12 when nothing is stored.
    return ReadInteger(sezione, chiave, static_cast<int>(std::trunc(predefinito)));
}

bool TConfigurazione::WriteString(const std::string& sezione, const std::string& chiave,
                                  const std::string& valore)
{
    // Any rtl::Exception from the INI file becomes false.
    try {
        ini_->WriteString(sezione, chiave, valore);
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

bool TConfigurazione::WriteBool(const std::string& sezione, const std::string& chiave, bool valore)
{
    // Written as "True"/"False", which ReadBool accepts because it compares upper-cased text.
    return WriteString(sezione, chiave, valore ? "True" : "False");
}

bool TConfigurazione::WriteInteger(const std::string& sezione, const std::string& chiave, int valore)
{
    return WriteString(sezione, chiave, rtl::IntToStr(valore));
}

bool TConfigurazione::WriteFloat(const std::string& sezione, const std::string& chiave, double valore)
{
    return WriteString(sezione, chiave, rtl::FloatToStr(valore, rtl::FormatSettings::Italian()));
}

bool TConfigurazione::WriteDate(const std::string& sezione, const std::string& chiave,
                                rtl::TDateTime valore)
{
    return WriteInteger(sezione, chiave, static_cast<int>(std::trunc(valore)));
}

std::string TConfigurazione::ChiaveInstallazione() const
{
    TSecHash impronta;
    const TSecHash::Digest h = impronta.HashFile(rtl::ResolvePathCase(fileSupporto_));
    // The key is digest words 3, 2, 1 and 4, each as 8 hex digits, giving 32 characters; word 0 is
    // left out. A missing Support.dat makes HashFile raise.
    return rtl::IntToHex(h[3], 8) + rtl::IntToHex(h[2], 8) + rtl::IntToHex(h[1], 8) +
           rtl::IntToHex(h[4], 8);
}

std::string TConfigurazione::ChiaveFissa() const
{
    // A ChiaveFissa entry in the Sicurezza section replaces the built-in second key, so values
    // enciphered before it changes no longer decipher to their plain text.
    const std::string chiave = ini_->ReadString(kSezioneSicurezza, kChiaveChiaveFissa, "");
    return chiave.empty() ? kChiaveFissaPredefinita : chiave;
}

bool TConfigurazione::WriteCryptedString(const std::string& sezione, const std::string& chiave,
                                         const std::string& valore)
{
    // The same two keys, in the same roles, as ReadCryptedString, so the text reads back only
    // while Support.dat and ChiaveFissa stay unchanged.
    return WriteString(sezione, chiave, CifraTesto(valore, ChiaveInstallazione(), ChiaveFissa()));
}

std::string TConfigurazione::ReadCryptedString(const std::string& sezione, const std::string& chiave,
                                               const std::string& predefinito) const
{
    const std::string cifrato = ReadString(sezione, chiave, predefinito);
    // Whatever ReadString returns is deciphered, including predefinito or the template default
    // when nothing is stored.
    return DecifraTesto(cifrato, ChiaveInstallazione(), ChiaveFissa());
}

} // namespace support
