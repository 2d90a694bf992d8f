// The ".dst" writer and reader. Both pass their own format settings to the
// fields' text conversions (numbers with ".", dates "yyyy-mm-dd"), so nothing
// process-wide changes while a file is written or read.
#include "printing/XMLDataset.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "printing/Base64.h"

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace printing {

namespace {

// Caps at 256 both the attributes read from one element and the field definitions read.
constexpr std::size_t kMassimoElementi = 256;

[[noreturn]] void NessunDataSet() { throw rtl::EDatabaseError("Dataset not assigned"); }

// DoAtribAndValue looks for this leading space to find where each attribute name starts.
std::string Attributo(const std::string& nome, const std::string& valore)
{
    return " " + nome + "=\"" + EscapeXml(valore) + "\"";
}

const char* TestoBooleano(bool v) { return v ? "true" : "false"; }

const char* NomeGenere(db::TFieldKind genere)
{
    switch (genere) {
    case db::fkData: return "data";
    case db::fkCalculated: return "calculated";
    case db::fkLookup: return "lookup";
    case db::fkInternalCalc: return "internalcalc";
    }
    return "unknown";
}

// Any name not listed, including "data" and an empty one, gives fkData.
db::TFieldKind GenereDaNome(const std::string& nome)
{
    if (nome == "calculated") return db::fkCalculated;
    if (nome == "lookup") return db::fkLookup;
    if (nome == "internalcalc") return db::fkInternalCalc;
    return db::fkData;
}

// These types write their text in a "value" attribute; all others are written as sized, encoded
// content.
bool ValoreComeNumero(db::TFieldType tipo)
{
    switch (tipo) {
    case db::ftSmallint: case db::ftInteger: case db::ftWord: case db::ftAutoInc:
    case db::ftFloat: case db::ftCurrency: case db::ftBCD: case db::ftBoolean:
        return true;
    default:
        return false;
    }
}

// Floats in the general format of 15 significant digits, as the fields show
// them; a value that 15 digits would not give back exactly (DBL_MAX would even
// read back as infinite) is written with the 17 digits that do.
std::string TestoFloat(const db::TField& campo, const rtl::FormatSettings& fs)
{
    // The short text is read back with the same settings, and only if that fails or differs is the
    // %.17G form used. In that form '.' becomes the decimal separator, a '+' exponent sign is
    // dropped, and leading exponent zeros go while one digit stays. So "E+05" becomes "E5", "E-05"
    // becomes "E-5" and "E+00" becomes "E0".
    const std::string breve = campo.AsString(fs);
    const double valore = campo.AsFloat();
    double riletto = 0;
    if (rtl::TryStrToFloat(breve, riletto, fs) && riletto == valore) return breve;
    char cifre[40];
    std::snprintf(cifre, sizeof cifre, "%.17G", valore);
    std::string testo;
    for (const char* c = cifre; *c; ++c) {
        if (*c == '.') {
            testo += fs.DecimalSeparator;
        } else if (*c == 'E') {
            testo += 'E';
            if (c[1] == '-') testo += *++c;
            else if (c[1] == '+') ++c;
            while (c[1] == '0' && c[2]) ++c; // no leading zeros in the exponent
        } else {
            testo += *c;
        }
    }
    return testo;
}

bool TipoTesto(db::TFieldType tipo)
{
    return tipo == db::ftString || tipo == db::ftMemo || tipo == db::ftFmtMemo;
}

// A value read from the file goes into its field even when the field is marked
// read-only (the flag is for the user, and the file sets it before the rows).
void Assegna(db::TField& campo, const std::optional<std::string>& testo, const rtl::FormatSettings& fs)
{
    const bool soloLettura = campo.ReadOnly();
    campo.SetReadOnly(false);
    try {
        if (testo) campo.SetAsString(*testo, fs);
        else campo.Clear();
    } catch (...) {
        campo.SetReadOnly(soloLettura);
        throw;
    }
    campo.SetReadOnly(soloLettura);
}

// Returns the first attribute with that name, so later duplicates are ignored.
std::optional<std::string> Valore(const std::vector<std::pair<std::string, std::string>>& attributi,
                                  const std::string& nome)
{
    for (const auto& [n, v] : attributi)
        if (n == nome) return v;
    return std::nullopt;
}

// A missing attribute gives empty text, which is handed on to the conversion that reads it.
std::string Obbligatorio(const std::vector<std::pair<std::string, std::string>>& attributi,
                         const std::string& nome)
{
    return Valore(attributi, nome).value_or("");
}

} // namespace

// The clock is kept as a member and called once per save to stamp the packet.
TXMLDataset::TXMLDataset() : orologio_(rtl::Now) {}

// ---------------------------------------------------------------- writing

void TXMLDataset::SaveToFile(const std::string& nome)
{
    if (!DataSet()) NessunDataSet();
    nomeFile_ = nome;
    // The name is recorded before writing, so it stays even when the save fails.
    rtl::AtomicSave(nome, [this](rtl::TStream& s) { SaveToStream(&s); });
}

void TXMLDataset::SaveToStream(rtl::TStream* stream)
{
    if (!DataSet() || !stream) NessunDataSet();
    db::TDataSet& ds = *DataSet();
    // Changes go to a copy, leaving the data set's own settings untouched.
    rtl::FormatSettings fs = ds.FormatSettings();
    fs.DecimalSeparator = '.';
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.ShortTimeFormat = "hh:nn:ss:zzz";
    const rtl::TDateTime adesso = orologio_();
    auto riga = [stream](const std::string& testo) { stream->WriteBuffer(testo + "\r\n"); };

    // Activity, cursor position and control state are recorded so ripristina can restore them. It
    // returns to the bookmark first, then closes a data set opened here, then re-enables controls.
    const bool eraAttivo = ds.Active();
    if (!eraAttivo) ds.Open();
    const db::TBookmark segno = ds.GetBookmark();
    const bool eranoDisabilitati = ds.ControlsDisabled();
    if (!eranoDisabilitati) ds.DisableControls();
    auto ripristina = [&] {
        if (!segno.IsEmpty()) ds.GotoBookmark(segno);
        if (!eraAttivo) ds.Close();
        if (!eranoDisabilitati) ds.EnableControls();
    };

    try {
        // The count is taken before the rows are walked. The reader checks it against the rows it
        // finds whenever it is positive.
        const int righe = ds.RecordCount();
        const int campi = ds.FieldCount();
        int anno, mese, giorno, ora, minuti, secondi, ms;
        rtl::DecodeDateTime(adesso, anno, mese, giorno, ora, minuti, secondi, ms);
        rtl::FormatSettings punto = rtl::FormatSettings::Invariant();
        punto.DecimalSeparator = '.';

        riga("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
        // The version is written with three decimals and a '.', whatever the data set's locale.
        riga("<datapacket" + Attributo("version", rtl::FormatFloat("0.000", FILE_VERSION, punto)) +
             Attributo("destination", tableName_) + Attributo("day", std::to_string(giorno)) +
             Attributo("month", std::to_string(mese)) + Attributo("year", std::to_string(anno)) +
             Attributo("hour", std::to_string(ora)) + Attributo("min", std::to_string(minuti)) +
             Attributo("sec", std::to_string(secondi)) + Attributo("msec", std::to_string(ms)) + ">");
        riga("<metadata" + Attributo("fielddefs", "yes") + Attributo("indexdefs", "no") +
             Attributo("recorddata", "yes") + Attributo("changes", "yes") + ">");

        riga("<fielddefs" + Attributo("count", std::to_string(campi)) + ">");
        for (int i = 0; i < campi; ++i) {
            const db::TField* f = ds.Fields()[i];
            riga("<fielddef" + Attributo("name", f->FieldName()) + Attributo("fieldkind", NomeGenere(f->FieldKind())) +
                 Attributo("datatype", DataTypeToString(f->DataType())) +
                 Attributo("fieldsize", std::to_string(f->Size())) + Attributo("displaylabel", f->DisplayName()) +
                 Attributo("editmask", f->EditMask()) + Attributo("displaywidth", std::to_string(f->DisplayWidth())) +
                 Attributo("fieldindex", std::to_string(i)) + Attributo("required", TestoBooleano(f->Required())) +
                 Attributo("readonly", TestoBooleano(f->ReadOnly())) + "/>");
        }
        riga("</fielddefs>");
        riga("<indexdefs" + Attributo("count", "0") + ">");
        riga("</indexdefs>");
        riga("</metadata>");

        riga("<recorddata" + Attributo("count", std::to_string(righe)) + ">");
        // Walking the rows moves the cursor, which ripristina returns to the bookmark afterwards.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            riga("<row>");
            for (int i = 0; i < campi; ++i) {
                db::TField* f = ds.Fields()[i];
                const std::string nome = Attributo("name", f->FieldName());
                // A null value gets size -1. Other non-numeric values go as base64 in a CDATA
                // block, with size set to the byte length before encoding; an empty value gets
                // size 0 and no block. The reader uses these sizes to tell null, empty and data
                // apart.
                if (f->IsNull()) {
                    riga("<field" + nome + Attributo("size", "-1") + "/>");
                } else if (f->DataType() == db::ftFloat) {
                    riga("<field" + nome + Attributo("value", TestoFloat(*f, fs)) + "/>");
                } else if (ValoreComeNumero(f->DataType())) {
                    riga("<field" + nome + Attributo("value", f->AsString(fs)) + "/>");
                } else if (f->DataType() == db::ftBytes || f->DataType() == db::ftVarBytes) {
                    // This error is raised mid-packet. The catch below restores the data set and
                    // passes the error on, and the packet is left without its closing lines.
                    throw rtl::EDatabaseError("BinaryFields are not handled!");
                } else {
                    const std::string valore = f->AsString(fs);
                    riga("<field" + nome + Attributo("size", std::to_string(valore.size())) + ">");
                    if (!valore.empty()) {
                        riga("<![CDATA[");
                        riga(CodificaBase64(valore));
                        riga("]]>");
                    }
                    riga("</field>");
                }
            }
            riga("</row>");
        }
        riga("</recorddata>");
    } catch (...) {
        // A failure while restoring is swallowed, so the original error is the one raised.
        try {
            ripristina();
        } catch (...) {
        }
        throw;
    }
    ripristina();
    // The closing tag is written only after restoring, and only on success.
    riga("</datapacket>");
}

// ---------------------------------------------------------------- reading

void TXMLDataset::Clear() { seeker_.Clear(); }

// Errors from mapping the file propagate, while Execute decides the result of parsing. The mapped
// view is dropped once the packet has been read.
bool TXMLDataset::LoadFromFile(const std::string& nome)
{
    if (!DataSet()) NessunDataSet();
    struct stat st {};
    if (::stat(nome.c_str(), &st) != 0) throw rtl::EFOpenError("File does not exist");
    Clear();
    seeker_.LoadFromFile(nome);
    nomeFile_ = nome;
    const bool riuscito = Execute();
    seeker_.Clear();
    return riuscito;
}

bool TXMLDataset::LoadFromStream(rtl::TStream* stream)
{
    if (!DataSet() || !stream) NessunDataSet();
    Clear();
    rtl::TStringStream copia;
    // The whole stream, from position 0, is copied into a text the seeker owns.
    copia.CopyFrom(*stream, 0);
    seeker_.SetText(copia.DataString());
    const bool riuscito = Execute();
    seeker_.Clear();
    return riuscito;
}

bool TXMLDataset::SetText(const std::string& testo)
{
    // A packet read from text has no file name.
    nomeFile_.clear();
    rtl::TStringStream stream(testo);
    return LoadFromStream(&stream);
}

// Errors from the seeker, such as a start not below the limit, become -1, so callers treat them as
// not found.
std::int64_t TXMLDataset::FindFirst(std::string_view testo, std::int64_t inizio, std::int64_t limite)
{
    try {
        return seeker_.FindFirst(testo, inizio, limite);
    } catch (const std::exception&) {
        return -1;
    }
}

std::string TXMLDataset::CopyToString(std::int64_t primo, std::int64_t ultimo) const
{
    // Both given positions are excluded: given the positions of '<' and '>', only the text between
    // them comes back.
    return seeker_.CopyToString(primo + 1, ultimo - 1);
}

// The end is searched from the start's position, and only an end after the start counts as found.
bool TXMLDataset::GetBounds(const TBoundsInfo& bounds, std::int64_t inizio, std::int64_t limite,
                            std::int64_t& posInizio, std::int64_t& posFine)
{
    posInizio = FindFirst(bounds.Inizio, inizio, limite);
    if (posInizio < 0) return false;
    posFine = FindFirst(bounds.Fine, posInizio, limite);
    return posFine > posInizio;
}

std::int64_t TXMLDataset::FineTagIniziale(std::int64_t apertura, std::int64_t limite)
{
    // The first '>' after the opening ends the tag. The error for a missing one is caught by
    // Execute, which then reports failure.
    const std::int64_t fine = FindFirst(">", apertura, limite);
    if (fine < 0) throw rtl::EConvertError("Elemento non chiuso nel file dei dati.");
    return fine;
}

// Each name runs from a space to the next EQUAL_CHAR, and its value lies between the next pair of
// double quotes. The search for the next space starts after the closing quote, so spaces inside
// values are kept. A missing separator or quote ends the list.
TXMLDataset::Attributi TXMLDataset::DoAtribAndValue(std::int64_t apertura, std::int64_t fine) const
{
    const std::string testo = CopyToString(apertura, fine);
    Attributi attributi;
    std::size_t pos = testo.find(' ');
    while (pos != std::string::npos && attributi.size() < kMassimoElementi) {
        const std::size_t uguale = testo.find(EQUAL_CHAR, pos);
        if (uguale == std::string::npos) break;
        const std::size_t apre = testo.find('"', uguale);
        if (apre == std::string::npos) break;
        const std::size_t chiude = testo.find('"', apre + 1);
        if (chiude == std::string::npos) break;
        // Files written by older versions of the program are Windows-1252.
        std::string valore = UnescapeXml(testo.substr(apre + 1, chiude - apre - 1));
        if (!rtl::IsValidUtf8(valore)) valore = rtl::Cp1252ToUtf8(valore);
        attributi.emplace_back(testo.substr(pos + 1, uguale - pos - 1), std::move(valore));
        pos = testo.find(' ', chiude);
    }
    return attributi;
}

// Runs before each read, so properties of an earlier packet do not linger when a section is
// missing.
void TXMLDataset::Azzera()
{
    packetVersion_ = 0;
    packetTime_ = 0;
    recordCount_ = fieldDefCount_ = indexDefCount_ = 0;
    hasFieldDefs_ = hasIndexDefs_ = hasRecordData_ = hasChanges_ = false;
}

// All seven date and time parts are read; a missing one passes empty text to StrToInt.
void TXMLDataset::GetDataPacketProperties(const Attributi& a, const rtl::FormatSettings& fs)
{
    packetVersion_ = static_cast<float>(rtl::StrToFloat(Obbligatorio(a, "version"), fs));
    auto intero = [&](const char* nome) { return rtl::StrToInt(Obbligatorio(a, nome)); };
    packetTime_ = rtl::ComposeDateTime(rtl::EncodeDate(intero("year"), intero("month"), intero("day")),
                                       rtl::EncodeTime(intero("hour"), intero("min"), intero("sec"), intero("msec")));
}

// The settings are fixed to those the writer uses, so reading does not depend on the data set's
// locale. Any std::exception during reading makes the result false instead of propagating, and
// rows posted before it stay in the data set. Controls are re-enabled on both paths.
bool TXMLDataset::Execute()
{
    if (!DataSet()) NessunDataSet();
    db::TDataSet& ds = *DataSet();
    rtl::FormatSettings fs = ds.FormatSettings();
    fs.CurrencyString = "$";
    fs.CurrencyDecimals = 2;
    fs.ThousandSeparator = ',';
    fs.DecimalSeparator = '.';
    fs.DateSeparator = '-';
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.ShortTimeFormat = "hh:nn:ss:zzz";
    fs.TimeSeparator = ':';
    fs.TimeAMString = "AM";
    fs.TimePMString = "PM";

    const bool eranoDisabilitati = ds.ControlsDisabled();
    if (!eranoDisabilitati) ds.DisableControls();
    bool completo = true;
    try {
        Azzera();
        LeggiPacchetto(fs);
    } catch (const std::exception&) {
        completo = false;
        // A row refused half way is dropped, not left pending to be posted later.
        if (ds.State() == db::dsInsert || ds.State() == db::dsEdit) {
            try {
                ds.Cancel();
            } catch (const std::exception&) {
            }
        }
    }
    if (!eranoDisabilitati) ds.EnableControls();
    return completo;
}

// Each section is searched only within its parent's bounds. A missing datapacket, metadata,
// fielddefs or recorddata section ends reading with no error, so such a packet still counts as
// complete. A version above FILE_VERSION is refused.
void TXMLDataset::LeggiPacchetto(const rtl::FormatSettings& fs)
{
    const std::int64_t lunghezza = seeker_.Length();
    std::int64_t dpInizio, dpFine;
    if (!GetBounds(DATAPACKET_BOUNDS, 0, lunghezza, dpInizio, dpFine)) return;
    const std::int64_t dpTag = FineTagIniziale(dpInizio, dpFine);
    GetDataPacketProperties(DoAtribAndValue(dpInizio, dpTag), fs);
    if (packetVersion_ > FILE_VERSION) throw rtl::EDatabaseError("Incompatible file verion");

    std::int64_t mdInizio, mdFine;
    if (!GetBounds(METADATA_BOUNDS, dpTag + 1, dpFine, mdInizio, mdFine)) return;
    const std::int64_t mdTag = FineTagIniziale(mdInizio, mdFine);
    const Attributi meta = DoAtribAndValue(mdInizio, mdTag);
    // A missing attribute compares unequal to "yes", which leaves the flag false.
    hasFieldDefs_ = Valore(meta, "fielddefs") == "yes";
    hasIndexDefs_ = Valore(meta, "indexdefs") == "yes";
    hasRecordData_ = Valore(meta, "recorddata") == "yes";
    hasChanges_ = Valore(meta, "changes") == "yes";

    std::int64_t fdInizio, fdFine;
    if (!GetBounds(FIELDDEFS_BOUNDS, mdTag + 1, mdFine, fdInizio, fdFine)) return;
    const std::int64_t fdTag = FineTagIniziale(fdInizio, fdFine);
    fieldDefCount_ = rtl::StrToInt(Obbligatorio(DoAtribAndValue(fdInizio, fdTag), "count"));
    DoFieldDefinitions(fdTag + 1, fdFine);

    // Index definitions are optional. The search for records resumes after the fielddefs closing
    // tag, or after indexdefs when they are present.
    std::int64_t dopo = fdFine + static_cast<std::int64_t>(FIELDDEFS_BOUNDS.Fine.size());
    std::int64_t idInizio, idFine;
    if (GetBounds(INDEXDEFS_BOUNDS, dopo, mdFine, idInizio, idFine)) {
        const std::int64_t idTag = FineTagIniziale(idInizio, idFine);
        indexDefCount_ = rtl::StrToInt(Obbligatorio(DoAtribAndValue(idInizio, idTag), "count"));
        dopo = idFine + static_cast<std::int64_t>(INDEXDEFS_BOUNDS.Fine.size());
    }

    std::int64_t rdInizio, rdFine;
    // Record data is searched up to the packet's end rather than the metadata's, since it follows
    // the metadata.
    if (!GetBounds(RECORDDATA_BOUNDS, dopo, dpFine, rdInizio, rdFine)) return;
    const std::int64_t rdTag = FineTagIniziale(rdInizio, rdFine);
    recordCount_ = rtl::StrToInt(Obbligatorio(DoAtribAndValue(rdInizio, rdTag), "count"));
    DoRecordData(rdTag + 1, rdFine, fs);
}

// The data set is closed and its fields and definitions dropped before new ones are made. All
// definitions are added first, then fields are created only for those with a known data type, and
// only then are field properties set from the file. At most 256 definitions are read; later ones
// are ignored.
void TXMLDataset::DoFieldDefinitions(std::int64_t inizio, std::int64_t fine)
{
    db::TDataSet& ds = *DataSet();
    ds.Close();
    ds.Fields().Clear();
    ds.FieldDefs().Clear();

    std::vector<Attributi> elementi;
    std::int64_t s, e;
    for (std::int64_t pos = inizio;
         elementi.size() < kMassimoElementi && GetBounds(FIELDDEF_BOUNDS, pos, fine, s, e);
         pos = e + static_cast<std::int64_t>(FIELDDEF_BOUNDS.Fine.size()))
        elementi.push_back(DoAtribAndValue(s, e));

    for (const auto& a : elementi) {
        const auto tipo = Valore(a, "datatype");
        const auto dimensione = Valore(a, "fieldsize");
        ds.FieldDefs().Add(Obbligatorio(a, "name"), tipo ? StringToDataType(*tipo) : db::ftUnknown,
                           dimensione ? rtl::StrToInt(*dimensione) : 0, Valore(a, "required") == "true");
    }
    for (int i = 0; i < ds.FieldDefs().Count(); ++i)
        if (ds.FieldDefs()[i].DataType() != db::ftUnknown) ds.FieldDefs()[i].CreateField(ds);

    for (const auto& a : elementi) {
        db::TField* campo = ds.Fields().FieldByName(Obbligatorio(a, "name"));
        campo->SetFieldKind(GenereDaNome(Obbligatorio(a, "fieldkind")));
        const auto larghezza = Valore(a, "displaywidth");
        campo->SetDisplayWidth(larghezza ? rtl::StrToInt(*larghezza) : 0);
        campo->SetDisplayLabel(Obbligatorio(a, "displaylabel"));
        campo->SetEditMask(Obbligatorio(a, "editmask"));
        campo->SetReadOnly(Valore(a, "readonly") == "true");
    }
}

// Each row's fields are read starting at the last character of the row's opening text. The count
// check runs only when the file gives a positive count, and only after all rows were appended. On
// a mismatch the rows stay, but the read reports failure.
void TXMLDataset::DoRecordData(std::int64_t inizio, std::int64_t fine, const rtl::FormatSettings& fs)
{
    db::TDataSet& ds = *DataSet();
    ds.Open();
    int letti = 0;
    std::int64_t s, e;
    for (std::int64_t pos = inizio; GetBounds(ROWDATA_BOUNDS, pos, fine, s, e);
         pos = e + static_cast<std::int64_t>(ROWDATA_BOUNDS.Fine.size())) {
        DoFieldData(s + static_cast<std::int64_t>(ROWDATA_BOUNDS.Inizio.size()) - 1, e, fs);
        ++letti;
    }
    ds.First();
    if (recordCount_ > 0 && recordCount_ != letti)
        throw rtl::EDatabaseError("Insufficient Record Count Received");
}

// One record is appended per row and posted after its last field. Each field element must carry
// exactly two attributes: name first, then value or size. A value is assigned as text directly.
void TXMLDataset::DoFieldData(std::int64_t inizio, std::int64_t fine, const rtl::FormatSettings& fs)
{
    db::TDataSet& ds = *DataSet();
    ds.Append();
    std::int64_t s, e;
    std::int64_t pos = inizio;
    while (GetBounds(FIELD_BOUNDS, pos, fine, s, e)) {
        const Attributi a = DoAtribAndValue(s, e);
        if (a.size() != 2) throw rtl::EDatabaseError("Insufficient number of parameters");
        pos = e + 1;
        if (a[0].first != "name" || (a[1].first != "value" && a[1].first != "size"))
            throw rtl::EDatabaseError("Unexpected parameter(s)");
        db::TField* campo = ds.Fields().FieldByName(a[0].second);
        if (a[1].first == "value") {
            Assegna(*campo, a[1].second, fs);
            continue;
        }
        const int dimensione = rtl::StrToInt(a[1].second);
        // A negative size makes the field null and zero makes it empty text. A positive size is
        // the byte length that the decoded CDATA must match.
        if (dimensione < 0) {
            Assegna(*campo, std::nullopt, fs);
        } else if (dimensione == 0) {
            Assegna(*campo, std::string(), fs);
        } else {
            constexpr std::string_view kChiusura = "</field>";
            const std::int64_t chiusura = FindFirst(kChiusura, e, fine);
            // The CDATA block is looked for only up to this field's closing tag, or up to the
            // row's end when there is none. After the field, the search resumes past that tag.
            const std::int64_t limite = chiusura < 0 ? fine : chiusura + static_cast<std::int64_t>(kChiusura.size());
            std::int64_t cs, ce;
            std::string dati;
            if (GetBounds(CDATA_BOUNDS, e, limite, cs, ce))
                dati = DecodificaBase64(
                    CopyToString(cs + static_cast<std::int64_t>(CDATA_BOUNDS.Inizio.size()) - 1, ce));
            if (static_cast<std::int64_t>(dati.size()) != dimensione)
                throw rtl::EDatabaseError("Unexpected CDATA Size");
            // Text fields from older Windows-1252 files are converted when the decoded bytes are
            // not valid UTF-8.
            if (TipoTesto(campo->DataType()) && !rtl::IsValidUtf8(dati)) dati = rtl::Cp1252ToUtf8(dati);
            Assegna(*campo, dati, fs);
            pos = limite;
        }
    }
    ds.Post();
}

} // namespace printing
