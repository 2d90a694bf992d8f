// Lines are kept as read (comments and blank lines included) so that a write
// changes only its own line; the sections are found by scanning, which is cheap
// for files of settings. The lock file is opened per call, so the flock also
// orders threads of one process that use different objects on the same file.
#include "platform/rtl/IniFile.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"
#include "platform/rtl/TextCompare.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Without the blanks and line ends around; other control characters are kept.
std::string SenzaSpazi(std::string_view s)
{
    // Both ends are trimmed of the same six blanks; an all-blank or empty string gives "", e.g. "
    // a b \r" gives "a b".
    const auto primo = s.find_first_not_of(" \t\r\n\v\f");
    if (primo == std::string_view::npos)
        return {};
    const auto ultimo = s.find_last_not_of(" \t\r\n\v\f");
    return std::string(s.substr(primo, ultimo - primo + 1));
}

// "[name]" -> name; false for other lines.
bool Intestazione(const std::string& riga, std::string& nome)
{
    // Text after the first ']' is ignored, so "[ Main ] ; note" gives "Main"; "[" alone is
    // rejected by the size check, while "[]" gives an empty name.
    const std::string t = SenzaSpazi(riga);
    if (t.size() < 2 || t.front() != '[')
        return false;
    const auto chiusa = t.find(']');
    if (chiusa == std::string::npos)
        return false;
    nome = SenzaSpazi(std::string_view(t).substr(1, chiusa - 1));
    return true;
}

// "key = value" -> key and value, trimmed; false for comments and lines without "=".
bool Voce(const std::string& riga, std::string& chiave, std::string& valore)
{
    // Splits at the first '=', so the value may hold more: "a = b=c" gives key "a" and value
    // "b=c". A key starting with ';' marks a comment line.
    const auto uguale = riga.find('=');
    if (uguale == std::string::npos)
        return false;
    chiave = SenzaSpazi(std::string_view(riga).substr(0, uguale));
    if (chiave.empty() || chiave.front() == ';')
        return false;
    valore = SenzaSpazi(std::string_view(riga).substr(uguale + 1));
    return true;
}

// A lock held for the length of one call: shared for reads, exclusive for writes.
class Blocco {
public:
    // The lock file is made through OpenCreating, so a new one takes the folder's rights; a
    // failure to give them is reported as EPERM. A shared lock falls back to a read-only open when
    // the file cannot be opened for writing.
    Blocco(const std::string& percorso, bool esclusivo)
    {
        try {
            fd_ = OpenCreating(percorso, O_RDWR,
                               [](const std::string& file, int modo) { return ::open(file.c_str(), modo | O_CLOEXEC, 0666); });
        } catch (const Exception&) {
            fd_ = -1;
            errno = EPERM;
        }
        if (fd_ < 0 && !esclusivo)
            fd_ = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC); // a read-only folder
        if (fd_ < 0) {
            errore_ = errno;
            return;
        }
        // flock is retried when a signal interrupts it; any other failure is kept in errore_ and
        // the descriptor stays open until the destructor.
        while (::flock(fd_, esclusivo ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                errore_ = errno;
                break;
            }
        }
    }
    ~Blocco()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the flock
    }
    Blocco(const Blocco&) = delete;
    Blocco& operator=(const Blocco&) = delete;
    // 0 when the lock is held; readers ignore it and read anyway, writers refuse through
    // PreparaScrittura.
    int Errore() const { return errore_; }

private:
    int fd_ = -1;
    int errore_ = 0;
};

// Rejects names that would not read back as written: a section name holding ']' would end its
// header early, and a key holding '=' or starting with '[' or ';' would be split, taken for a
// header or taken for a comment.
void ControllaNome(const std::string& nome, bool sezione)
{
    const std::string t = SenzaSpazi(nome);
    const bool vietato = t.empty() || t.find_first_of("\r\n") != std::string::npos ||
                         (sezione ? t.find(']') != std::string::npos
                                  : (t.find('=') != std::string::npos || t.front() == '[' ||
                                     t.front() == ';'));
    if (vietato)
        throw EWriteError("Nome non valido per un file di impostazioni: \"" + nome + "\"");
}

// A value may hold '=' (Voce splits at the first one) but not a line end, since Aggiorna splits
// lines on CR and LF.
void ControllaValore(const std::string& section, const std::string& ident, const std::string& value)
{
    ControllaNome(section, true);
    ControllaNome(ident, false);
    if (value.find_first_of("\r\n") != std::string::npos)
        throw EWriteError("Un valore delle impostazioni non può contenere un a capo (" + section +
                          ", " + ident + ")");
}

} // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

// The cached lines stand only when a load happened, the stamp is unchanged and, for an existing
// file, StampSettled accepts it against presa_; a missing file's stamp needs no settling.
bool TIniFile::ImprontaValida(const FileStamp& ora) const
{
    return caricato_ && ora == impronta_ &&
           (!ora.exists || StampSettled(ora, presa_));
}

// Requires an existing file, so a cached absence is always checked again under the lock.
bool TIniFile::Invariato() const
{
    return impronta_.exists && ImprontaValida(StampOf(fileName_));
}

bool TIniFile::Aggiorna() const
{
    const std::string percorso = ResolvePathCase(fileName_);
    // The file system's time is read before the stamp, so presa_ never comes after the state the
    // stamp records.
    const std::int64_t presa = FileSystemNow(ExtractFilePath(percorso));
    const FileStamp nuova = StampOf(percorso);
    if (ImprontaValida(nuova))
        return true;
    presa_ = presa;
    // A missing file loads as no lines, so reads give their defaults and a write starts a new
    // file.
    if (!nuova.exists) {
        lines_.clear();
        impronta_ = nuova;
        caricato_ = true;
        return true;
    }

    const int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string bytes;
    char buf[65536];
    // Reads to the end, retrying reads a signal interrupts; any other read error leaves lines_ as
    // it was and returns false.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);

    const std::string testo = TextFromFileBytes(bytes);
    lines_.clear();
    std::size_t inizio = 0;
    // A line ends at CR, LF or CRLF: "a\r\nb\n\nc" gives "a", "b", "", "c"; a final line end adds
    // no empty line.
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r' || testo[i] == '\n') {
            lines_.push_back(testo.substr(inizio, i - inizio));
            if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
            inizio = i + 1;
        }
    }
    if (inizio < testo.size())
        lines_.push_back(testo.substr(inizio)); // a last line without its line end
    impronta_ = nuova;
    caricato_ = true;
    return true;
}

// Every line is written with CRLF, whatever ends it had when read. Aggiorna afterwards records the
// new file's stamp, so the next read needs no reload.
void TIniFile::Salva()
{
    std::string testo;
    for (const std::string& riga : lines_) {
        testo += riga;
        testo += "\r\n";
    }
    caricato_ = false; // on failure, the next call reads the file as it is
    AtomicSave(fileName_, testo);
    Aggiorna();
}

// Each section runs from its header to the next header or the end; lines before the first header
// belong to none. Lines "x=1", "[A]", "k=v", "[B]" give A from 1 to 3 and B from 3 to 4.
std::vector<TIniFile::Sezione> TIniFile::Sezioni() const
{
    std::vector<Sezione> out;
    std::string nome;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!Intestazione(lines_[i], nome))
            continue;
        if (!out.empty())
            out.back().fine = i;
        out.push_back({nome, i, lines_.size()});
    }
    return out;
}

// The first section whose name matches without case wins; later ones of the same name are never
// seen. The pointer lives as long as the vector passed in.
const TIniFile::Sezione* TIniFile::TrovaSezione(const std::vector<Sezione>& sezioni,
                                                const std::string& nome) const
{
    const std::string cercato = SenzaSpazi(nome);
    for (const Sezione& s : sezioni)
        if (SameText(s.nome, cercato))
            return &s;
    return nullptr;
}

// Scans only the section's own lines; the first matching key wins, npos when none.
std::size_t TIniFile::TrovaChiave(const Sezione& sezione, const std::string& ident) const
{
    const std::string cercata = SenzaSpazi(ident);
    std::string chiave, valore;
    for (std::size_t i = sezione.intestazione + 1; i < sezione.fine; ++i)
        if (Voce(lines_[i], chiave, valore) && SameText(chiave, cercata))
            return i;
    return std::string::npos;
}

// The mutex orders this object's callers; the file's lock is taken only when the stamp shows
// another state. A failed read, a missing section or a missing key all give defaultValue, while a
// key with an empty value gives "".
std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const
{
    std::lock_guard<std::mutex> guardia(mutex_);
    // Every write replaces the file (atomic save) or changes its stamp: the
    // text read from the file that is there now needs no lock to be read again.
    if (!Invariato()) {
        Blocco blocco(ResolvePathCase(fileName_) + ".lock", false);
        if (!Aggiorna())
            return defaultValue;
    }
    const auto sezioni = Sezioni();
    const Sezione* s = TrovaSezione(sezioni, section);
    if (!s)
        return defaultValue;
    const std::size_t riga = TrovaChiave(*s, ident);
    if (riga == std::string::npos)
        return defaultValue;
    std::string chiave, valore;
    Voce(lines_[riga], chiave, valore);
    return valore;
}

// Refuses to write without the exclusive lock, then reloads, so changes other programs saved
// before the lock was taken are kept in what is written back.
void TIniFile::PreparaScrittura(int erroreBlocco) const
{
    if (erroreBlocco != 0)
        throw EWriteError("Impossibile salvare il file \"" + fileName_ + "\": " +
                          FileErrorText(fileName_, erroreBlocco));
    if (!Aggiorna())
        throw EReadError("Impossibile leggere il file \"" + fileName_ + "\".");
}

// Returns whether lines_ changed. A new section goes at the end, after one blank line unless the
// file is empty or already ends with a blank one.
bool TIniFile::Imposta(const std::string& section, const std::string& ident, const std::string& value)
{
    const auto sezioni = Sezioni();
    const Sezione* s = TrovaSezione(sezioni, section);
    const std::string nuovaRiga = SenzaSpazi(ident) + "=" + SenzaSpazi(value);
    if (!s) {
        if (!lines_.empty() && !SenzaSpazi(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + SenzaSpazi(section) + "]");
        lines_.push_back(nuovaRiga);
        return true;
    }
    const std::size_t riga = TrovaChiave(*s, ident);
    if (riga != std::string::npos) {
        std::string chiave, vecchio;
        Voce(lines_[riga], chiave, vecchio);
        // Values compare trimmed, so setting the same value again changes nothing and causes no
        // save.
        if (vecchio == SenzaSpazi(value))
            return false;
        lines_[riga] = chiave + "=" + SenzaSpazi(value); // the stored spelling of the key stays
        return true;
    }
    // after the section's last non-blank line, so blank separators stay in place
    std::size_t dopo = s->intestazione + 1;
    for (std::size_t i = s->intestazione + 1; i < s->fine; ++i)
        if (!SenzaSpazi(lines_[i]).empty())
            dopo = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(dopo), nuovaRiga);
    return true;
}

// Removes only the first matching line; a repeated key further on then becomes the one read.
bool TIniFile::Elimina(const std::string& section, const std::string& ident)
{
    const auto sezioni = Sezioni();
    const Sezione* s = TrovaSezione(sezioni, section);
    if (!s)
        return false;
    const std::size_t riga = TrovaChiave(*s, ident);
    if (riga == std::string::npos)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(riga));
    return true;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value)
{
    WriteStrings({{section, ident, value}});
}

// Every value is checked before the lock is taken, so one bad name throws with nothing written.
// Imposta comes first in the || so it runs for every value; all changes go out in one save.
void TIniFile::WriteStrings(const std::vector<Value>& values)
{
    for (const Value& v : values)
        ControllaValore(v.Section, v.Ident, v.Text);
    std::lock_guard<std::mutex> guardia(mutex_);
    Blocco blocco(ResolvePathCase(fileName_) + ".lock", true);
    PreparaScrittura(blocco.Errore());
    bool cambiato = false;
    for (const Value& v : values)
        cambiato = Imposta(v.Section, v.Ident, v.Text) || cambiato;
    if (cambiato)
        Salva();
}

// As WriteStrings: all removals, then at most one save, and none when no key was there.
void TIniFile::DeleteKeys(const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::lock_guard<std::mutex> guardia(mutex_);
    Blocco blocco(ResolvePathCase(fileName_) + ".lock", true);
    PreparaScrittura(blocco.Errore());
    bool cambiato = false;
    for (const auto& k : keys)
        cambiato = Elimina(k.first, k.second) || cambiato;
    if (cambiato)
        Salva();
}

// Always takes the shared lock; Aggiorna returns at once when the cached lines still stand.
std::vector<std::string> TIniFile::ReadSections() const
{
    std::lock_guard<std::mutex> guardia(mutex_);
    Blocco blocco(ResolvePathCase(fileName_) + ".lock", false);
    std::vector<std::string> out;
    if (!Aggiorna())
        return out;
    const auto sezioni = Sezioni();
    // Keeps a section only where it is the one TrovaSezione finds for its name, so "[A]" and a
    // later "[a]" give just "A".
    for (const Sezione& s : sezioni)
        if (TrovaSezione(sezioni, s.nome) == &s)
            out.push_back(s.nome);
    return out;
}

// Keys repeated in the section, without case, keep their first value, as ReadString would read it.
std::vector<std::pair<std::string, std::string>>
TIniFile::ReadSectionValues(const std::string& section) const
{
    std::lock_guard<std::mutex> guardia(mutex_);
    Blocco blocco(ResolvePathCase(fileName_) + ".lock", false);
    std::vector<std::pair<std::string, std::string>> out;
    if (!Aggiorna())
        return out;
    const auto sezioni = Sezioni();
    const Sezione* s = TrovaSezione(sezioni, section);
    if (!s)
        return out;
    std::string chiave, valore;
    for (std::size_t i = s->intestazione + 1; i < s->fine; ++i) {
        if (!Voce(lines_[i], chiave, valore))
            continue;
        bool doppia = false;
        for (const auto& gia : out)
            doppia = doppia || SameText(gia.first, chiave);
        if (!doppia)
            out.emplace_back(chiave, valore);
    }
    return out;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    std::vector<std::string> out;
    for (auto& voce : ReadSectionValues(section))
        out.push_back(std::move(voce.first));
    return out;
}

// Each call reads the sections afresh under its own lock; the name is trimmed as TrovaSezione
// trims it.
bool TIniFile::SectionExists(const std::string& section) const
{
    for (const std::string& s : ReadSections())
        if (SameText(s, SenzaSpazi(section)))
            return true;
    return false;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const
{
    for (const std::string& k : ReadSection(section))
        if (SameText(k, SenzaSpazi(ident)))
            return true;
    return false;
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    DeleteKeys({{section, ident}});
}

// Removes the first section of that name from its header up to the next header, blank lines
// included; a later section of the same name stays.
void TIniFile::EraseSection(const std::string& section)
{
    std::lock_guard<std::mutex> guardia(mutex_);
    Blocco blocco(ResolvePathCase(fileName_) + ".lock", true);
    PreparaScrittura(blocco.Errore());
    const auto sezioni = Sezioni();
    const Sezione* s = TrovaSezione(sezioni, section);
    if (!s)
        return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(s->intestazione),
                 lines_.begin() + static_cast<std::ptrdiff_t>(s->fine));
    Salva();
}

} // namespace rtl
