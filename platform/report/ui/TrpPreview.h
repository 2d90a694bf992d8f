// `TrpPreview`: the preview control that shows a prepared report one page at a
// time. Zoom in percent (any positive value, so callers may step past 20-800),
// page-width and whole-page zoom that follow the window's size, previous and
// next page, text search with a yellow mark on the text found, and printing
// through the print dialog. The pages are read from the report at every
// paint, so a report prepared again (each export does) shows at once after
// `Refresh`.
#pragma once

#include <QScrollArea>

#include <string>
#include <vector>

namespace report {

class TrpReport;
struct TrpPreparedPage;

enum class TrpPreviewZoom { pzDefault, pzPageWidth, pzOnePage };

class TrpPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TrpPreview(QWidget* parent = nullptr);

    // Shows a report's prepared pages from the first page (null: nothing).
    void SetReport(const TrpReport* report);
    const TrpReport* Report() const { return report_; }
    // Takes the report's pages again after it was prepared anew; the page
    // position stays where it can.
    void Refresh();

    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    TrpPreviewZoom ZoomMode() const { return mode_; }
    void SetZoomMode(TrpPreviewZoom mode);
    void ZoomToPageWidth() { SetZoomMode(TrpPreviewZoom::pzPageWidth); }
    void ZoomToWholePage() { SetZoomMode(TrpPreviewZoom::pzOnePage); }

    int PageCount() const;
    int CurrentPage() const { return page_ + 1; } // 1-based; 0 when nothing is shown
    void SetCurrentPage(int page);
    void Next() { SetCurrentPage(CurrentPage() + 1); }
    void Prior() { SetCurrentPage(CurrentPage() - 1); }

    // Looks for the text (without case) in the texts of the pages, after the
    // last one found; `fromStart` starts again at the first page. Shows the
    // page, marks the text and scrolls it into view; false when none follows.
    bool FindString(const std::string& text, bool fromStart = false);
    // The objects of the current page marked by the last search.
    const std::vector<int>& Highlighted() const { return highlighted_; }

    // Print dialog (page range, copies), then the chosen pages; false when cancelled.
    bool Print();

signals:
    void PageChanged(int page);
    void ZoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PageView;

    const TrpPreparedPage* Page() const;
    void UpdateLayout();
    int FittedZoom() const;

    const TrpReport* report_ = nullptr;
    PageView* view_;
    int zoom_ = 100;
    TrpPreviewZoom mode_ = TrpPreviewZoom::pzDefault;
    int page_ = -1;
    std::vector<int> highlighted_;
    int foundPage_ = -1, foundObject_ = -1;
    std::string lastSearch_;
};

} // namespace report
