// Lookups over the layout model and the names its kinds carry in files.
#include "platform/report/layout/TrpLayout.h"

#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <array>
#include <utility>

namespace report {

namespace {

// The enum value is the index, so the order must match TrpBandType's enumerators exactly.
constexpr std::array<const char*, TrpBandTypeCount> kBandNames = {
    "ReportTitle", "ReportSummary", "PageHeader", "PageFooter",
    "MasterHeader", "MasterData", "MasterFooter",
    "DetailHeader", "DetailData", "DetailFooter",
    "SubDetailHeader", "SubDetailData", "SubDetailFooter",
    "GroupHeader", "GroupFooter", "ColumnHeader",
};

// Indexed by TrpViewKind, in the same order as its enumerators.
constexpr std::array<const char*, 6> kViewClasses = {
    "TrpMemoView", "TrpPictureView", "TrpLineView", "TrpShapeView", "TrpCheckBoxView", "TrpRichView",
};

} // namespace

// No range check; type must be one of the declared enumerators.
const char* BandTypeName(TrpBandType type) { return kBandNames[static_cast<int>(type)]; }

// Exact, case-sensitive match. On failure type is left untouched.
bool BandTypeFromName(const std::string& name, TrpBandType& type)
{
    for (int i = 0; i < TrpBandTypeCount; ++i)
        if (name == kBandNames[i]) {
            type = static_cast<TrpBandType>(i);
            return true;
        }
    return false;
}

const char* ViewClassName(TrpViewKind kind) { return kViewClasses[static_cast<int>(kind)]; }

// Exact, case-sensitive match. On failure kind is left untouched.
bool ViewKindFromClassName(const std::string& name, TrpViewKind& kind)
{
    for (size_t i = 0; i < kViewClasses.size(); ++i)
        if (name == kViewClasses[i]) {
            kind = static_cast<TrpViewKind>(i);
            return true;
        }
    return false;
}

// An empty Memo gives an empty string. Lines are joined without a trailing '\n'.
std::string TrpView::Text() const
{
    std::string out;
    for (size_t i = 0; i < Memo.size(); ++i) {
        if (i) out += '\n';
        out += Memo[i];
    }
    return out;
}

// Splits on '\n' and drops one trailing '\r' per line, so CRLF text gives clean lines. "a\n" gives
// {"a", ""}, while empty text clears Memo, which matches Text() of an empty Memo.
void TrpView::SetText(const std::string& text)
{
    Memo.clear();
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Memo.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (Memo.size() == 1 && Memo[0].empty()) Memo.clear();
}

// Linear search in page, band and view order; the first case-insensitive match wins. An empty name
// never matches.
const TrpView* TrpLayout::FindObject(const std::string& name) const
{
    if (name.empty()) return nullptr;
    for (const auto& page : Pages)
        for (const auto& band : page.Bands)
            for (const auto& view : band.Views)
                if (rtl::SameText(view.Name, name)) return &view;
    return nullptr;
}

TrpView* TrpLayout::FindObject(const std::string& name)
{
    // Reuses the const search. The object is non-const here, so the returned pointer may be
    // written through.
    return const_cast<TrpView*>(std::as_const(*this).FindObject(name));
}

// The pointers point into the first page's band and view vectors. Adding or removing bands or
// views there can invalidate them.
std::vector<TrpView*> TrpLayout::FirstPageObjects()
{
    std::vector<TrpView*> out;
    if (Pages.empty()) return out;
    for (auto& band : Pages.front().Bands)
        for (auto& view : band.Views) out.push_back(&view);
    return out;
}

} // namespace report
