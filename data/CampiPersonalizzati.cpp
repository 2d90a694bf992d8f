// Copying user-defined field definitions between tables. A definition's type
// and size are fixed when it is made, so an updated definition is made again
// in its place with the definitions around it kept in order. The data module
// writes a registry table rebuilt with new fields and carries the fields into
// the in-document tables and the stored documents.
#include "data/CampiPersonalizzati.h"

#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "memtable/TnuvMemTable.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Exceptions.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/StringList.h"

#include <vector>

namespace data {

namespace {

struct Definizione {
    std::string nome;
    db::TFieldType tipo;
    int dimensione;
    bool richiesto;
    bool calcolato;
};

// The table's field definitions, names, types and sizes, as one text.
std::string DescrizioneCampi(const db::TDataSet& tabella)
{
    std::string testo;
    const db::TFieldDefs& definizioni = tabella.FieldDefs();
    for (int i = 0; i < definizioni.Count(); ++i)
        testo += definizioni[i].Name() + ":" + std::to_string(int(definizioni[i].DataType())) + ":" +
                 std::to_string(definizioni[i].Size()) + ";";
    return testo;
}

} // namespace

void AggiornaCampiPersonalizzati(memtable::TnuvMemTable& sorgente, memtable::TnuvMemTable& destinazione,
                                 const rtl::TStringList& nomi)
{
    std::vector<Definizione> definizioni;
    const db::TFieldDefs& attuali = destinazione.FieldDefs();
    for (int i = 0; i < attuali.Count(); ++i)
        definizioni.push_back({attuali[i].Name(), attuali[i].DataType(), attuali[i].Size(), attuali[i].Required(),
                               attuali[i].InternalCalcField()});
    for (int n = 0; n < nomi.Count(); ++n) {
        const int indice = sorgente.FieldDefs().IndexOf("CstPn_" + nomi[n]);
        if (indice < 0) continue;
        const db::TFieldDef& s = sorgente.FieldDefs()[indice];
        const int qui = destinazione.FieldDefs().IndexOf(s.Name());
        const Definizione nuova{qui >= 0 ? definizioni[qui].nome : s.Name(), s.DataType(), s.Size(), s.Required(),
                                false};
        if (qui >= 0) definizioni[qui] = nuova;
        else definizioni.push_back(nuova);
    }
    destinazione.Close();
    db::TFieldDefs& defs = destinazione.FieldDefs();
    defs.Clear();
    for (const Definizione& d : definizioni)
        defs.Add(d.nome, d.tipo, d.dimensione, d.richiesto).SetInternalCalcField(d.calcolato);
    destinazione.CreateTable();
    destinazione.Open();
}

} // namespace data

// ---- the data module's side of the field editor ----

namespace data {

void TDC::SalvaCopiaTabella(db::TDataSet& tabella, db::TDataSet& copia, const std::string& sottocartella,
                            const std::string& file)
{
    RifiutaSeNonCaricata(tabella, file);
    const bool condivisa = CondivisaPer(tabella, file);
    const std::string cartella = CartellaTabelle(condivisa, sottocartella);
    const os::BloccoCartella blocco(cartella, AttesaTabelle);
    BloccaCartellaTabelle(blocco, cartella, condivisa);
    // The rows another program wrote since this one read the table go into
    // the copy too. Its fields came from the table as read: when the other
    // program changed them meanwhile, the copy would write the old fields over
    // the new ones.
    if (auto* t = dynamic_cast<memtable::TnuvMemTable*>(&tabella);
        t && FileCambiato(*t, rtl::ResolvePathCase(cartella + file + ".DAT"))) {
        const std::string prima = DescrizioneCampi(tabella);
        RicaricaTabella(tabella, sottocartella, file);
        if (DescrizioneCampi(tabella) != prima)
            throw rtl::Exception("Un altro programma ha cambiato i campi della tabella \"" + file +
                                 "\" dopo che questo programma l'aveva letta: la tabella è stata letta di nuovo "
                                 "con i campi dell'altro programma. Ripetere l'operazione.");
    }
    CopiaTuttiRecord(tabella, copia, false);
    SalvaTabellaSuFile(condivisa, copia, sottocartella, file, 1);
}

namespace {

void AvvisaConversione()
{
    support::MessaggioInformazioneChiaveTitolo("MsgInfo.DbConversionStart",
                                               "Prima di procedere è necessario convertire eventuali documenti "
                                               "precedenti. L'operazione potrebbe richiedere diversi minuti.",
                                               "Conversione archivi");
}

} // namespace

void TDC::ConvertiArchiviClienti(const rtl::TStringList& nomi)
{
    if (nomi.Count() == 0) return;
    AvvisaConversione();
    const auto passo = [this](const char* testo, int posizione) {
        if (OnAvanzamento) OnAvanzamento(testo, posizione, 2);
    };
    passo("Aggiunta campi", 0);
    AggiornaCampiPersonalizzati(TabellaClienti, TabellaClienteInFattura, nomi);
    passo("Importazione tabelle", 1);
    ConvertiArchiviDitta();
    passo("Finalizzazione", 2);
}

void TDC::ConvertiArchiviArticoli(const rtl::TStringList& nomi)
{
    if (nomi.Count() == 0) return;
    AvvisaConversione();
    const auto passo = [this](const char* testo, int posizione) {
        if (OnAvanzamento) OnAvanzamento(testo, posizione, 4);
    };
    passo("Aggiunta campi", 0);
    AggiornaCampiPersonalizzati(TabellaArticoli, TabellaArticoliInFattura, nomi);
    passo("Aggiunta campi", 1);
    AggiornaCampiPersonalizzati(TabellaArticoli, TabellaStampaArticoli, nomi);
    passo("Salvataggio campi", 2);
    SalvaCampioneStampaArticoli();
    passo("Importazione tabelle", 3);
    ConvertiArchiviDitta();
    passo("Finalizzazione", 4);
}

} // namespace data
