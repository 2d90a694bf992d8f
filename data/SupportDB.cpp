// Dataset helpers: copies, searches and reads by field name.
#include "data/SupportDB.h"

#include "Support/GestioneEccezioni.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <cmath>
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

// Copies a number whose trip through text is known without writing the text,
// into a field of the same class; false for any other value, which then
// travels as text. An integer comes back as it was. A float comes back as
// its 15 significant digits read in the reader's extended precision: for
// zero that is +0, and for an amount in hundredths below 10^13 (the double
// nearest to n/100) those digits are n/100 exactly, read as n divided by 100
// in the same precision.
bool CopiaNumeroSenzaTesto(const db::TField& da, db::TField& a)
{
    const std::type_info& tipo = typeid(da);
    if (tipo != typeid(a))
        return false;
    if (tipo == typeid(db::TIntegerField) || tipo == typeid(db::TSmallintField) || tipo == typeid(db::TWordField)) {
        if (da.IsNull())
            a.Clear();
        else
            a.SetAsInteger(da.AsInteger());
        return true;
    }
    if (tipo != typeid(db::TFloatField) || da.Settings().DecimalSeparator != a.Settings().DecimalSeparator)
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
    if (centesimi / 100 != valore)
        return false;
    a.SetAsFloat(static_cast<double>(static_cast<long double>(centesimi) / 100));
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

CopiaPerNome::CopiaPerNome(const db::TDataSet& sorgente, db::TDataSet& destinazione) : sorgente_(sorgente)
{
    for (int i = 0; i < destinazione.Fields().Count(); ++i) {
        db::TField* campo = destinazione.Fields()[i];
        if (sorgente.FieldDefs().IndexOf(campo->FieldName()) < 0)
            continue;
        const db::TField* da = sorgente.Fields().FindField(campo->FieldName());
        coppie_.push_back({da, campo, campo->FieldName()});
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
            if (CopiaNumeroSenzaTesto(da, *c.a))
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
