// Record wrappers: taking a row's snapshot and writing it back by field name.
#include "data/DataWrapper.h"

#include "data/DataModule.h"

#include "Support/OwnedLists.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"

namespace data {

// The snapshot is taken at once, so a wrapper holds the row that was current when it was made;
// later moves of the data set's cursor change nothing until Leggi is called again.
TDataWrapper::TDataWrapper(db::TDataSet& dataSet) : dataSet_(&dataSet), snapshot_(new rtl::TStringList())
{
    Leggi();
}

TDataWrapper::~TDataWrapper()
{
    support::LiberaStringListConOggetti(snapshot_);
}

const rtl::TStringList& TDataWrapper::Leggi()
{
    // Clearing first keeps a repeated Leggi from piling a second copy of every field onto the
    // first.
    snapshot_->Clear();
    for (int i = 0; i < dataSet_->Fields().Count(); ++i) {
        const db::TField* campo = dataSet_->Fields()[i];
        // Each field becomes one "name=value" line, for example "Citta=Roma", the form that
        // Values, Names and ValueFromIndex read back.
        snapshot_->Add(campo->FieldName() + "=" + campo->AsString());
    }
    return *snapshot_;
}

std::string TDataWrapper::Valore(const std::string& nome) const
{
    return snapshot_->Values(nome);
}

bool TDataWrapper::Scrivi(db::TDataSet& dataSet) const
{
    for (int i = 0; i < snapshot_->Count(); ++i)
        if (db::TField* campo = dataSet.FindField(snapshot_->Names(i)).Get())
            campo->SetAsString(snapshot_->ValueFromIndex(i));
    // Any failure leaves by exception, so the result is true whenever the call returns.
    return true;
}

bool TDataWrapper::Inserisci(db::TDataSet& dataSet) const
{
    // Append puts the data set in the inserting state Scrivi needs; Post runs only if Scrivi
    // raised nothing.
    dataSet.Append();
    Scrivi(dataSet);
    dataSet.Post();
    return true;
}

bool TDataWrapper::Modifica(db::TDataSet& dataSet) const
{
    dataSet.Edit();
    Scrivi(dataSet);
    dataSet.Post();
    return true;
}

TDwCliente::TDwCliente() : TDataWrapper(DC->TabellaClienti) {}

} // namespace data
