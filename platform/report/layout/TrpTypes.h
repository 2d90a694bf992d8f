// Small value types shared by the layout model, the prepared pages and the
// renderer: band kinds, fonts, frames and the class library's colour integers
// (0x00BBGGRR). Alignment codes: horizontal in the low two bits (0 left,
// 1 right, 2 centre, 3 justify), vertical in bits 3-4 (8 middle, 16 bottom,
// 0 or 24 top), the sixteen codes the element editor offers.
#pragma once

#include "platform/rtl/Colour.h"

#include <cstdint>
#include <string>

namespace report {

enum class TrpBandType {
    btReportTitle, btReportSummary, btPageHeader, btPageFooter,
    btMasterHeader, btMasterData, btMasterFooter,
    btDetailHeader, btDetailData, btDetailFooter,
    btSubDetailHeader, btSubDetailData, btSubDetailFooter,
    btGroupHeader, btGroupFooter, btColumnHeader,
};
constexpr int TrpBandTypeCount = 16;

// The band kind's name in layout files ("MasterData"), and back; false when unknown.
const char* BandTypeName(TrpBandType type);
bool BandTypeFromName(const std::string& name, TrpBandType& type);

using rtl::TColor;
using rtl::clBlack;
using rtl::clNone; // no fill: transparent
using rtl::clWhite;

enum class TrpHAlign { Left = 0, Right = 1, Center = 2, Justify = 3 };
enum class TrpVAlign { Top, Middle, Bottom };
inline TrpHAlign HorizontalAlign(int code) { return static_cast<TrpHAlign>(code & 3); }
inline TrpVAlign VerticalAlign(int code)
{
    switch (code & 0x18) {
    case 8: return TrpVAlign::Middle;
    case 16: return TrpVAlign::Bottom;
    default: return TrpVAlign::Top;
    }
}

struct TrpFont {
    std::string Name = "Arial";
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clBlack;
    bool operator==(const TrpFont&) const = default;
};

// Frame sides bitmask.
enum : int { frLeft = 1, frTop = 2, frRight = 4, frBottom = 8, frAll = 15 };
// Frame line styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 double.
struct TrpFrame {
    int Sides = 0;
    TColor Color = clBlack;
    double Width = 1;
    int Style = 0;
    bool operator==(const TrpFrame&) const = default;
};

} // namespace report
