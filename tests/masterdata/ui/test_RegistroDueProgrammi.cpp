// The customer registry open in two programs on one data folder, the other
// one a real child process: a customer it added stays when this window then
// modifies another customer; a customer both changed is not written over the
// other's change, the user reads both versions and finds what was typed still
// in the fields, and "Modifica" again stores it over the other's version.
// A customer the other deleted is not stored by "Modifica" over the customer
// the grid moved to, however often it is pressed.
// After another program restored a backup over the data, "Modifica" says that
// the program is to be started again and, the offer to store the change in the
// restored data declined, writes nothing. The user fields typed in their
// window are merged with the customer (with the article too); a customer and its bank data are
// stored as one, both added by the two programs or both changed, and a refusal of
// the two names the fields of both.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/AltroProgramma.h"

#include "components/TEventDBGrid.h"
#include "data/SupportDB.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"
#include "platform/os/BloccoCartella.h"
#include "platform/widgets/Edits.h"

#include <QPointer>

#include <fstream>

using namespace registriprova;
using namespace masterdata;

namespace {

struct DueProgrammi : ::testing::Test {
    Ambiente a;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    memtable::TnuvMemTable& clienti = a.DC().TabellaClienti;

    // Two customers stored through the window.
    DueProgrammi()
    {
        Mostra(f);
        for (const char* nome : {"Bianchi", "Rossi"}) {
            f->EditS_Denominazione->setText(nome);
            f->EditS_Telefono->setText("02 100");
            f->BtnAggiungi->click();
        }
    }
    ~DueProgrammi() override
    {
        if (f) f->close();
    }

    // The other program, with the registry as this one read it, changes it and saves.
    void Altro(const std::function<void()>& cambia)
    {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            cambia();
            a.DC().SalvaTabella(clienti, "Data", "Clienti", 1);
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }
    // The customer's row clicked in the grid.
    void Clicca(const char* nome)
    {
        int riga = 0;
        for (clienti.First(); !clienti.Eof() && Valore(clienti, "Denominazione") != nome; clienti.Next()) ++riga;
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                          f->Grid->visualRect(f->Grid->model()->index(riga, 0)).center());
        ASSERT_EQ(f->EditS_Denominazione->text().toStdString(), nome);
    }
    // The rows on file: name and the value of a field (the customers' telephone).
    std::map<std::string, std::string> SulFile(const char* file = "Clienti", const char* campo = "Telefono")
    {
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(a.albero.Dati() + file + ".DAT", &a.DC().SaveFormat);
        std::map<std::string, std::string> righe;
        for (letta.First(); !letta.Eof(); letta.Next()) righe[Valore(letta, "Denominazione")] = Valore(letta, campo);
        return righe;
    }
    // A field's text replaced by what the user types.
    static void Digita(QLineEdit* campo, const QString& testo)
    {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, testo);
    }
    void Telefono(const char* numero)
    {
        f->EditS_Telefono->setFocus();
        f->EditS_Telefono->selectAll();
        Scrivi(numero);
        f->BtnAggiorna->click();
    }
};

} // namespace

TEST_F(DueProgrammi, IlClienteAggiuntoDallAltroRestaDopoLaModificaDiUnAltro)
{
    Altro([&] {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString("Verdi");
        clienti.Post();
    });
    Clicca("Rossi");
    Telefono("02 999");
    EXPECT_TRUE(a.dialoghi.calls.empty());
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Rossi", "02 999"}, {"Verdi", ""}}));
    // The window shows the other's customer too, and stays on the one changed.
    EXPECT_EQ(clienti.RecordCount(), 3);
    EXPECT_EQ(f->EditS_Denominazione->text(), "Rossi");
}

TEST_F(DueProgrammi, LoStessoClienteCambiatoDaEntrambiMostraLeDueVersioniETieneQuantoDigitato)
{
    Altro([&] {
        data::LocalizzaRecord(clienti, "Denominazione", "Rossi");
        clienti.Edit();
        clienti.FieldByName("Telefono")->SetAsString("02 111");
        clienti.Post();
    });
    Clicca("Rossi");
    Telefono("02 999");
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    const std::string messaggio = a.dialoghi.calls.front().text;
    EXPECT_NE(messaggio.find("La riga \"Rossi\" è stata modificata anche dall'altro programma"), std::string::npos)
        << messaggio;
    EXPECT_NE(messaggio.find("Telefono: \"02 111\" nell'altro programma, \"02 999\" qui"), std::string::npos)
        << messaggio;
    EXPECT_NE(messaggio.find("I dati digitati sono rimasti nei campi."), std::string::npos) << messaggio;
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Rossi", "02 111"}}));
    // What the user typed is still there, over the other's version of the row.
    EXPECT_EQ(f->EditS_Telefono->text(), "02 999");
    EXPECT_EQ(Valore(clienti, "Telefono"), "02 111");
    // "Modifica" again stores it, now that the other's change was seen.
    f->BtnAggiorna->click();
    EXPECT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Rossi", "02 999"}}));
}

// The other deletes the customer being changed here: "Modifica" is refused,
// and so is every "Modifica" after it, with no other customer written over
// (the grid is on the last one); "Aggiungi" stores what was typed as a new row.
TEST_F(DueProgrammi, DopoLEliminazioneDellAltroLaModificaRipetutaNonSostituisceUnAltroCliente)
{
    f->EditS_Denominazione->setText("Zeta");
    f->EditS_Telefono->setText("02 300");
    f->BtnAggiungi->click();
    Altro([&] {
        data::LocalizzaRecord(clienti, "Denominazione", "Rossi");
        clienti.Delete();
    });
    const std::map<std::string, std::string> altrui = {{"Bianchi", "02 100"}, {"Zeta", "02 300"}};
    Clicca("Rossi");
    Telefono("02 999");
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_NE(a.dialoghi.calls.back().text.find("La riga \"Rossi\" non è più nel file"), std::string::npos)
        << a.dialoghi.calls.back().text;
    EXPECT_EQ(SulFile(), altrui);
    EXPECT_EQ(f->EditS_Denominazione->text(), "Rossi");
    EXPECT_EQ(f->EditS_Telefono->text(), "02 999");
    for (std::size_t volta = 2; volta <= 3; ++volta) {
        f->BtnAggiorna->click();
        EXPECT_EQ(SulFile(), altrui) << "after Modifica " << volta;
        ASSERT_EQ(a.dialoghi.calls.size(), volta);
        const std::string messaggio = a.dialoghi.calls.back().text;
        EXPECT_NE(messaggio.find("La riga \"Rossi\" non è più nel file"), std::string::npos) << messaggio;
        EXPECT_NE(messaggio.find("\"Aggiungi\" lo salva come nuova riga"), std::string::npos) << messaggio;
        EXPECT_EQ(f->EditS_Telefono->text(), "02 999");
    }
    // "Elimina" would delete the customer under the cursor: refused as well.
    f->BtnElimina->click();
    EXPECT_EQ(a.dialoghi.calls.size(), 4u);
    EXPECT_EQ(SulFile(), altrui);
    f->BtnAggiungi->click();
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Rossi", "02 999"}, {"Zeta", "02 300"}}));
    // Once a row of the grid is chosen, "Modifica" works on it again.
    Clicca("Zeta");
    Telefono("02 301");
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Rossi", "02 999"}, {"Zeta", "02 301"}}));
}

TEST_F(DueProgrammi, DopoUnRipristinoLaModificaRifiutataNonScriveNulla)
{
    // The restore gives the replacing folder a new identity in its lock file.
    testsupport::AltroProgramma ripristino([&](const std::function<void()>& fermati) {
        std::ofstream(a.albero.Dati() + os::BloccoCartella::NomeFile, std::ios::binary | std::ios::trunc)
            << "0123456789abcdef0123456789abcdef";
        fermati();
        return true;
    });
    ASSERT_TRUE(ripristino.Fermo());
    ASSERT_TRUE(ripristino.Prosegui());
    const std::string prima = a.File("Clienti");
    Clicca("Rossi");
    Telefono("02 999");
    // Offered to the restored data, and declined.
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_EQ(a.dialoghi.calls.front().text,
              "La ditta \"Prova\" è stata sostituita dal ripristino di un backup: riavviare il programma.\n\n"
              "La modifica non è stata salvata: quanto scritto è ancora nei campi. Salvarla nei dati ripristinati?");
    EXPECT_EQ(a.File("Clienti"), prima);
    EXPECT_EQ(f->EditS_Telefono->text(), "02 999");
}

// The user field window open beside the registry: a value the other program
// gave a user field stays when this one changes another field of the row; a
// user field both changed is refused, the value typed kept in its window.
TEST_F(DueProgrammi, ICampiAggiuntiviSiSalvanoConLaFusioneDelCliente)
{
    const TabellaCampiAggiuntivi campi{a.DC(), clienti, "Clienti", "Denominazione", *a.DC().CampiClienteInFattura};
    AggiungiCampoAggiuntivo(campi, "SDI", db::TFieldType::ftString, 7, false);
    f->BtnVisualizzaAggiuntivi->click();
    ASSERT_TRUE(FormCompilaCampiAggiuntivi && FormCompilaCampiAggiuntivi->isVisible());
    auto* sdi = FormCompilaCampiAggiuntivi->findChild<widgets::TEdit*>("EditS_CstPn_SDI");
    ASSERT_TRUE(sdi);
    const auto sdiDi = [&](const char* nome) {
        return [&, nome] {
            data::LocalizzaRecord(clienti, "Denominazione", nome);
            clienti.Edit();
            clienti.FieldByName("CstPn_SDI")->SetAsString(std::string("SDI") + nome[0]);
            clienti.Post();
        };
    };

    Altro(sdiDi("Bianchi"));
    Clicca("Bianchi");
    EXPECT_EQ(sdi->text(), "");
    Digita(f->EditS_Telefono, "02 222");
    f->BtnAggiorna->click();
    EXPECT_TRUE(a.dialoghi.calls.empty());
    EXPECT_EQ(SulFile("Clienti", "CstPn_SDI"), (std::map<std::string, std::string>{{"Bianchi", "SDIB"}, {"Rossi", ""}}));
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 222"}, {"Rossi", "02 100"}}));

    Altro(sdiDi("Rossi"));
    Clicca("Rossi");
    EXPECT_EQ(sdi->text(), "");
    QTest::keyClicks(sdi, "AAA1");
    f->BtnAggiorna->click();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_NE(a.dialoghi.calls.front().text.find("La riga \"Rossi\" è stata modificata anche dall'altro programma"),
              std::string::npos)
        << a.dialoghi.calls.front().text;
    EXPECT_EQ(SulFile("Clienti", "CstPn_SDI"), (std::map<std::string, std::string>{{"Bianchi", "SDIB"}, {"Rossi", "SDIR"}}));
    EXPECT_EQ(sdi->text(), "AAA1");
}

// Both programs add one customer with its bank data: neither half of this
// one's is written over the other's; "Modifica" then stores both halves.
TEST_F(DueProgrammi, UnClienteAggiuntoDaEntrambiSiSalvaConIDatiFiscali)
{
    auto& fiscali = a.DC().TabellaFiscaleClienti;
    Altro([&] {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString("Libreria");
        clienti.FieldByName("Telefono")->SetAsString("111");
        clienti.Post();
        fiscali.Append();
        fiscali.FieldByName("Denominazione")->SetAsString("Libreria");
        fiscali.FieldByName("Abi")->SetAsString("11111");
        fiscali.Post();
        a.DC().SalvaTabella(fiscali, "Data", "FiscaleClienti", 1);
    });
    Digita(f->EditS_Denominazione, "Libreria");
    Digita(f->EditS_Telefono, "222");
    Digita(f->EditS_Abi, "22222");
    f->BtnAggiungi->click();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_EQ(SulFile()["Libreria"], "111");
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi")["Libreria"], "11111");
    EXPECT_EQ(f->EditS_Telefono->text(), "222");
    EXPECT_EQ(f->EditS_Abi->text(), "22222") << "the bank data typed are kept too";

    f->BtnAggiorna->click();
    EXPECT_EQ(a.dialoghi.calls.size(), 1u) << a.dialoghi.calls.back().text;
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Libreria", "222"}, {"Rossi", "02 100"}}));
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi"),
              (std::map<std::string, std::string>{{"Bianchi", ""}, {"Libreria", "22222"}, {"Rossi", ""}}));
}

// The other program changed a customer's bank data (and its telephone);
// this one changes the same fields: the customer is not stored without its
// bank data, and the refusal names every field both changed, the customer's
// and the bank's, as the window shows them.
struct RifiutoDatiFiscali {
    const char* caso;
    bool telefonoAltrui;
    std::vector<std::string> attesi;
};

struct DatiFiscaliRifiutati : DueProgrammi, ::testing::WithParamInterface<RifiutoDatiFiscali> {};

TEST_P(DatiFiscaliRifiutati, NonSalvanoIlClienteENominanoOgniCampo)
{
    const RifiutoDatiFiscali& caso = GetParam();
    auto& fiscali = a.DC().TabellaFiscaleClienti;
    Altro([&] {
        data::LocalizzaRecord(fiscali, "Denominazione", "Rossi");
        fiscali.Edit();
        fiscali.FieldByName("Abi")->SetAsString("11111");
        fiscali.Post();
        a.DC().SalvaTabella(fiscali, "Data", "FiscaleClienti", 1);
        if (caso.telefonoAltrui) {
            data::LocalizzaRecord(clienti, "Denominazione", "Rossi");
            clienti.Edit();
            clienti.FieldByName("Telefono")->SetAsString("02 111");
            clienti.Post();
        }
    });
    const std::string clientiPrima = a.File("Clienti");
    Clicca("Rossi");
    Digita(f->EditS_Telefono, "02 999");
    Digita(f->EditS_Abi, "22222");
    f->BtnAggiorna->click();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    const std::string messaggio = a.dialoghi.calls.front().text;
    for (const std::string& atteso : caso.attesi)
        EXPECT_NE(messaggio.find(atteso), std::string::npos) << atteso << "\nin:\n" << messaggio;
    EXPECT_EQ(a.File("Clienti"), clientiPrima);
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi")["Rossi"], "11111");
    EXPECT_EQ(f->EditS_Telefono->text(), "02 999");
    EXPECT_EQ(f->EditS_Abi->text(), "22222");

    f->BtnAggiorna->click();
    EXPECT_EQ(a.dialoghi.calls.size(), 1u) << a.dialoghi.calls.back().text;
    EXPECT_EQ(SulFile()["Rossi"], "02 999");
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi")["Rossi"], "22222");
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DatiFiscaliRifiutati,
    ::testing::Values(
        RifiutoDatiFiscali{"SoloDatiBancari",
                           false,
                           {"la tabella \"Dati bancari dei clienti\"",
                            "La riga \"Rossi\" è stata modificata anche dall'altro programma",
                            "\n    Abi: \"11111\" nell'altro programma, \"22222\" qui"}},
        RifiutoDatiFiscali{"ClienteEDatiBancari",
                           true,
                           {"la tabella \"Clienti\"",
                            "\n    Telefono: \"02 111\" nell'altro programma, \"02 999\" qui",
                            "L'altro programma ha cambiato anche la tabella \"Dati bancari dei clienti\":\nLa riga \"Rossi\"",
                            "\n    Abi: \"11111\" nell'altro programma, \"22222\" qui",
                            "Le tabelle sono state lette di nuovo"}}),
    [](const ::testing::TestParamInfo<RifiutoDatiFiscali>& info) { return std::string(info.param.caso); });

// The article registry stores its user fields and discount kind the same
// way: a value the other program gave a user field of the article stays
// when this one changes only the discount kind.
TEST(DueProgrammiArticoli, IlCampoAggiuntivoDellAltroRestaColTipoDiSconto)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    Mostra(f);
    QTest::keyClicks(f->EditS_Nome, "Carta");
    f->BtnAggiungi->click();
    AggiungiCampoAggiuntivo({a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura}, "Colore",
                            db::TFieldType::ftString, 10, false);
    f->BtnVisualizzaAggiuntivi->click();
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        articoli.Edit();
        articoli.FieldByName("CstPn_Colore")->SetAsString("rosso");
        articoli.Post();
        a.DC().SalvaTabella(articoli, "Data", "Articoli", 1);
        fermati();
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
    f->BtnTipoSconto->click();
    f->BtnAggiorna->click();
    EXPECT_TRUE(a.dialoghi.calls.empty());
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(a.albero.Dati() + "Articoli.DAT", &a.DC().SaveFormat);
    ASSERT_EQ(letta.RecordCount(), 1);
    EXPECT_EQ(Valore(letta, "CstPn_Colore"), "rosso");
    EXPECT_FALSE(letta.FieldByName("ScontoPercentuale")->AsBoolean());
    f->close();
}

// A customer renamed while the other program works on its bank data: the
// bank data go with the name both ways. The other renamed it: this window's
// change of the old name's bank data is refused with the reason, nothing is
// written to a row without its customer. This window renames it: the bank data
// the other stored meanwhile follow to the new name.
TEST_F(DueProgrammi, IDatiBancariSeguonoIlClienteRinominato)
{
    auto& fiscali = a.DC().TabellaFiscaleClienti;
    Clicca("Rossi");
    Digita(f->EditS_Abi, "11111");
    f->BtnAggiorna->click();
    ASSERT_TRUE(a.dialoghi.calls.empty());
    const auto rinomina = [&](const char* da, const char* a_) {
        data::LocalizzaRecord(clienti, "Denominazione", da);
        clienti.Edit();
        clienti.FieldByName("Denominazione")->SetAsString(a_);
        clienti.Post();
        data::LocalizzaRecord(fiscali, "Denominazione", da);
        fiscali.Edit();
        fiscali.FieldByName("Denominazione")->SetAsString(a_);
        fiscali.Post();
    };
    {
        const data::TDC::TabelleInsieme insieme(a.DC(), clienti, {{&fiscali, "Data", "FiscaleClienti"}});
        Altro([&] { rinomina("Rossi", "Verdi"); });
    }
    Clicca("Rossi");
    Digita(f->EditS_Abi, "22222");
    f->BtnAggiorna->click();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_NE(a.dialoghi.calls.front().text.find("\"Rossi\" non è più nel file"), std::string::npos)
        << a.dialoghi.calls.front().text;
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Verdi", "02 100"}}));
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi"), (std::map<std::string, std::string>{{"Bianchi", ""}, {"Verdi", "11111"}}));
    EXPECT_EQ(f->EditS_Abi->text(), "22222") << "what was typed stays in the field";
    // "Modifica" again does not store it under another customer either.
    f->BtnAggiorna->click();
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi"), (std::map<std::string, std::string>{{"Bianchi", ""}, {"Verdi", "11111"}}));

    // The other way round: the other changes Verdi's bank data, this window renames Verdi.
    a.dialoghi.calls.clear();
    Clicca("Verdi");
    Altro([&] {
        data::LocalizzaRecord(fiscali, "Denominazione", "Verdi");
        fiscali.Edit();
        fiscali.FieldByName("Abi")->SetAsString("33333");
        fiscali.Post();
        a.DC().SalvaTabella(fiscali, "Data", "FiscaleClienti", 1);
    });
    Digita(f->EditS_Denominazione, "Neri");
    f->BtnAggiorna->click();
    EXPECT_TRUE(a.dialoghi.calls.empty()) << a.dialoghi.calls.front().text;
    EXPECT_EQ(SulFile(), (std::map<std::string, std::string>{{"Bianchi", "02 100"}, {"Neri", "02 100"}}));
    EXPECT_EQ(SulFile("FiscaleClienti", "Abi"), (std::map<std::string, std::string>{{"Bianchi", ""}, {"Neri", "33333"}}));
    EXPECT_EQ(f->EditS_Abi->text(), "33333");
}
