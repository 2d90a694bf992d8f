// The index row from the header, field by field.
#include "documents/RigaElenco.h"

#include "platform/db/DataSet.h"

namespace documents {
namespace {

// Finds the six total fields of a table in CampiTotali order. Index i of the header array and of
// the row array therefore name the same total, which ScriviDati and TotaliTestata rely on.
std::array<db::TFieldRef, CampiTotali.size()> Totali(const db::TDataSet& tabella)
{
    std::array<db::TFieldRef, CampiTotali.size()> campi;
    for (std::size_t i = 0; i < campi.size(); ++i)
        campi[i] = tabella.FieldByName(CampiTotali[i].nome);
    return campi;
}

void CopiaTesto(const db::TFieldRef& da, const db::TFieldRef& a)
{
    // Copies through text whatever the two fields' types.
    a->SetAsString(da->AsString());
}

// An empty date stays empty: a row without a due date is not due in 1899.
void CopiaData(const db::TFieldRef& da, const db::TFieldRef& a)
{
    if (da->IsNull())
        a->Clear();
    else
        a->SetAsDateTime(da->AsDateTime());
}

} // namespace

// The fields are looked up once, here. Valida tells whether the references still hold before they
// are used.
RigaElenco::RigaElenco(const db::TDataSet& testata, db::TDataSet& riga)
    : numero_(testata.FieldByName("Numero")), fattura_(riga.FieldByName("Fattura")),
      pagato_(testata.FieldByName("Pagato")), pagatoRiga_(riga.FieldByName("Pagato")),
      protetta_(riga.FieldByName("Protetta"))
{
    // Each Coppia pairs the header's field (da) with the row's field of the same name (a).
    const auto coppia = [&](const char* campo) { return Coppia{testata.FieldByName(campo), riga.FieldByName(campo)}; };
    modificatore_ = coppia("Modificatore");
    data_ = coppia("Data");
    denominazione_ = coppia("Denominazione");
    ritenuta_ = coppia("Ritenuta");
    tipologia_ = coppia("Tipologia");
    scadenza_ = coppia("DataScadenza");
    pagamento_ = coppia("DataPagamento");
    totaliTestata_ = Totali(testata);
    totaliRiga_ = Totali(riga);
}

bool RigaElenco::Valida() const
{
    // Five single fields, then seven header/row pairs, then six totals on each side; the first
    // reference that is no longer valid makes the whole row invalid.
    for (const db::TFieldRef* campo : {&numero_, &fattura_, &pagato_, &pagatoRiga_, &protetta_})
        if (!campo->Valid())
            return false;
    for (const Coppia* c : {&modificatore_, &data_, &denominazione_, &ritenuta_, &tipologia_, &scadenza_, &pagamento_})
        if (!c->da.Valid() || !c->a.Valid())
            return false;
    for (std::size_t i = 0; i < totaliTestata_.size(); ++i)
        if (!totaliTestata_[i].Valid() || !totaliRiga_[i].Valid())
            return false;
    return true;
}

void RigaElenco::Scrivi(const TAggregazioneImporti& totali, bool protetta) const
{
    // The key fields are written before the data.
    ScriviChiave();
    ScriviDati(totali, protetta);
}

void RigaElenco::ScriviChiave() const
{
    // The row's Fattura takes the header's Numero.
    fattura_->SetAsInteger(numero_->AsInteger());
    CopiaTesto(modificatore_.da, modificatore_.a);
    CopiaTesto(data_.da, data_.a);
    CopiaTesto(denominazione_.da, denominazione_.a);
}

void RigaElenco::ScriviDati(const TAggregazioneImporti& totali, bool protetta) const
{
    CopiaTesto(ritenuta_.da, ritenuta_.a);
    for (std::size_t i = 0; i < CampiTotali.size(); ++i)
        totaliRiga_[i]->SetAsFloat(totali.*CampiTotali[i].valore);
    CopiaTesto(tipologia_.da, tipologia_.a);
    CopiaData(scadenza_.da, scadenza_.a);
    // The row's paid flag copies the header's Pagato.
    pagatoRiga_->SetAsBoolean(pagato_->AsBoolean());
    CopiaData(pagamento_.da, pagamento_.a);
    protetta_->SetAsBoolean(protetta);
}

TAggregazioneImporti RigaElenco::TotaliTestata() const
{
    TAggregazioneImporti totali;
    for (std::size_t i = 0; i < CampiTotali.size(); ++i)
        totali.*CampiTotali[i].valore = totaliTestata_[i]->AsFloat();
    return totali;
}

} // namespace documents
