// The standard PDF filter: vector text and lines through QPdfWriter and the
// same renderer as the preview, each PDF page the size of its prepared page
// (96 page pixels = 72 points), fonts embedded by Qt.
#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/render/TrpRenderer.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QPdfWriter>

namespace report {

namespace {

class PdfFilter : public TrpExportFilter {
public:
    void Export(const TrpExportJob& job, const std::string& path) override
    {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setCreator("Pennaverde");
            writer.setTitle(QString::fromStdString(job.Title));
            const TrpPreparedPage blank;
            std::vector<const TrpPreparedPage*> pages;
            for (const auto& page : job.Pages) pages.push_back(&page);
            if (pages.empty()) pages.push_back(&blank);
            TrpDrawOptions draw;
            draw.Pictures = job.Options.ExportPictures;
            const TrpExportOptions& opt = job.Options;
            draw.BandFilter = [&opt](TrpBandType band) { return opt.Includes(band); };
            if (!DrawPagesOnSheets(writer, pages, draw))
                throw rtl::EWriteError("Impossibile creare il documento PDF \"" + path + "\"");
        }
        rtl::AtomicSave(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
};

} // namespace

std::unique_ptr<TrpExportFilter> CreatePdfExportFilter() { return std::make_unique<PdfFilter>(); }

} // namespace report
