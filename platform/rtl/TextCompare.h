// Text comparison and the ASCII text helpers. CompareText/SameText ignore the
// case of the ASCII letters only and compare bytes otherwise, as the class
// library's functions do.
// TextCollator orders texts for Italian (ICU): tertiary strength when case
// matters, secondary when it does not, so the case-free order is a coarsening
// of the other. A collator is expensive to make: keep one per owner (one per
// table store), and do not share it between threads.
#pragma once

#include <string>
#include <string_view>

struct UCollator;

namespace rtl {

// <0, 0, >0 by bytes.
int CompareStr(std::string_view a, std::string_view b);
// <0, 0, >0 with "a".."z" taken as "A".."Z".
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// The texts with the ASCII letters changed, other bytes as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// The text without the blanks and control characters (bytes up to ' ') at
// either end, as the class library's Trim.
std::string_view Trim(std::string_view text);

class TextCollator {
public:
    // Raises Exception when ICU has no collator to give.
    explicit TextCollator(bool caseSensitive);
    ~TextCollator();
    TextCollator(const TextCollator&) = delete;
    TextCollator& operator=(const TextCollator&) = delete;

    bool CaseSensitive() const { return caseSensitive_; }
    // <0, 0, >0 for UTF-8 texts (malformed bytes compare as U+FFFD).
    int Compare(std::string_view a, std::string_view b) const;
    // <0, 0, >0 for Windows-1252 texts, as table rows hold them.
    int CompareCp1252(std::string_view a, std::string_view b) const;
    // Byte strings whose byte order is the collation order of the texts (for
    // caching during a large sort).
    std::string SortKey(std::string_view utf8) const;
    std::string SortKeyCp1252(std::string_view cp1252) const;

private:
    UCollator* collator_ = nullptr;
    bool caseSensitive_;
};

} // namespace rtl
