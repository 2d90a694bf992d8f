// ICU collators for the Italian order of table texts (Windows-1252 bytes
// widened to UTF-16 in small reused buffers before each comparison).
#include "memtable/TnuvCollation.h"

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"

#include <unicode/ucol.h>

#include <array>
#include <vector>

namespace memtable {

// Compares texts and builds sort keys in Italian order, with two ICU collators opened once per
// object: tertiary strength when letter case counts and secondary strength when it does not. Each
// call widens the Windows-1252 bytes into the reused UTF-16 buffers a and b through a 256-entry
// table built once. Each byte maps to one UTF-16 unit, so the lengths passed to ICU are the byte
// counts. Sort keys are written into the reused key buffer, which grows when ICU needs more room.
struct TnuvCollation::Impl {
    UCollator* tertiary = nullptr;
    UCollator* secondary = nullptr;
    std::vector<UChar> a, b;
    std::vector<std::uint8_t> key;
};

namespace {
UCollator* OpenItalian(UCollationStrength strength)
{
    UErrorCode err = U_ZERO_ERROR;
    UCollator* c = ucol_open("it_IT", &err);
    // Only an ICU failure code throws; a warning such as a fallback locale still yields a usable
    // collator.
    if (U_FAILURE(err))
        throw rtl::EMemTableError("Invalid locale. 1040");
    ucol_setStrength(c, strength);
    return c;
}

void Widen(const char* s, std::size_t n, std::vector<UChar>& out)
{
    // Built once, on the first call; the initialisation of a function-local static is thread-safe
    // in C++.
    static const std::array<UChar, 256> unicode = [] {
        std::array<UChar, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = static_cast<UChar>(rtl::Cp1252ToUnicode(static_cast<unsigned char>(c)));
        return t;
    }();
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = unicode[static_cast<unsigned char>(s[i])];
}
} // namespace

TnuvCollation::TnuvCollation() : d_(std::make_unique<Impl>())
{
    d_->tertiary = OpenItalian(UCOL_TERTIARY);
    d_->secondary = OpenItalian(UCOL_SECONDARY);
}

TnuvCollation::~TnuvCollation()
{
    ucol_close(d_->tertiary);
    ucol_close(d_->secondary);
}

int TnuvCollation::Compare(const char* a, std::size_t alen, const char* b, std::size_t blen, bool caseInsensitive)
{
    Widen(a, alen, d_->a);
    Widen(b, blen, d_->b);
    // Secondary strength keeps accent differences but drops case differences, so "a" and "A"
    // compare equal here, while the tertiary collator orders them apart.
    UCollationResult r = ucol_strcoll(caseInsensitive ? d_->secondary : d_->tertiary, d_->a.data(),
                                      int32_t(alen), d_->b.data(), int32_t(blen));
    // ICU's result is mapped to -1, 0 or 1.
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string TnuvCollation::SortKey(const char* a, std::size_t alen, bool caseInsensitive)
{
    std::size_t n = 0;
    const std::uint8_t* key = SortKeyBytes(a, alen, caseInsensitive, n);
    return std::string(reinterpret_cast<const char*>(key), n);
}

const std::uint8_t* TnuvCollation::SortKeyBytes(const char* a, std::size_t alen, bool caseInsensitive, std::size_t& size)
{
    Widen(a, alen, d_->a);
    UCollator* c = caseInsensitive ? d_->secondary : d_->tertiary;
    std::vector<std::uint8_t>& key = d_->key;
    // The first attempt has at least 256 bytes, and the buffer keeps any larger size from earlier
    // keys.
    if (key.size() < 256)
        key.resize(256);
    int32_t n = ucol_getSortKey(c, d_->a.data(), int32_t(alen), key.data(), int32_t(key.size()));
    // ucol_getSortKey returns the length it needs when the buffer is too small. A 300-byte key,
    // for example, returns 300 against 256; the buffer grows to 300 and the second call fills it.
    if (n > int32_t(key.size())) {
        key.resize(std::size_t(n));
        n = ucol_getSortKey(c, d_->a.data(), int32_t(alen), key.data(), n);
    }
    // ICU's count includes the terminating zero byte of the key.
    size = std::size_t(n);
    return key.data();
}

} // namespace memtable
