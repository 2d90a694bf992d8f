// A sorted index that nothing walks is sorted at its first read after a load
// or a bulk fill. Whatever comes first (a switch to it, a search or a range on
// it, a sort on another order, an edit, a delete, an insert, an edit while the
// indexes are off), the table reads back as one whose index was sorted at once
// (a delete or an insert keeps the sort put off):
// a table with a progress handler sorts at once, and serves as the reference.
#include "MemTableFixture.h"

#include "memtable/TnuvBulkAppend.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace memtable;
using namespace memtable::testing;

namespace {
// Names equal but for case, so that the order of equal keys shows.
const std::vector<Cliente> Righe = {{1, "beta", 4}, {2, "Alfa", 3}, {3, "gamma", 2},
                                    {4, "ALFA", 1}, {5, "alfa", 5}, {6, "Beta", 0}};

std::unique_ptr<TnuvMemTable> ConIndice(bool subito)
{
    auto t = Clienti();
    if (subito)
        t->OnProgress = [](TnuvTableCore&, int, TnuvProgressCode) {};
    t->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
    return t;
}

void Carica(TnuvMemTable& t, const std::string& file)
{
    TnuvBinaryStreamFormat binario;
    t.LoadFromFileViaFormat(file, &binario);
}

void Riempi(TnuvMemTable& t)
{
    TnuvBulkAppend righe(t);
    for (const Cliente& c : Righe) {
        righe.NewRow();
        t.FieldByName("Codice")->SetAsInteger(c.Codice);
        t.FieldByName("Nome")->SetAsString(c.Nome);
        t.FieldByName("Importo")->SetAsFloat(c.Importo);
        righe.Append();
    }
    righe.Finish();
}

void Modifica(TnuvMemTable& t, int codice, const char* nome)
{
    ASSERT_TRUE(t.Locate("Codice", db::Variant(codice), {}));
    t.Edit();
    t.FieldByName("Nome")->SetAsString(nome);
    t.Post();
}

// The rows in row order, in the index, found by key and within a range.
std::string Letture(TnuvMemTable& t)
{
    std::string s = "righe: " + Column(t, "Codice");
    t.SetIndexName("PerNome");
    s += "\nindice: " + Column(t, "Codice");
    s += "\ntrovata: " + std::string(t.FindKey(db::Variant("alfa")) ? t.FieldByName("Codice")->AsString() : "no");
    t.SetRange(db::Variant("ALFA"), db::Variant("beta"));
    s += "\nintervallo: " + Column(t, "Codice");
    t.CancelRange();
    t.SetIndexName("");
    return s;
}
} // namespace

TEST(TnuvIndexDeferred, FirstUseAfterLoadOrBulkFillReadsAsAnImmediateSort)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("clienti.DAT");
    TnuvBinaryStreamFormat binario;
    Clienti(Righe)->SaveToFileViaFormat(file, &binario);

    const std::vector<std::pair<const char*, std::function<void(TnuvMemTable&)>>> riempimenti = {
        {"caricamento", [&](TnuvMemTable& t) { Carica(t, file); }},
        {"riempimento", Riempi},
    };
    const std::vector<std::pair<const char*, std::function<void(TnuvMemTable&)>>> azioni = {
        {"lettura", [](TnuvMemTable&) {}},
        {"modifica tra chiavi uguali", [](TnuvMemTable& t) { Modifica(t, 3, "aLFA"); }},
        {"modifica a indici spenti",
         [](TnuvMemTable& t) {
             t.SetEnableIndexes(false);
             Modifica(t, 6, "alfa");
             t.SetEnableIndexes(true);
         }},
        {"cancellazione",
         [](TnuvMemTable& t) {
             ASSERT_TRUE(t.Locate("Codice", db::Variant(4), {}));
             t.Delete();
         }},
        {"inserimento", [](TnuvMemTable& t) { AppendCliente(t, {7, "Alfa", 9}); }},
        {"inserimenti, poi una modifica",
         [](TnuvMemTable& t) {
             AppendCliente(t, {7, "Alfa", 9});
             AppendCliente(t, {8, "alfa", 1});
             Modifica(t, 3, "aLFA");
         }},
        {"ordinamento", [](TnuvMemTable& t) { t.SortOn("Importo", 0); }},
    };
    for (const auto& [riempimento, riempi] : riempimenti)
        for (const auto& [azione, agisci] : azioni) {
            SCOPED_TRACE(std::string(riempimento) + ", " + azione);
            auto rinviato = ConIndice(false);
            auto subito = ConIndice(true);
            riempi(*rinviato);
            riempi(*subito);
            EXPECT_TRUE(rinviato->GetIndexByName("PerNome")->RebuildDeferred());
            EXPECT_FALSE(subito->GetIndexByName("PerNome")->RebuildDeferred());
            agisci(*rinviato);
            agisci(*subito);
            // A delete or an insert leaves the sort put off: it moves no other row.
            const std::string fatta = azione;
            if (fatta == "cancellazione" || fatta == "inserimento") {
                EXPECT_TRUE(rinviato->GetIndexByName("PerNome")->RebuildDeferred());
            }
            EXPECT_EQ(Letture(*rinviato), Letture(*subito));
            EXPECT_FALSE(rinviato->GetIndexByName("PerNome")->RebuildDeferred());
        }
}
