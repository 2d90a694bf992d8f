// Rows appended at once read back as the same rows appended one by one with
// Append and Post: the same values, the same order in the row order (after a
// deleted row and a moved one), in a sorted index, a filtered index and the
// sort index; a row whose write fails is left out; the cursor ends on the
// first row. Where the table watches its rows, they go through Post.
#include "MemTableFixture.h"

#include "memtable/TnuvBulkAppend.h"

#include "platform/db/NumericFields.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace memtable;
using namespace memtable::testing;

namespace {
const char* const Words[] = {"ancora", "Ancora", "\xC3\xA0ncora", "banca", "Banca", "m", "M", "Zebra", "zucca", "rifiuta"};

// A table with rows, one of them deleted (its slot free for a new row) and
// one moved in the row order, a case-free index on the name, an index of the
// even codes and a sort on the amount.
std::unique_ptr<TnuvMemTable> Preparata()
{
    auto t = Clienti({{1, "Zeta", 3}, {2, "alfa", 1}, {3, "Beta", 2}, {4, "gamma", 1}, {5, "Delta", 0}});
    t->OnFilterIndex = [](TnuvTableCore& core, TnuvIndex& index, bool& accept) {
        accept = index.Name() != "Pari" || static_cast<TnuvCustomMemTable&>(core).FieldByName("Codice")->AsInteger() % 2 == 0;
    };
    t->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
    t->AddFilteredIndex("Pari", "Nome", {});
    EXPECT_TRUE(t->Locate("Codice", db::Variant(2), {}));
    t->Delete();
    t->MoveRecord(3, 1);
    t->SortOn("Importo", 0);
    t->FieldByName("Nome")->OnValidate = [](db::TField& f) {
        if (f.AsString() == "rifiuta")
            throw rtl::EDatabaseError("rifiutato");
    };
    return t;
}

// 80 rows: names repeated, some refused, amounts in a few values.
void Aggiungi(TnuvMemTable& t, const std::function<void()>& nuova, const std::function<void()>& conferma,
              const std::function<void()>& scarta)
{
    for (int i = 0; i < 80; ++i) {
        nuova();
        try {
            t.FieldByName("Codice")->SetAsInteger(100 + i);
            t.FieldByName("Importo")->SetAsFloat(i % 4);
            if (i % 5)
                t.FieldByName("Data")->SetAsDateTime(40000 + i);
            t.FieldByName("Nome")->SetAsString(Words[(i * 7) % 10]);
            conferma();
        } catch (const rtl::EDatabaseError&) {
            scarta();
        }
    }
}

// Every row in every order the table offers: codes, names, amounts, dates.
std::string Viste(TnuvMemTable& t)
{
    std::string s = "corrente " + std::to_string(t.RecNo());
    s += ": " + Column(t, "Codice");
    s += "\nnomi: " + Column(t, "Nome") + "\nimporti: " + Column(t, "Importo") + "\ndate: " + Column(t, "Data");
    for (const char* indice : {"PerNome", "Pari", ""}) {
        t.SetIndexName(indice);
        s += std::string("\n") + indice + ": " + Column(t, "Codice");
    }
    return s;
}
} // namespace

TEST(TnuvBulkAppend, RowsReadBackAsRowsPostedOneByOne)
{
    struct Caso {
        const char* nome;
        bool diretto;
        std::function<void(TnuvMemTable&)> prepara;
    };
    int avvisi = 0;
    const Caso casi[] = {
        {"nothing watches", true, [](TnuvMemTable&) {}},
        {"a post handler", false, [&](TnuvMemTable& t) { t.AfterPost = [&](db::TDataSet&) { ++avvisi; }; }},
        {"indexes off", true, [](TnuvMemTable& t) { t.SetEnableIndexes(false); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        auto unoAUno = Preparata();
        caso.prepara(*unoAUno);
        Aggiungi(
            *unoAUno, [&] { unoAUno->Append(); }, [&] { unoAUno->Post(); }, [&] { unoAUno->Cancel(); });
        unoAUno->SetEnableIndexes(true);
        unoAUno->First();

        avvisi = 0;
        auto insieme = Preparata();
        caso.prepara(*insieme);
        {
            TnuvBulkAppend righe(*insieme);
            EXPECT_EQ(righe.Direct(), caso.diretto);
            Aggiungi(
                *insieme, [&] { righe.NewRow(); }, [&] { righe.Append(); }, [&] { righe.Discard(); });
            righe.Finish();
            EXPECT_EQ(insieme->RecNo(), 1);
            EXPECT_EQ(insieme->State(), db::dsBrowse);
        }
        EXPECT_EQ(avvisi, caso.diretto ? 0 : 72);
        insieme->SetEnableIndexes(true);
        EXPECT_EQ(insieme->RecordCount(), 4 + 72);
        EXPECT_EQ(Viste(*insieme), Viste(*unoAUno));
    }
}

namespace {
std::unique_ptr<TnuvMemTable> Tabella(TnuvPerformance performance, int notaSize)
{
    auto t = std::make_unique<TnuvMemTable>();
    t->SetPerformance(performance);
    t->FieldDefs().Add("Codice", db::ftInteger);
    t->FieldDefs().Add("Nome", db::ftString, 30);
    t->FieldDefs().Add("Sigla", db::ftString, 4);
    t->FieldDefs().Add("Importo", db::ftFloat);
    t->FieldDefs().Add("Data", db::ftDate);
    t->FieldDefs().Add("Pagato", db::ftBoolean);
    t->FieldDefs().Add("Nota", db::ftString, notaSize);
    t->Open();
    return t;
}

std::string Righe(TnuvMemTable& t)
{
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < t.Fields().Count(); ++i)
            s += (t.Fields()[i]->IsNull() ? "<null>" : t.Fields()[i]->AsString()) + "|";
        s += "\n";
    }
    return s;
}
} // namespace

// Every pairing of stores (texts in place, in blocks, in packed blocks) on
// either side, and a text field of another size: the values copied from a
// row are those a copy of each value through its field gives.
TEST(TnuvBulkAppend, PairedValuesAreThoseOfAFieldByFieldCopy)
{
    const TnuvPerformance stores[] = {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfBalanced,
                                      TnuvPerformance::mtpfSmall};
    for (TnuvPerformance da : stores)
        for (TnuvPerformance a : stores)
            for (bool osservata : {false, true}) {
                SCOPED_TRACE(std::to_string(int(da)) + " -> " + std::to_string(int(a)) + (osservata ? " watched" : ""));
                auto sorgente = Tabella(da, 20);
                const char* const nomi[] = {"Citt\xC3\xA0 di Castello", "", "Rossi & Figli s.r.l. molto lunga"};
                for (int i = 0; i < 3; ++i) {
                    sorgente->Append();
                    sorgente->FieldByName("Codice")->SetAsInteger(i + 1);
                    sorgente->FieldByName("Nome")->SetAsString(nomi[i]);
                    if (i != 1) {
                        sorgente->FieldByName("Sigla")->SetAsString(i ? "FT" : "\xC3\xA8");
                        sorgente->FieldByName("Importo")->SetAsFloat(1234.5 * (i + 1));
                        sorgente->FieldByName("Data")->SetAsDateTime(40000 + i);
                        sorgente->FieldByName("Pagato")->SetAsBoolean(i == 2);
                    }
                    sorgente->FieldByName("Nota")->SetAsString(i == 2 ? "una nota da tagliare" : "breve");
                    sorgente->Post();
                }
                auto atteso = Tabella(a, 8);
                auto copiato = Tabella(a, 8);
                int avvisi = 0;
                if (osservata)
                    copiato->AfterPost = [&](db::TDataSet&) { ++avvisi; };
                TnuvBulkAppend righe(*copiato);
                TnuvBulkAppend::FieldPairs coppie;
                for (int i = 0; i < sorgente->Fields().Count(); ++i)
                    coppie.emplace_back(sorgente->Fields()[i], copiato->Fields()[i]);
                righe.PairFields(*sorgente, coppie);
                for (sorgente->First(); !sorgente->Eof(); sorgente->Next()) {
                    atteso->Append();
                    for (int i = 0; i < sorgente->Fields().Count(); ++i)
                        atteso->Fields()[i]->SetValue(sorgente->Fields()[i]->Value());
                    atteso->Post();
                    righe.NewRow();
                    righe.CopyPaired();
                    righe.Append();
                }
                righe.Finish();
                EXPECT_EQ(righe.Direct(), !osservata);
                EXPECT_EQ(avvisi, osservata ? 3 : 0);
                EXPECT_EQ(Righe(*copiato), Righe(*atteso));
            }
}

// Fixed-size fields that lie alike in both rows are copied in blocks: the
// values read back are still those of a copy value by value, a field left out
// of the pairs keeps what the new row was given before the copy, and a null of
// the source leaves the new row's value.
TEST(TnuvBulkAppend, WholeRowCopyKeepsWhatThePairsLeaveOut)
{
    for (TnuvPerformance store : {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfBalanced,
                                  TnuvPerformance::mtpfSmall}) {
        SCOPED_TRACE(int(store));
        auto sorgente = Tabella(store, 20);
        for (int i = 0; i < 3; ++i) {
            sorgente->Append();
            sorgente->FieldByName("Codice")->SetAsInteger(i + 1);
            sorgente->FieldByName("Nome")->SetAsString(i == 1 ? "" : "Ditta " + std::to_string(i));
            if (i != 1) {
                sorgente->FieldByName("Importo")->SetAsFloat(10.5 * (i + 1));
                sorgente->FieldByName("Data")->SetAsDateTime(40000 + i);
                sorgente->FieldByName("Pagato")->SetAsBoolean(i == 2);
            }
            sorgente->FieldByName("Nota")->SetAsString("nota " + std::to_string(i));
            sorgente->Post();
        }
        auto atteso = Tabella(store, 20);
        auto copiato = Tabella(store, 20);
        TnuvBulkAppend righe(*copiato);
        TnuvBulkAppend::FieldPairs coppie;
        for (int i = 0; i < sorgente->Fields().Count(); ++i)
            if (sorgente->Fields()[i]->FieldName() != "Sigla")
                coppie.emplace_back(sorgente->Fields()[i], copiato->Fields()[i]);
        righe.PairFields(*sorgente, coppie);
        EXPECT_LE(righe.StoredBlocks(), 2); // the fields before the left-out one, and those after
        for (sorgente->First(); !sorgente->Eof(); sorgente->Next()) {
            // Written before the copy: the left-out field, and one the source may leave null.
            const auto prima = [&](TnuvMemTable& t) {
                t.FieldByName("Sigla")->SetAsString("S" + sorgente->FieldByName("Codice")->AsString());
                t.FieldByName("Importo")->SetAsFloat(-1);
            };
            atteso->Append();
            prima(*atteso);
            for (const auto& [da, a] : coppie)
                if (!da->IsNull())
                    atteso->FieldByName(a->FieldName())->SetValue(da->Value());
            atteso->Post();
            righe.NewRow();
            prima(*copiato);
            righe.CopyPaired();
            righe.Append();
        }
        righe.Finish();
        EXPECT_EQ(Righe(*copiato), Righe(*atteso));
    }
}

// A float or a boolean given to the new row reads back as one written through
// its field; where the field checks its values (a range, a check of its own)
// or the table watches its rows, the field checks them as a write does.
TEST(TnuvBulkAppend, FloatsAndBooleansReadBackAsWrittenThroughTheirFields)
{
    struct Caso {
        const char* nome;
        std::function<void(TnuvMemTable&)> prepara;
        int righe;
    };
    const Caso casi[] = {
        {"nothing watches", [](TnuvMemTable&) {}, 6},
        {"a post handler", [](TnuvMemTable& t) { t.AfterPost = [](db::TDataSet&) {}; }, 6},
        {"a range", [](TnuvMemTable& t) { static_cast<db::TFloatField&>(*t.FieldByName("Importo")).SetMaxValue(100); },
         2}, // 0 to 100
        {"a check",
         [](TnuvMemTable& t) {
             t.FieldByName("Pagato")->OnValidate = [](db::TField& f) {
                 if (f.AsBoolean())
                     throw rtl::EDatabaseError("rifiutato");
             };
         },
         3},
    };
    const double importi[] = {0, -0.5, 1e-310, 1234.56, 1e200, -7};
    for (const Caso& caso : casi)
        for (TnuvPerformance store : {TnuvPerformance::mtpfFast, TnuvPerformance::mtpfSmall}) {
            SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(int(store)));
            auto atteso = Tabella(store, 8);
            auto scritto = Tabella(store, 8);
            caso.prepara(*atteso);
            caso.prepara(*scritto);
            TnuvBulkAppend righe(*scritto);
            for (int i = 0; i < 6; ++i) {
                try {
                    atteso->Append();
                    atteso->FieldByName("Codice")->SetAsInteger(i);
                    atteso->FieldByName("Importo")->SetAsFloat(importi[i]);
                    atteso->FieldByName("Pagato")->SetAsBoolean(i % 2 == 1);
                    atteso->Post();
                } catch (const rtl::EDatabaseError&) {
                    atteso->Cancel();
                }
                try {
                    righe.NewRow();
                    scritto->FieldByName("Codice")->SetAsInteger(i);
                    righe.SetFloat(*scritto->FieldByName("Importo"), importi[i]);
                    righe.SetBoolean(*scritto->FieldByName("Pagato"), i % 2 == 1);
                    righe.Append();
                } catch (const rtl::EDatabaseError&) {
                    righe.Discard();
                }
            }
            righe.Finish();
            EXPECT_EQ(scritto->RecordCount(), caso.righe);
            EXPECT_EQ(Righe(*scritto), Righe(*atteso));
        }
}
