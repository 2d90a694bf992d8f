// Where the objects of one band go once their texts are known. A stretched
// text grows to hold its text; stretched texts starting on the same line are
// the cells of one row and grow together; an object starting lower than a
// grown one and overlapping it across (not lying inside it) moves down by as
// much as that one's bottom edge moved, and a shape drawn around a grown
// object grows with it. The band
// grows by what its content reaches past its former lowest edge, so the room
// under the content stays. Plain geometry: no text is measured here.
#pragma once

#include "platform/report/layout/TrpLayout.h"

#include <vector>

namespace report {

struct TrpPlacedView {
    double Top = 0;    // relative to the band, as the view's Top
    double Height = 0;
};

struct TrpBandPlacement {
    std::vector<TrpPlacedView> Views; // in the band's view order
    double Height = 0;
};

// `needed[i]` is the height view i needs to show its text whole, or a
// negative number for a view that does not stretch.
TrpBandPlacement PlaceBandViews(const TrpBand& band, const std::vector<double>& needed);

} // namespace report
