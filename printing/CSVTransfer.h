// TCSVTransfer: moves rows between a CSV file and a data set under a column map.
// CSVToDataSet reads the file record by record (LettoreCSV: delimited fields may
// hold separators, doubled delimiters and line breaks) and appends one row per
// record; DataSetToCSV writes every row, quoting values as CSV needs, and saves
// the file in one piece. Text conversions use the data set's format settings
// with DateFormat as short date format, in both directions; nothing
// process-wide changes. Event names follow the component's own point of view:
// the import fires the "Export" events and the export the "Import" ones.
#pragma once

#include "printing/RiferimentoDataSet.h"

#include "platform/rtl/FormatSettings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

enum class TCSVTransferErrorResponse { csvtAbort, csvtIgnore };
using enum TCSVTransferErrorResponse;

class TCSVTransfer {
public:
    using TNotifyEvent = std::function<void(TCSVTransfer& Sender)>;
    using TCSVTransferProgressEvent = std::function<void(TCSVTransfer& Sender, int AProgress, bool& StopIt)>;
    using TCSVTransferExportErrorEvent =
        std::function<void(TCSVTransfer& Sender, const std::string& Mess, int RecNo, TCSVTransferErrorResponse& Response)>;

    TCSVTransfer() = default;
    TCSVTransfer(const TCSVTransfer&) = delete;
    TCSVTransfer& operator=(const TCSVTransfer&) = delete;

    // Forgotten by itself when the data set is destroyed first.
    db::TDataSet* Dataset() const { return dataset_.Get(); }
    void SetDataset(db::TDataSet* ds) { dataset_.Imposta(ds); }
    // Items separated by Seprator; "$Name" names a field, any other item is a
    // literal on export (and a field name all the same on import).
    const std::string& CSVMap() const { return csvMap_; }
    void SetCSVMap(std::string map) { csvMap_ = std::move(map); }
    const std::string& CSVFile() const { return csvFile_; }
    void SetCSVFile(std::string path) { csvFile_ = std::move(path); }
    char Seprator() const { return seprator_; }
    void SetSeprator(char c) { seprator_ = c; }
    char FieldIndicator() const { return fieldIndicator_; }
    void SetFieldIndicator(char c) { fieldIndicator_ = c; }
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool on) { autoOpen_ = on; }
    const std::string& IgnoreString() const { return ignoreString_; }
    void SetIgnoreString(std::string s) { ignoreString_ = std::move(s); }
    const std::string& TrueString() const { return trueString_; }
    void SetTrueString(std::string s) { trueString_ = std::move(s); }
    const std::string& FalseString() const { return falseString_; }
    void SetFalseString(std::string s) { falseString_ = std::move(s); }
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    bool EmptyTable() const { return emptyTable_; }
    void SetEmptyTable(bool on) { emptyTable_ = on; }
    bool UseDelimiter() const { return useDelimiter_; }
    void SetUseDelimiter(bool on) { useDelimiter_ = on; }
    bool SilentExport() const { return silentExport_; }
    void SetSilentExport(bool on) { silentExport_ = on; }
    const std::string& DateFormat() const { return dateFormat_; }
    void SetDateFormat(std::string f) { dateFormat_ = std::move(f); }
    bool TrimData() const { return trimData_; }
    void SetTrimData(bool on) { trimData_ = on; }
    int DefaultInt() const { return defaultInt_; }
    void SetDefaultInt(int v) { defaultInt_ = v; }
    int HeaderRows() const { return headerRows_; }
    void SetHeaderRows(int n) { headerRows_ = n; }
    // Kept for the callers that set them; they change nothing.
    int BufferSize() const { return bufferSize_; }
    void SetBufferSize(int n) { bufferSize_ = n; }
    bool IgnoreEmptyRows() const { return ignoreEmptyRows_; }
    void SetIgnoreEmptyRows(bool on) { ignoreEmptyRows_ = on; }

    TNotifyEvent BeforeOpenTable, AfterOpenTable, BeforeCloseTable, AfterCloseTable;
    TNotifyEvent BeforeEmptyTable, AfterEmptyTable, BeforeImport, AfterImport, BeforeExport, AfterExport;
    TCSVTransferProgressEvent ExportProgress, ImportProgress;
    TNotifyEvent OnAddRecord;
    TCSVTransferExportErrorEvent ExportError;
    // Told after a record is posted, for each of its texts that was longer
    // than its text field holds (the field keeps the first Size characters):
    // the field, the record number as for ExportError, the length of the text.
    std::function<void(TCSVTransfer& Sender, const std::string& Campo, int RecNo, std::size_t Lunghezza)> ValoreTroncato;

    // Reads CSVFile into Dataset; the number of rows posted. EFOpenError when the
    // file cannot be read, before any row is touched. A failing record ends the
    // import with its error unless SilentExport hands it to ExportError.
    int CSVToDataSet();
    // Writes Dataset to CSVFile; the number of rows written. Errors reach the
    // caller and the file is then left as it was.
    int DataSetToCSV();
    // Set by a progress handler (StopIt), or from outside: the running loop ends.
    bool Stopped() const { return stop_; }
    void Stop() { stop_ = true; }
    // Share of the CSV text read by the running import, 0 to 1.
    double FractionRead() const { return fractionRead_; }

    // The default map: FieldIndicator + each field's name, joined by Seprator.
    std::string BuildMap() const;
    int CountMapItems() const;
    // Item n from 1; isField tells whether it names a field (name without the indicator).
    std::string GetMapItem(int n, bool& isField) const;
    // Field n from 1 of one CSV line, as the import reads it.
    std::string GetCSVRecordItem(int n, std::string_view line) const;

    // Splitting at a separator text: every occurrence separates, so an empty
    // text has one empty item; items are numbered from 1.
    static int WordCount(std::string_view text, std::string_view separator);
    static std::size_t WordPosition(int n, std::string_view text, std::string_view separator);
    static std::string ExtractWord(int n, std::string_view text, std::string_view separator);

private:
    // The settings of the data set's conversions with DateFormat as short date.
    rtl::FormatSettings Impostazioni() const;
    void CaricaMappa();
    void ApriSeRichiesto(db::TDataSet& ds);
    void ChiudiSeRichiesto(db::TDataSet& ds);
    void ImpostaCampo(db::TField& campo, const std::string& testo, const rtl::FormatSettings& fs) const;
    std::string TestoCampo(const db::TField& campo, const rtl::FormatSettings& fs) const;
    void AggiungiValore(std::string& riga, std::string_view valore) const;

    RiferimentoDataSet dataset_;
    std::string csvMap_;
    std::string csvFile_;
    char seprator_ = ',';
    char fieldIndicator_ = '$';
    bool autoOpen_ = true;
    std::string ignoreString_ = "(ignore)";
    std::string trueString_ = "True";
    std::string falseString_ = "False";
    char delimiter_ = '"';
    bool emptyTable_ = false;
    bool useDelimiter_ = true;
    bool silentExport_ = false;
    std::string dateFormat_ = "MM/DD/YY";
    bool trimData_ = false;
    int defaultInt_ = 0;
    int headerRows_ = 0;
    int bufferSize_ = 1024;
    bool ignoreEmptyRows_ = false;

    bool stop_ = false;
    double fractionRead_ = 0;
    struct VoceMappa {
        std::string nome;
        bool campo;
    };
    std::vector<VoceMappa> mappa_;
};

// A number written with either "," or "." as decimal mark: the first of the two
// marks that comes last wins ("1.234,56" and "1,234.56" give 1234.56). Raises
// EConvertError when the text is not a number.
long double StrToFloatExt(std::string_view text, const rtl::FormatSettings& fs);
// The same rewrite as a text with the settings' decimal separator and no grouping.
std::string TestoDecimaleNormalizzato(std::string_view text, const rtl::FormatSettings& fs);

} // namespace printing
