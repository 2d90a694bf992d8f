// Italian text order of one record store: an ICU collator of tertiary strength
// when letter case matters and one of secondary strength when it does not, so
// the case-free order is a coarsening of the other. Texts are the rows'
// Windows-1252 bytes. One object per store; not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace memtable {

class TnuvCollation {
public:
    TnuvCollation();
    ~TnuvCollation();
    TnuvCollation(const TnuvCollation&) = delete;
    TnuvCollation& operator=(const TnuvCollation&) = delete;

    int Compare(const char* a, std::size_t alen, const char* b, std::size_t blen, bool caseInsensitive);
    // A byte string whose byte order is the order Compare gives.
    std::string SortKey(const char* a, std::size_t alen, bool caseInsensitive);
    // The same bytes in a buffer of the collation, valid until its next use.
    const std::uint8_t* SortKeyBytes(const char* a, std::size_t alen, bool caseInsensitive, std::size_t& size);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace memtable
