// Dataset helpers: copies, searches and reads by field name.
#include "data/SupportDB.h"

#include "Support/GestioneEccezioni.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/BooleanField.h"
#include "platform/db/DataSet.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeinfo>


namespace data {
namespace {

// Copies the source's current row into the target's row being edited, by name,
// as text. A value the target cannot take raises EConvertError naming the field.
void CopiaCampiPerNome(const db::TDataSet& sorgente, db::TDataSet& destinazione)
{
    CopiaPerNome(sorgente, destinazione).Copia();
}

// A float whose trip through text is known without writing the text: its 15
// significant digits read in the reader's extended precision. For zero that
// is +0, and for an amount in hundredths below 10^13 those digits are n/100
// exactly, read as n divided by 100 in the same precision. An amount is the
// double nearest to n/100 or one of its two neighbours (a sum that gathered
// an error in its last bit): all three lie nearer n/100 than half a unit of
// the 15th digit, which is more than four spacings of doubles there. False
// for any other value, which then travels as text.
bool CopiaDecimale(const db::TField& da, db::TField& a)
{
    if (da.Settings().DecimalSeparator != a.Settings().DecimalSeparator)
        return false;
    if (da.IsNull()) {
        a.Clear();
        return true;
    }
    const double valore = da.AsFloat();
    if (valore == 0) {
        a.SetAsFloat(0.0);
        return true;
    }
    if (!(std::fabs(valore) < 1e13))
        return false;
    const double centesimi = std::nearbyint(valore * 100);
    const double vicino = centesimi / 100;
    if (centesimi == 0 || (vicino != valore && std::nextafter(vicino, valore) != valore))
        return false;
    a.SetAsFloat(static_cast<double>(static_cast<long double>(centesimi) / 100));
    return true;
}

// A date of a year from 1 to 9999 is written "dd/mm/yyyy" and read back as
// the same day: its stored day number travels as it is. A null date gives an
// empty text, which leaves the target null. Other settings, and days out of
// that range, travel as text.
bool CopiaGiorno(const db::TField& da, db::TField& a)
{
    constexpr std::int32_t PrimoGiorno = 1, UltimoGiorno = 3652059; // 0001-01-01, 9999-12-31
    const auto conGiornoPieno = [](const rtl::FormatSettings& fs) {
        return fs.ShortDateFormat == "dd/mm/yyyy" && fs.DateSeparator == '/';
    };
    if (!conGiornoPieno(da.Settings()) || !conGiornoPieno(a.Settings()))
        return false;
    unsigned char letto[8];
    if (!da.GetData(letto)) {
        a.Clear();
        return true;
    }
    std::int32_t giorno = 0;
    std::memcpy(&giorno, letto, sizeof giorno);
    if (giorno < PrimoGiorno || giorno > UltimoGiorno)
        return false;
    unsigned char scritto[8] = {};
    std::memcpy(scritto, &giorno, sizeof giorno);
    a.SetData(scritto);
    return true;
}

// A text field's text is its stored Windows-1252 bytes up to the first zero,
// and every byte reads as a character that writes back as that byte: the
// target takes the bytes as they are, cut to its size as its text would be.
// A null source gives an empty text, which the target holds as a value.
void CopiaCaratteri(const db::TField& da, db::TField& a, std::vector<char>& valore)
{
    const std::size_t letti = static_cast<std::size_t>(da.DataSize());
    const std::size_t scritti = static_cast<std::size_t>(a.DataSize());
    valore.resize(std::max(letti, scritti));
    std::size_t lunghezza = 0;
    if (da.GetData(valore.data()))
        lunghezza = std::min(strnlen(valore.data(), letti), static_cast<std::size_t>(a.Size()));
    std::memset(valore.data() + lunghezza, 0, scritti - lunghezza);
    a.SetData(valore.data());
}

// True and false read as "True" and "False" and write back as the class
// library's true (all bits set) and false, where neither field shows other
// texts; false where one does, and the value travels as text.
bool CopiaVeroFalso(const db::TField& da, db::TField& a)
{
    if (!static_cast<const db::TBooleanField&>(da).DisplayValues().empty() ||
        !static_cast<const db::TBooleanField&>(a).DisplayValues().empty())
        return false;
    std::int16_t valore = 0;
    if (!da.GetData(&valore)) {
        a.Clear();
        return true;
    }
    const std::int16_t scritto = valore != 0 ? -1 : 0;
    a.SetData(&scritto);
    return true;
}

// Appends the copy's source row to the target and posts it; any error cancels
// the new row and is raised again.
void AccodaCopia(const CopiaPerNome& copia, db::TDataSet& destinazione)
{
    destinazione.Append();
    try {
        copia.Copia();
        destinazione.Post();
    } catch (...) {
        destinazione.Cancel();
        throw;
    }
}

// The other engine's tables are emptied by CopiaTuttiRecord; the program has
// none, so only memory tables exist and they keep their rows.
bool TabellaAltroMotore(const db::TDataSet& ds)
{
    return dynamic_cast<const memtable::TnuvCustomMemTable*>(&ds) == nullptr;
}

} // namespace

enum class CopiaPerNome::Via : unsigned char { Testo, Intero, Decimale, Giorno, Caratteri, VeroFalso };

// Fields of different classes, and a class not named here, travel as text.
CopiaPerNome::Via CopiaPerNome::ViaDi(const db::TField& da, const db::TField& a)
{
    const std::type_info& tipo = typeid(da);
    if (tipo != typeid(a))
        return Via::Testo;
    if (tipo == typeid(db::TIntegerField) || tipo == typeid(db::TSmallintField) || tipo == typeid(db::TWordField))
        return Via::Intero;
    if (tipo == typeid(db::TFloatField))
        return Via::Decimale;
    if (tipo == typeid(db::TDateField))
        return Via::Giorno;
    if (tipo == typeid(db::TStringField))
        return Via::Caratteri;
    if (tipo == typeid(db::TBooleanField))
        return Via::VeroFalso;
    return Via::Testo;
}

CopiaPerNome::CopiaPerNome(const db::TDataSet& sorgente, db::TDataSet& destinazione) : sorgente_(sorgente)
{
    for (int i = 0; i < destinazione.Fields().Count(); ++i) {
        db::TField* campo = destinazione.Fields()[i];
        if (sorgente.FieldDefs().IndexOf(campo->FieldName()) < 0)
            continue;
        const db::TField* da = sorgente.Fields().FindField(campo->FieldName());
        coppie_.push_back({da, campo, campo->FieldName(), da ? ViaDi(*da, *campo) : Via::Testo});
        campi_.emplace_back(const_cast<db::TField*>(da));
        campi_.emplace_back(campo);
    }
}

bool CopiaPerNome::Valida() const
{
    for (const db::TFieldRef& campo : campi_)
        if (campo && !campo.Valid())
            return false;
    return true;
}

void CopiaPerNome::Copia() const
{
    for (const Coppia& c : coppie_) {
        // A definition without its field fails as a look-up by name does.
        const db::TField& da = *(c.da ? c.da : sorgente_.FieldByName(c.nome).Get());
        const auto rifiuta = [&c](const std::string& testo) {
            throw rtl::EConvertError("Il valore \"" + testo + "\" non è valido per il campo \"" + c.nome + "\".");
        };
        try {
            if (CopiaSenzaTesto(c, da))
                continue;
        } catch (const rtl::Exception&) {
            rifiuta(da.AsString());
        }
        const std::string testo = da.AsString();
        try {
            c.a->SetAsString(testo);
        } catch (const rtl::Exception&) {
            rifiuta(testo);
        }
    }
}

bool CopiaPerNome::CopiaSenzaTesto(const Coppia& c, const db::TField& da) const
{
    switch (c.via) {
    case Via::Intero:
        // An integer comes back from its text as it was.
        if (da.IsNull())
            c.a->Clear();
        else
            c.a->SetAsInteger(da.AsInteger());
        return true;
    case Via::Decimale: return CopiaDecimale(da, *c.a);
    case Via::Giorno: return CopiaGiorno(da, *c.a);
    case Via::Caratteri: CopiaCaratteri(da, *c.a, valore_); return true;
    case Via::VeroFalso: return CopiaVeroFalso(da, *c.a);
    case Via::Testo: break;
    }
    return false;
}

PosizioneSalvata::PosizioneSalvata(db::TDataSet& ds) : ds_(ds)
{
    if (!ds_.IsEmpty())
        segnalibro_ = ds_.GetBookmark();
}

PosizioneSalvata::~PosizioneSalvata()
{
    try {
        if (!segnalibro_.IsEmpty() && ds_.BookmarkValid(segnalibro_))
            ds_.GotoBookmark(segnalibro_);
    } catch (const rtl::Exception&) {
        // The row went away meanwhile: the walk's own position stays.
    }
}

int CopiaTuttiRecord(db::TDataSet& sorgente, db::TDataSet& destinazione, bool svuotaPrima)
{
    if (svuotaPrima && TabellaAltroMotore(destinazione))
        while (!destinazione.IsEmpty())
            destinazione.Delete();
    PosizioneSalvata posizione(sorgente);
    // The fields are paired by name once for all the rows.
    const CopiaPerNome copia(sorgente, destinazione);
    int copiati = 0;
    sorgente.First();
    while (!sorgente.Eof()) {
        AccodaCopia(copia, destinazione);
        ++copiati;
        sorgente.Next();
    }
    return copiati;
}

bool AccodaRecordPerNome(db::TDataSet& sorgente, db::TDataSet& destinazione)
{
    AccodaCopia(CopiaPerNome(sorgente, destinazione), destinazione);
    return true;
}

namespace {

// Appends or edits, fills the row through copia and posts; any error is
// reported with no text for the user (nothing is shown) and gives false.
bool CopiaRecord(db::TDataSet& destinazione, bool accoda, const std::function<void()>& copia)
{
    try {
        if (accoda)
            destinazione.Append();
        else
            destinazione.Edit();
        copia();
        destinazione.Post();
        return true;
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "CopyRecordByFieldName", __LINE__, __FILE__, 1);
        return false;
    }
}

} // namespace

bool CopyRecordByFieldName(db::TDataSet& sorgente, db::TDataSet& destinazione, bool accoda)
{
    return CopiaRecord(destinazione, accoda, [&] { CopiaCampiPerNome(sorgente, destinazione); });
}

bool AppendRecordByFieldName(db::TDataSet& sorgente, db::TDataSet& destinazione)
{
    return CopyRecordByFieldName(sorgente, destinazione, true);
}

bool AppendRecordByFieldName(const CopiaPerNome& copia, db::TDataSet& destinazione)
{
    return CopiaRecord(destinazione, true, [&] { copia.Copia(); });
}

bool AccodaRecordPerPosizione(db::TDataSet& sorgente, db::TDataSet& destinazione)
{
    destinazione.Append();
    try {
        bool stessaStruttura = sorgente.Fields().Count() == destinazione.Fields().Count();
        for (int i = 0; stessaStruttura && i < destinazione.Fields().Count(); ++i) {
            db::TField* da = sorgente.Fields()[i];
            db::TField* a = destinazione.Fields()[i];
            stessaStruttura = da->FieldName() == a->FieldName();
            if (!stessaStruttura)
                break;
            if (da->IsNull())
                a->Clear();
            else
                a->SetAsVariant(da->AsVariant());
        }
        if (!stessaStruttura) {
            destinazione.Cancel();
            return false;
        }
        destinazione.Post();
    } catch (...) {
        destinazione.Cancel();
        throw;
    }
    return true;
}

bool CopiaTabellaPerNome(db::TDataSet& sorgente, db::TDataSet& tabella)
{
    if (auto* memoria = dynamic_cast<memtable::TnuvCustomMemTable*>(&tabella))
        memoria->EmptyTable();
    else
        while (!tabella.IsEmpty())
            tabella.Delete();
    CopiaTuttiRecord(sorgente, tabella, false);
    return true;
}

bool LocalizzaRecord(db::TDataSet& dataSet, const std::string& campi, const std::string& valore)
{
    return dataSet.Locate(campi, db::Variant(valore), {});
}

bool LocalizzaRecordParziale(db::TDataSet& dataSet, const std::string& campi, const std::string& valore)
{
    return dataSet.Locate(campi, db::Variant(valore), {db::loCaseInsensitive, db::loPartialKey});
}

bool LocalizzaRecordMultiplo(db::TDataSet& dataSet, const std::string& campi, const std::vector<std::string>& valori)
{
    std::vector<db::Variant> elementi(valori.begin(), valori.end());
    return dataSet.Locate(campi, db::Variant::ArrayOf(std::move(elementi)), {});
}

bool EsisteCampo(const db::TDataSet& dataSet, const std::string& nome)
{
    return dataSet.FieldDefs().IndexOf(nome) >= 0;
}

std::string ValoreCampo(const db::TDataSet& dataSet, const std::string& nome)
{
    if (!EsisteCampo(dataSet, nome))
        return {};
    return dataSet.FieldByName(nome)->AsString();
}

int ValoreCampoIntero(const db::TDataSet& dataSet, const std::string& nome)
{
    if (!EsisteCampo(dataSet, nome))
        return -1;
    try {
        return dataSet.FieldByName(nome)->AsInteger();
    } catch (const rtl::Exception&) {
        return -1;
    }
}

std::unique_ptr<rtl::TStringList> NomiCampi(const memtable::TnuvMemTable& tabella)
{
    auto nomi = std::make_unique<rtl::TStringList>();
    for (int i = 0; i < tabella.FieldDefs().Count(); ++i)
        nomi->Add(tabella.FieldDefs()[i].Name());
    return nomi;
}

db::Variant RecordComeVariant(const memtable::TnuvMemTable& tabella)
{
    std::vector<db::Variant> valori;
    for (int i = 0; i < tabella.Fields().Count(); ++i) {
        const db::TField* campo = tabella.Fields()[i];
        valori.push_back(campo->IsNull() ? db::Variant::Null() : campo->AsVariant());
    }
    return db::Variant::ArrayOf(std::move(valori));
}

} // namespace data
