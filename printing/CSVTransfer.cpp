// The CSV component's two operations and its splitting helpers.
#include "printing/CSVTransfer.h"

#include "printing/LettoreCSV.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"
#include "platform/rtl/TextCompare.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace printing {

namespace {

std::string LeggiTestoFile(const std::string& percorso)
{
    // The path's case is resolved before the file is opened.
    std::ifstream in(rtl::ResolvePathCase(percorso), std::ios::binary);
    if (!in) {
        // errno is copied at once, before building the message can change it.
        const int errore = errno;
        throw rtl::EFOpenError("Impossibile aprire il file \"" + percorso + "\": " + rtl::FileErrorText(percorso, errore) +
                               ".");
    }
    in.seekg(0, std::ios::end);
    // The size comes from seeking to the end; a negative position means the stream failed and
    // raises EReadError.
    const std::streamoff dimensione = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string byte(dimensione > 0 ? static_cast<std::size_t>(dimensione) : 0, '\0');
    if (dimensione < 0 || !in.read(byte.data(), dimensione)) throw rtl::EReadError("Cannot read file \"" + percorso + "\"");
    return rtl::TextFromOwnedFileBytes(std::move(byte));
}

void Evento(const TCSVTransfer::TNotifyEvent& e, TCSVTransfer& t)
{
    // An event without a handler is skipped.
    if (e) e(t);
}

// The characters of a UTF-8 text: a text field holds one byte for each.
std::size_t LunghezzaInCaratteri(std::string_view testo)
{
    std::size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx): "è" is two bytes and counts as
    // one character.
    for (const char c : testo) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool EValoreFloat(db::TFieldType t) { return t == db::ftFloat; }
bool EValoreDecimale(db::TFieldType t) { return t == db::ftCurrency || t == db::ftBCD; }

} // namespace

int TCSVTransfer::WordCount(std::string_view text, std::string_view separator)
{
    // With an empty separator the whole text is one item.
    if (separator.empty()) return 1;
    int n = 1;
    for (std::size_t p = text.find(separator); p != std::string_view::npos; p = text.find(separator, p + 1)) ++n;
    return n;
}

std::size_t TCSVTransfer::WordPosition(int n, std::string_view text, std::string_view separator)
{
    // Item 1 always starts at 0; item n starts just past the (n-1)th separator: for "a;b;c", item
    // 3 starts at 4. Fewer separators give npos.
    if (n <= 1 || separator.empty()) return 0;
    int trovate = 0;
    for (std::size_t q = text.find(separator); q != std::string_view::npos; q = text.find(separator, q + 1))
        if (++trovate == n - 1) return q + separator.size();
    return std::string_view::npos;
}

std::string TCSVTransfer::ExtractWord(int n, std::string_view text, std::string_view separator)
{
    const std::size_t inizio = WordPosition(n, text, separator);
    // WordPosition gives 0 for any n up to 1, so numbers below 1 are turned away here.
    if (n < 1 || inizio == std::string_view::npos) return {};
    // With an empty separator, every number from 1 gives the whole text.
    if (separator.empty()) return std::string(text);
    const std::size_t fine = text.find(separator, inizio);
    return std::string(text.substr(inizio, fine == std::string_view::npos ? std::string_view::npos : fine - inizio));
}

std::string TCSVTransfer::BuildMap() const
{
    std::string mappa;
    const db::TDataSet* ds = Dataset();
    // Without a data set the map is empty.
    if (!ds) return mappa;
    for (int i = 0; i < ds->Fields().Count(); ++i) {
        if (i > 0) mappa += seprator_;
        mappa += fieldIndicator_;
        // Fields Id and Nome give "$Id,$Nome" with the default indicator and separator.
        mappa += ds->Fields()[i]->FieldName();
    }
    return mappa;
}

int TCSVTransfer::CountMapItems() const { return WordCount(csvMap_, std::string_view(&seprator_, 1)); }

std::string TCSVTransfer::GetMapItem(int n, bool& isField) const
{
    std::string voce = ExtractWord(n, csvMap_, std::string_view(&seprator_, 1));
    isField = !voce.empty() && voce.front() == fieldIndicator_;
    // "$Id" gives "Id" as a field; "X" gives "X" as a literal.
    if (isField) voce.erase(0, 1);
    return voce;
}

std::string TCSVTransfer::GetCSVRecordItem(int n, std::string_view line) const
{
    // Splits the line as the import does, with no delimiter when UseDelimiter is off; a number out
    // of range gives an empty text.
    const std::vector<std::string> campi = CampiRigaCSV(line, seprator_, useDelimiter_ ? delimiter_ : '\0');
    return n >= 1 && n <= static_cast<int>(campi.size()) ? campi[n - 1] : std::string();
}

void TCSVTransfer::CaricaMappa()
{
    // Each run parses the map once into mappa_, which both transfers then read by position.
    mappa_.clear();
    const int n = CountMapItems();
    mappa_.reserve(n);
    for (int i = 1; i <= n; ++i) {
        bool campo = false;
        std::string nome = GetMapItem(i, campo);
        mappa_.push_back({std::move(nome), campo});
    }
}

rtl::FormatSettings TCSVTransfer::Impostazioni() const
{
    // The settings are copied, so neither the data set's nor any process-wide settings change;
    // Italian settings are used when there is no data set.
    rtl::FormatSettings fs = Dataset() ? Dataset()->FormatSettings() : rtl::FormatSettings::Italian();
    if (!dateFormat_.empty()) {
        fs.ShortDateFormat = dateFormat_;
        // The date separator is the one the format writes ("DD-MM-YYYY" reads 31-12-2024).
        for (char c : dateFormat_)
            if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ') {
                fs.DateSeparator = c;
                break;
            }
    }
    return fs;
}

void TCSVTransfer::ApriSeRichiesto(db::TDataSet& ds)
{
    if (!autoOpen_) return;
    Evento(BeforeOpenTable, *this);
    ds.Open();
    Evento(AfterOpenTable, *this);
}

void TCSVTransfer::ChiudiSeRichiesto(db::TDataSet& ds)
{
    if (!autoOpen_) return;
    Evento(BeforeCloseTable, *this);
    ds.Close();
    Evento(AfterCloseTable, *this);
}

std::string TestoDecimaleNormalizzato(std::string_view text, const rtl::FormatSettings& fs)
{
    // Surrounding blanks are trimmed before the marks are sought.
    const std::string_view t = rtl::Trim(text);
    const std::size_t punto = t.find('.');
    const std::size_t virgola = t.find(',');
    // A dot is the decimal mark when it stands alone or follows a comma; otherwise the comma is,
    // so "1,234" alone reads as 1.234.
    const bool decimalePunto = (virgola != std::string_view::npos && punto != std::string_view::npos && virgola < punto) ||
                               (punto != std::string_view::npos && virgola == std::string_view::npos);
    const char decimale = decimalePunto ? '.' : ',';
    const char scartato = decimalePunto ? ',' : '.';
    std::string out;
    out.reserve(t.size());
    for (char c : t) {
        if (c == scartato) continue;
        // The chosen mark becomes the settings' decimal separator and the other mark is dropped:
        // "1.234,56" gives "1234,56" with "," as separator; signs and digits pass unchanged.
        out += c == decimale ? fs.DecimalSeparator : c;
    }
    return out;
}

long double StrToFloatExt(std::string_view text, const rtl::FormatSettings& fs)
{
    rtl::FormatSettings senzaGruppi = fs;
    // The grouping marks are already gone, so no grouping character is given to StrToFloat.
    senzaGruppi.ThousandSeparator = '\0';
    return rtl::StrToFloat(TestoDecimaleNormalizzato(text, fs), senzaGruppi);
}

void TCSVTransfer::ImpostaCampo(db::TField& campo, const std::string& testo, const rtl::FormatSettings& fs) const
{
    const db::TFieldType tipo = campo.DataType();
    if (tipo == db::ftInteger) {
        int valore = 0;
        // An integer that does not parse takes DefaultInt.
        campo.SetAsInteger(rtl::TryStrToInt(rtl::Trim(testo), valore) ? valore : defaultInt_);
    } else if (EValoreFloat(tipo)) {
        long double valore = defaultInt_;
        try {
            valore = StrToFloatExt(testo, fs);
        } catch (const rtl::EConvertError&) {
            // A float that does not parse also takes DefaultInt.
            valore = defaultInt_;
        }
        campo.SetAsFloat(static_cast<double>(valore));
    } else if (tipo == db::ftBoolean) {
        // Only a text matching TrueString, ignoring case and blanks, is true; any other text,
        // empty included, gives false.
        campo.SetAsBoolean(rtl::SameText(rtl::Trim(testo), rtl::Trim(trueString_)));
    } else if (EValoreDecimale(tipo)) {
        // Money reads with either decimal mark; a text that is no number is an error of the record.
        campo.SetAsString(TestoDecimaleNormalizzato(testo, fs), fs);
    } else {
        if (trimData_) campo.SetAsString(std::string(rtl::Trim(testo)), fs);
        else campo.SetAsString(testo, fs);
    }
}

int TCSVTransfer::CSVToDataSet()
{
    db::TDataSet* ds = Dataset();
    if (!ds) throw rtl::EDatabaseError("Missing Dataset property");
    // The file is read before the map is loaded or the table opened, so a file that cannot be read
    // changes nothing.
    const std::string testo = LeggiTestoFile(csvFile_);
    CaricaMappa();
    stop_ = false;
    fractionRead_ = 0;
    ApriSeRichiesto(*ds);
    Evento(BeforeExport, *this);
    const rtl::FormatSettings fs = Impostazioni();

    int contati = 0;
    {
        db::TDataSet::ControlsDisabledScope quiete(*ds);
        // The fields of the map, found once: a missing one fails every record with its error.
        std::vector<db::TField*> campi(mappa_.size(), nullptr);
        std::vector<bool> ignorati(mappa_.size());
        for (std::size_t i = 0; i < mappa_.size(); ++i) {
            ignorati[i] = rtl::SameText(mappa_[i].nome, ignoreString_);
            // FindField gives null for an unknown name; ignored columns stay null as well.
            if (!ignorati[i]) campi[i] = ds->FindField(mappa_[i].nome).Get();
        }

        LettoreCSV lettore(testo, seprator_, useDelimiter_ ? delimiter_ : '\0');
        RecordCSV r;
        // The texts of the record cut to their field's size: field and length.
        std::vector<std::pair<const db::TField*, std::size_t>> troncati;
        // Counts header rows skipped; blank lines are not counted among them.
        int intestazioni = 0;
        while (!stop_ && lettore.Prossimo(r)) {
            // An empty text counts as fully read.
            fractionRead_ = lettore.Dimensione() ? double(lettore.Posizione()) / double(lettore.Dimensione()) : 1.0;
            if (r.Vuoto) {
                // blank lines are always skipped
            } else if (intestazioni < headerRows_) {
                ++intestazioni;
            } else {
                bool fine = false;
                try {
                    // A reader error becomes the record's error and goes to the handler below like
                    // any other.
                    if (!r.Errore.empty()) throw rtl::EConvertError("Riga CSV non valida: " + r.Errore);
                    // Extra columns beyond the map are accepted only while blank: with a 3-item
                    // map, "a,b,c, " passes and "a,b,c,d" fails.
                    if (r.Campi.size() > mappa_.size())
                        for (std::size_t i = mappa_.size(); i < r.Campi.size(); ++i)
                            if (!rtl::Trim(r.Campi[i]).empty())
                                throw rtl::EConvertError("Il record ha " + std::to_string(r.Campi.size()) +
                                                         " campi, l'interfaccia ne prevede " +
                                                         std::to_string(mappa_.size()));
                    ds->Append();
                    troncati.clear();
                    static const std::string vuoto;
                    for (std::size_t i = 0; i < mappa_.size(); ++i) {
                        if (ignorati[i]) continue;
                        if (!campi[i]) ds->FieldByName(mappa_[i].nome); // raises the data set's own error
                        // A record shorter than the map gives empty texts for the missing columns.
                        const std::string& testo = i < r.Campi.size() ? r.Campi[i] : vuoto;
                        // An empty text leaves a field of the new row as it is, empty.
                        if (testo.empty() && campi[i]->DataType() == db::ftString && campi[i]->IsNull()) continue;
                        ImpostaCampo(*campi[i], testo, fs);
                        if (ValoreTroncato && campi[i]->DataType() == db::ftString) {
                            // The length is measured on the text as stored, trimmed when TrimData
                            // is on.
                            const std::size_t lunghezza = LunghezzaInCaratteri(trimData_ ? rtl::Trim(testo) : testo);
                            if (lunghezza > static_cast<std::size_t>(campi[i]->Size()))
                                troncati.emplace_back(campi[i], lunghezza);
                        }
                    }
                    ds->Post();
                    ++contati;
                    // Truncations are told only after Post succeeds, so a record that fails
                    // reports none.
                    for (const auto& [campo, lunghezza] : troncati)
                        ValoreTroncato(*this, campo->FieldName(), r.Riga, lunghezza);
                } catch (const rtl::Exception& e) {
                    // Cancelling the pending row keeps a failed record from leaving half a row
                    // behind.
                    if (ds->State() == db::dsInsert || ds->State() == db::dsEdit) ds->Cancel();
                    // When rethrown, AfterExport is not fired and the table is not closed.
                    if (!silentExport_) throw;
                    // With no ExportError handler the failure is ignored.
                    TCSVTransferErrorResponse risposta = csvtIgnore;
                    if (ExportError) ExportError(*this, e.what(), r.Riga, risposta);
                    fine = risposta == csvtAbort;
                }
                if (fine) break;
                // Also fires after a failed record that was ignored.
                Evento(OnAddRecord, *this);
            }
            // Fires for every line read, blank and header lines included, with its line number.
            if (ExportProgress) ExportProgress(*this, r.Riga, stop_);
        }
    }
    Evento(AfterExport, *this);
    ChiudiSeRichiesto(*ds);
    return contati;
}

void TCSVTransfer::AggiungiValore(std::string& riga, std::string_view valore) const
{
    // Delimited values have their delimiters doubled; bare values that hold a
    // separator, a quote or a line break are quoted all the same, so the import
    // reads back what is written.
    const char virgolette = useDelimiter_ ? delimiter_ : '"';
    // A bare value is quoted when it holds the separator, a quote, CR or LF, or starts with a
    // blank and its trimmed text starts with a quote: "a,b" is written as "\"a,b\"".
    const bool racchiudi = useDelimiter_ || valore.find_first_of(std::string{seprator_, '"', '\r', '\n'}) !=
                                                std::string_view::npos ||
                           (!valore.empty() && (valore.front() == ' ' || valore.front() == '\t') &&
                            rtl::Trim(valore).starts_with('"'));
    if (!racchiudi) {
        riga.append(valore);
        return;
    }
    riga += virgolette;
    for (char c : valore) {
        // Doubling the quote character lets the reader tell it from the closing one.
        if (c == virgolette) riga += virgolette;
        riga += c;
    }
    riga += virgolette;
}

std::string TCSVTransfer::TestoCampo(const db::TField& campo, const rtl::FormatSettings& fs) const
{
    // A null boolean gives an empty text, not FalseString.
    if (campo.DataType() == db::ftBoolean) return campo.IsNull() ? std::string() : campo.AsBoolean() ? trueString_ : falseString_;
    if (campo.IsNull()) return {};
    std::string testo = campo.AsString(fs);
    return trimData_ ? std::string(rtl::Trim(testo)) : testo;
}

int TCSVTransfer::DataSetToCSV()
{
    db::TDataSet* ds = Dataset();
    if (!ds) throw rtl::EDatabaseError("Missing Dataset property");
    stop_ = false;
    if (emptyTable_) {
        // The output never keeps what the file held; the events only frame it.
        Evento(BeforeEmptyTable, *this);
        Evento(AfterEmptyTable, *this);
    }
    ApriSeRichiesto(*ds);
    Evento(BeforeImport, *this);
    ds->First();
    // An empty map is built from the fields and kept in CSVMap.
    if (rtl::Trim(csvMap_).empty()) csvMap_ = BuildMap();
    CaricaMappa();
    const rtl::FormatSettings fs = Impostazioni();

    std::vector<db::TField*> campi(mappa_.size(), nullptr);
    for (std::size_t i = 0; i < mappa_.size(); ++i)
        if (mappa_[i].campo) campi[i] = ds->FieldByName(mappa_[i].nome).Get();

    std::string uscita;
    int scritte = 0;
    {
        db::TDataSet::ControlsDisabledScope quiete(*ds);
        std::string riga;
        while (!ds->Eof() && !stop_) {
            riga.clear();
            for (std::size_t i = 0; i < mappa_.size(); ++i) {
                if (i > 0) riga += seprator_;
                AggiungiValore(riga, campi[i] ? TestoCampo(*campi[i], fs) : mappa_[i].nome);
            }
            uscita += riga;
            // Every row ends with CR LF, the last one included.
            uscita += "\r\n";
            ds->Next();
            ++scritte;
            // The progress count is the number of rows written so far.
            if (ImportProgress) ImportProgress(*this, scritte, stop_);
        }
    }
    Evento(AfterImport, *this);
    ChiudiSeRichiesto(*ds);
    // The file is saved only after the loop, so an error before this point leaves it as it was; a
    // stopped run saves the rows written until then.
    rtl::AtomicSave(csvFile_, uscita);
    return scritte;
}

} // namespace printing
