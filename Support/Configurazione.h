// TConfigurazione: the settings store. Typed settings addressed by section and
// key live in an INI file; every read falls back, when the stored value is
// missing or empty, to the "DefaultValue" that the template "Settings.tpl" of the
// program's "Config" folder declares, then to the caller's default. The template
// also drives the settings window and the settings backup "Settings.bkp".
// Enciphered settings are keyed by the digest of the per-installation file
// "Support.dat" in the program folder, which the first construction creates.
#pragma once

#include "platform/rtl/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rtl {
class TIniFile;
}

namespace support {

class TConfigurazione {
public:
    // Field types of the template (TipoCampo).
    enum : unsigned char {
        tcNessuno = 0, tcIntero = 1, tcFloat = 2, tcStringa = 3, tcStringaCifrata = 4,
        tcBooleano = 5, tcOra = 6, tcData = 7, tcDataOra = 8, tcCartella = 9, tcFile = 10,
        tcScelta = 11, tcSceltaFissa = 12, tcIndiceScelta = 13, tcColore = 14,
    };
    // The INI mode; the registry mode of the Windows program has no counterpart here.
    static constexpr unsigned char ModalitaIni = 1;

    // The settings file is folder + name + ".ini" (the name may hold a sub-folder,
    // "Ventoblu/Pennaverde3"); its folders are created. An empty folder puts the
    // file in the per-user "Config" folder. The program folder holds "Support.dat"
    // and "Config/Settings.tpl"; by default it is the executable's folder.
    TConfigurazione(const std::string& cartella, const std::string& nome,
                    unsigned char modalita = ModalitaIni);
    TConfigurazione(const std::string& cartella, const std::string& nome, unsigned char modalita,
                    const std::string& cartellaProgramma);
    ~TConfigurazione();
    TConfigurazione(const TConfigurazione&) = delete;
    TConfigurazione& operator=(const TConfigurazione&) = delete;

    unsigned char Modalita() const { return modalita_; }
    const std::string& FileIni() const { return fileIni_; }
    std::string ChiaveRegistro() const { return {}; }
    // The folder as given to the constructor.
    const std::string& Cartella() const { return cartella_; }
    const std::string& Nome() const { return nome_; }

    std::string ReadString(const std::string& sezione, const std::string& chiave,
                           const std::string& predefinito) const;
    bool ReadBool(const std::string& sezione, const std::string& chiave, bool predefinito) const;
    int ReadInteger(const std::string& sezione, const std::string& chiave, int predefinito) const;
    double ReadFloat(const std::string& sezione, const std::string& chiave, double predefinito) const;
    rtl::TDateTime ReadDate(const std::string& sezione, const std::string& chiave,
                            rtl::TDateTime predefinito) const;
    // Writes go to disk at once; false when the file cannot be written.
    bool WriteString(const std::string& sezione, const std::string& chiave, const std::string& valore);
    bool WriteBool(const std::string& sezione, const std::string& chiave, bool valore);
    bool WriteInteger(const std::string& sezione, const std::string& chiave, int valore);
    // Written with the program's decimal ","; read with "," or ".".
    bool WriteFloat(const std::string& sezione, const std::string& chiave, double valore);
    // Stored as the whole-day number; the time of day is dropped.
    bool WriteDate(const std::string& sezione, const std::string& chiave, rtl::TDateTime valore);

    // Enciphered text settings: the stored text deciphers only on the installation
    // that wrote it. Without "Support.dat" both raise ESecHashException.
    bool WriteCryptedString(const std::string& sezione, const std::string& chiave,
                            const std::string& valore);
    std::string ReadCryptedString(const std::string& sezione, const std::string& chiave,
                                  const std::string& predefinito) const;

    // The value of an attribute=value item of a template entry (a comma text),
    // the attribute compared without case; empty when there is none.
    static std::string EstraiAttributo(const std::string& voce, const std::string& attributo);

    // --- The template, for the settings window ---
    // The template's section at an index from 0; raises EListError out of range.
    std::string SezioneModello(int indice) const;
    int IndiceSezioneModello(const std::string& sezione) const;
    std::vector<std::string> ChiaviModello(const std::string& sezione) const;
    unsigned char TipoCampo(const std::string& sezione, const std::string& chiave) const;
    int LarghezzaCampo(const std::string& sezione, const std::string& chiave) const;
    std::string DescrizioneCampo(const std::string& sezione, const std::string& chiave) const;
    std::string SuggerimentoCampo(const std::string& sezione, const std::string& chiave) const;
    std::string AttributoCampo(const std::string& sezione, const std::string& chiave,
                               const std::string& attributo) const;
    std::vector<std::string> DescrizioniSezioni() const;

    // "Settings.bkp" in the configuration's folder: every templated setting as
    // text. Enciphered settings travel in their stored, enciphered form. Both
    // return false when a file could not be read or written.
    bool EsportaImpostazioni();
    bool ImportaImpostazioni();
    // Removes the stored value of every templated setting, so that the template's
    // defaults apply again; other settings stay. False on a write error.
    bool RipristinaPredefiniti();

    // The translation of a dictionary key with its default text, used for the
    // descriptions of settings; until one is set, the default text is returned.
    using Traduttore = std::function<std::string(const std::string& chiave, const std::string& predefinito)>;
    static void ImpostaTraduttore(Traduttore traduttore);

private:
    // A stored number: the program writes ","; a file edited by hand or written
    // elsewhere may hold "." instead.
    static bool LeggiNumero(const std::string& testo, double& valore);
    std::string DefaultModello(const std::string& sezione, const std::string& chiave) const;
    std::string ChiaveInstallazione() const;
    std::string ChiaveFissa() const;

    std::unique_ptr<rtl::TIniFile> ini_;
    std::unique_ptr<rtl::TIniFile> modello_;
    unsigned char modalita_;
    std::string cartella_;
    std::string nome_;
    std::string fileSupporto_;
    std::string fileIni_;
    std::string cartellaEffettiva_; // where the file and "Settings.bkp" lie
};

// Creates the per-installation random file at that path when it does not exist:
// 1024 to 1535 values from 50 to 23703, four bytes little-endian each, drawn from
// the system's secure random source. An existing file is never touched, also when
// two processes race to create it. False when it could not be created.
bool CreaFileSupporto(const std::string& percorso);

} // namespace support
