// The data module's construction, lookups and destruction.
#include "data/DataModule.h"

#include "data/Contesto.h"

#include "data/StruttureTabelle.h"
#include "data/SupportDB.h"

#include "Support/Configurazioni.h"
#include "Support/Lingua.h"
#include "Support/OwnedLists.h"
#include "masterdata/Diciture.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"

namespace data {

TDC* DC = nullptr;

TDC::TDC(const std::string& cartellaProgramma)
{
    memtable::TnuvMemTable* tabelle[] = {
        &TabellaArticoliInFattura, &TabellaClienti, &TabellaClienteInFattura, &TabellaDitta,
        &TabellaFattureReport, &TabellaArticoli, &TabellaFatture, &TabellaStampaArticoli, &TabellaContributi,
        &TabellaFattureFiltrate, &TabellaMastrino, &TabellaRiepilogo, &TabellaAppunti, &TabellaRiepilogoIva,
        &TabellaAliquoteIva, &TabellaRiepilogoContributi, &TabellaDettaglioCalcolo, &TabellaAltroFatture,
        &TabellaUnitaMisura, &TabellaDiciture, &TabellaCommenti, &TabellaFiscaleClienti, &TabellaDocumenti,
        &TabellaDocumentiFiltrati, &TabellaRiba, &TabellaFormati, &TabellaTipologieDocumenti,
        &TabellaRibaDebitore, &TabellaRibaCreditore, &TabellaClientiFiltrati, &TabellaGruppiClienti,
        &TabellaGruppi, &TabellaTrasporto};
    // These two arrays follow the registry's order. The k-th registry entry that names a source
    // takes the k-th source here, so the count of sources must equal the number of such entries.
    db::TDataSource* sorgenti[] = {
        &SourceArticoliInFattura, &SourceClienti, &SourceClienteInFattura, &SourceDitta, &SourceFattureReport,
        &SourceArticoli, &SourceFatture, &SourceStampaArticoli, &SourceContributi, &SourceFattureFiltrate,
        &SourceMastrino, &SourceRiepilogo, &SourceAliquoteIva, &SourceDettaglioCalcolo, &SourceDocumenti,
        &SourceDocumentiFiltrati, &ScrClientiFiltrati};

    // The registry and the members above list the tables in the same order.
    const auto& definizioni = StruttureTabelle();
    std::size_t prossimaSorgente = 0;
    for (std::size_t i = 0; i < definizioni.size(); ++i) {
        const DefinizioneTabella& d = definizioni[i];
        // Entry i of the registry builds the table at position i, so the registry may list no more
        // tables than the 33 above.
        memtable::TnuvMemTable& t = *tabelle[i];
        CreaStruttura(t, d);
        tabelle_.push_back({&d, &t});
        if (!d.sorgente.empty()) {
            db::TDataSource* s = sorgenti[prossimaSorgente++];
            s->SetDataSet(&t);
            sorgenti_.emplace_back(d.sorgente, s);
        }
        if (!d.report.empty()) {
            // The report data sets are owned by reportPropri_, while the list holds only their
            // pointers for the lookup by name. Destroying reportPropri_ therefore ends every data
            // set the list names.
            reportPropri_.push_back(std::make_unique<report::TrpDBDataSet>(d.report, &t));
            reportDataSets_.Add(reportPropri_.back().get());
        }
    }

    // Each option holds the save and load flags it turns on. An empty set leaves calculated and
    // lookup fields, deltas and append out of every table file.
    SaveFormat.sfData = {memtable::sfSaveData, memtable::sfLoadData};
    SaveFormat.sfCalculated = {};
    SaveFormat.sfLookup = {};
    SaveFormat.sfNonVisible = {memtable::sfSaveNonVisible, memtable::sfLoadNonVisible};
    SaveFormat.sfBlobs = {memtable::sfSaveBlobs, memtable::sfLoadBlobs};
    SaveFormat.sfDef = {memtable::sfSaveDef, memtable::sfLoadDef};
    SaveFormat.sfIndexDef = {memtable::sfSaveIndexDef, memtable::sfLoadIndexDef};
    SaveFormat.sfFiltered = {memtable::sfSaveFiltered};
    SaveFormat.sfIgnoreRange = {memtable::sfSaveIgnoreRange};
    SaveFormat.sfIgnoreMasterDetail = {memtable::sfSaveIgnoreMasterDetail};
    SaveFormat.sfDeltas = {};
    SaveFormat.sfAppend = {};
    SaveFormat.sfFieldKind = {memtable::sfSaveFieldKind};
    SaveFormat.sfFromStart = {memtable::sfLoadFromStart};
    SaveFormat.sfUsingIndex = {memtable::sfSaveUsingIndex};
    SaveFormat.SetBuffSize(16384);

    // These names are taken right after the tables are built, so they hold only the built-in
    // fields. Ownership passes to the raw pointers, which the destructor frees.
    CampiArticoliInFattura = NomiCampi(TabellaArticoliInFattura).release();
    CampiClienteInFattura = NomiCampi(TabellaClienteInFattura).release();
    // With an empty folder, the configuration is set up for the executable's own folder.
    if (cartellaProgramma.empty())
        support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3");
    else
        support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3", cartellaProgramma);
    support::CartellaCondivisa();
    RegistraMessaggi();
    ContestoStampa = new TContesto("ContestoStampa");
    // Only the first data module becomes DC; a later one leaves the global pointing at the first.
    if (!DC)
        DC = this;
}

TDC::~TDC()
{
    support::LiberaLingua();
    support::LiberaConfigurazioni();
    support::LiberaStringListConOggetti(CampiArticoliInFattura);
    support::LiberaStringListConOggetti(CampiClienteInFattura);
    // ElencoUnitaMisura is not made here, but whatever was stored in it by then is freed with the
    // rest.
    support::LiberaStringListConOggetti(ElencoUnitaMisura);
    LiberaContesto(ContestoStampa);
    masterdata::LiberaDicitureStandard();
    // A module that never became DC leaves the global as it is.
    if (DC == this)
        DC = nullptr;
}

void TDC::RegistraMessaggi()
{
    // The two program-wide messages travel over the program's local socket;
    // these are their identifiers in that exchange.
    IdMessaggioApriFattura = 0xC001;
    IdMessaggioAggiornaTabella = 0xC002;
}

memtable::TnuvMemTable* TDC::Tabella(std::string_view nome)
{
    // This is a linear search by exact, case-sensitive name; an unknown name gives nullptr.
    for (const Voce& v : tabelle_)
        if (v.definizione->nome == nome)
            return v.tabella;
    return nullptr;
}

db::TDataSource* TDC::Sorgente(std::string_view nome)
{
    for (const auto& [n, s] : sorgenti_)
        if (n == nome)
            return s;
    return nullptr;
}

const DefinizioneTabella* TDC::Definizione(const db::TDataSet& tabella) const
{
    for (const Voce& v : tabelle_)
        if (v.tabella == &tabella)
            return v.definizione;
    return nullptr;
}

void TDC::CopiaCampiPersonalizzati(const db::TDataSet& sorgente, db::TDataSet& destinazione)
{
    for (int i = 0; i < sorgente.FieldDefs().Count(); ++i) {
        const std::string& nome = sorgente.FieldDefs()[i].Name();
        // rfind with position 0 tests only whether the name starts with "CstPn_".
        if (nome.rfind("CstPn_", 0) != 0)
            continue;
        db::TField* campo = destinazione.FindField(nome).Get();
        // A user-defined field that the target lacks is skipped without error.
        if (!campo)
            continue;
        const db::TField* da = sorgente.FieldByName(nome).Get();
        // Booleans keep their value through SetAsBoolean, while other types go through their text
        // form.
        if (da->DataType() == db::ftBoolean)
            campo->SetAsBoolean(da->AsBoolean());
        else
            campo->SetAsString(da->AsString());
    }
}

} // namespace data
