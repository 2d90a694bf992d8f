// The preview control: a scroll area holding one page drawn at the zoom.
#include "platform/report/ui/TrpPreview.h"

#include "platform/report/TrpReport.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/report/ui/TrpPrint.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr int kPageGap = 10; // pixels of free space around the page in the fitted zooms

} // namespace

class TrpPreview::PageView : public QWidget {
public:
    explicit PageView(TrpPreview* owner) : QWidget(owner), owner_(owner)
    {
        // Each paint covers the whole widget, with either the page or the window colour, so Qt
        // need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TrpPreparedPage* page = owner_->Page();
        if (!page) {
            painter.fillRect(rect(), palette().window());
            return;
        }
        TrpDrawOptions options;
        // The owner's highlight list holds indexes into the current page's objects.
        options.Highlighted = &owner_->highlighted_;
        // The view is sized to the zoomed page, so drawing into its rect shows the page at the
        // zoom.
        DrawPage(*page, painter, QRectF(rect()), options);
    }

private:
    TrpPreview* owner_;
};

TrpPreview::TrpPreview(QWidget* parent) : QScrollArea(parent), view_(new PageView(this))
{
    setWidget(view_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateLayout();
}

void TrpPreview::SetReport(const TrpReport* report)
{
    report_ = report;
    // Refresh clamps this to the page count, giving the first page, or -1 when there are none.
    page_ = 0;
    Refresh();
}

void TrpPreview::Refresh()
{
    const int count = PageCount();
    // For example, a preview on page 7 of a report now five pages long moves to page 5. With no
    // pages, page_ is -1 and CurrentPage() is 0.
    page_ = count == 0 ? -1 : std::clamp(page_, 0, count - 1);
    highlighted_.clear();
    // The search position is reset, so the next FindString starts at the first page.
    foundPage_ = foundObject_ = -1;
    UpdateLayout();
    emit PageChanged(CurrentPage());
}

int TrpPreview::PageCount() const { return report_ ? report_->PageCount() : 0; }

const TrpPreparedPage* TrpPreview::Page() const
{
    // The index is checked against the report's current count, since the report may have been
    // prepared anew.
    if (!report_ || page_ < 0 || page_ >= report_->PageCount()) return nullptr;
    return &report_->PreparedPages()[static_cast<size_t>(page_)];
}

void TrpPreview::SetZoom(int percent)
{
    // An explicit zoom leaves the fitted modes, so later resizes keep it. ZoomChanged fires only
    // on a change, but the layout is always redone.
    mode_ = TrpPreviewZoom::pzDefault;
    const int zoom = std::max(1, percent);
    if (zoom != zoom_) {
        zoom_ = zoom;
        emit ZoomChanged(zoom_);
    }
    UpdateLayout();
}

void TrpPreview::SetZoomMode(TrpPreviewZoom mode)
{
    if (mode == TrpPreviewZoom::pzDefault) {
        // Choosing pzDefault means 100%.
        SetZoom(100);
        return;
    }
    mode_ = mode;
    UpdateLayout();
}

int TrpPreview::FittedZoom() const
{
    const TrpPreparedPage* page = Page();
    if (!page) return zoom_;
    // The room of the viewport when no scroll bar takes its part of it.
    const QSize room = maximumViewportSize() - QSize(2 * kPageGap, 2 * kPageGap);
    double scale = room.width() / page->Width;
    if (mode_ == TrpPreviewZoom::pzPageWidth) {
        // A page taller than the window brings the vertical scroll bar.
        if (page->Height * scale > room.height() + 2 * kPageGap)
            scale = (room.width() - verticalScrollBar()->sizeHint().width()) / page->Width;
    } else {
        // In whole-page mode the smaller of the width and height ratios wins, so the full page
        // fits.
        scale = std::min(scale, room.height() / page->Height);
    }
    // Rounding down keeps the page inside the room. For example, 0.876 gives 87, and the zoom is
    // never below 1.
    return std::max(1, static_cast<int>(std::floor(scale * 100)));
}

void TrpPreview::UpdateLayout()
{
    // In the fitted modes the zoom is worked out again at every layout.
    if (mode_ != TrpPreviewZoom::pzDefault) {
        const int fitted = FittedZoom();
        if (fitted != zoom_) {
            zoom_ = fitted;
            emit ZoomChanged(zoom_);
        }
    }
    const TrpPreparedPage* page = Page();
    // Without a page, the view keeps a fixed size.
    const double w = page ? page->Width : 794, h = page ? page->Height : 1123;
    // For example, a page 800 pixels wide at 150% gives a view 1200 pixels wide. Each side is at
    // least 1 pixel.
    view_->resize(std::max(1, static_cast<int>(std::lround(w * zoom_ / 100.0))),
                  std::max(1, static_cast<int>(std::lround(h * zoom_ / 100.0))));
    view_->update();
}

void TrpPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A fixed zoom needs no new layout on resize; the scroll area handles it.
    if (mode_ != TrpPreviewZoom::pzDefault) UpdateLayout();
}

void TrpPreview::SetCurrentPage(int page)
{
    const int count = PageCount();
    // An out-of-range page, or the page already shown, changes nothing: no signal, and the mark
    // stays. Next on the last page therefore does nothing.
    if (count == 0 || page < 1 || page > count || page - 1 == page_) return;
    page_ = page - 1;
    highlighted_.clear();
    UpdateLayout();
    verticalScrollBar()->setValue(0);
    emit PageChanged(CurrentPage());
}

bool TrpPreview::FindString(const std::string& text, bool fromStart)
{
    if (!report_ || text.empty()) return false;
    const QString wanted = QString::fromStdString(text);
    if (fromStart || text != lastSearch_) foundPage_ = foundObject_ = -1;
    lastSearch_ = text;
    const TrpPreparedPages& pages = report_->PreparedPages();
    // The search resumes at the object after the last one found. With both indexes at -1, it
    // starts at object 0 of page 0.
    int p = foundPage_ < 0 ? 0 : foundPage_;
    int o = foundObject_ + 1;
    // After each page the object index goes back to 0 for the next one.
    for (; p < static_cast<int>(pages.size()); ++p, o = 0) {
        const auto& objects = pages[static_cast<size_t>(p)].Objects;
        for (; o < static_cast<int>(objects.size()); ++o) {
            const TrpPreparedObject& obj = objects[static_cast<size_t>(o)];
            if (obj.kind != TrpPreparedObject::Kind::Text ||
                !QString::fromStdString(obj.Text).contains(wanted, Qt::CaseInsensitive))
                continue;
            foundPage_ = p;
            foundObject_ = o;
            // SetCurrentPage clears the mark when it changes page, so the mark is set only after
            // it.
            SetCurrentPage(p + 1);
            highlighted_ = {o};
            view_->update();
            const double z = zoom_ / 100.0;
            // The centre of the found object, in view pixels at the zoom, is scrolled into view
            // with a margin of half its size plus 20 pixels.
            ensureVisible(static_cast<int>((obj.Left + obj.Width / 2) * z),
                          static_cast<int>((obj.Top + obj.Height / 2) * z),
                          static_cast<int>(obj.Width * z / 2) + 20, static_cast<int>(obj.Height * z / 2) + 20);
            return true;
        }
    }
    // Nothing further: the next search starts again at the first page.
    foundPage_ = foundObject_ = -1;
    highlighted_.clear();
    view_->update();
    return false;
}

bool TrpPreview::Print()
{
    // Without a report or pages, this returns false and shows no dialog.
    return report_ && report_->PageCount() > 0 && PrintReportWithDialog(*report_, this);
}

} // namespace report
