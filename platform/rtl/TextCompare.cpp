// ASCII case-free comparison, case change and trimming, and the ICU Italian
// collator.
#include "platform/rtl/TextCompare.h"

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <vector>

namespace rtl {

namespace {

unsigned char Upper(unsigned char c)
{
    // Only 'a'..'z' change; bytes of 0x80 and above, and so every UTF-8 sequence, pass through
    // unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

int Sign(int v)
{
    // The result is -1, 0 or 1: each comparison yields 0 or 1, and subtracting them gives the
    // sign.
    return (v > 0) - (v < 0);
}

// Windows-1252 bytes as UTF-16: one unit per byte.
std::u16string Cp1252ToUtf16(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

std::string KeyOf(const UCollator* collator, const UChar* text, int32_t length)
{
    // The first guess is 64 bytes plus four per UTF-16 unit.
    std::vector<uint8_t> key(64 + static_cast<std::size_t>(length) * 4);
    int32_t needed = ucol_getSortKey(collator, text, length, key.data(), static_cast<int32_t>(key.size()));
    // ucol_getSortKey returns the length it needs, counting the final zero. A key that did not fit
    // is asked for again with exactly that length.
    if (needed > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(needed));
        // A failure returns zero, which the return below turns into an empty key.
        needed = ucol_getSortKey(collator, text, length, key.data(), needed);
    }
    // The key ends with a zero byte that is not part of the order.
    return std::string(reinterpret_cast<const char*>(key.data()),
                       static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
}

} // namespace

int CompareStr(std::string_view a, std::string_view b)
{
    // std::string_view::compare may return any magnitude, so Sign narrows it to -1, 0 or 1.
    return Sign(a.compare(b));
}

int CompareText(std::string_view a, std::string_view b)
{
    // Only the common prefix is compared byte by byte. For example, "abc" against "ABD" yields
    // 'C'-'D', which is -1.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = Upper(static_cast<unsigned char>(a[i])) - Upper(static_cast<unsigned char>(b[i]));
        if (d != 0)
            return d;
    }
    // When the common prefix is equal, the shorter text sorts first. For example, "ab" against
    // "ABC" gives -1. The result is a difference, not a sign.
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(std::string_view a, std::string_view b)
{
    // Checking the lengths first avoids the byte loop for texts that cannot match.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        // The test is a range check on the char value, so a byte at or above 0x80 is never
        // changed, whether char is signed or not.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return out;
}

std::string_view Trim(std::string_view text)
{
    // Any byte up to 0x20 counts as a blank, including tab, CR, LF and NUL. The result is a view
    // into the caller's text, so it must not outlive that text.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

TextCollator::TextCollator(bool caseSensitive) : caseSensitive_(caseSensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    // The Italian root locale of ICU is opened. Failure raises an exception rather than leaving a
    // null collator behind.
    collator_ = ucol_open("it", &status);
    if (U_FAILURE(status) || collator_ == nullptr)
        throw Exception(std::string("Impossibile creare l'ordinamento dei testi: ") + u_errorName(status));
    // Secondary strength ignores case but still tells accents apart. Tertiary adds case as the
    // last tie-breaker, so texts equal without case stay neighbours in the case-sensitive order.
    ucol_setStrength(collator_, caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
}

TextCollator::~TextCollator()
{
    ucol_close(collator_);
}

int TextCollator::Compare(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                                b.data(), static_cast<int32_t>(b.size()), &status);
    // If ICU reports an error, the texts are ordered by raw bytes, so the call always gives an
    // answer.
    if (U_FAILURE(status))
        return CompareStr(a, b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int TextCollator::CompareCp1252(std::string_view a, std::string_view b) const
{
    const std::u16string ua = Cp1252ToUtf16(a);
    const std::u16string ub = Cp1252ToUtf16(b);
    // The texts are converted first because this call takes UTF-16 and reports no error status.
    const UCollationResult r = ucol_strcoll(collator_, ua.data(), static_cast<int32_t>(ua.size()),
                                            ub.data(), static_cast<int32_t>(ub.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string TextCollator::SortKey(std::string_view utf8) const
{
    // A UTF-8 text never needs more UTF-16 units than it has bytes. The extra unit leaves room for
    // the terminator.
    std::u16string text(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // A failed conversion yields the key of the empty text.
    if (U_FAILURE(status))
        length = 0;
    return KeyOf(collator_, text.data(), length);
}

std::string TextCollator::SortKeyCp1252(std::string_view cp1252) const
{
    const std::u16string text = Cp1252ToUtf16(cp1252);
    return KeyOf(collator_, text.data(), static_cast<int32_t>(text.size()));
}

} // namespace rtl
