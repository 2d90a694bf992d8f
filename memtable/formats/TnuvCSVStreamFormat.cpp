// Writing and reading the CSV table file, line by line through an 8 KB buffer.
#include "memtable/formats/TnuvCSVStreamFormat.h"

#include "memtable/TnuvIndex.h"
#include "memtable/TnuvTableCore.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvCsvCoding.h"
#include "memtable/formats/TnuvFieldBytes.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <cstdlib>

namespace memtable {

namespace {

constexpr std::size_t kChunkSize = 8192;

bool IsStringType(db::TFieldType t) { return t == db::ftString || t == db::ftMemo || t == db::ftFmtMemo; }

bool IsBinaryType(db::TFieldType t)
{
    using enum db::TFieldType;
    return t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftGraphic || t == ftParadoxOle ||
           t == ftDBaseOle || t == ftTypedBinary;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// x enclosed in double quotes, inner double quotes doubled.
std::string DoubleQuoted(const std::string& x)
{
    std::string out = "\"";
    for (char c : x)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

int Number(const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); }

} // namespace

TnuvCustomCSVStreamFormat::TnuvCustomCSVStreamFormat() : settings_(CsvSettings()) {}

const rtl::FormatSettings& TnuvCustomCSVStreamFormat::CsvSettings()
{
    static const rtl::FormatSettings settings = [] {
        rtl::FormatSettings fs;
        fs.DateSeparator = '/';
        fs.TimeSeparator = ':';
        fs.ThousandSeparator = ',';
        fs.DecimalSeparator = '.';
        fs.ShortDateFormat = "dd/mm/yyyy";
        fs.CurrencyString.clear();
        return fs;
    }();
    return settings;
}

void TnuvCustomCSVStreamFormat::Assign(const TnuvCustomStreamFormat& source)
{
    if (const auto* csv = dynamic_cast<const TnuvCustomCSVStreamFormat*>(&source)) {
        CSVQuote = csv->CSVQuote;
        SetCSVFieldDelimiter(csv->CSVFieldDelimiter());
        CSVRecordDelimiter = csv->CSVRecordDelimiter;
        CSVTrueString = csv->CSVTrueString;
        CSVFalseString = csv->CSVFalseString;
        sfLocalFormat = csv->sfLocalFormat;
        sfPlaceHolders = csv->sfPlaceHolders;
    }
    TnuvCustomStreamFormat::Assign(source);
}

std::string TnuvCustomCSVStreamFormat::Quoted(const std::string& text) const
{
    if (CSVQuote == '\0')
        return text;
    std::string out(1, CSVQuote);
    for (char c : text) {
        out += c;
        if (c == CSVQuote)
            out += c;
    }
    return out + CSVQuote;
}

std::string TnuvCustomCSVStreamFormat::Unquoted(const std::string& text) const
{
    if (CSVQuote == '\0' || text.size() < 2 || text.front() != CSVQuote || text.back() != CSVQuote)
        return text;
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == CSVQuote && text[i + 1] == CSVQuote)
            ++i;
    }
    return out;
}

void TnuvCustomCSVStreamFormat::WriteLine(std::string line)
{
    line += "\r\n";
    WorkStream().WriteBuffer(line);
}

bool TnuvCustomCSVStreamFormat::Placeholder(int) const { return sfPlaceHolders.Contains(sfSavePlaceholders); }

// ---- Save ----

void TnuvCustomCSVStreamFormat::BeforeSave(TnuvFormatTable& table)
{
    if (sfDeltas.Contains(sfSaveDeltas))
        throw rtl::EMemTableError("Saving deltas is supported only in binary format.");
    TnuvCustomStreamFormat::BeforeSave(table);
    settings_ = sfLocalFormat.Contains(sfSaveLocalFormat) ? table.DataSet().FormatSettings() : CsvSettings();
}

void TnuvCustomCSVStreamFormat::SaveDef(TnuvFormatTable& table)
{
    if (!sfDef.Contains(sfSaveDef))
        return;
    const db::TDataSet& ds = table.DataSet();
    const std::string d(1, fieldDelimiter_);
    WriteLine(Quoted("@@FILE VERSION@@") + d + Quoted(std::to_string(NuvBinaryFileVersion)));
    WriteLine(Quoted("@@TABLEDEF START@@"));
    for (int i = 0; i < ds.Fields().Count(); ++i) {
        if (SavePosition(i) < 0 && !Placeholder(i))
            continue;
        const db::TField& f = *ds.Fields()[i];
        std::string line = f.FieldName() + "=" + db::FieldTypeName(f.DataType()) + "," + std::to_string(f.Size()) +
                           "," + DoubleQuoted(f.DisplayName()) + "," + DoubleQuoted(f.EditMask()) + "," +
                           std::to_string(f.DisplayWidth());
        if (f.Required())
            line += ",REQ";
        if (f.ReadOnly())
            line += ",RO";
        line += std::string(",") + (sfFieldKind.Contains(sfSaveFieldKind) ? FieldKindName(f.FieldKind()) : "Data");
        WriteLine(Quoted(line));
    }
    if (sfIndexDef.Contains(sfSaveIndexDef)) {
        WriteLine(Quoted("@@INDEXDEF START@@"));
        const db::TIndexDefs& defs = ds.IndexDefs();
        for (int i = 0; i < defs.Count(); ++i) {
            std::string line = defs[i].Name + "=" + Quoted(defs[i].Fields) + "," + defs[i].Name;
            if (defs[i].Options.Contains(db::ixDescending))
                line += ",DESC";
            if (defs[i].Options.Contains(db::ixCaseInsensitive))
                line += ",CASE";
            if (defs[i].Options.Contains(db::ixUnique))
                line += ",UNIQ";
            WriteLine(Quoted(line));
        }
        WriteLine(Quoted("@@INDEXDEF END@@"));
    }
    WriteLine(Quoted("@@TABLEDEF END@@"));
}

void TnuvCustomCSVStreamFormat::SaveData(TnuvFormatTable& table)
{
    db::TDataSet& ds = table.DataSet();
    TnuvTableCore& core = table.Core();
    const std::string d(1, fieldDelimiter_);
    const std::string recordEnd = CSVRecordDelimiter ? std::string(1, CSVRecordDelimiter) : std::string();
    if (!sfNoHeader.Contains(sfSaveNoHeader)) {
        std::string line;
        bool first = true;
        for (int i = 0; i < ds.Fields().Count(); ++i) {
            if (SavePosition(i) < 0 && !Placeholder(i))
                continue;
            line += (first ? "" : d) + Quoted(ds.Fields()[i]->DisplayName());
            first = false;
        }
        WriteLine(line + recordEnd);
    }
    if (!sfData.Contains(sfSaveData))
        return;

    SaveRows(table, core.CurrentIndex()->References(), [&](TnuvRecord*) {
        std::string line;
        bool first = true;
        for (int f = 0; f < ds.Fields().Count(); ++f) {
            const bool takesPart = SavePosition(f) >= 0;
            if (!takesPart && !Placeholder(f))
                continue;
            if (!first)
                line += d;
            first = false;
            if (!takesPart)
                continue;
            db::TField& field = *ds.Fields()[f];
            table.DoSaveField(f, field);
            bool isNull = field.IsNull();
            std::string text;
            const db::TFieldType type = field.DataType();
            if (!isNull) {
                if (IsStringType(type))
                    text = StringToCodedString(field.AsString(settings_));
                else if (IsBinaryType(type))
                    text = StringToBase64(FieldBytes(field));
                else if (type == db::ftBoolean)
                    text = field.AsBoolean() ? CSVTrueString : CSVFalseString;
                else
                    text = field.AsString(settings_);
            }
            if (OnFormatSaveField)
                OnFormatSaveField(*this, field, isNull, text);
            if (!isNull) {
                const bool quote = !sfQuoteOnlyStrings.Contains(sfSaveQuoteOnlyStrings) || IsStringType(type) ||
                                   IsBinaryType(type);
                line += quote ? Quoted(text) : text;
            }
        }
        WriteLine(line + recordEnd);
        return true;
    });
}

// ---- Load ----

void TnuvCustomCSVStreamFormat::BeforeLoad(TnuvFormatTable& table)
{
    progressTable_ = &table;
    TnuvCustomStreamFormat::BeforeLoad(table);
    buffer_.assign(kChunkSize, '\0');
    bufferPos_ = bufferEnd_ = 0;
    chunkCount_ = 0;
    line_.clear();
    linePos_ = 0;
    firstRowIsCurrent_ = false;
    streamSize_ = WorkStream().Size();
    settings_ = sfLocalFormat.Contains(sfLoadLocalFormat) ? table.DataSet().FormatSettings() : CsvSettings();
}

bool TnuvCustomCSVStreamFormat::GetChunk()
{
    bufferPos_ = 0;
    bufferEnd_ = std::size_t(WorkStream().Read(buffer_.data(), std::int64_t(buffer_.size())));
    return bufferEnd_ > 0;
}

bool TnuvCustomCSVStreamFormat::GetLine()
{
    line_.clear();
    linePos_ = 0;
    std::string bytes;
    for (;;) {
        if (bufferPos_ == bufferEnd_) {
            if (!GetChunk())
                break;
            if (++chunkCount_ % 100 == 0 && streamSize_ > 0 && progressTable_)
                progressTable_->Core().Progress(int(double(WorkStream().Position()) / double(streamSize_) * 100),
                                                TnuvProgressCode::mtpcLoad);
        }
        const char c = buffer_[bufferPos_];
        if (IsLineBreak(c)) {
            ++bufferPos_;
            if (!bytes.empty()) {
                // The rest of the run of line breaks belongs to this line.
                while ((bufferPos_ < bufferEnd_ || GetChunk()) && IsLineBreak(buffer_[bufferPos_]))
                    ++bufferPos_;
                break;
            }
            continue;
        }
        bytes += c;
        ++bufferPos_;
    }
    line_ = rtl::TextFromFileBytes(bytes);
    return !line_.empty();
}

void TnuvCustomCSVStreamFormat::GetWord(bool& isNull, std::string& text)
{
    isNull = false;
    text.clear();
    const std::size_t size = line_.size();
    auto isDelimiter = [&](char c) { return c == fieldDelimiter_ || (CSVRecordDelimiter && c == CSVRecordDelimiter); };
    if (linePos_ >= size) {
        isNull = true;
        return;
    }
    const char first = line_[linePos_];
    if (CSVQuote != '\0' && first == CSVQuote) {
        ++linePos_;
        while (linePos_ < size) {
            const char c = line_[linePos_++];
            if (c != CSVQuote) {
                text += c;
            } else if (linePos_ < size && line_[linePos_] == CSVQuote) {
                text += c;
                ++linePos_;
            } else {
                break;
            }
        }
        if (linePos_ < size)
            ++linePos_; // the delimiter after the closing quote
        return;
    }
    if (CSVQuote != '\0' && first == fieldDelimiter_) {
        isNull = true;
        ++linePos_;
        return;
    }
    const std::size_t start = linePos_;
    while (linePos_ < size && !isDelimiter(line_[linePos_]))
        ++linePos_;
    text = line_.substr(start, linePos_ - start);
    isNull = text.empty();
    if (linePos_ < size)
        ++linePos_;
}

void TnuvCustomCSVStreamFormat::LoadDef(TnuvFormatTable& table)
{
    if (streamSize_ == 0)
        return;
    db::TDataSet& ds = table.DataSet();
    const bool applying = sfDef.Contains(sfLoadDef);
    bool inTable = false, inIndex = false, indexesToBuild = false;
    while (GetLine()) {
        bool isNull;
        std::string tag;
        GetWord(isNull, tag);
        if (tag == "@@FILE VERSION@@") {
            GetWord(isNull, tag);
        } else if (tag == "@@TABLEDEF START@@") {
            inTable = true;
            if (applying)
                table.DeleteTable();
        } else if (tag == "@@TABLEDEF END@@") {
            inTable = false;
            if (applying) {
                ds.Open();
                // Indexes are built once the table is open again.
                if (indexesToBuild)
                    table.CreateIndexes();
                indexesToBuild = false;
            }
        } else if (tag == "@@INDEXDEF START@@") {
            inIndex = true;
            if (applying) {
                table.DestroyIndexes();
                ds.IndexDefs().Clear();
            }
        } else if (tag == "@@INDEXDEF END@@") {
            inIndex = false;
            indexesToBuild = applying;
        } else if (!inTable) {
            linePos_ = 0;
            firstRowIsCurrent_ = true;
            break;
        } else if (applying && inIndex) {
            ApplyIndexLine(table, line_);
        } else if (applying) {
            ApplyFieldLine(table, line_, tag);
        }
    }
}

void TnuvCustomCSVStreamFormat::ApplyFieldLine(TnuvFormatTable& table, const std::string& line,
                                               const std::string& firstValue)
{
    const std::string text = Unquoted(line);
    const std::size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    rtl::TStringList items;
    items.SetCommaText(eq == std::string::npos ? std::string_view() : std::string_view(text).substr(eq + 1));
    auto item = [&](int i) { return i < items.Count() ? items[i] : std::string(); };
    const std::string typeName = item(0);
    const db::TFieldType type = FieldTypeFromName(typeName);
    if (type == db::ftUnknown)
        throw rtl::EMemTableError("Unknown field type (" + typeName + ") in CSV file. (" + firstValue + ")");
    if (type == db::ftAutoInc)
        SetIgnoreAutoIncPopulation(table, true);
    // The kind is the last item: REQ and RO come before it.
    const std::string kindName = items.Count() >= 6 ? item(items.Count() - 1) : "Data";
    const bool required = line.find(",REQ") != std::string::npos;
    db::TDataSet& ds = table.DataSet();
    db::TField* field = ds.FieldDefs().Add(name, type, Number(item(1)), required).CreateField(ds);
    field->SetFieldKind(FieldKindFromName(kindName));
    field->SetDisplayLabel(item(2));
    field->SetEditMask(item(3));
    field->SetReadOnly(line.find(",RO") != std::string::npos);
    field->SetDisplayWidth(Number(item(4)));
    field->SetVisible(line.find(",INV") == std::string::npos);
}

void TnuvCustomCSVStreamFormat::ApplyIndexLine(TnuvFormatTable& table, const std::string& line)
{
    const std::string text = Unquoted(line);
    const std::size_t eq = text.find('=');
    rtl::TStringList items;
    items.SetCommaText(eq == std::string::npos ? std::string_view() : std::string_view(text).substr(eq + 1));
    db::TIndexOptions options;
    if (line.find(",CASE") != std::string::npos)
        options.Include(db::ixCaseInsensitive);
    if (line.find(",DESC") != std::string::npos)
        options.Include(db::ixDescending);
    if (line.find(",UNIQ") != std::string::npos)
        options.Include(db::ixUnique);
    table.DataSet().IndexDefs().Add(text.substr(0, eq), items.Count() > 0 ? items[0] : std::string(), options);
}

void TnuvCustomCSVStreamFormat::DetermineLoadFieldIDs(TnuvFormatTable& table, std::vector<std::string>& ids,
                                                      TnuvDetermineLoadFieldsSituation situation)
{
    if (situation == dlfAfterLoadDef && !line_.empty() && !sfNoHeader.Contains(sfLoadNoHeader)) {
        linePos_ = 0;
        bool isNull;
        std::string text;
        while (linePos_ < line_.size()) {
            GetWord(isNull, text);
            ids.push_back(text);
        }
        linePos_ = 0;
        return;
    }
    TnuvCustomStreamFormat::DetermineLoadFieldIDs(table, ids, situation);
}

void TnuvCustomCSVStreamFormat::DetermineLoadFieldIndex(TnuvFormatTable& table, const std::string& id, int, int,
                                                        int& index, TnuvDetermineLoadFieldsSituation situation)
{
    if (situation != dlfAfterLoadDef)
        return;
    const db::TFields& fields = table.DataSet().Fields();
    index = -1;
    for (int i = 0; i < fields.Count(); ++i)
        if (rtl::SameText(fields[i]->DisplayName(), id)) {
            index = i;
            return;
        }
}

void TnuvCustomCSVStreamFormat::LoadData(TnuvFormatTable& table)
{
    if (streamSize_ == 0 || !sfData.Contains(sfLoadData))
        return;
    db::TDataSet& ds = table.DataSet();
    table.ResetAutoInc();
    table.SetLoadedCompletely(true);
    int loadCount = 0;
    bool useCurrent = sfNoHeader.Contains(sfLoadNoHeader) && firstRowIsCurrent_;
    for (;;) {
        if (table.LoadLimit() > 0 && loadCount >= table.LoadLimit()) {
            table.SetLoadedCompletely(false);
            break;
        }
        if (!useCurrent && !GetLine())
            break;
        useCurrent = false;
        if (line_.empty())
            break;
        ds.Append();
        try {
            linePos_ = 0;
            for (int e = 0; linePos_ < line_.size() && e < LoadFieldCount(); ++e) {
                bool isNull;
                std::string text;
                GetWord(isNull, text);
                const int position = LoadPosition(e);
                if (position < 0)
                    continue;
                db::TField& field = *ds.Fields()[position];
                if (sfFieldKind.Contains(sfLoadFieldKind) || field.FieldKind() == db::fkData)
                    LoadValue(table, field, isNull, std::move(text));
            }
            if (table.DoLoadRecord()) {
                ds.Post();
                ++loadCount;
            } else {
                ds.Cancel();
            }
        } catch (...) {
            // A row that cannot be read is not kept half-filled.
            ds.Cancel();
            throw;
        }
    }
    table.SetLoadCount(loadCount);
}

void TnuvCustomCSVStreamFormat::LoadValue(TnuvFormatTable& table, db::TField& field, bool isNull, std::string text)
{
    if (OnFormatLoadField)
        OnFormatLoadField(*this, field, isNull, text);
    const db::TFieldType type = field.DataType();
    if (isNull)
        field.Clear();
    else if (IsStringType(type))
        field.SetAsString(CodedStringToString(text), settings_);
    else if (IsBinaryType(type))
        SetFieldBytes(field, Base64ToString(text));
    else if (type == db::ftBoolean)
        field.SetAsBoolean(text == CSVTrueString);
    else
        field.SetAsString(text, settings_);
    table.DoLoadField(field.Index(), field);
}

void TnuvCustomCSVStreamFormat::AfterLoad(TnuvFormatTable& table)
{
    buffer_.clear();
    buffer_.shrink_to_fit();
    line_.clear();
    progressTable_ = nullptr;
    TnuvCustomStreamFormat::AfterLoad(table);
}

} // namespace memtable
