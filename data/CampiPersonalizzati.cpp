// Copying user-defined field definitions between tables. A definition's type
// and size are fixed when it is made, so an updated definition is made again
// in its place with the definitions around it kept in order.
#include "data/CampiPersonalizzati.h"

#include "memtable/TnuvMemTable.h"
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
