// The CSV table file: one line per row (CR LF), values separated by
// CSVFieldDelimiter, each line ended by CSVRecordDelimiter, values enclosed in
// CSVQuote with inner quotes doubled. An optional definition block comes first:
//
//   "@@FILE VERSION@@","251"
//   "@@TABLEDEF START@@"
//   "Name=Type,Size,""Label"",""Mask"",Width[,REQ][,RO],Kind"     one per field
//   "@@INDEXDEF START@@"                                          with index defs
//   "Name=""Fields"",Name[,DESC][,CASE][,UNIQ]"                   one per index
//   "@@INDEXDEF END@@"
//   "@@TABLEDEF END@@"
//
// then a header line of display names and the rows. The display names, and the
// names, labels and masks of the block, are percent coded too. Without a quote character, a value holding a
// delimiter, a double quote or a line break is still enclosed in double quotes,
// as is an unquoted number or date that holds one. Texts are percent coded,
// bytes 6-bit coded (TnuvCsvCoding.h), booleans CSVTrueString/CSVFalseString,
// other values their field text. Numbers and dates are written and read with
// fixed settings (decimal ".", thousands ",", "dd/mm/yyyy", "/", ":") unless the
// local-format flags ask for the table's own; the settings are passed to each
// conversion, nothing process-wide changes. Texts are written UTF-8 and read as
// UTF-8 when valid, else as Windows-1252.
#pragma once

#include "memtable/formats/TnuvCustomStreamFormat.h"

#include "platform/rtl/FormatSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace memtable {

// (format, field, null, text): may change a value's text and null flag.
using TnuvCSVFormatFieldEvent = std::function<void(TnuvCustomStreamFormat&, db::TField&, bool&, std::string&)>;

class TnuvCustomCSVStreamFormat : public TnuvCustomStreamFormat {
public:
    TnuvCustomCSVStreamFormat();

    // Copies the CSV settings below, then the framework's flag sets.
    void Assign(const TnuvCustomStreamFormat& source) override;

    char CSVQuote = '"';
    char CSVFieldDelimiter() const { return fieldDelimiter_; }
    void SetCSVFieldDelimiter(char c)
    {
        if (c != '\0')
            fieldDelimiter_ = c;
    }
    char CSVRecordDelimiter = ',';
    std::string CSVTrueString = "True";
    std::string CSVFalseString = "False";
    TnuvStreamFormatFlags sfLocalFormat;
    TnuvStreamFormatFlags sfQuoteOnlyStrings;
    TnuvStreamFormatFlags sfNoHeader;
    TnuvStreamFormatFlags sfPlaceHolders;
    TnuvCSVFormatFieldEvent OnFormatLoadField, OnFormatSaveField;

    // The fixed settings of numbers and dates in CSV files.
    static const rtl::FormatSettings& CsvSettings();

    std::string GetVersion() const override { return "3.00"; }
    void BeforeSave(TnuvFormatTable& table) override;
    void SaveDef(TnuvFormatTable& table) override;
    void SaveData(TnuvFormatTable& table) override;
    void BeforeLoad(TnuvFormatTable& table) override;
    void LoadDef(TnuvFormatTable& table) override;
    void DetermineLoadFieldIDs(TnuvFormatTable& table, std::vector<std::string>& ids,
                               TnuvDetermineLoadFieldsSituation situation) override;
    void DetermineLoadFieldIndex(TnuvFormatTable& table, const std::string& id, int count, int entry, int& index,
                                 TnuvDetermineLoadFieldsSituation situation) override;
    void LoadData(TnuvFormatTable& table) override;
    void AfterLoad(TnuvFormatTable& table) override;

    // Reading: the next chunk of the stream, the next non-empty line, the next
    // value of the current line.
    bool GetChunk();
    bool GetLine();
    void GetWord(bool& isNull, std::string& text);

private:
    std::string Quoted(const std::string& text) const;
    std::string QuotedIfNeeded(const std::string& text) const;
    void WriteLine(std::string line);
    bool Placeholder(int fieldIndex) const;
    std::vector<std::string> LineWords();
    void ApplyFieldLine(TnuvFormatTable& table, const std::string& text);
    void ApplyIndexLine(TnuvFormatTable& table, const std::string& text);
    void LoadValue(TnuvFormatTable& table, db::TField& field, bool isNull, std::string text);

    char fieldDelimiter_ = ',';
    rtl::FormatSettings settings_;
    // Reading state.
    std::vector<char> buffer_;
    std::size_t bufferPos_ = 0, bufferEnd_ = 0;
    bool streamEnded_ = false;
    std::int64_t streamSize_ = 0;
    int chunkCount_ = 0;
    std::string line_;
    std::size_t linePos_ = 0;
    TnuvFormatTable* progressTable_ = nullptr;
    bool firstRowIsCurrent_ = false;
    std::vector<std::string> headerIds_;
};

class TnuvCSVStreamFormat : public TnuvCustomCSVStreamFormat {};

} // namespace memtable
