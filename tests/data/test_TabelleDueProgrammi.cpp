// Two programs on one data folder, each with the company's tables loaded,
// change every table a window writes: the second program is a real child
// process. A save made after the other program wrote the table keeps the
// other's rows and adds its own change where it touches a row the other left
// alone; where both changed a row (modified by both, modified against
// deleted), nothing is written, the table holds the file as the other left it
// and the user reads both versions; changes of different fields of one row,
// and the values of a field only the other program knows, all stay. A company
// (or the shared data) replaced by a restore since the program read it takes
// no table, unless the user admits the restored data: then only what was
// changed here goes into them, whatever the case of the file's name the
// restore put back. A row the other program deleted is never taken for one
// it added. A user-defined field added to a registry keeps the rows the other
// program added.
#include "data/DittaInUso.h"
#include "data/FusioneTabella.h"
#include "data/StruttureTabelle.h"
#include "masterdata/CampiAggiuntivi.h"
#include "platform/os/BloccoCartella.h"
#include "platform/os/CartellaRipristino.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/AltroProgramma.h"

#include "platform/db/Field.h"
#include "platform/db/FieldType.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

using namespace data;
using datatest::DataTree;
using datatest::Riempi;
using datatest::Taglia;

namespace {

// The tables the windows write, by table and file name.
struct Tabella {
    const char* nome;
    const char* file;
};
const Tabella Tabelle[] = {
    {"TabellaClienti", "Clienti"},         {"TabellaFiscaleClienti", "FiscaleClienti"},
    {"TabellaArticoli", "Articoli"},       {"TabellaAliquoteIva", "AliquoteIva"},
    {"TabellaUnitaMisura", "UnitaMisura"}, {"TabellaDiciture", "Diciture"},
    {"TabellaCommenti", "Commenti"},       {"TabellaTrasporto", "Trasporto"},
    {"TabellaGruppi", "Gruppi"},           {"TabellaGruppiClienti", "GruppiClienti"},
    {"TabellaContributi", "Contributi"},   {"TabellaFormati", "Formati"},
    {"TabellaAppunti", "Appunti"},         {"TabellaAltroFatture", "AltroFatture"},
    {"TabellaRiba", "Riba"},               {"TabellaDitta", "Ditta"},
};

// Every row's values, in the table's order.
std::vector<std::string> Righe(db::TDataSet& t)
{
    std::vector<std::string> righe;
    for (t.First(); !t.Eof(); t.Next()) righe.push_back(ContenutoRiga(t));
    return righe;
}

std::vector<std::string> Ordinate(std::vector<std::string> righe)
{
    std::sort(righe.begin(), righe.end());
    return righe;
}

struct Programmi : ::testing::TestWithParam<Tabella> {
    DataTree albero;
    memtable::TnuvMemTable& t = *albero.dc->Tabella(GetParam().nome);
    const std::string file = GetParam().file;

    // Company "Prova" with two rows of the table on file, its tables loaded.
    Programmi()
    {
        albero.AggiungiDitta("Prova");
        albero.dc->SalvaTabella(albero.dc->TabellaDitta, "Data", "Ditta", 1);
        albero.Passa("Prova");
        if (file != "Ditta") t.EmptyTable();
        Riempi(t, "R", 2);
        Salva();
        albero.Passa("Prova");
        albero.dc->CaricaTabellaDat(true, albero.dc->TabellaDitta, "Data", "Ditta");
        albero.dc->TabellaDitta.Locate("DenominazioneBreve", db::Variant("Prova"), {});
        albero.dc->AttesaTabelle = std::chrono::milliseconds(300);
    }

    void Salva() { albero.dc->SalvaTabella(t, "Data", file, 1); }
    std::string SulDisco()
    {
        std::ifstream in(Cartella() + file + ".DAT", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Cartella()
    {
        const DefinizioneTabella& d = *StrutturaTabella(GetParam().nome);
        const bool condivisa = d.conservazione == Conservazione::Condivisa ||
                               (d.conservazione == Conservazione::SecondoCnd && albero.dc->TabellaCondivisa(d.regola));
        return albero.dc->CartellaTabelle(condivisa, "Data");
    }
    // The key's fields, as the save pairs rows.
    std::vector<std::string> Chiave()
    {
        return db::SplitFieldNames(StrutturaTabella(GetParam().nome)->chiave);
    }
    // Goes to the row of the key that the n-th row had as loaded.
    void VaiA(int n)
    {
        t.First();
        for (int i = 0; i < n; ++i) t.Next();
    }
    // The fields a change may take, those outside the key first (the key
    // when the row has no other field), text fields before the others: two
    // programs that change one write different values.
    std::vector<std::string> Modificabili()
    {
        const std::vector<std::string> chiave = Chiave();
        std::vector<std::string> campi;
        for (const bool nellaChiaveAmmessa : {false, true})
            for (const bool testo : {true, false})
                for (int i = t.FieldCount() - 1; i >= 0; --i) {
                    db::TField* f = t.Fields()[i];
                    const bool nellaChiave = chiave.empty() ? i == 0
                                                            : std::find(chiave.begin(), chiave.end(),
                                                                        f->FieldName()) != chiave.end();
                    if (!f->Calculated() && nellaChiave == nellaChiaveAmmessa &&
                        (f->DataType() == db::ftString) == testo && !f->FieldName().starts_with("CstPn_") &&
                        std::find(campi.begin(), campi.end(), f->FieldName()) == campi.end())
                        campi.push_back(f->FieldName());
                }
        return campi;
    }
    // Modifies the field of the current row (the quale-th of Modificabili) to
    // a value made from the tag; gives the value. Without cambia, the value
    // it would give, nothing changed: a value the other program wrote is
    // known only in its own process.
    std::string ModificaQui(const std::string& tag, std::size_t quale = 0, bool cambia = true)
    {
        const std::vector<std::string> campi = Modificabili();
        db::TField* campo = t.FieldByName(campi.at(std::min(quale, campi.size() - 1))).Get();
        t.Edit();
        switch (campo->DataType()) {
        case db::ftString: campo->SetAsString(Taglia(tag + "-" + campo->FieldName(), campo->Size())); break;
        case db::ftInteger: campo->SetAsInteger(tag == "A" ? 1001 : 2002); break;
        case db::ftFloat: campo->SetAsFloat(tag == "A" ? 10.5 : 20.5); break;
        case db::ftBoolean: campo->SetAsBoolean(!campo->AsBoolean()); break;
        default: campo->SetAsDateTime(tag == "A" ? 45001 : 45002); break;
        }
        const std::string valore = campo->AsString();
        if (cambia) t.Post();
        else t.Cancel();
        return valore;
    }
    std::string Modifica(int n, const std::string& tag, std::size_t quale = 0)
    {
        VaiA(n);
        return ModificaQui(tag, quale);
    }
    // Goes to the first row of that key.
    void VaiAChiave(const std::string& chiave) { ASSERT_TRUE(TrovaRiga(t, {}, Chiave(), chiave)) << chiave; }
    std::string ChiaveDi(int n)
    {
        VaiA(n);
        return ChiaveRiga(t, Chiave());
    }
    // Whether the field names the row to the user.
    bool NellaChiave(const std::string& campo)
    {
        const std::vector<std::string> chiave = Chiave();
        return chiave.empty() ? t.Fields()[0]->FieldName() == campo
                              : std::find(chiave.begin(), chiave.end(), campo) != chiave.end();
    }
    // The field by which the table is sorted after its structure changed.
    std::string CampoOrdine()
    {
        const std::vector<std::string> chiave = Chiave();
        return chiave.empty() ? t.Fields()[0]->FieldName() : chiave.front();
    }
    // The file as it lies now.
    std::unique_ptr<memtable::TnuvMemTable> Letta()
    {
        auto letta = std::make_unique<memtable::TnuvMemTable>();
        letta->LoadFromFileViaFormat(Cartella() + file + ".DAT", &albero.dc->SaveFormat);
        return letta;
    }
    // Adds a row whose key no other row holds.
    void Aggiungi(const std::string& tag)
    {
        Riempi(t, tag, 1);
        t.Edit();
        for (int i = 0; i < t.FieldCount(); ++i)
            if (db::TField* f = t.Fields()[i]; f->DataType() == db::ftInteger) f->SetAsInteger(f->AsInteger() + 500);
        t.Post();
    }
    void Elimina(int n)
    {
        VaiA(n);
        t.Delete();
    }
    // Runs the other program's change: it saves, then stops until this one is done.
    void Altro(const std::function<void()>& cambia)
    {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            cambia();
            Salva();
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }
    // Another program restores a backup over the table's folder: it writes
    // the files the backup held (scrivi), then a new identity into the
    // folder's lock file.
    void Ripristino(const std::function<void()>& scrivi)
    {
        testsupport::AltroProgramma ripristino([&](const std::function<void()>& fermati) {
            scrivi();
            std::ofstream(Cartella() + os::BloccoCartella::NomeFile, std::ios::binary | std::ios::trunc)
                << "0123456789abcdef0123456789abcdef";
            fermati();
            return true;
        });
        ASSERT_TRUE(ripristino.Fermo());
        ASSERT_TRUE(ripristino.Prosegui());
    }
    // This program's save is refused with the contested row, the file stays
    // as the other left it and the table holds it.
    std::string Rifiutato()
    {
        const std::string altrui = SulDisco();
        std::string messaggio;
        try {
            Salva();
            ADD_FAILURE() << "the save went through";
        } catch (const ETabellaCambiata& e) {
            messaggio = e.what();
            EXPECT_EQ(e.Righe().size(), 1u);
        }
        EXPECT_EQ(SulDisco(), altrui);
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(Cartella() + file + ".DAT", &albero.dc->SaveFormat);
        EXPECT_EQ(Ordinate(Righe(t)), Ordinate(Righe(letta)));
        return messaggio;
    }
};

TEST_P(Programmi, UnaRigaAggiuntaDallAltroRestaAccantoAllaModificaDiUnaltra)
{
    const std::size_t n = Righe(t).size();
    Altro([&] { Aggiungi("B"); });
    const std::string mio = Modifica(0, "A");
    Salva();
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(Cartella() + file + ".DAT", &albero.dc->SaveFormat);
    const std::vector<std::string> righe = Righe(letta);
    EXPECT_EQ(righe.size(), n + 1);
    std::size_t conB = 0, conMio = 0;
    for (const std::string& r : righe) {
        conB += r.rfind("B0", 0) == 0 || r.find("\x1f" "B0") != std::string::npos;
        conMio += r.find(mio) != std::string::npos;
    }
    EXPECT_GE(conB, 1u) << "the other program's row is gone";
    EXPECT_GE(conMio, 1u) << "this program's change is gone";
    // The table holds the file as written, on the row the user changed.
    EXPECT_NE(ContenutoRiga(t).find(mio), std::string::npos);
    EXPECT_EQ(Ordinate(Righe(t)), Ordinate(righe));
}

// Where the other's change is to the key, the file shows a row deleted and
// one added: the row goes as deleted by both, the other's row stays.
TEST_P(Programmi, UnaRigaModificataDallAltroNonSiElimina)
{
    const bool rinominata = NellaChiave(Modificabili().front());
    const int righe = t.RecordCount();
    VaiA(0);
    const std::string altrui = ModificaQui("B", 0, false);
    Altro([&] { Modifica(0, "B"); });
    Elimina(0);
    if (!rinominata) {
        const std::string messaggio = Rifiutato();
        EXPECT_NE(messaggio.find("eliminata qui, è stata modificata dall'altro programma"), std::string::npos)
            << messaggio;
        return;
    }
    Salva();
    auto letta = Letta();
    EXPECT_EQ(letta->RecordCount(), righe);
    int trovate = 0;
    for (letta->First(); !letta->Eof(); letta->Next())
        trovate += letta->FieldByName(Modificabili().front())->AsString() == altrui;
    EXPECT_EQ(trovate, 1) << "the other's row is gone";
}

TEST_P(Programmi, UnaRigaEliminataDallAltroNonSiModifica)
{
    Altro([&] { Elimina(0); });
    Modifica(0, "A");
    const std::string messaggio = Rifiutato();
    EXPECT_NE(messaggio.find("non è più nel file"), std::string::npos) << messaggio;
}

// After a refused save of a row the other deleted, the cursor is on no row to
// act on: code that edits or deletes the current row without moving the
// cursor (a window's "Modifica" or "Elimina") is refused and changes nothing;
// a row the code moves to is changed as usual.
TEST_P(Programmi, DopoIlRifiutoLaRigaCorrenteNonSiScriveFinoAUnaScelta)
{
    Altro([&] { Elimina(0); });
    Modifica(0, "A");
    EXPECT_THROW(Salva(), ETabellaCambiata);
    EXPECT_THROW(ModificaQui("A"), ERigaNonScelta);
    EXPECT_THROW(t.Delete(), ERigaNonScelta);
    EXPECT_EQ(t.State(), db::dsBrowse);
    const std::vector<std::string> altrui = Ordinate(Righe(*Letta()));
    EXPECT_EQ(Ordinate(Righe(t)), altrui);
    // Walking the rows moved the cursor: the row it is on is the one meant.
    ModificaQui("A");
    Salva();
    EXPECT_NE(Ordinate(Righe(*Letta())), altrui);
}

// After a refused save of a row both changed, the current row is the other's
// version of it: the change typed again is made to it without moving.
TEST_P(Programmi, DopoIlRifiutoLaVersioneAltruiSiModificaSenzaSpostarsi)
{
    if (NellaChiave(Modificabili().front())) GTEST_SKIP() << "a changed key is a deleted row to the other";
    Altro([&] { Modifica(0, "B"); });
    const std::string chiave = ChiaveDi(0);
    const std::string mio = Modifica(0, "A");
    EXPECT_THROW(Salva(), ETabellaCambiata);
    EXPECT_EQ(ModificaQui("A"), mio);
    EXPECT_EQ(ChiaveRiga(t, Chiave()), chiave);
    Salva();
    auto letta = Letta();
    ASSERT_TRUE(TrovaRiga(*letta, {}, Chiave(), chiave));
    EXPECT_EQ(letta->FieldByName(Modificabili().front())->AsString(), mio);
}

TEST_P(Programmi, LaStessaRigaModificataDaEntrambiMostraLeDueVersioni)
{
    std::string altrui;
    Altro([&] { altrui = Modifica(0, "B"); });
    const std::string mio = Modifica(0, "A");
    const std::string messaggio = Rifiutato();
    EXPECT_NE(messaggio.find("\"" + mio + "\" qui"), std::string::npos) << messaggio;
    if (NellaChiave(Modificabili().front())) {
        // Both changed the key: to this program the other's row was deleted.
        EXPECT_NE(messaggio.find("non è più nel file"), std::string::npos) << messaggio;
    } else {
        EXPECT_NE(messaggio.find("modificata anche dall'altro programma"), std::string::npos) << messaggio;
        EXPECT_NE(messaggio.find("nell'altro programma"), std::string::npos) << messaggio;
    }
    // The other's version is the current row: the change typed again goes over it.
    Modifica(0, "A");
    Salva();
}

// The other program deletes a row and adds one with the same values under
// another key (as a rename looks in the file); this program's change to the
// deleted row is refused, not carried into the added row.
TEST_P(Programmi, UnaModificaNonVaNellaRigaAggiuntaDallAltroAlPostoDiQuellaEliminata)
{
    const int ultima = t.RecordCount() - 1;
    Altro([&] {
        VaiA(ultima);
        t.Edit();
        for (int i = 0; i < t.FieldCount(); ++i) {
            db::TField* f = t.Fields()[i];
            if (f->Calculated() || !NellaChiave(f->FieldName())) continue;
            switch (f->DataType()) {
            case db::ftString: f->SetAsString(Taglia("W" + f->AsString(), f->Size())); break;
            case db::ftInteger: f->SetAsInteger(f->AsInteger() + 700); break;
            case db::ftBoolean: f->SetAsBoolean(!f->AsBoolean()); break;
            default: f->SetAsFloat(f->AsFloat() + 700); break;
            }
        }
        t.Post();
    });
    Modifica(ultima, "A");
    const std::string messaggio = Rifiutato();
    EXPECT_NE(messaggio.find("non è più nel file"), std::string::npos) << messaggio;
}

// The other changed two fields of a row, this program one of them: refused.
// The retry carries only what was changed here onto the other's version, and
// stores exactly that: the other's second field stays.
TEST_P(Programmi, DopoIlRifiutoSiRiportaSoloQuantoCambiatoQui)
{
    const std::vector<std::string> campi = Modificabili();
    // A change of the key by the other is a row deleted and one added, not a change of the row.
    if (NellaChiave(campi[0])) GTEST_SKIP() << "every field is in the key";
    const bool secondo = campi.size() > 1 && !NellaChiave(campi[1]);
    VaiA(0);
    const std::string altrui = secondo ? ModificaQui("B", 1, false) : "";
    Altro([&] {
        Modifica(0, "B", 0);
        if (secondo) Modifica(0, "B", 1);
    });
    const std::string mio = Modifica(0, "A", 0);
    std::vector<RigaContesa> contese;
    try {
        Salva();
        FAIL() << "the save went through";
    } catch (const ETabellaCambiata& e) {
        contese = e.Righe();
        EXPECT_TRUE(e.SullaRigaAltrui());
    }
    ASSERT_EQ(contese.size(), 1u);
    const auto cambiati = contese.front().CampiCambiatiQui();
    ASSERT_EQ(cambiati.size(), 1u);
    EXPECT_EQ(cambiati.front().first, campi[0]);
    t.Edit();
    RiportaCampiCambiati(t, contese.front());
    t.Post();
    Salva();
    auto letta = Letta();
    int trovate = 0;
    for (letta->First(); !letta->Eof(); letta->Next())
        if (letta->FieldByName(campi[0])->AsString() == mio) {
            ++trovate;
            if (secondo) {
                EXPECT_EQ(letta->FieldByName(campi[1])->AsString(), altrui);
            }
        }
    EXPECT_EQ(trovate, 1);
}

// The other program gives the table a field of its own and values in it;
// this one, still on the structure it read, changes another field of one of
// those rows, then of the other: both values stay, and the table takes the
// file's structure.
TEST_P(Programmi, IValoriDiUnCampoAggiuntoDallAltroRestano)
{
    const std::vector<std::string> chiave = Chiave();
    const std::string primo = ChiaveDi(0), secondo = ChiaveDi(1);
    std::vector<std::string> campi;
    for (int i = 0; i < t.FieldCount(); ++i)
        if (!t.Fields()[i]->Calculated()) campi.push_back(t.Fields()[i]->FieldName());
    Altro([&] {
        const rtl::TStringList esclusi;
        masterdata::AggiungiCampoAggiuntivo({*albero.dc, t, file, CampoOrdine(), esclusi}, "Altro", db::ftString, 10,
                                            false);
        for (const auto& [k, valore] : {std::pair{primo, "V0"}, std::pair{secondo, "V1"}}) {
            if (!TrovaRiga(t, {}, chiave, k)) throw std::runtime_error("riga " + k);
            t.Edit();
            t.FieldByName("CstPn_Altro")->SetAsString(valore);
            t.Post();
        }
    });
    campi.push_back("CstPn_Altro");
    // Each row of the file as its values over this program's fields and the other's.
    const auto righe = [&] {
        std::vector<std::string> r;
        auto letta = Letta();
        for (letta->First(); !letta->Eof(); letta->Next()) {
            std::string v;
            for (const std::string& c : campi) v += (letta->FindField(c) ? letta->FieldByName(c)->AsString() : "?") + "|";
            r.push_back(v);
        }
        return r;
    };
    const auto attesa = [&](const char* valore) {
        std::string v;
        for (std::size_t i = 0; i + 1 < campi.size(); ++i) v += t.FieldByName(campi[i])->AsString() + "|";
        return v + valore + "|";
    };
    VaiAChiave(primo);
    ModificaQui("A");
    const std::string primaRiga = attesa("V0");
    Salva();
    EXPECT_TRUE(t.FindField("CstPn_Altro")) << "the table did not take the file's structure";
    const std::vector<std::string> prima = righe();
    EXPECT_EQ(std::count(prima.begin(), prima.end(), primaRiga), 1) << primaRiga;
    VaiAChiave(secondo);
    ModificaQui("A");
    const std::string secondaRiga = attesa("V1");
    Salva();
    const std::vector<std::string> dopo = righe();
    EXPECT_EQ(std::count(dopo.begin(), dopo.end(), primaRiga), 1) << primaRiga;
    EXPECT_EQ(std::count(dopo.begin(), dopo.end(), secondaRiga), 1) << secondaRiga;
}

// One row, a field changed by each program: the save holds both.
TEST_P(Programmi, CampiDiversiDellaStessaRigaSiUniscono)
{
    if (Modificabili().size() < 2) GTEST_SKIP() << "the table has one field";
    const std::vector<std::string> campi = Modificabili();
    // The other's change of the key is a row deleted and one added.
    if (NellaChiave(campi[0])) GTEST_SKIP() << "every field is in the key";
    VaiA(0);
    const std::string altrui = ModificaQui("B", 0, false);
    Altro([&] { Modifica(0, "B", 0); });
    const std::string mio = Modifica(0, "A", 1);
    Salva();
    // The row, found by the value given here (the key itself, in a table of one other field).
    const auto controlla = [&](db::TDataSet& tabella) {
        int trovate = 0;
        for (tabella.First(); !tabella.Eof(); tabella.Next())
            if (tabella.FieldByName(campi[1])->AsString() == mio) {
                ++trovate;
                EXPECT_EQ(tabella.FieldByName(campi[0])->AsString(), altrui);
            }
        EXPECT_EQ(trovate, 1);
    };
    auto letta = Letta();
    controlla(*letta);
    // The table holds the row as written.
    controlla(t);
}

TEST_P(Programmi, UnaCartellaSostituitaDalRipristinoNonPrendeLaTabella)
{
    // The restore writes a new identity into the lock file of each folder it replaces.
    const std::string prima = SulDisco();
    Ripristino([] {});
    Modifica(0, "A");
    try {
        Salva();
        ADD_FAILURE() << "the table was written into the restored folder";
    } catch (const ECartellaSostituita& e) {
        EXPECT_EQ(std::string(e.what()),
                  "La ditta \"Prova\" è stata sostituita dal ripristino di un backup: riavviare il programma.");
    }
    EXPECT_EQ(SulDisco(), prima);
}

// After a restore the user admits the restored data for the save: the file
// the restore put back takes what was changed here, a row it still holds
// keeping its other values, a row it lacks added whole.
TEST_P(Programmi, NeiDatiRipristinatiVaSoloLaModifica)
{
    const std::vector<std::string> campi = Modificabili();
    const int righeAllInizio = t.RecordCount();
    const std::string primo = ChiaveDi(0), secondo = ChiaveDi(1);
    // The restore's own value is in a field outside the key, where the table has one.
    const bool dueCampi = campi.size() > 1 && !NellaChiave(campi[1]);
    VaiA(0);
    const std::string ripristinato = dueCampi ? ModificaQui("B", 1, false) : "";
    Ripristino([&] {
        // The backup held the first row with another value and not the second.
        if (dueCampi) Modifica(0, "B", 1);
        VaiAChiave(secondo);
        t.Delete();
        t.SaveToFileViaFormat(Cartella() + file + ".DAT", &albero.dc->SaveFormat);
    });
    VaiAChiave(primo);
    const std::string mio = ModificaQui("A", 0);
    VaiAChiave(secondo);
    ModificaQui("C", 0);
    const std::string secondaRiga = ContenutoRiga(t);
    EXPECT_THROW(Salva(), ECartellaSostituita);
    albero.dc->AmmettiDatiRipristinati(true);
    Salva();
    albero.dc->AmmettiDatiRipristinati(false);
    auto letta = Letta();
    EXPECT_EQ(letta->RecordCount(), righeAllInizio);
    std::vector<std::string> righe = Righe(*letta);
    EXPECT_EQ(std::count(righe.begin(), righe.end(), secondaRiga), 1) << "the row the restore lacked";
    // The first row, found by the value given here (in the key, where the table has no other field).
    int trovate = 0;
    for (letta->First(); !letta->Eof(); letta->Next())
        if (letta->FieldByName(campi[0])->AsString() == mio) {
            ++trovate;
            if (dueCampi) {
                EXPECT_EQ(letta->FieldByName(campi[1])->AsString(), ripristinato);
            }
        }
    EXPECT_EQ(trovate, 1);
    // Without the admission the restored data take nothing more.
    Modifica(0, "B", 0);
    EXPECT_THROW(Salva(), ECartellaSostituita);
}

// The table was read from a file whose name has another case ("clienti.dat");
// the restore put back the program's spelling ("Clienti.DAT"): admitted, the
// restored data take the change all the same.
TEST_P(Programmi, NeiDatiRipristinatiConIlNomeDelFileInUnAltroCarattere)
{
    namespace fs = std::filesystem;
    const std::string minuscolo = Cartella() + rtl::LowerCase(file) + ".dat";
    fs::rename(Cartella() + file + ".DAT", minuscolo);
    albero.dc->RicaricaTabella(t, "Data", file);
    Ripristino([&] {
        fs::remove(minuscolo);
        t.SaveToFileViaFormat(Cartella() + file + ".DAT", &albero.dc->SaveFormat);
    });
    const std::string mio = Modifica(0, "A");
    EXPECT_THROW(Salva(), ECartellaSostituita);
    albero.dc->AmmettiDatiRipristinati(true);
    EXPECT_NO_THROW(Salva());
    albero.dc->AmmettiDatiRipristinati(false);
    auto letta = Letta();
    int trovate = 0;
    for (letta->First(); !letta->Eof(); letta->Next())
        trovate += letta->FieldByName(Modificabili().front())->AsString() == mio;
    EXPECT_EQ(trovate, 1);
}

// Another program holding the folder: the save waits, then is refused with
// the text the backup's lock gives too, for a company or the shared data; a
// program that holds it to restore a backup over it is named as such.
TEST_P(Programmi, UnaCartellaInUsoNonPrendeLaTabella)
{
    const bool condivisa = Cartella() == albero.dc->CartellaTabelle(true, "Data");
    const std::string chi = condivisa ? "I dati comuni alle ditte sono in uso" : "La ditta \"Prova\" è in uso";
    for (const bool ripristino : {false, true}) {
        SCOPED_TRACE(ripristino ? "restore" : "another program");
        const std::string prima = SulDisco();
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            const os::BloccoCartella blocco(Cartella(), std::chrono::seconds(5));
            // A restore extracts the backup beside the folder, into a folder of its own that it holds locked.
            const std::filesystem::path cartella = std::filesystem::path(Cartella()).parent_path();
            const std::filesystem::path suo =
                cartella.parent_path() / os::NomeCartellaRipristino(cartella.filename().string(), ::getpid());
            std::filesystem::create_directory(suo);
            const int fd = ::open(suo.c_str(), O_RDONLY | O_DIRECTORY);
            if (ripristino) ::flock(fd, LOCK_EX);
            fermati();
            ::close(fd);
            std::filesystem::remove(suo);
            return blocco.Preso();
        });
        ASSERT_TRUE(altro.Fermo());
        Modifica(0, "A");
        try {
            Salva();
            ADD_FAILURE() << "the table was written while another program held its folder";
        } catch (const EDittaInUso& e) {
            EXPECT_EQ(std::string(e.what()),
                      chi + (ripristino ? ": un altro programma sta ripristinando un backup. Riprovare al termine "
                                          "del ripristino."
                                        : " da un altro programma: riprovare tra qualche istante."));
        }
        EXPECT_EQ(SulDisco(), prima);
        EXPECT_TRUE(altro.Prosegui());
        albero.dc->RicaricaTabella(t, "Data", file);
    }
}

// The user-defined fields rebuild the whole table: the rows another program
// added since this one read it go into the rebuilt file too.
TEST(CampiAggiuntiviDueProgrammi, IlCampoAggiuntoTieneLeRigheDellAltro)
{
    DataTree albero;
    albero.AggiungiDitta("Prova");
    albero.Passa("Prova");
    memtable::TnuvMemTable& clienti = albero.dc->TabellaClienti;
    Riempi(clienti, "R", 2);
    albero.dc->SalvaTabella(clienti, "Data", "Clienti", 1);
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        Riempi(clienti, "B", 1);
        albero.dc->SalvaTabella(clienti, "Data", "Clienti", 1);
        fermati();
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
    const rtl::TStringList esclusi;
    masterdata::AggiungiCampoAggiuntivo({*albero.dc, clienti, "Clienti", "Denominazione", esclusi}, "Codice",
                                        db::ftString, 10, false);
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(albero.Dati() + "Clienti.DAT", &albero.dc->SaveFormat);
    EXPECT_EQ(letta.RecordCount(), 3);
    EXPECT_TRUE(letta.FindField("CstPn_Codice"));
    EXPECT_EQ(clienti.RecordCount(), 3);
}

// A field added here while this program still held the fields it read, after
// the other program added one of its own: nothing is written over the other's
// field; the table holds it, and the field added again goes in beside it.
TEST(CampiAggiuntiviDueProgrammi, UnCampoAggiuntoQuiNonToglieQuelloDellAltro)
{
    DataTree albero;
    albero.AggiungiDitta("Prova");
    albero.Passa("Prova");
    memtable::TnuvMemTable& clienti = albero.dc->TabellaClienti;
    Riempi(clienti, "R", 2);
    albero.dc->SalvaTabella(clienti, "Data", "Clienti", 1);
    const rtl::TStringList esclusi;
    const masterdata::TabellaCampiAggiuntivi tabella{*albero.dc, clienti, "Clienti", "Denominazione", esclusi};
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        masterdata::AggiungiCampoAggiuntivo(tabella, "SDI", db::ftString, 10, false);
        fermati();
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
    EXPECT_THROW(masterdata::AggiungiCampoAggiuntivo(tabella, "Codice", db::ftString, 10, false), rtl::Exception);
    EXPECT_TRUE(clienti.FindField("CstPn_SDI"));
    masterdata::AggiungiCampoAggiuntivo(tabella, "Codice", db::ftString, 10, false);
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(albero.Dati() + "Clienti.DAT", &albero.dc->SaveFormat);
    EXPECT_TRUE(letta.FindField("CstPn_SDI"));
    EXPECT_TRUE(letta.FindField("CstPn_Codice"));
    EXPECT_EQ(letta.RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, Programmi, ::testing::ValuesIn(Tabelle),
                         [](const ::testing::TestParamInfo<Tabella>& i) { return std::string(i.param.file); });

} // namespace
