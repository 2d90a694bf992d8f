// Adding and removing user-defined fields by rebuilding the registry table.
#include "masterdata/CampiAggiuntivi.h"

#include "Support/Supportstring.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace masterdata {

namespace {

// A new table with the source's field definitions less the one named.
std::unique_ptr<memtable::TnuvMemTable> CopiaStrutturaTabella(const memtable::TnuvMemTable& sorgente,
                                                              const std::string& tralascia)
{
    // Only the field definitions are copied, with no rows, and the copy is neither created nor
    // opened here, so a caller can still add a field before RiscriviTabella creates it. Names are
    // compared without regard to letter case. An empty tralascia skips nothing, which is how
    // AggiungiCampoAggiuntivo asks for every field.
    auto copia = std::make_unique<memtable::TnuvMemTable>();
    const db::TFieldDefs& definizioni = sorgente.FieldDefs();
    for (int i = 0; i < definizioni.Count(); ++i) {
        const db::TFieldDef& d = definizioni[i];
        if (!tralascia.empty() && rtl::SameText(d.Name(), tralascia)) continue;
        // Each kept field keeps its name, type, size and required flag, so the rebuilt file
        // differs from the old one only in the field left out or added.
        copia->FieldDefs().Add(d.Name(), d.DataType(), d.Size(), d.Required());
    }
    return copia;
}

// Fills the copy with every row of the table, writes it over the table's file
// and loads the table again.
void RiscriviTabella(const TabellaCampiAggiuntivi& t, memtable::TnuvMemTable& copia)
{
    // CreateTable has to come after every FieldDefs().Add, because AggiungiCampoAggiuntivo adds
    // the new field before calling here. Open has to come before the save, because the store fills
    // an open copy.
    copia.CreateTable();
    copia.Open();
    // The store pairs fields by name. A removed field therefore has no target and its values are
    // dropped, while a new field has no source column.
    t.dc.SalvaCopiaTabella(t.tabella, copia, "Data", t.nomeTabella);
    // Without the reload, t.tabella would keep its old field definitions in memory while the file
    // holds the new ones.
    RicaricaTabellaCampi(t);
}

// True when the bare name, without "CstPn_", matches an excluded name (letter case ignored) or is
// already a field of the table. For example, "Note" is refused when the table has a built-in field
// "Note".
bool Predefinito(const std::string& nome, const TabellaCampiAggiuntivi& t)
{
    for (int i = 0; i < t.esclusi.Count(); ++i)
        if (rtl::SameText(t.esclusi[i], nome)) return true;
    const int indice = t.tabella.FieldDefs().IndexOf(nome);
    return indice >= 0;
}

} // namespace

std::string NomeCampoAggiuntivo(const std::string& campo)
{
    // find is not a prefix test: "XCstPn_Peso" also gives "Peso". A name holding no "CstPn_" comes
    // back whole.
    const std::size_t inizio = campo.find(PrefissoCampoAggiuntivo);
    return inizio == std::string::npos ? campo : campo.substr(inizio + std::string(PrefissoCampoAggiuntivo).size());
}

std::vector<std::string> NomiCampiAggiuntivi(const memtable::TnuvMemTable& tabella, const rtl::TStringList& esclusi)
{
    std::vector<std::string> nomi;
    const db::TFieldDefs& definizioni = tabella.FieldDefs();
    for (int i = 0; i < definizioni.Count(); ++i) {
        const std::string& campo = definizioni[i].Name();
        // rfind with position 0 tests the prefix only. The exclusion list is checked against the
        // full field name, prefix included.
        if (esclusi.IndexOf(campo) < 0 && campo.rfind(PrefissoCampoAggiuntivo, 0) == 0)
            nomi.push_back(NomeCampoAggiuntivo(campo));
    }
    return nomi;
}

std::string PulisciNomeCampo(const std::string& nome)
{
    // Each character of the set is removed wherever it appears and the others are kept in order;
    // "Peso netto (kg)" gives "Pesonettokg".
    return support::RimuoviCaratteri(nome, "\\/:*?\"<> ;.()&%$£!|^çò@à°#§ù-");
}

void AggiungiCampoAggiuntivo(const TabellaCampiAggiuntivi& t, const std::string& nome, db::TFieldType tipo,
                             int dimensione, bool richiesto)
{
    const std::string campo = PrefissoCampoAggiuntivo + nome;
    // The built-in check uses the bare name and is skipped for an empty one. An empty name still
    // reaches the duplicate test, as the field "CstPn_".
    if (!nome.empty() && Predefinito(nome, t))
        throw rtl::Exception("Il nome '" + nome + "' è quello di un campo predefinito della tabella " +
                             t.nomeTabella + ".");
    // Both tests run before any copy is made, so a refused name leaves the table and its file
    // untouched.
    if (t.tabella.FieldDefs().IndexOf(campo) >= 0 || t.esclusi.IndexOf(campo) >= 0)
        throw rtl::Exception("Il campo '" + nome + "' esiste già.");
    auto copia = CopiaStrutturaTabella(t.tabella, "");
    // The size counts only for string fields; every other type is added with size 0.
    copia->FieldDefs().Add(campo, tipo, tipo == db::TFieldType::ftString ? dimensione : 0, richiesto);
    RiscriviTabella(t, *copia);
}

void EliminaCampoAggiuntivo(const TabellaCampiAggiuntivi& t, const std::string& nome)
{
    // The field is left out by a letter-case-insensitive match. When no field matches, the table
    // is still rewritten with the same structure.
    auto copia = CopiaStrutturaTabella(t.tabella, PrefissoCampoAggiuntivo + nome);
    RiscriviTabella(t, *copia);
}

void RicaricaTabellaCampi(const TabellaCampiAggiuntivi& t)
{
    t.dc.RicaricaTabella(t.tabella, "Data", t.nomeTabella);
    // The sort reuses the table's own sort options and only changes the key field.
    t.tabella.SortOn(t.campoChiave, t.tabella.SortOptions());
}

} // namespace masterdata
