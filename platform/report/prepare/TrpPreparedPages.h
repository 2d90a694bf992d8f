// Prepared pages: display lists of positioned primitives in page pixels at
// 96 dpi. The renderer draws them; the text search and the text-family export
// filters read them back. Every primitive carries the kind of band it came
// from, and text tells whether it shows a number.
#pragma once

#include "platform/report/layout/TrpLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace report {

struct TrpPreparedObject {
    enum class Kind { Text, Line, Rect, RoundRect, Ellipse, Picture };
    Kind kind = Kind::Text;
    // Lines run from (Left, Top) to (Left + Width, Top + Height).
    double Left = 0, Top = 0, Width = 0, Height = 0;
    TrpBandType Band = TrpBandType::btMasterData;

    std::string Text; // lines separated by "\n"
    TrpFont Font;
    int Alignment = 0;
    bool WordWrap = true;
    bool IsNumber = false;
    long double Number = 0; // the value shown by a number text, after rounding

    TColor PenColor = clNone; // outline of shapes, colour of lines
    double PenWidth = 1;
    int PenStyle = 0;
    TColor FillColor = clNone;

    std::shared_ptr<const std::string> Picture; // image file bytes
    bool KeepAspect = true;
};

// A band as placed on a page: its room and the run of the page's objects it drew.
struct TrpPreparedBand {
    TrpBandType Type = TrpBandType::btMasterData;
    double Top = 0, Height = 0;
    size_t FirstObject = 0, ObjectCount = 0;
};

struct TrpPreparedPage {
    double Width = 794, Height = 1123;
    TrpOrientation Orientation = TrpOrientation::Portrait;
    bool Visible = true;
    std::vector<TrpPreparedObject> Objects;
    std::vector<TrpPreparedBand> Bands; // in the order they were placed
};

using TrpPreparedPages = std::vector<TrpPreparedPage>;

// Inner padding between a memo's edge and its text, in page pixels.
constexpr double TrpTextPadding = 2;

} // namespace report
