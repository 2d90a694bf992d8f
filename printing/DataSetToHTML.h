// TDataSetToHTML: writes every row of a data set as one HTML table into a file,
// between header and footer lines (a plain page when none are given), and lets
// the owner decorate each cell through OnFormatCell. Values and labels are
// escaped for HTML before the handler sees them; the file is UTF-8.
#pragma once

#include "printing/RiferimentoDataSet.h"

#include <functional>
#include <string>
#include <vector>

namespace printing {

class TDataSetToHTML {
public:
    // CellRow 1 is the heading row, data rows count from 2; CellColumn counts the
    // visible fields from 1. CellData arrives escaped and may be given markup.
    using THTMLFormatCellEvent =
        std::function<void(TDataSetToHTML& sender, int CellRow, int CellColumn, const std::string& FieldName,
                           std::string& CustomAttrs, std::string& CellData)>;

    TDataSetToHTML() = default;
    TDataSetToHTML(const TDataSetToHTML&) = delete;
    TDataSetToHTML& operator=(const TDataSetToHTML&) = delete;

    // Cleared by itself when the data set is destroyed.
    db::TDataSet* DataSet() const { return dataSet_.Get(); }
    void SetDataSet(db::TDataSet* dataSet) { dataSet_.Imposta(dataSet); }
    const std::vector<std::string>& Header() const { return header_; }
    void SetHeader(const std::vector<std::string>& righe) { header_ = righe; }
    const std::vector<std::string>& Footer() const { return footer_; }
    void SetFooter(const std::vector<std::string>& righe) { footer_ = righe; }
    THTMLFormatCellEvent OnFormatCell;

    // Walks the data set from its first row (it stays at its end) and saves the
    // lines, CR LF ended, in one piece. Raises rtl::EDatabaseError without an open
    // data set and the file errors of the save.
    void SaveToFile(const std::string& percorso);

private:
    RiferimentoDataSet dataSet_;
    std::vector<std::string> header_;
    std::vector<std::string> footer_;
};

} // namespace printing
