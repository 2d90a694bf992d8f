// The layout model: pages of bands, bands of named objects. Positions and sizes
// are pixels at a fixed 96 dpi (A4 is 794 x 1123); an object's left and top
// are relative to its band. The model is plain data: the ".frf" file reads and
// writes it, the prepare step reads it, the element editor changes it.
#pragma once

#include "platform/report/layout/TrpTypes.h"

#include <string>
#include <vector>

namespace report {

enum class TrpViewKind { Memo, Picture, Line, Shape, CheckBox, RichText };

// The object kind's class name in layout files ("TrpMemoView"), and back.
const char* ViewClassName(TrpViewKind kind);
bool ViewKindFromClassName(const std::string& name, TrpViewKind& kind);

enum class TrpShapeKind { Rectangle = 0, RoundRect = 1, Ellipse = 2 };

struct TrpView {
    TrpViewKind Kind = TrpViewKind::Memo;
    std::string Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    // Memo text (with "[...]" expressions), rich text, or the check box's condition.
    std::vector<std::string> Memo;
    TrpFont Font;
    int Alignment = 0;
    TrpFrame Frame;
    TColor FillColor = clNone;
    int FormatCode = 0;          // display format: kind, sub-kind, decimals, separator
    std::string FormatString;    // display-format text for custom formats (",0.00")
    bool WordWrap = true;
    bool Stretched = false;      // grows (and its band with it) to fit its text
    std::string Picture;         // image file bytes (PNG, BMP, JPEG) of a picture object
    bool KeepAspect = true;      // picture drawn with its proportions
    TrpShapeKind Shape = TrpShapeKind::Rectangle;

    // Memo lines joined with "\n", and set back from such a text.
    std::string Text() const;
    void SetText(const std::string& text);
    bool operator==(const TrpView&) const = default;
};

struct TrpBand {
    TrpBandType Type = TrpBandType::btMasterData;
    std::string Name;
    double Height = 0;
    std::string DataSet;        // data bands: the report data set they run over
    std::string GroupCondition; // group headers: expression whose change starts a group
    bool ReprintOnNewPage = false; // headers: printed again at the top of each new page
    bool NewPageAfter = false;
    std::vector<TrpView> Views;
    bool operator==(const TrpBand&) const = default;
};

enum class TrpOrientation { Portrait, Landscape };

struct TrpLayoutPage {
    double Width = 794, Height = 1123;
    TrpOrientation Orientation = TrpOrientation::Portrait;
    double MarginLeft = 38, MarginTop = 38, MarginRight = 38, MarginBottom = 38;
    std::vector<TrpBand> Bands;
    bool operator==(const TrpLayoutPage&) const = default;
};

class TrpLayout {
public:
    std::vector<TrpLayoutPage> Pages;

    // The object of that name on any page (names compared without case), or null.
    TrpView* FindObject(const std::string& name);
    const TrpView* FindObject(const std::string& name) const;
    // Every object of the first page, band by band, in file order.
    std::vector<TrpView*> FirstPageObjects();

    void Clear() { Pages.clear(); }
    bool operator==(const TrpLayout&) const = default;
};

} // namespace report
