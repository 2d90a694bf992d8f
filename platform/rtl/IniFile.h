// The program's INI file, with the rules of the Windows profile functions: section
// and key names compared without case, the file's order kept, the first of two
// equal sections or keys wins, names and values trimmed. Every write goes to disk
// at once through the atomic save, and every call sees the file as it is on disk
// now: an open lock file beside it ("<name>.lock", flock) orders readers and
// writers of every thread and process, and the text is read again whenever the
// file changed. Read as UTF-8 when valid, else Windows-1252; written UTF-8, CR LF.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rtl {

class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    // The trimmed value; the default when the section or key is missing or the
    // file cannot be read.
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) const;
    // Raises EWriteError (or EFCreateError, EReadError) when the file cannot be
    // written, or read before the change, and when a name or the value would
    // break the file's lines (a line break, "=" or "]" in a name). Nothing on
    // disk changes then.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);

    // Section names in file order, each once.
    std::vector<std::string> ReadSections() const;
    // The keys of the section in file order, each once.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // The key=value lines of the section in file order (the first of equal keys).
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;

    void DeleteKey(const std::string& section, const std::string& ident);
    void EraseSection(const std::string& section);

    // Many values written, or keys deleted, with one lock and one save: all of
    // them reach the disk or, on an error, none.
    struct Value {
        std::string Section, Ident, Text;
    };
    void WriteStrings(const std::vector<Value>& values);
    void DeleteKeys(const std::vector<std::pair<std::string, std::string>>& keys);

private:
    struct Sezione {
        std::string nome;
        std::size_t intestazione; // line of "[name]"
        std::size_t fine;         // first line after the section
    };

    // Changes lines_ only; true when something changed.
    bool Imposta(const std::string& section, const std::string& ident, const std::string& value);
    bool Elimina(const std::string& section, const std::string& ident);
    // Given the error of taking the exclusive lock (0 when taken), reads the
    // file's current text, or raises.
    void PreparaScrittura(int erroreBlocco) const;
    // The file lies under the name with the stamp the text was read with,
    // read past the tick of its last change.
    bool ImprontaValida(const FileStamp& ora) const;
    // lines_ were read from the file that lies under the name as given now.
    bool Invariato() const;
    // Brings lines_ in step with the disk; false when the file exists but cannot be read.
    bool Aggiorna() const;
    void Salva();
    std::vector<Sezione> Sezioni() const;
    const Sezione* TrovaSezione(const std::vector<Sezione>& sezioni, const std::string& nome) const;
    // The line of the first key of that name in the section, or npos.
    std::size_t TrovaChiave(const Sezione& sezione, const std::string& ident) const;

    std::string fileName_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> lines_;
    mutable FileStamp impronta_;
    // When impronta_ was read (FileSystemNow): read within the tick of the file's last
    // change, it does not show a write in that same tick, and the file is read
    // again.
    mutable std::int64_t presa_ = 0;
    mutable bool caricato_ = false;
};

} // namespace rtl
