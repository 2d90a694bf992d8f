// Two programs on one data folder, each with the company's tables loaded,
// change every table a window writes: the second program is a real child
// process. A save made after the other program wrote the table keeps the
// other's rows and adds its own change where it touches a row the other left
// alone; where both changed a row (modified by both, modified against
// deleted), nothing is written, the table holds the file as the other left it
// and the user reads both versions. A company (or the shared data) replaced
// by a restore since the program read it takes no table. A user-defined
// field added to a registry keeps the rows the other program added.
#include "data/FusioneTabella.h"
#include "data/StruttureTabelle.h"
#include "masterdata/CampiAggiuntivi.h"
#include "platform/os/BloccoCartella.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/AltroProgramma.h"

#include "platform/db/Field.h"
#include "platform/db/FieldType.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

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
    // Modifies a field of the n-th row that is not part of its key (the key
    // when the row has no other field), to a value made from the tag.
    std::string Modifica(int n, const std::string& tag)
    {
        VaiA(n);
        const std::vector<std::string> chiave = Chiave();
        // A text field first: two programs that change it write different values.
        db::TField* campo = nullptr;
        for (const bool testo : {true, false})
            for (int i = t.FieldCount() - 1; i >= 0 && !campo; --i) {
                db::TField* f = t.Fields()[i];
                const bool nellaChiave = chiave.empty() ? i == 0
                                                        : std::find(chiave.begin(), chiave.end(), f->FieldName()) !=
                                                              chiave.end();
                if (!f->Calculated() && !nellaChiave && (!testo || f->DataType() == db::ftString)) campo = f;
            }
        if (!campo) campo = t.Fields()[0];
        t.Edit();
        switch (campo->DataType()) {
        case db::ftString: campo->SetAsString(Taglia(tag + "-" + campo->FieldName(), campo->Size())); break;
        case db::ftInteger: campo->SetAsInteger(tag == "A" ? 1001 : 2002); break;
        case db::ftFloat: campo->SetAsFloat(tag == "A" ? 10.5 : 20.5); break;
        case db::ftBoolean: campo->SetAsBoolean(!campo->AsBoolean()); break;
        default: campo->SetAsDateTime(tag == "A" ? 45001 : 45002); break;
        }
        t.Post();
        return campo->AsString();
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

TEST_P(Programmi, UnaRigaModificataDallAltroNonSiElimina)
{
    Altro([&] { Modifica(0, "B"); });
    Elimina(0);
    const std::string messaggio = Rifiutato();
    EXPECT_NE(messaggio.find("eliminata qui, è stata modificata dall'altro programma"), std::string::npos) << messaggio;
}

TEST_P(Programmi, UnaRigaEliminataDallAltroNonSiModifica)
{
    Altro([&] { Elimina(0); });
    Modifica(0, "A");
    const std::string messaggio = Rifiutato();
    EXPECT_NE(messaggio.find("non è più nel file"), std::string::npos) << messaggio;
}

TEST_P(Programmi, LaStessaRigaModificataDaEntrambiMostraLeDueVersioni)
{
    std::string altrui;
    Altro([&] { altrui = Modifica(0, "B"); });
    const std::string mio = Modifica(0, "A");
    const std::string messaggio = Rifiutato();
    EXPECT_NE(messaggio.find("modificata anche dall'altro programma"), std::string::npos) << messaggio;
    EXPECT_NE(messaggio.find("\"" + mio + "\" qui"), std::string::npos) << messaggio;
    EXPECT_NE(messaggio.find("nell'altro programma"), std::string::npos) << messaggio;
    // The other's version is the current row: the change typed again goes over it.
    Modifica(0, "A");
    Salva();
}

TEST_P(Programmi, UnaCartellaSostituitaDalRipristinoNonPrendeLaTabella)
{
    // The restore writes a new identity into the lock file of each folder it replaces.
    const std::string prima = SulDisco();
    testsupport::AltroProgramma ripristino([&](const std::function<void()>& fermati) {
        std::ofstream(Cartella() + os::BloccoCartella::NomeFile, std::ios::binary | std::ios::trunc)
            << "0123456789abcdef0123456789abcdef";
        fermati();
        return true;
    });
    ASSERT_TRUE(ripristino.Fermo());
    ASSERT_TRUE(ripristino.Prosegui());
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

// Another program holding the folder: the save waits, then is refused with
// the text the backup's lock gives too, for a company or the shared data.
TEST_P(Programmi, UnaCartellaInUsoNonPrendeLaTabella)
{
    const std::string prima = SulDisco();
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(Cartella(), std::chrono::seconds(5));
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(altro.Fermo());
    Modifica(0, "A");
    const bool condivisa = Cartella() == albero.dc->CartellaTabelle(true, "Data");
    try {
        Salva();
        ADD_FAILURE() << "the table was written while another program held its folder";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  condivisa ? "I dati comuni alle ditte sono in uso da un altro programma: riprovare tra qualche istante."
                            : "La ditta \"Prova\" è in uso da un altro programma: riprovare tra qualche istante.");
    }
    EXPECT_EQ(SulDisco(), prima);
    EXPECT_TRUE(altro.Prosegui());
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

INSTANTIATE_TEST_SUITE_P(Tabelle, Programmi, ::testing::ValuesIn(Tabelle),
                         [](const ::testing::TestParamInfo<Tabella>& i) { return std::string(i.param.file); });

} // namespace
