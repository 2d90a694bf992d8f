// The band-flow engine behind PrepareLayout.
#include "platform/report/prepare/TrpEngine.h"

#include "platform/report/prepare/TrpExpression.h"
#include "platform/report/prepare/TrpStretch.h"
#include "platform/report/prepare/TrpValueText.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCompare.h"

#include <QString>

#include <algorithm>
#include <map>

namespace report {

namespace {

using Lines = std::vector<std::vector<TrpMemoSegment>>;

// Page header and footer are placed only by StartPage and EndPage, so PrintBand never breaks a
// page for them.
bool IsPageBand(TrpBandType t) { return t == TrpBandType::btPageHeader || t == TrpBandType::btPageFooter; }

// One SUM node's totals: running covers the whole pass, and group is zeroed at each group change.
struct SumState {
    const TrpExprNode* node;
    long double running = 0;
    long double group = 0;
};

class Engine : public TrpEvalContext {
public:
    // Every memo line and group condition is parsed here, before any page is built, so a syntax
    // error throws before output starts. Views are keyed by address, so the layout must outlive
    // the engine.
    explicit Engine(const TrpPrepareInput& in) : in_(in)
    {
        if (!in_.Layout) throw rtl::EInvalidOperation("Nessun layout da preparare");
        for (const auto& page : in_.Layout->Pages)
            for (const auto& band : page.Bands) {
                // Each distinct condition text is compiled once, however many bands share it.
                if (!band.GroupCondition.empty()) Compile(band.GroupCondition);
                for (const auto& view : band.Views) {
                    Lines& lines = compiled_[&view];
                    for (const auto& line : view.Memo) lines.push_back(ParseMemoLine(line));
                }
            }
        // Registration runs only after all parsing, collecting every SUM node and TOTALPAGES use
        // from memos and conditions.
        for (auto& [view, lines] : compiled_)
            for (auto& line : lines)
                for (auto& seg : line)
                    if (seg.expression) RegisterExpression(*seg.expression);
        for (auto& [text, e] : conditions_) RegisterExpression(*e);
    }

    TrpPreparedPages Run()
    {
        // In the first pass TOTALPAGES reads 0. When an expression mentions it, the page count of
        // that pass feeds a second full pass, which replaces the pages.
        Pass();
        if (usesTotalPages_) {
            totalPages_ = static_cast<int>(pages_.size());
            Pass();
        }
        // The pages are moved out, so Run is meant to be called once per engine.
        return std::move(pages_);
    }

    // TrpEvalContext
    TrpValue Variable(const std::string& name) override
    {
        // The built-in names match without case. Any other name goes to OnGetValue; with no
        // handler, a default TrpValue is returned.
        if (rtl::SameText(name, "PAGE#")) return TrpValue::FromNumber(pageNo_);
        if (rtl::SameText(name, "TOTALPAGES")) return TrpValue::FromNumber(totalPages_);
        if (rtl::SameText(name, "DATE")) return TrpValue::FromDate(rtl::Date());
        TrpValue value;
        if (in_.OnGetValue) in_.OnGetValue(name, value);
        return value;
    }

    TrpValue Field(const std::string& dataSet, const std::string& field) override
    {
        TrpDataCursor* cursor = FindCursor(dataSet);
        // An unknown data set or field reads as a default value here, unlike BandCursor, which
        // throws.
        if (!cursor) return {};
        auto v = cursor->FieldValue(field);
        return v ? *v : TrpValue{};
    }

    TrpValue Aggregate(const TrpExprNode& sum) override
    {
        auto it = sums_.find(&sum);
        // A SUM node that was never registered reads 0. While a group footer prints, the group
        // total is returned, otherwise the running total.
        if (it == sums_.end()) return TrpValue::FromNumber(0);
        return TrpValue::FromNumber(inGroupFooter_ ? it->second.group : it->second.running);
    }

    const rtl::FormatSettings& Settings() const override { return *in_.Settings; }

private:
    void Compile(const std::string& expr)
    {
        // try_emplace creates the expression only for a new text, so an existing entry is kept.
        auto [it, added] = conditions_.try_emplace(expr, nullptr);
        if (added) it->second = std::make_shared<TrpExpression>(expr);
    }

    void RegisterExpression(const TrpExpression& e)
    {
        std::vector<const TrpExprNode*> nodes;
        e.CollectSums(nodes);
        // Keyed by node address, so each SUM node holds exactly one state, even if it appears in a
        // registered expression twice.
        for (auto* n : nodes) sums_.try_emplace(n, SumState{n});
        if (e.Mentions("TOTALPAGES")) usesTotalPages_ = true;
    }

    TrpDataCursor* FindCursor(const std::string& name) const
    {
        // Scopes are searched in order. The first data set found by name ends the search, even
        // when its cursor is null.
        for (const auto* scope : in_.DataSetScopes)
            if (scope)
                if (auto* ds = scope->Find(name)) return ds->DataSet();
        return nullptr;
    }

    void Pass()
    {
        // Page count, page number and every sum restart, so the second pass begins from the same
        // state as the first.
        pages_.clear();
        pageNo_ = 0;
        for (auto& [node, state] : sums_) state.running = state.group = 0;
        // Page numbers run on across the layout's pages, because pageNo_ resets only once per
        // pass.
        for (const auto& page : in_.Layout->Pages) RunPage(page);
    }

    const TrpBand* First(const TrpLayoutPage& page, TrpBandType type) const
    {
        // Only the first band of each type on a layout page is used.
        for (const auto& b : page.Bands)
            if (b.Type == type) return &b;
        return nullptr;
    }

    void RunPage(const TrpLayoutPage& page)
    {
        page_ = &page;
        pageHeader_ = First(page, TrpBandType::btPageHeader);
        pageFooter_ = First(page, TrpBandType::btPageFooter);
        columnHeader_ = First(page, TrpBandType::btColumnHeader);
        masterHeader_ = First(page, TrpBandType::btMasterHeader);
        // Cleared so that a page break before the master rows start does not reprint the master
        // header.
        inMaster_ = false;
        StartPage();
        if (auto* title = First(page, TrpBandType::btReportTitle)) PrintBand(*title);
        if (auto* master = First(page, TrpBandType::btMasterData)) RunMaster(page, *master);
        if (auto* summary = First(page, TrpBandType::btReportSummary)) PrintBand(*summary);
        EndPage();
    }

    TrpDataCursor* BandCursor(const TrpBand& band) const
    {
        // A band without a data set has no cursor, and its caller prints it once.
        if (band.DataSet.empty()) return nullptr;
        TrpDataCursor* cursor = FindCursor(band.DataSet);
        // A data set that is named but not found in any scope is an error, not an empty band.
        if (!cursor)
            throw rtl::EDatabaseError("Il data set \"" + band.DataSet + "\" della banda \"" + band.Name +
                                      "\" non esiste");
        return cursor;
    }

    void RunMaster(const TrpLayoutPage& page, const TrpBand& master)
    {
        const TrpBand* groupHeader = First(page, TrpBandType::btGroupHeader);
        const TrpBand* groupFooter = First(page, TrpBandType::btGroupFooter);
        const TrpBand* masterFooter = First(page, TrpBandType::btMasterFooter);

        // Printed before inMaster_ is set, so a break caused by the header itself does not reprint
        // it.
        if (masterHeader_) PrintBand(*masterHeader_);
        inMaster_ = true;
        TrpDataCursor* cursor = BandCursor(master);
        bool any = false;
        std::string groupValue;
        // The group condition is evaluated on each row. On the first row, or when its text
        // changes, the previous group's footer prints, group sums are zeroed and the header
        // prints, so SUMs in a group header read 0. Accumulate runs after the master band prints,
        // so that band's SUMs exclude its own row.
        auto printRow = [&] {
            if (groupHeader && !groupHeader->GroupCondition.empty()) {
                // Groups are compared by their text under the settings, so the number 1 and the
                // text '1' fall in the same group.
                const std::string v = ValueToText(conditions_.at(groupHeader->GroupCondition)->Evaluate(*this), Settings());
                if (!any || v != groupValue) {
                    if (any && groupFooter) PrintGroupFooter(*groupFooter);
                    for (auto& [n, s] : sums_) s.group = 0;
                    PrintBand(*groupHeader);
                    groupValue = v;
                }
            }
            PrintBand(master);
            Accumulate();
            any = true;
            RunDetail(page, 0);
        };
        if (cursor) {
            // The cursor stays on each row while its master band and all nested detail levels
            // print, so Field reads that row.
            for (cursor->First(); !cursor->Eof(); cursor->Next()) printRow();
        } else {
            // Without a data set the master band and its detail levels print once.
            printRow();
        }
        // The last group is closed only when at least one row printed.
        if (any && groupHeader && groupFooter && !groupHeader->GroupCondition.empty()) PrintGroupFooter(*groupFooter);
        inMaster_ = false;
        // Printed after inMaster_ is cleared, so a break before it does not reprint the master
        // header.
        if (masterFooter) PrintBand(*masterFooter);
    }

    // The detail level under each master row, and the sub-detail level under
    // each detail row: header, the rows of the level's data set, footer.
    void RunDetail(const TrpLayoutPage& page, int level)
    {
        // Rows are levels (detail, sub-detail); columns are header, data and footer.
        static constexpr TrpBandType kLevels[2][3] = {
            {TrpBandType::btDetailHeader, TrpBandType::btDetailData, TrpBandType::btDetailFooter},
            {TrpBandType::btSubDetailHeader, TrpBandType::btSubDetailData, TrpBandType::btSubDetailFooter},
        };
        // Recursion stops below the sub-detail level.
        if (level >= 2) return;
        const TrpBand* data = First(page, kLevels[level][1]);
        if (!data) return;
        // Resolved before the header prints, so a missing data set throws before any band of this
        // level is placed.
        TrpDataCursor* cursor = BandCursor(*data);
        if (auto* header = First(page, kLevels[level][0])) PrintBand(*header);
        auto printRow = [&] {
            PrintBand(*data);
            RunDetail(page, level + 1);
        };
        if (cursor) {
            // The cursor is rewound with First for every row of the level above.
            for (cursor->First(); !cursor->Eof(); cursor->Next()) printRow();
        } else {
            printRow();
        }
        if (auto* footer = First(page, kLevels[level][2])) PrintBand(*footer);
    }

    void PrintGroupFooter(const TrpBand& footer)
    {
        // Aggregate reads group totals only while this flag is set.
        inGroupFooter_ = true;
        PrintBand(footer);
        inGroupFooter_ = false;
    }

    void Accumulate()
    {
        for (auto& [node, state] : sums_) {
            // A SUM node always has one argument, checked at parse time. Values that do not
            // convert to a number are skipped, and empty values add 0.
            long double x = 0;
            if (TryNumber(EvaluateNode(*node->args[0], *this), x, Settings())) {
                state.running += x;
                state.group += x;
            }
        }
    }

    // Page flow.
    double FooterTop() const
    {
        // For example, a page height of 297, a bottom margin of 10 and a footer of 20 give 267,
        // the lowest y body bands may reach.
        return page_->Height - page_->MarginBottom - (pageFooter_ ? pageFooter_->Height : 0);
    }

    void StartPage()
    {
        TrpPreparedPage p;
        p.Width = page_->Width;
        p.Height = page_->Height;
        p.Orientation = page_->Orientation;
        pages_.push_back(std::move(p));
        // Incremented before the headers render, so PAGE# in a page header reads the new page's
        // number, 1 on the first page.
        ++pageNo_;
        y_ = page_->MarginTop;
        if (pageHeader_) Place(*pageHeader_, Render(*pageHeader_));
        if (columnHeader_) Place(*columnHeader_, Render(*columnHeader_));
        if (inMaster_ && masterHeader_ && masterHeader_->ReprintOnNewPage) Place(*masterHeader_, Render(*masterHeader_));
        // Marks where body bands begin on this page; PrintBand uses it to tell whether anything
        // has been placed below the headers yet.
        bodyTop_ = y_;
    }

    void EndPage()
    {
        if (!pageFooter_) return;
        // The footer always goes at its reserved spot, wherever the body ended.
        y_ = FooterTop();
        auto rendered = Render(*pageFooter_);
        // Render never measures stretched views of a page footer, and the designed height is
        // forced here too.
        rendered.height = pageFooter_->Height; // page footers keep their height
        Place(*pageFooter_, std::move(rendered));
    }

    struct Rendered {
        std::vector<TrpPreparedObject> objects; // relative to the band's top-left
        double height = 0;
    };

    void PrintBand(const TrpBand& band)
    {
        Rendered r = Render(band);
        // A break happens only when the band would cross the footer top (with a 1e-6 tolerance)
        // and the page already holds a body band. A band taller than an empty page is placed
        // anyway, so breaking cannot loop.
        if (!IsPageBand(band.Type) && y_ + r.height > FooterTop() + 1e-6 && y_ > bodyTop_ + 1e-6) {
            EndPage();
            StartPage();
            // Rendered again because PAGE# changed with the new page; sums are unaffected.
            r = Render(band); // page numbers may have changed
        }
        Place(band, std::move(r));
        if (band.NewPageAfter) {
            EndPage();
            StartPage();
        }
    }

    void Place(const TrpBand& band, Rendered r)
    {
        auto& objects = pages_.back().Objects;
        // Records the band's type, top, height, and the start index and count of the objects it
        // adds, so each band's objects form a contiguous range of the page's objects.
        pages_.back().Bands.push_back({band.Type, y_, r.height, objects.size(), r.objects.size()});
        for (auto& o : r.objects) {
            // Converts from band-relative to page coordinates: the left margin is added to x and
            // the current y to the top.
            o.Left += page_->MarginLeft;
            o.Top += y_;
            objects.push_back(std::move(o));
        }
        y_ += r.height;
    }

    std::string MemoText(const TrpView& view, bool& isNumber, long double& number)
    {
        // at() throws for a view the constructor did not compile, so views must belong to
        // in_.Layout.
        const Lines& lines = compiled_.at(&view);
        std::string text;
        int expressions = 0, literals = 0;
        bool lastNumber = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) text += '\n';
            for (const auto& seg : lines[i]) {
                if (!seg.expression) {
                    text += seg.literal;
                    ++literals;
                    continue;
                }
                ++expressions;
                const TrpValue v = seg.expression->Evaluate(*this);
                bool num = false;
                // Each expression overwrites `number`, so the last expression of the memo decides
                // it.
                text += ApplyDisplayFormat(v, view.FormatCode, view.FormatString, in_.RoundingMode, Settings(), num,
                                           &number);
                lastNumber = num;
            }
        }
        // For example, "[SUM(x)]" counts as a number, but "Total: [SUM(x)]" does not, nor does any
        // memo with two lines.
        isNumber = expressions == 1 && literals == 0 && lines.size() == 1 && lastNumber;
        return text;
    }

    static double MeasureTextHeight(const TrpView& view, const std::string& text)
    {
        // The text width is the view width minus padding on both sides, kept at least 1.
        const double width = std::max(1.0, view.Width - 2 * TrpTextPadding);
        return MemoTextBounds(QString::fromStdString(text), view.Font, width, view.WordWrap).height() +
               2 * TrpTextPadding;
    }

    // Lines, frames and shapes are drawn with the pen of the object's frame.
    static void TakePen(TrpPreparedObject& o, const TrpFrame& frame)
    {
        o.PenColor = frame.Color;
        o.PenWidth = frame.Width;
        o.PenStyle = frame.Style;
    }

    void AddFrame(const TrpView& v, double top, double height, std::vector<TrpPreparedObject>& out, TrpBandType band)
    {
        // Sides is a bit mask; each set bit adds one line along that edge.
        if (!v.Frame.Sides) return;
        auto line = [&](double x1, double y1, double x2, double y2) {
            TrpPreparedObject o;
            o.kind = TrpPreparedObject::Kind::Line;
            o.Band = band;
            o.Left = x1;
            o.Top = y1;
            // Width and height are offsets from the start point, so a vertical line has width 0
            // and a horizontal one height 0.
            o.Width = x2 - x1;
            o.Height = y2 - y1;
            TakePen(o, v.Frame);
            out.push_back(o);
        };
        const double l = v.Left, t = top, r = v.Left + v.Width, b = top + height;
        if (v.Frame.Sides & frLeft) line(l, t, l, b);
        if (v.Frame.Sides & frTop) line(l, t, r, t);
        if (v.Frame.Sides & frRight) line(r, t, r, b);
        if (v.Frame.Sides & frBottom) line(l, b, r, b);
    }

    // The background of a memo or picture, drawn before it.
    static void AddFill(const TrpPreparedObject& o, double height, TColor color, std::vector<TrpPreparedObject>& out)
    {
        if (color == clNone) return;
        // A copy of the view's position and width, pushed before the view so it lies beneath it.
        TrpPreparedObject fill = o;
        fill.kind = TrpPreparedObject::Kind::Rect;
        fill.Height = height;
        fill.FillColor = color;
        out.push_back(std::move(fill));
    }

    std::shared_ptr<const std::string> PictureOf(const TrpView& v)
    {
        // One shared copy per view, reused on every page and in both passes.
        auto& p = pictures_[&v];
        if (!p) p = std::make_shared<const std::string>(v.Picture);
        return p;
    }

    Rendered Render(const TrpBand& band)
    {
        Rendered r;
        struct Pending { const TrpView* view; std::string text; bool isNumber; long double number; };
        std::vector<Pending> texts;
        // -1 keeps a view's designed height. Only stretched memos and rich texts outside the page
        // footer get a measured height, which PlaceBandViews turns into view positions and the
        // band height.
        std::vector<double> needed(band.Views.size(), -1);
        for (size_t i = 0; i < band.Views.size(); ++i) {
            const TrpView& v = band.Views[i];
            if (v.Kind == TrpViewKind::Memo || v.Kind == TrpViewKind::RichText || v.Kind == TrpViewKind::CheckBox) {
                Pending p{&v, {}, false, 0};
                // Texts are stored in view order for memos, rich texts and check boxes, and the
                // second loop takes them back in that same order through `next`.
                p.text = MemoText(v, p.isNumber, p.number);
                // The page footer keeps its height: the room reserved for it on every page.
                if (v.Stretched && v.Kind != TrpViewKind::CheckBox && band.Type != TrpBandType::btPageFooter)
                    needed[i] = MeasureTextHeight(v, p.text);
                texts.push_back(std::move(p));
            }
        }
        const TrpBandPlacement placement = PlaceBandViews(band, needed);
        r.height = placement.Height;
        size_t next = 0;
        for (size_t i = 0; i < band.Views.size(); ++i) {
            const TrpView& v = band.Views[i];
            const double top = placement.Views[i].Top, height = placement.Views[i].Height;
            TrpPreparedObject o;
            o.Band = band.Type;
            o.Left = v.Left;
            o.Top = top;
            o.Width = v.Width;
            switch (v.Kind) {
            case TrpViewKind::Memo:
            case TrpViewKind::RichText: {
                const Pending& p = texts[next++];
                AddFill(o, height, v.FillColor, r.objects);
                o.kind = TrpPreparedObject::Kind::Text;
                o.Height = height;
                o.Text = p.text;
                o.Font = v.Font;
                o.Alignment = v.Alignment;
                o.WordWrap = v.WordWrap;
                o.IsNumber = p.isNumber;
                o.Number = p.number;
                // An empty text adds no text object, but its fill and frame are still drawn.
                if (!o.Text.empty()) r.objects.push_back(std::move(o));
                AddFrame(v, top, height, r.objects, band.Type);
                break;
            }
            case TrpViewKind::CheckBox: {
                const Pending& p = texts[next++];
                o.kind = TrpPreparedObject::Kind::Rect;
                o.Height = height;
                o.PenColor = v.Frame.Color;
                o.PenWidth = v.Frame.Width;
                o.FillColor = v.FillColor;
                r.objects.push_back(o);
                // The text is checked with IsTrue, so "", "0" and "false" in any case leave the
                // box empty. Otherwise two diagonals are drawn: one from the top-left corner down,
                // one from the bottom-left corner up (negative height).
                if (IsTrue(TrpValue::FromText(p.text))) {
                    for (int diagonal = 0; diagonal < 2; ++diagonal) {
                        TrpPreparedObject cross = o;
                        cross.kind = TrpPreparedObject::Kind::Line;
                        cross.FillColor = clNone;
                        cross.Top = diagonal ? top + height : top;
                        cross.Height = diagonal ? -height : height;
                        r.objects.push_back(cross);
                    }
                }
                break;
            }
            case TrpViewKind::Picture:
                AddFill(o, height, v.FillColor, r.objects);
                // An empty picture leaves only its fill and frame.
                if (!v.Picture.empty()) {
                    o.kind = TrpPreparedObject::Kind::Picture;
                    o.Height = height;
                    o.Picture = PictureOf(v);
                    o.KeepAspect = v.KeepAspect;
                    r.objects.push_back(std::move(o));
                }
                AddFrame(v, top, height, r.objects, band.Type);
                break;
            case TrpViewKind::Line:
                o.kind = TrpPreparedObject::Kind::Line;
                o.Height = height;
                TakePen(o, v.Frame);
                r.objects.push_back(std::move(o));
                break;
            case TrpViewKind::Shape:
                // Any shape other than an ellipse or a rounded rectangle is drawn as a rectangle.
                o.kind = v.Shape == TrpShapeKind::Ellipse   ? TrpPreparedObject::Kind::Ellipse
                         : v.Shape == TrpShapeKind::RoundRect ? TrpPreparedObject::Kind::RoundRect
                                                              : TrpPreparedObject::Kind::Rect;
                o.Height = height;
                TakePen(o, v.Frame);
                o.FillColor = v.FillColor;
                r.objects.push_back(std::move(o));
                break;
            }
        }
        return r;
    }

    const TrpPrepareInput& in_;
    std::map<const TrpView*, Lines> compiled_;
    std::map<std::string, std::shared_ptr<TrpExpression>> conditions_;
    std::map<const TrpExprNode*, SumState> sums_;
    std::map<const TrpView*, std::shared_ptr<const std::string>> pictures_;
    bool usesTotalPages_ = false;
    int totalPages_ = 0;

    TrpPreparedPages pages_;
    int pageNo_ = 0;
    double y_ = 0, bodyTop_ = 0;
    const TrpLayoutPage* page_ = nullptr;
    const TrpBand* pageHeader_ = nullptr;
    const TrpBand* pageFooter_ = nullptr;
    const TrpBand* columnHeader_ = nullptr;
    const TrpBand* masterHeader_ = nullptr;
    bool inMaster_ = false;
    bool inGroupFooter_ = false;
};

} // namespace

TrpPreparedPages PrepareLayout(const TrpPrepareInput& input)
{
    // The caller's input is copied, and Italian settings are used when none are given.
    const rtl::FormatSettings& italian = rtl::FormatSettings::Italian();
    TrpPrepareInput in = input;
    if (!in.Settings) in.Settings = &italian;
    return Engine(in).Run();
}

} // namespace report
