// The series of the 2-D plot: each one owns copies of its x and y values and
// carries its colour, drawing style and the caller's identifier. The list is
// kept as its head-first order: a new series goes in front, so the series run
// from the newest to the oldest, and that is the order they are drawn in.
#pragma once

#include "platform/rtl/Colour.h"

#include <vector>

namespace components {

enum class TPlotStyle {
    xyLine = 0,             // lines from point to point
    xyFilledPoints = 1,     // a square marker at each point in the series colour
    xyOpenPoints = 2,       // a square marker filled with the control's colour
    xyLineFilledPoints = 3, // lines and filled markers
    xyLineOpenPoints = 4    // lines and open markers
};

struct TPlotListMember {
    std::vector<double> X;
    std::vector<double> Y;
    rtl::TColor Colour = rtl::clBlack;
    TPlotStyle Style = TPlotStyle::xyLine;
    int Count = 0;
    int Identifier = 0;
};

class TPlotList {
public:
    TPlotList() = default;
    // A copy walks the source from its head and puts each copy at the head,
    // so it holds the series in reverse order.
    TPlotList(const TPlotList& other);
    TPlotList& operator=(const TPlotList& other);
    TPlotList(TPlotList&&) noexcept = default;
    TPlotList& operator=(TPlotList&&) noexcept = default;

    // Puts a new series at the head; a series with the identifier already
    // present gets the new points and count and keeps its colour and style.
    // True when the identifier was present.
    bool Add(const TPlotListMember& serie);
    bool Remove(int identifier); // true when it was present
    TPlotListMember* Find(int identifier);
    const TPlotListMember* Find(int identifier) const;
    void Clear() { FSerie.clear(); }

    // Head first: the newest series first.
    const std::vector<TPlotListMember>& Series() const { return FSerie; }
    bool Empty() const { return FSerie.empty(); }

private:
    std::vector<TPlotListMember> FSerie; // [0] is the head
};

} // namespace components
