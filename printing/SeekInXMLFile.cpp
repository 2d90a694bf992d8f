// The seeker. The files it reads are UTF-8, so letter case is folded for ASCII
// only: multi-byte characters are compared byte for byte.
#include "printing/SeekInXMLFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

TSeekInXMLFile::~TSeekInXMLFile() { Clear(); }

void TSeekInXMLFile::Clear()
{
    // munmap gets the same length the view was mapped with, so lunghezza_ must not change while
    // vista_ is held.
    if (vista_) ::munmap(vista_, static_cast<std::size_t>(lunghezza_));
    vista_ = nullptr;
    proprio_.clear();
    // shrink_to_fit releases the buffer that a large SetText text held.
    proprio_.shrink_to_fit();
    testo_ = nullptr;
    lunghezza_ = 0;
    fileName_.clear();
    pattern_.clear();
    corrente_ = limite_ = 0;
    spostamentoErrato_ = 0;
    trovato_ = false;
    caseSensitive_ = false;
}

// Clear runs first, so a failed load leaves the seeker empty. The descriptor is closed right after
// mapping, and the view stays valid without it. Only a regular file with at least one byte is
// mapped; anything else leaves MAP_FAILED and raises the last error.
void TSeekInXMLFile::LoadFromFile(const std::string& nome)
{
    Clear();
    if (nome.empty()) throw rtl::EFOpenError("No FileName Given...");
    struct stat st {};
    // Checking with stat before open tells a missing file apart from one that cannot be opened.
    if (::stat(nome.c_str(), &st) != 0) throw rtl::EFOpenError(nome + "\rDoes NOT Exist...");
    const int fd = ::open(nome.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw rtl::EFOpenError(nome + "\rCould NOT be Opened For Reading...");
    void* vista = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        vista = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (vista == MAP_FAILED) throw rtl::EFOpenError("MapFile Could not be opened.");
    vista_ = vista;
    testo_ = static_cast<const char*>(vista);
    lunghezza_ = st.st_size;
    fileName_ = nome;
}

// testo_ points into proprio_, which the seeker now owns. fileName_ stays empty.
void TSeekInXMLFile::SetText(std::string testo)
{
    Clear();
    proprio_ = std::move(testo);
    testo_ = proprio_.data();
    lunghezza_ = static_cast<std::int64_t>(proprio_.size());
}

unsigned char TSeekInXMLFile::Carattere(unsigned char c) const
{
    if (!caseSensitive_ && c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
    return c;
}

// Builds the Horspool table. Every byte shifts by the pattern length, and bytes in all but the
// last place shift by their distance from the end. The last byte's shift is kept in
// spostamentoErrato_ and its entry set to 0, which marks a window whose last byte matches.
// Example: "abca" gives a=3, b=2, c=1; then spostamentoErrato_ becomes 3 and a becomes 0.
std::int64_t TSeekInXMLFile::FindFirst(std::string_view pattern, std::int64_t start, std::int64_t limit)
{
    if (!testo_) throw rtl::Exception("Nothing to search in...");
    if (pattern.empty()) throw rtl::Exception("Nothing to search For...");
    if (start < 0) start = 0;
    if (limit > lunghezza_) limit = lunghezza_;
    if (start >= limit) throw rtl::Exception("Begin position can not exceed End position");
    const auto n = static_cast<std::int64_t>(pattern.size());
    if (limit - start < n) return -1;

    pattern_.assign(pattern);
    for (auto& c : pattern_) c = static_cast<char>(Carattere(static_cast<unsigned char>(c)));
    for (auto& s : spostamenti_) s = n;
    for (std::int64_t i = 0; i < n - 1; ++i) spostamenti_[static_cast<unsigned char>(pattern_[i])] = n - 1 - i;
    const auto ultimo = static_cast<unsigned char>(pattern_.back());
    spostamentoErrato_ = spostamenti_[ultimo];
    spostamenti_[ultimo] = 0;
    corrente_ = start;
    limite_ = limit;
    return FindNext();
}

// Between calls, corrente_ holds the start of the next window, and here it moves to that window's
// last byte. After a match it points just past the match, so matches do not overlap: "aa" in
// "aaaa" gives 0, then 2.
std::int64_t TSeekInXMLFile::FindNext()
{
    trovato_ = false;
    const auto n = static_cast<std::int64_t>(pattern_.size());
    if (n == 0 || !testo_) return -1;
    corrente_ += n - 1;
    // The window's last byte must sit below limite_, so every match ends before the limit.
    while (corrente_ < limite_) {
        const std::int64_t salto = spostamenti_[Carattere(static_cast<unsigned char>(testo_[corrente_]))];
        if (salto != 0) {
            corrente_ += salto;
            continue;
        }
        bool uguale = true;
        // Only the first n-1 bytes are compared, because a zero shift already means the last byte
        // matches.
        for (std::int64_t i = 0; i < n - 1 && uguale; ++i)
            uguale = static_cast<char>(Carattere(static_cast<unsigned char>(testo_[corrente_ - n + 1 + i]))) ==
                     pattern_[static_cast<std::size_t>(i)];
        if (uguale) {
            trovato_ = true;
            const std::int64_t posizione = corrente_ - n + 1;
            corrente_ += 1;
            return posizione;
        }
        // The last byte matched but an earlier one did not, so the window moves by the last byte's
        // own shift.
        corrente_ += spostamentoErrato_;
    }
    return -1;
}

// Both ends are clamped to the text. A first past the end then yields an empty string.
std::string TSeekInXMLFile::CopyToString(std::int64_t first, std::int64_t last) const
{
    if (first < 0) first = 0;
    if (last >= lunghezza_) last = lunghezza_ - 1;
    if (!testo_ || last < first) return {};
    return std::string(testo_ + first, static_cast<std::size_t>(last - first + 1));
}

void TSeekInXMLFile::SaveToStream(rtl::TStream& stream) const
{
    // Writes the whole text, whether mapped or handed over.
    if (testo_ && lunghezza_ > 0) stream.WriteBuffer(testo_, lunghezza_);
}

} // namespace printing
