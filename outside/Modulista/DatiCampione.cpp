// Reading the hand-off's dumps: each through the program's own ".dst" reader
// into a memory table of its own, never touching the dump file.
#include "outside/Modulista/DatiCampione.h"

#include "data/StruttureTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "printing/XMLDataset.h"

#include <filesystem>

namespace modulista {

// The special members are defaulted here, where TnuvMemTable is a complete type, because the
// header only declares it and the unique_ptr member needs the full type to destroy its table.
DataSetCampione::DataSetCampione() = default;
DataSetCampione::DataSetCampione(DataSetCampione&&) noexcept = default;
DataSetCampione::~DataSetCampione() = default;

namespace {

// Matches report names without regard to case and skips definitions that have no report name, so
// an unknown or empty name gives nullptr and Carica leaves that name out.
const data::DefinizioneTabella* TabellaDelReport(const std::string& nome)
{
    for (const auto& d : data::StruttureTabelle())
        if (!d.report.empty() && rtl::SameText(d.report, nome))
            return &d;
    return nullptr;
}

// An empty table with the fields of its definition.
std::unique_ptr<memtable::TnuvMemTable> TabellaVuota(const data::DefinizioneTabella& definizione)
{
    auto tabella = std::make_unique<memtable::TnuvMemTable>();
    data::CreaStruttura(*tabella, definizione);
    return tabella;
}

} // namespace

void TDatiCampione::Carica(const std::string& cartella, const std::vector<std::string>& nomi)
{
    // With no names given, every definition that has a report name is requested, in the order
    // StruttureTabelle lists them.
    std::vector<std::string> richiesti = nomi;
    if (richiesti.empty())
        for (const auto& d : data::StruttureTabelle())
            if (!d.report.empty())
                richiesti.push_back(d.report);

    for (const auto& nome : richiesti) {
        const data::DefinizioneTabella* definizione = TabellaDelReport(nome);
        if (!definizione)
            continue;
        DataSetCampione ds;
        ds.Nome = definizione->report;
        ds.Tabella = definizione->nome;
        // The dump is named after the wrapped table, not the report data set: report
        // "ReportArticoliInFattura" over table "TabellaStampaArticoli" reads
        // "TabellaStampaArticoli.dst" in the folder.
        const std::string file = (std::filesystem::path(cartella) / (definizione->nome + ".dst")).string();
        std::error_code assente;
        // An empty folder counts as no dump, so nothing is looked up relative to the working
        // directory; the error_code form of exists gives false instead of throwing.
        if (!cartella.empty() && std::filesystem::exists(file, assente)) {
            ds.Dati = std::make_unique<memtable::TnuvMemTable>();
            std::string errore;
            try {
                printing::TXMLDataset lettore;
                lettore.SetDataSet(ds.Dati.get());
                // A false return, a table left inactive and a thrown rtl::Exception all fill
                // errore the same way, so all three end in the same fallback below.
                if (!lettore.LoadFromFile(file))
                    errore = "la lettura si è interrotta";
                else if (!ds.Dati->Active())
                    errore = "il file non contiene la definizione dei campi";
            } catch (const rtl::Exception& e) {
                errore = e.Message();
            }
            if (!errore.empty()) {
                errori_.push_back("\"" + file + "\": " + errore);
                // The partly loaded table is replaced by an empty one built from the definition,
                // so the data set still offers its fields.
                ds.Dati = TabellaVuota(*definizione);
            }
        } else {
            ds.Dati = TabellaVuota(*definizione);
        }
        // Field names come from whichever table ended up in Dati, so after a good read the dump's
        // own fields name the list entries.
        for (int i = 0; i < ds.Dati->Fields().Count(); ++i)
            ds.Campi.push_back(ds.Dati->Fields()[i]->FieldName());
        ds.Dati->First();
        // The report data set and elenco_ keep raw pointers into heap objects owned by ds; moving
        // ds into dataSets_ moves only the unique_ptrs, so those pointers stay valid.
        ds.Report = std::make_unique<report::TrpDBDataSet>(ds.Nome, ds.Dati.get());
        elenco_.Add(ds.Report.get());
        dataSets_.push_back(std::move(ds));
    }
}

} // namespace modulista
