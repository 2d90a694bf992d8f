// The ".frf" reader and writer over Qt's JSON classes. The reader checks every
// value's type and fills a scratch layout, so a bad file changes nothing.
#include "platform/report/layout/TrpLayoutFile.h"

#include "platform/report/layout/TrpLayout.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <variant>

namespace report {

namespace {

// Must match the root "format" exactly, or the load fails.
constexpr const char* kFormatName = "Pennaverde.frf";
// Files with a version from 1 up to this value load.
constexpr int kFormatVersion = 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Every read error goes through here as an exception, so LoadLayoutFromText stops before it
// assigns the layout.
[[noreturn]] void Bad(const QString& what)
{
    throw rtl::EReadError("Il file di layout non è valido: " + what.toStdString());
}

// The largest measure a layout may hold, in pixels or points (a page is about
// a thousand): beyond it the arithmetic of preparing and exporting breaks down.
constexpr double kMaxMeasure = 1e6;

// A number of the file within the bound, or an error naming its property.
double Measure(double d, const char* key)
{
    // Written as a negated range test so that NaN fails too.
    if (!(d >= -kMaxMeasure && d <= kMaxMeasure))
        Bad(QString("il valore di \"%1\" è fuori dall'intervallo ammesso").arg(key));
    return d;
}

// Typed readers: a missing key keeps the default, a key of the wrong type or
// out of range is an error.
void Read(const QJsonObject& o, const char* key, double& out)
{
    auto v = o.value(key);
    if (v.isUndefined()) return;
    if (!v.isDouble()) Bad(QString("\"%1\" non è un numero").arg(key));
    out = Measure(v.toDouble(), key);
}
void Read(const QJsonObject& o, const char* key, int& out)
{
    auto v = o.value(key);
    if (v.isUndefined()) return;
    if (!v.isDouble()) Bad(QString("\"%1\" non è un numero").arg(key));
    const double d = v.toDouble();
    // The range is checked before the cast so that static_cast<int> stays defined; NaN fails here
    // as well.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        Bad(QString("il valore di \"%1\" è fuori dall'intervallo ammesso").arg(key));
    // Whole numbers only: 2.0 is read as 2, and 2.5 is an error.
    if (d != std::trunc(d)) Bad(QString("\"%1\" non è un intero").arg(key));
    out = static_cast<int>(d);
}
void Read(const QJsonObject& o, const char* key, bool& out)
{
    auto v = o.value(key);
    if (v.isUndefined()) return;
    if (!v.isBool()) Bad(QString("\"%1\" non è un valore vero/falso").arg(key));
    out = v.toBool();
}
void Read(const QJsonObject& o, const char* key, std::string& out)
{
    auto v = o.value(key);
    if (v.isUndefined()) return;
    if (!v.isString()) Bad(QString("\"%1\" non è un testo").arg(key));
    out = v.toString().toStdString();
}
QJsonObject ReadObject(const QJsonObject& o, const char* key)
{
    auto v = o.value(key);
    // A missing object gives an empty one, so every property read from it keeps its default.
    if (v.isUndefined()) return {};
    if (!v.isObject()) Bad(QString("\"%1\" non è un oggetto").arg(key));
    return v.toObject();
}
QJsonArray ReadArray(const QJsonObject& o, const char* key)
{
    auto v = o.value(key);
    // A missing array gives an empty one, and the caller's loop does nothing.
    if (v.isUndefined()) return {};
    if (!v.isArray()) Bad(QString("\"%1\" non è un elenco").arg(key));
    return v.toArray();
}
QJsonObject AsObject(const QJsonValue& v, const char* what)
{
    if (!v.isObject()) Bad(QString("un elemento di \"%1\" non è un oggetto").arg(what));
    return v.toObject();
}

// The plain properties of each element with their keys in the file, walked
// alike by the reader and by the writer.
template <typename S>
struct Property {
    const char* key;
    // The variant's alternative picks the matching Read and Put overloads through std::visit. A
    // member of another type will not compile into a table.
    std::variant<double S::*, int S::*, bool S::*, std::string S::*> member;
};

// These tables are shared by ReadProperties and PutProperties, so keys and members agree in both
// directions. Class, memo, font, frame, picture and shape are handled by hand.
const Property<TrpView> kViewProperties[] = {
    {"name", &TrpView::Name},           {"left", &TrpView::Left},
    {"top", &TrpView::Top},             {"width", &TrpView::Width},
    {"height", &TrpView::Height},       {"alignment", &TrpView::Alignment},
    {"fill", &TrpView::FillColor},      {"format", &TrpView::FormatCode},
    {"formatString", &TrpView::FormatString}, {"wordWrap", &TrpView::WordWrap},
    {"stretched", &TrpView::Stretched}, {"keepAspect", &TrpView::KeepAspect},
};
const Property<TrpFont> kFontProperties[] = {
    {"name", &TrpFont::Name},           {"size", &TrpFont::Size},
    {"bold", &TrpFont::Bold},           {"italic", &TrpFont::Italic},
    {"underline", &TrpFont::Underline}, {"strikeOut", &TrpFont::StrikeOut},
    {"color", &TrpFont::Color},
};
const Property<TrpFrame> kFrameProperties[] = {
    {"sides", &TrpFrame::Sides}, {"color", &TrpFrame::Color},
    {"width", &TrpFrame::Width}, {"style", &TrpFrame::Style},
};
const Property<TrpBand> kBandProperties[] = {
    {"name", &TrpBand::Name},
    {"height", &TrpBand::Height},
    {"dataSet", &TrpBand::DataSet},
    {"groupCondition", &TrpBand::GroupCondition},
    {"reprintOnNewPage", &TrpBand::ReprintOnNewPage},
    {"newPageAfter", &TrpBand::NewPageAfter},
};
const Property<TrpLayoutPage> kPageProperties[] = {
    {"width", &TrpLayoutPage::Width},
    {"height", &TrpLayoutPage::Height},
};

// Missing keys keep whatever target already holds, which is a freshly defaulted element in every
// caller here.
template <typename S, size_t N>
void ReadProperties(const QJsonObject& o, const Property<S> (&table)[N], S& target)
{
    for (const auto& p : table) std::visit([&](auto member) { Read(o, p.key, target.*member); }, p.member);
}

TrpView ReadView(const QJsonObject& o)
{
    TrpView view;
    std::string cls;
    Read(o, "class", cls);
    // An unknown or missing class is an error, because an empty name matches no class.
    if (!ViewKindFromClassName(cls, view.Kind)) Bad("classe di oggetto sconosciuta \"" + Q(cls) + "\"");
    ReadProperties(o, kViewProperties, view);
    for (const auto& line : ReadArray(o, "memo")) {
        if (!line.isString()) Bad("una riga di \"memo\" non è un testo");
        view.Memo.push_back(line.toString().toStdString());
    }
    ReadProperties(ReadObject(o, "font"), kFontProperties, view.Font);
    ReadProperties(ReadObject(o, "frame"), kFrameProperties, view.Frame);
    std::string picture;
    Read(o, "picture", picture);
    // An empty or missing "picture" means no picture. Decoding aborts on any character that is not
    // base64.
    if (!picture.empty()) {
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(picture),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        // The decoding result converts to false when decoding failed.
        if (!decoded) Bad("l'immagine di \"" + Q(view.Name) + "\" non è base64 valido");
        view.Picture = decoded.decoded.toStdString();
    }
    // Read as an int so that out-of-range codes can be rejected; 0 to 2 are the TrpShapeKind
    // values. A missing key keeps Rectangle.
    int shape = static_cast<int>(view.Shape);
    Read(o, "shape", shape);
    if (shape < 0 || shape > 2) Bad("forma sconosciuta");
    view.Shape = static_cast<TrpShapeKind>(shape);
    return view;
}

TrpBand ReadBand(const QJsonObject& o)
{
    TrpBand band;
    std::string type;
    Read(o, "type", type);
    if (!BandTypeFromName(type, band.Type)) Bad("tipo di banda sconosciuto \"" + Q(type) + "\"");
    ReadProperties(o, kBandProperties, band);
    for (const auto& v : ReadArray(o, "views")) band.Views.push_back(ReadView(AsObject(v, "views")));
    return band;
}

TrpLayoutPage ReadPage(const QJsonObject& o)
{
    TrpLayoutPage page;
    ReadProperties(o, kPageProperties, page);
    // The size must be positive. Measure has already bounded it from above.
    if (page.Width <= 0 || page.Height <= 0) Bad("dimensioni della pagina non valide");
    // Only "portrait" or "landscape", case-sensitive; a missing key means portrait.
    std::string orientation = "portrait";
    Read(o, "orientation", orientation);
    if (orientation == "landscape") page.Orientation = TrpOrientation::Landscape;
    else if (orientation != "portrait") Bad("orientamento sconosciuto \"" + Q(orientation) + "\"");
    // When present, "margins" must be an array of exactly four numbers in the order left, top,
    // right, bottom.
    if (o.contains("margins")) {
        const QJsonArray m = ReadArray(o, "margins");
        if (m.size() != 4) Bad("\"margins\" deve avere quattro valori");
        double* targets[] = {&page.MarginLeft, &page.MarginTop, &page.MarginRight, &page.MarginBottom};
        for (int i = 0; i < 4; ++i) {
            if (!m[i].isDouble()) Bad("un margine non è un numero");
            *targets[i] = Measure(m[i].toDouble(), "margins");
        }
    }
    for (const auto& v : ReadArray(o, "bands")) page.Bands.push_back(ReadBand(AsObject(v, "bands")));
    return page;
}

// Writers: a property equal to the default is left out.
template <typename T>
void Put(QJsonObject& o, const char* key, const T& value, const T& def)
{
    // Defaults are left out. The reader restores them, since it starts every element from the same
    // defaults.
    if (value == def) return;
    if constexpr (std::is_same_v<T, std::string>) o.insert(key, Q(value));
    else o.insert(key, value);
}

template <typename S, size_t N>
void PutProperties(QJsonObject& o, const Property<S> (&table)[N], const S& value)
{
    // A default-constructed S supplies the value each property is compared with.
    const S d{};
    for (const auto& p : table) std::visit([&](auto member) { Put(o, p.key, value.*member, d.*member); }, p.member);
}

QJsonObject WriteView(const TrpView& v)
{
    const TrpView d;
    QJsonObject o;
    // The class is always written, because the reader requires it.
    o.insert("class", ViewClassName(v.Kind));
    PutProperties(o, kViewProperties, v);
    if (!v.Memo.empty()) {
        QJsonArray memo;
        for (const auto& line : v.Memo) memo.append(Q(line));
        o.insert("memo", memo);
    }
    QJsonObject font;
    PutProperties(font, kFontProperties, v.Font);
    // The font and frame objects are written only when at least one of their properties differs
    // from the default.
    if (!font.isEmpty()) o.insert("font", font);
    QJsonObject frame;
    PutProperties(frame, kFrameProperties, v.Frame);
    if (!frame.isEmpty()) o.insert("frame", frame);
    if (!v.Picture.empty())
        o.insert("picture", QString::fromLatin1(QByteArray::fromStdString(v.Picture).toBase64()));
    Put(o, "shape", static_cast<int>(v.Shape), static_cast<int>(d.Shape));
    return o;
}

QJsonObject WriteBand(const TrpBand& b)
{
    QJsonObject o;
    // The type is always written, because the reader requires it.
    o.insert("type", BandTypeName(b.Type));
    PutProperties(o, kBandProperties, b);
    QJsonArray views;
    for (const auto& v : b.Views) views.append(WriteView(v));
    if (!views.isEmpty()) o.insert("views", views);
    return o;
}

QJsonObject WritePage(const TrpLayoutPage& p)
{
    const TrpLayoutPage d;
    QJsonObject o;
    PutProperties(o, kPageProperties, p);
    if (p.Orientation == TrpOrientation::Landscape) o.insert("orientation", "landscape");
    // All four margins are written when any one differs.
    if (p.MarginLeft != d.MarginLeft || p.MarginTop != d.MarginTop || p.MarginRight != d.MarginRight ||
        p.MarginBottom != d.MarginBottom)
        o.insert("margins", QJsonArray{p.MarginLeft, p.MarginTop, p.MarginRight, p.MarginBottom});
    QJsonArray bands;
    for (const auto& b : p.Bands) bands.append(WriteBand(b));
    if (!bands.isEmpty()) o.insert("bands", bands);
    return o;
}

} // namespace

// Checks, in order, the JSON syntax, the root object, the format name and the version, then reads
// every page into scratch. layout is replaced by a move only after all of that succeeds.
void LoadLayoutFromText(TrpLayout& layout, const std::string& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError)
        Bad(QString("%1 (posizione %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject()) Bad("manca l'oggetto principale");
    const QJsonObject root = doc.object();
    std::string format;
    Read(root, "format", format);
    if (format != kFormatName) Bad("non è un file di layout di Pennaverde");
    int version = 0;
    // A missing version stays 0 and is rejected, just as a missing format stays empty and is
    // rejected.
    Read(root, "version", version);
    if (version < 1 || version > kFormatVersion) Bad(QString("versione %1 non supportata").arg(version));
    TrpLayout scratch;
    for (const auto& v : ReadArray(root, "pages")) scratch.Pages.push_back(ReadPage(AsObject(v, "pages")));
    layout = std::move(scratch);
}

void LoadLayoutFromFile(TrpLayout& layout, const std::string& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EFOpenError("Impossibile aprire il file \"" + path + "\": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll alone does not report a failure, so the device error is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw rtl::EReadError("Impossibile leggere il file \"" + path + "\": " + file.errorString().toStdString());
    LoadLayoutFromText(layout, bytes.toStdString());
}

// Format, version and the pages array are always written, even for an empty layout, because the
// reader requires the first two.
std::string SaveLayoutToText(const TrpLayout& layout)
{
    QJsonObject root;
    root.insert("format", kFormatName);
    root.insert("version", kFormatVersion);
    QJsonArray pages;
    for (const auto& p : layout.Pages) pages.append(WritePage(p));
    root.insert("pages", pages);
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

void SaveLayoutToFile(const TrpLayout& layout, const std::string& path)
{
    rtl::AtomicSave(path, SaveLayoutToText(layout));
}

} // namespace report
