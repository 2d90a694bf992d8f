// The CSV import and export through an interface, the check of the numbers
// and dates of each imported row, and the undo of an import that did not finish.
#include "printing/ImportCSV.h"

#include "printing/CSVTransfer.h"
#include "printing/InterfacciaCSV.h"

#include "data/ValoriAmmessi.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"

#include <filesystem>

namespace printing {

namespace {

// The rows of a memory table before an import, put back when it does not finish.
class CopiaDiRiserva {
public:
    explicit CopiaDiRiserva(db::TDataSet& tabella) : tabella_(dynamic_cast<memtable::TnuvCustomMemTable*>(&tabella))
    {
        if (!tabella_ || !tabella_->Active()) {
            tabella_ = nullptr;
            return;
        }
        // Every row, those a filter hides included.
        const bool filtrata = tabella_->Filtered();
        tabella_->SetFiltered(false);
        try {
            copia_.LoadFromDataSet(*tabella_, {memtable::mtcpoStructure});
        } catch (...) {
            tabella_->SetFiltered(filtrata);
            throw;
        }
        tabella_->SetFiltered(filtrata);
    }
    void Svuota()
    {
        if (tabella_) tabella_->EmptyTable();
    }
    void Ripristina()
    {
        if (!tabella_) return;
        const bool filtrata = tabella_->Filtered();
        tabella_->SetFiltered(false);
        tabella_->LoadFromDataSet(copia_, {});
        tabella_->SetFiltered(filtrata);
    }

private:
    memtable::TnuvCustomMemTable* tabella_;
    memtable::TnuvMemTable copia_;
};

// While it lives, a row whose number or date the program cannot store (a
// value beyond the range, one that reads as infinite) is refused at its post:
// an error of its line, with the reason.
class ControlloValori {
public:
    explicit ControlloValori(db::TDataSet& tabella) : tabella_(tabella), precedente_(tabella.BeforePost)
    {
        tabella_.BeforePost = [this](db::TDataSet& ds) {
            if (const std::string errore = data::ErroreValoriRecord(ds); !errore.empty())
                throw rtl::EConvertError(errore);
            if (precedente_) precedente_(ds);
        };
    }
    ~ControlloValori() { tabella_.BeforePost = precedente_; }
    ControlloValori(const ControlloValori&) = delete;
    ControlloValori& operator=(const ControlloValori&) = delete;

private:
    db::TDataSet& tabella_;
    db::TDataSet::TDataSetNotifyEvent precedente_;
};

} // namespace

int ImportCSV::Importa(db::TDataSet& tabella, const std::string& fileInterfaccia, const std::string& fileCSV,
                       bool accoda)
{
    errori_.Clear();
    interrotta_ = false;
    CopiaDiRiserva copia(tabella);
    int importate = 0;
    try {
        if (!accoda) copia.Svuota();
        importate = ImportaFile(tabella, fileInterfaccia, fileCSV);
    } catch (...) {
        if (tabella.State() == db::dsInsert || tabella.State() == db::dsEdit) tabella.Cancel();
        copia.Ripristina();
        throw;
    }
    if (interrotta_) {
        copia.Ripristina();
        errori_.Clear();
        return 0;
    }
    return importate;
}

int ImportCSV::ImportaFile(db::TDataSet& tabella, const std::string& fileInterfaccia, const std::string& fileCSV)
{
    const InterfacciaCSV interfaccia = LeggiFileInterfacciaCSV(fileInterfaccia);

    TCSVTransfer csv;
    csv.SetSilentExport(true);
    csv.ExportError = [this](TCSVTransfer&, const std::string& messaggio, int riga,
                             TCSVTransferErrorResponse& risposta) {
        errori_.Add("Error in record " + std::to_string(riga) + ": " + messaggio);
        risposta = csvtIgnore;
    };
    // A text longer than its field is imported cut: each one is listed, so that nothing is lost unseen.
    csv.ValoreTroncato = [this, &tabella](TCSVTransfer&, const std::string& campo, int riga, std::size_t lunghezza) {
        const db::TFieldRef f = tabella.FindField(campo);
        errori_.Add("Error in record " + std::to_string(riga) + ": il valore del campo '" + campo + "' ha " +
                    std::to_string(lunghezza) + " caratteri ed è stato troncato ai primi " +
                    std::to_string(f ? f->Size() : 0));
    };
    int ultimo = -1;
    csv.ExportProgress = [this, &ultimo](TCSVTransfer& sender, int, bool& interrompi) {
        if (!Avanzamento) return;
        const int percento = static_cast<int>(sender.FractionRead() * 100);
        if (percento == ultimo) return;
        ultimo = percento;
        Avanzamento(percento, interrompi);
        if (interrompi) interrotta_ = true;
    };
    csv.SetDataset(&tabella);
    csv.SetCSVFile(fileCSV);
    csv.SetCSVMap(interfaccia.MappaCampi);
    csv.SetDateFormat(interfaccia.FormatoData);
    csv.SetSeprator(interfaccia.Separatore);
    csv.SetIgnoreEmptyRows(interfaccia.IgnoraRigheVuote);
    csv.SetHeaderRows(interfaccia.RigheIntestazione);
    csv.SetDelimiter(interfaccia.Delimitatore ? interfaccia.Delimitatore : '"');
    csv.SetUseDelimiter(interfaccia.Delimitatore != '\0');
    // The interface's own texts of the booleans, where it gives them.
    if (!interfaccia.StringaVero.empty()) csv.SetTrueString(interfaccia.StringaVero);
    if (!interfaccia.StringaFalso.empty()) csv.SetFalseString(interfaccia.StringaFalso);
    csv.SetAutoOpen(false);
    const ControlloValori controllo(tabella);
    return csv.CSVToDataSet();
}

int ImportCSV::Esporta(db::TDataSet& tabella, const std::string& fileInterfaccia, const std::string& fileCSV)
{
    errori_.Clear();
    InterfacciaCSV interfaccia;
    if (fileInterfaccia.empty() || !std::filesystem::exists(fileInterfaccia))
        interfaccia = LeggiInterfacciaCSV(*InterfacciaPredefinita());
    else
        interfaccia = LeggiFileInterfacciaCSV(fileInterfaccia);

    TCSVTransfer csv;
    csv.SetDataset(&tabella);
    csv.SetCSVFile(fileCSV);
    csv.SetDateFormat(interfaccia.FormatoData);
    csv.SetSeprator(interfaccia.Separatore);
    csv.SetIgnoreEmptyRows(interfaccia.IgnoraRigheVuote);
    csv.SetHeaderRows(interfaccia.RigheIntestazione);
    csv.SetDelimiter(interfaccia.Delimitatore ? interfaccia.Delimitatore : '"');
    csv.SetUseDelimiter(interfaccia.Delimitatore != '\0');
    csv.SetTrueString(interfaccia.StringaVero);
    csv.SetFalseString(interfaccia.StringaFalso);
    csv.SetAutoOpen(false);
    return csv.DataSetToCSV();
}

} // namespace printing
