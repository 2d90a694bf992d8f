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

// GetLine reads the stream in blocks of this many bytes and reports progress once every 100
// blocks, that is after each 819,200 bytes read.
constexpr std::size_t kChunkSize = 8192;

// These texts are coded with StringToCodedString on save and decoded on load, and they are quoted
// even when only strings are to be quoted.
bool IsStringType(db::TFieldType t) { return t == db::ftString || t == db::ftMemo || t == db::ftFmtMemo; }

// Values of these types are written as the Base64 text of the field's bytes and read back through
// Base64ToString.
bool IsBinaryType(db::TFieldType t)
{
    using enum db::TFieldType;
    return t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftGraphic || t == ftParadoxOle ||
           t == ftDBaseOle || t == ftTypedBinary;
}

// A NUL byte ends a line just as CR or LF does. GetLine folds any run of these into one break, so
// "\r\n" and blank lines never make an empty line.
bool IsLineBreak(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// x enclosed in quote, inner quotes doubled.
std::string QuotedWith(const std::string& x, char quote)
{
    // Each quote character inside is written twice. For example, a"b with quote '"' becomes
    // "a""b", and GetWord reads the doubled quote back as one.
    std::string out(1, quote);
    for (const char c : x) {
        out += c;
        if (c == quote)
            out += c;
    }
    return out + quote;
}

// This is used for the label, the mask and the index fields inside a definition line. Quoted then
// quotes the whole line again, so the inner double quotes are doubled once more when the quote
// character is a double quote.
std::string DoubleQuoted(const std::string& x) { return QuotedWith(x, '"'); }

// The tags of the definition block.
constexpr const char* kFileVersion = "@@FILE VERSION@@";
// LoadDef accepts each of these tags only as the single value of its line. The version tag is the
// one exception: it is followed by exactly one more value.
constexpr const char* kTableStart = "@@TABLEDEF START@@";
constexpr const char* kTableEnd = "@@TABLEDEF END@@";
constexpr const char* kIndexStart = "@@INDEXDEF START@@";
constexpr const char* kIndexEnd = "@@INDEXDEF END@@";

// strtol reads the leading decimal digits. An empty or non-numeric text reads as 0, so a missing
// size or width becomes 0.
int Number(const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); }

// A field without a name, or a name holding "=", cannot stand in a field line:
// refused by the save and, with the same words, by the load, so that a file
// the program reads is one it can write again.
void CheckFieldName(const std::string& name)
{
    // The load splits a field line at its first '=', so a name holding '=' would come back cut
    // short. The check runs on the uncoded name: before writing on save, and after decoding on
    // load.
    if (name.empty() || name.find('=') != std::string::npos)
        throw rtl::EMemTableError("Il nome di campo \"" + name + "\" non può essere salvato nel file CSV.");
}

} // namespace

// This starts from the fixed CSV settings. BeforeSave and BeforeLoad choose again for each
// operation.
TnuvCustomCSVStreamFormat::TnuvCustomCSVStreamFormat() : settings_(CsvSettings()) {}

// The settings are built once, on the first call, as a function-local static. Fixed separators and
// an empty currency string keep the file independent of the data set's own format settings.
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
    // Only a CSV source passes on its CSV options. Any other source supplies only what the base
    // Assign copies.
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
    // With no quote character set, a value is quoted only when its text needs it.
    if (CSVQuote == '\0')
        return QuotedIfNeeded(text);
    return QuotedWith(text, CSVQuote);
}

// Without a quote character, or for a value written unquoted, a text holding a
// delimiter, a double quote or a line break is still quoted (with double
// quotes, doubled inside), so that it reads back whole; other texts stay bare.
std::string TnuvCustomCSVStreamFormat::QuotedIfNeeded(const std::string& text) const
{
    // For example, with delimiter ',' and no quote character, a,b is written as "a,b" while ab
    // stays bare. A '"' forces quoting even when another quote character is set.
    const char quote = CSVQuote == '\0' ? '"' : CSVQuote;
    for (const char c : text)
        if (c == fieldDelimiter_ || (CSVRecordDelimiter && c == CSVRecordDelimiter) || c == quote || c == '"' ||
            c == '\r' || c == '\n')
            return QuotedWith(text, quote);
    return text;
}

void TnuvCustomCSVStreamFormat::WriteLine(std::string line)
{
    // Every line ends in "\r\n". A record delimiter, when set, is added by the caller before these
    // two characters.
    line += "\r\n";
    WorkStream().WriteBuffer(line);
}

// The field index is ignored: with the option on, every field that is not saved still gets an
// empty column, so the columns keep their positions.
bool TnuvCustomCSVStreamFormat::Placeholder(int) const { return sfPlaceHolders.Contains(sfSavePlaceholders); }

// ---- Save ----

void TnuvCustomCSVStreamFormat::BeforeSave(TnuvFormatTable& table)
{
    // Deltas are refused before the base BeforeSave runs.
    if (sfDeltas.Contains(sfSaveDeltas))
        throw rtl::EMemTableError("Saving deltas is supported only in binary format.");
    TnuvCustomStreamFormat::BeforeSave(table);
    // The settings are chosen for each save: either the data set's own or the fixed CSV ones.
    settings_ = sfLocalFormat.Contains(sfSaveLocalFormat) ? table.DataSet().FormatSettings() : CsvSettings();
}

// Names, labels and masks are percent coded, so that no line break enters the
// block, and labels and masks are quoted inside their line. A field without a
// name, or a name holding "=", could not be read back and is refused
// (CheckFieldName).
void TnuvCustomCSVStreamFormat::SaveDef(TnuvFormatTable& table)
{
    // Without this option no definition block is written, and the file begins with the header or
    // the rows.
    if (!sfDef.Contains(sfSaveDef))
        return;
    const db::TDataSet& ds = table.DataSet();
    // All names are checked before any line is written, so a refused name leaves no half-written
    // block in the stream.
    for (int i = 0; i < ds.Fields().Count(); ++i)
        if (SavePosition(i) >= 0 || Placeholder(i))
            CheckFieldName(ds.Fields()[i]->FieldName());
    const std::string d(1, fieldDelimiter_);
    // The version written is the binary format's number. LoadDef only requires this tag followed
    // by exactly one value and does not check the number.
    WriteLine(Quoted(kFileVersion) + d + Quoted(std::to_string(NuvBinaryFileVersion)));
    WriteLine(Quoted(kTableStart));
    for (int i = 0; i < ds.Fields().Count(); ++i) {
        if (SavePosition(i) < 0 && !Placeholder(i))
            continue;
        const db::TField& f = *ds.Fields()[i];
        // The flags follow the width and the kind comes last. INV is never written here, so every
        // field read back from this block comes back visible.
        std::string line = StringToCodedString(f.FieldName()) + "=" + db::FieldTypeName(f.DataType()) + "," +
                           std::to_string(f.Size()) + "," + DoubleQuoted(StringToCodedString(f.DisplayName())) +
                           "," + DoubleQuoted(StringToCodedString(f.EditMask())) + "," +
                           std::to_string(f.DisplayWidth());
        if (f.Required())
            line += ",REQ";
        if (f.ReadOnly())
            line += ",RO";
        // The kind must be the last item, because ApplyFieldLine takes the last of at least six
        // items as the kind. Without sfSaveFieldKind the kind is written as "Data".
        line += std::string(",") + (sfFieldKind.Contains(sfSaveFieldKind) ? FieldKindName(f.FieldKind()) : "Data");
        WriteLine(Quoted(line));
    }
    // The index block sits inside the table block, before its end tag.
    if (sfIndexDef.Contains(sfSaveIndexDef)) {
        WriteLine(Quoted(kIndexStart));
        const db::TIndexDefs& defs = ds.IndexDefs();
        for (int i = 0; i < defs.Count(); ++i) {
            const std::string name = StringToCodedString(defs[i].Name);
            // The name is written a second time after the fields. ApplyIndexLine ignores that copy
            // and looks for flags only from the third item on.
            std::string line = name + "=" + DoubleQuoted(StringToCodedString(defs[i].Fields)) + "," + name;
            if (defs[i].Options.Contains(db::ixDescending))
                line += ",DESC";
            if (defs[i].Options.Contains(db::ixCaseInsensitive))
                line += ",CASE";
            if (defs[i].Options.Contains(db::ixUnique))
                line += ",UNIQ";
            WriteLine(Quoted(line));
        }
        WriteLine(Quoted(kIndexEnd));
    }
    WriteLine(Quoted(kTableEnd));
}

void TnuvCustomCSVStreamFormat::SaveData(TnuvFormatTable& table)
{
    db::TDataSet& ds = table.DataSet();
    TnuvTableCore& core = table.Core();
    const std::string d(1, fieldDelimiter_);
    const std::string recordEnd = CSVRecordDelimiter ? std::string(1, CSVRecordDelimiter) : std::string();
    // The header holds the display names, and it is written even when the rows are not saved.
    if (!sfNoHeader.Contains(sfSaveNoHeader)) {
        std::string line;
        bool first = true;
        for (int i = 0; i < ds.Fields().Count(); ++i) {
            if (SavePosition(i) < 0 && !Placeholder(i))
                continue;
            // Placeholder columns take part in the header too, so the header has as many columns
            // as each row.
            line += (first ? "" : d) + Quoted(StringToCodedString(ds.Fields()[i]->DisplayName()));
            first = false;
        }
        WriteLine(line + recordEnd);
    }
    if (!sfData.Contains(sfSaveData))
        return;

    // The rows are written in the order of the current index.
    SaveRows(table, core.CurrentIndex()->References(), [&](TnuvRecord*) {
        std::string line;
        bool first = true;
        for (int f = 0; f < ds.Fields().Count(); ++f) {
            // A placeholder column gets its delimiter but no value. Its empty column reads back as
            // null.
            const bool takesPart = SavePosition(f) >= 0;
            if (!takesPart && !Placeholder(f))
                continue;
            if (!first)
                line += d;
            first = false;
            if (!takesPart)
                continue;
            db::TField& field = *ds.Fields()[f];
            // DoSaveField runs before the value is read, so anything it does to the field shows up
            // in the text.
            table.DoSaveField(f, field);
            bool isNull = field.IsNull();
            std::string text;
            const db::TFieldType type = field.DataType();
            // A null value leaves the text empty. The handler below receives isNull and the text
            // before quoting, and isNull is tested again after it.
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
                // With sfSaveQuoteOnlyStrings, numbers, dates and booleans go through
                // QuotedIfNeeded, so they are still quoted if their text holds the delimiter, a
                // quote or a line break.
                const bool quote = !sfQuoteOnlyStrings.Contains(sfSaveQuoteOnlyStrings) || IsStringType(type) ||
                                   IsBinaryType(type);
                // Under QuotedIfNeeded an empty string stays bare and reads back as null. Through
                // Quoted with a quote character set, it is written as two quotes and reads back as
                // an empty, non-null text.
                line += quote ? Quoted(text) : QuotedIfNeeded(text);
            }
        }
        WriteLine(line + recordEnd);
        return true;
    });
}

// ---- Load ----

void TnuvCustomCSVStreamFormat::BeforeLoad(TnuvFormatTable& table)
{
    // GetLine reports progress through this table.
    progressTable_ = &table;
    TnuvCustomStreamFormat::BeforeLoad(table);
    // The buffer and every read position are reset, so nothing left over from a previous load is
    // read.
    buffer_.assign(kChunkSize, '\0');
    bufferPos_ = bufferEnd_ = 0;
    chunkCount_ = 0;
    line_.clear();
    linePos_ = 0;
    firstRowIsCurrent_ = false;
    // A size of zero makes LoadDef and LoadData return at once, and it also keeps the progress
    // division from dividing by zero.
    streamSize_ = WorkStream().Size();
    settings_ = sfLocalFormat.Contains(sfLoadLocalFormat) ? table.DataSet().FormatSettings() : CsvSettings();
}

bool TnuvCustomCSVStreamFormat::GetChunk()
{
    bufferPos_ = 0;
    // Read may return fewer bytes than asked for. A return of 0 marks the end of the stream.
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
            // For example, 100 blocks into a 1,638,400-byte stream the position is 819,200, which
            // reports 50.
            if (++chunkCount_ % 100 == 0 && streamSize_ > 0 && progressTable_)
                progressTable_->Core().Progress(int(double(WorkStream().Position()) / double(streamSize_) * 100),
                                                TnuvProgressCode::mtpcLoad);
        }
        const char c = buffer_[bufferPos_];
        // Breaks met before any text are skipped, so blank lines between rows disappear.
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
    // The bytes of the line are converted to text once, after the whole line has been gathered.
    line_ = rtl::TextFromFileBytes(bytes);
    // Blank lines are skipped, so an empty line here only means the stream has run out.
    return !line_.empty();
}

void TnuvCustomCSVStreamFormat::GetWord(bool& isNull, std::string& text)
{
    isNull = false;
    text.clear();
    const std::size_t size = line_.size();
    auto isDelimiter = [&](char c) { return c == fieldDelimiter_ || (CSVRecordDelimiter && c == CSVRecordDelimiter); };
    // A read past the end of the line gives null, so columns missing at the end of a row read as
    // null.
    if (linePos_ >= size) {
        isNull = true;
        return;
    }
    const char first = line_[linePos_];
    // Without a quote character, a value that needed quoting has double quotes.
    const char quote = CSVQuote == '\0' ? '"' : CSVQuote;
    // For example, "a""b",x gives a"b and leaves the position on x. The quote is the doubled-quote
    // convention used by QuotedWith.
    if (first == quote) {
        ++linePos_;
        while (linePos_ < size) {
            const char c = line_[linePos_++];
            if (c != quote) {
                text += c;
            } else if (linePos_ < size && line_[linePos_] == quote) {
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
    // With a quote character set, a column that begins with the delimiter is null.
    if (CSVQuote != '\0' && first == fieldDelimiter_) {
        isNull = true;
        ++linePos_;
        return;
    }
    const std::size_t start = linePos_;
    while (linePos_ < size && !isDelimiter(line_[linePos_]))
        ++linePos_;
    text = line_.substr(start, linePos_ - start);
    // An empty bare column is null, so only a quoted empty text gives a non-null empty string.
    isNull = text.empty();
    if (linePos_ < size)
        ++linePos_;
}

// The values of the current line, from its start.
std::vector<std::string> TnuvCustomCSVStreamFormat::LineWords()
{
    // The position is reset before and after, so the caller can read the line again from its
    // start. Null values are pushed as empty texts.
    std::vector<std::string> words;
    linePos_ = 0;
    bool isNull;
    std::string text;
    // The loop ends once the position reaches the end of the line. For example, "a,b" gives a and
    // b, while "a," gives only a.
    while (linePos_ < line_.size()) {
        GetWord(isNull, text);
        words.push_back(text);
    }
    linePos_ = 0;
    return words;
}

// The definition block is read only where it can stand: the version line
// first, then the table start, the field lines (and the index block) and the
// table end, each tag alone on its line. Any other line ends the block, so a
// header whose first label looks like a tag stays a header.
void TnuvCustomCSVStreamFormat::LoadDef(TnuvFormatTable& table)
{
    // An empty stream has no definitions to read.
    if (streamSize_ == 0)
        return;
    db::TDataSet& ds = table.DataSet();
    const bool applying = sfDef.Contains(sfLoadDef);
    // The state tracks where the block can go next, so each tag is taken only at the point where
    // it may stand.
    enum { Start, AfterVersion, InTable, InIndex, AfterBlock } where = Start;
    bool indexesToBuild = false;
    while (GetLine()) {
        const std::vector<std::string> words = LineWords();
        const std::string& tag = words.empty() ? line_ : words[0];
        const bool alone = words.size() == 1;
        // The version line counts only as the very first line.
        if (where == Start && words.size() == 2 && tag == kFileVersion) {
            where = AfterVersion;
        } else if ((where == Start || where == AfterVersion) && alone && tag == kTableStart) {
            where = InTable;
            // The table is deleted as soon as the table tag is seen, so the field lines that
            // follow add to fresh definitions.
            if (applying)
                table.DeleteTable();
        } else if (where == InTable && alone && tag == kTableEnd) {
            if (applying) {
                // The data set is opened only after every field line has been added.
                ds.Open();
                // Indexes are built once the table is open again.
                if (indexesToBuild)
                    table.CreateIndexes();
            }
            where = AfterBlock;
        } else if (where == InTable && alone && tag == kIndexStart) {
            where = InIndex;
            if (applying) {
                // Old indexes and their definitions go before the index lines add new ones. These
                // are built only when the table end opens the data set.
                table.DestroyIndexes();
                ds.IndexDefs().Clear();
            }
        } else if (where == InIndex && alone && tag == kIndexEnd) {
            where = InTable;
            indexesToBuild = applying;
        } else if (where == InIndex) {
            if (applying)
                ApplyIndexLine(table, tag);
        } else if (where == InTable) {
            if (applying)
                ApplyFieldLine(table, tag);
        } else {
            // The first line outside the block is the header or the first row. firstRowIsCurrent_
            // lets the later steps use line_ as it stands instead of reading another line.
            firstRowIsCurrent_ = true;
            return;
        }
    }
}

// "Name=Type,Size,"Label","Mask",Width[,REQ][,RO][,INV],Kind" (one value of the line).
void TnuvCustomCSVStreamFormat::ApplyFieldLine(TnuvFormatTable& table, const std::string& text)
{
    // Without an '=', the whole text becomes the name and there are no items, so the empty type
    // name makes the load throw.
    const std::size_t eq = text.find('=');
    const std::string name = CodedStringToString(text.substr(0, eq));
    CheckFieldName(name);
    rtl::TStringList items;
    items.SetCommaText(eq == std::string::npos ? std::string_view() : std::string_view(text).substr(eq + 1));
    // A missing item reads as an empty text. A missing size or width therefore becomes 0.
    auto item = [&](int i) { return i < items.Count() ? items[i] : std::string(); };
    const std::string typeName = item(0);
    const db::TFieldType type = FieldTypeFromName(typeName);
    if (type == db::ftUnknown)
        throw rtl::EMemTableError("Unknown field type (" + typeName + ") in CSV file. (" + text + ")");
    if (type == db::ftAutoInc)
        SetIgnoreAutoIncPopulation(table, true);
    // The kind is the last item: the flags come between the width and it.
    const std::string kindName = items.Count() >= 6 ? item(items.Count() - 1) : "Data";
    auto flag = [&](const char* f) {
        // Flags are looked for from the sixth item up to the one before the kind.
        for (int i = 5; i + 1 < items.Count(); ++i)
            if (items[i] == f)
                return true;
        return false;
    };
    db::TDataSet& ds = table.DataSet();
    // The field is created from its definition, and REQ sets the definition's required flag.
    db::TField* field = ds.FieldDefs().Add(name, type, Number(item(1)), flag("REQ")).CreateField(ds);
    field->SetFieldKind(FieldKindFromName(kindName));
    field->SetDisplayLabel(CodedStringToString(item(2)));
    field->SetEditMask(CodedStringToString(item(3)));
    field->SetReadOnly(flag("RO"));
    field->SetDisplayWidth(Number(item(4)));
    // The field is hidden only when INV is present, and SaveDef never writes it.
    field->SetVisible(!flag("INV"));
}

// "Name="Fields",Name[,DESC][,CASE][,UNIQ]" (one value of the line).
void TnuvCustomCSVStreamFormat::ApplyIndexLine(TnuvFormatTable& table, const std::string& text)
{
    const std::size_t eq = text.find('=');
    rtl::TStringList items;
    items.SetCommaText(eq == std::string::npos ? std::string_view() : std::string_view(text).substr(eq + 1));
    auto flag = [&](const char* f) {
        // Flags begin at the third item: the first holds the fields and the second the repeated
        // name.
        for (int i = 2; i < items.Count(); ++i)
            if (items[i] == f)
                return true;
        return false;
    };
    db::TIndexOptions options;
    if (flag("CASE"))
        options.Include(db::ixCaseInsensitive);
    if (flag("DESC"))
        options.Include(db::ixDescending);
    if (flag("UNIQ"))
        options.Include(db::ixUnique);
    // With no '=' the whole text is the index name and the fields are empty.
    table.DataSet().IndexDefs().Add(CodedStringToString(text.substr(0, eq)),
                                    CodedStringToString(items.Count() > 0 ? items[0] : std::string()), options);
}

void TnuvCustomCSVStreamFormat::DetermineLoadFieldIDs(TnuvFormatTable& table, std::vector<std::string>& ids,
                                                      TnuvDetermineLoadFieldsSituation situation)
{
    // line_ still holds the line LoadDef stopped on, which here is the header. Its values are kept
    // in headerIds_ for DetermineLoadFieldIndex.
    if (situation == dlfAfterLoadDef && !line_.empty() && !sfNoHeader.Contains(sfLoadNoHeader)) {
        for (const std::string& word : LineWords())
            ids.push_back(CodedStringToString(word));
        headerIds_ = ids;
        return;
    }
    TnuvCustomStreamFormat::DetermineLoadFieldIDs(table, ids, situation);
    headerIds_ = ids;
}

// A column goes to the field of its label; the n-th column of one label goes
// to the n-th field that has it.
void TnuvCustomCSVStreamFormat::DetermineLoadFieldIndex(TnuvFormatTable& table, const std::string& id, int,
                                                        int entry, int& index,
                                                        TnuvDetermineLoadFieldsSituation situation)
{
    if (situation != dlfAfterLoadDef)
        return;
    // For example, with header A,B,A the column at entry 2 has one earlier A, so it goes to the
    // second field whose display name matches by SameText.
    int earlier = 0;
    for (int e = 0; e < entry && e < int(headerIds_.size()); ++e)
        if (rtl::SameText(headerIds_[std::size_t(e)], id))
            ++earlier;
    const db::TFields& fields = table.DataSet().Fields();
    // The index stays -1 when no field has the label.
    index = -1;
    for (int i = 0; i < fields.Count(); ++i)
        if (rtl::SameText(fields[i]->DisplayName(), id) && earlier-- == 0) {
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
    // Only when there is no header is the line LoadDef stopped on the first row. Otherwise that
    // line was the header and the next line is read.
    bool useCurrent = sfNoHeader.Contains(sfLoadNoHeader) && firstRowIsCurrent_;
    for (;;) {
        // Reaching the limit marks the table as not loaded completely.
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
            // Reading stops at the end of the line or after LoadFieldCount values. Extra values
            // are ignored, and fields past the last value keep what Append gave them.
            for (int e = 0; linePos_ < line_.size() && e < LoadFieldCount(); ++e) {
                bool isNull;
                std::string text;
                GetWord(isNull, text);
                const int position = LoadPosition(e);
                if (position < 0)
                    continue;
                db::TField& field = *ds.Fields()[position];
                // Fields that are not data fields get values only when sfLoadFieldKind is set.
                if (sfFieldKind.Contains(sfLoadFieldKind) || field.FieldKind() == db::fkData)
                    LoadValue(table, field, isNull, std::move(text));
            }
            // A row that DoLoadRecord rejects is cancelled and does not count toward the load
            // limit.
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
    // The handler can change isNull and the text before they are converted.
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
    // DoLoadField is called with the field's index after its value has been set.
    table.DoLoadField(field.Index(), field);
}

void TnuvCustomCSVStreamFormat::AfterLoad(TnuvFormatTable& table)
{
    // The read buffer is released once loading is done, and the progress table is dropped.
    buffer_.clear();
    buffer_.shrink_to_fit();
    line_.clear();
    progressTable_ = nullptr;
    TnuvCustomStreamFormat::AfterLoad(table);
}

} // namespace memtable
