// TSeekInXMLFile: substring search over a read-only memory-mapped file or a
// text, without building a document tree (Boyer-Moore-Horspool with a 256-entry
// shift table). The data-set file reader finds its elements with it. Positions
// count from 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {
class TStream;
}

namespace printing {

class TSeekInXMLFile {
public:
    TSeekInXMLFile() = default;
    ~TSeekInXMLFile();
    TSeekInXMLFile(const TSeekInXMLFile&) = delete;
    TSeekInXMLFile& operator=(const TSeekInXMLFile&) = delete;

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v) { caseSensitive_ = v; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& nome) { LoadFromFile(nome); }

    // Maps the whole file read-only. Raises rtl::EFOpenError: "No FileName Given...",
    // name + CR + "Does NOT Exist...", name + CR + "Could NOT be Opened For
    // Reading...", "MapFile Could not be opened." (an empty file among others).
    void LoadFromFile(const std::string& nome);
    void SetText(std::string testo);
    // Unmaps the view and resets everything, CaseSensitive included.
    void Clear();

    // The first match of the pattern at or after start that ends before limit,
    // or -1. Raises rtl::Exception for no text, an empty pattern, or a start not
    // below the (clamped) limit.
    std::int64_t FindFirst(std::string_view pattern, std::int64_t start, std::int64_t limit);
    std::int64_t FindNext();

    // Characters first to last, both included; empty when last is before first.
    std::string CopyToString(std::int64_t first, std::int64_t last) const;
    std::string_view GetText() const { return {testo_, static_cast<std::size_t>(lunghezza_)}; }
    std::int64_t Length() const { return lunghezza_; }
    void SaveToStream(rtl::TStream& stream) const;

private:
    unsigned char Carattere(unsigned char c) const;

    bool caseSensitive_ = false;
    std::string fileName_;
    const char* testo_ = nullptr;
    std::int64_t lunghezza_ = 0;
    void* vista_ = nullptr;   // the mapped view, when one is held
    std::string proprio_;     // a text handed over by SetText
    std::string pattern_;
    std::int64_t corrente_ = 0;
    std::int64_t limite_ = 0;
    std::int64_t spostamenti_[256] = {};
    std::int64_t spostamentoErrato_ = 0;
    bool trovato_ = false;
};

} // namespace printing
