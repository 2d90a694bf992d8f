// The customer registry opened from the main window on the sample company while
// a colleague's program, a real child process, works on the same data folder.
// The colleague gives the customers a field of their own and fills it: a phone
// changed here keeps it, and the fields window here lists it. The colleague
// changes a customer's phone and city, the user here its city: refused; the
// fields then hold the colleague's phone and the city typed here, and
// "Modifica" again stores exactly that. The colleague restores a backup: the
// change typed here is offered to the restored data and goes into them.
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "masterdata/CampiAggiuntivi.h"
#include "memtable/TnuvMemTable.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/StringList.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include "components/TEventDBGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace {

const std::string Alfa = "Alfa Costruzioni S.p.A.";

struct ConUnCollega : ::testing::Test, testsupport::FinestraPrincipaleAperta {
    documentstest::Pilota pilota;

    ConUnCollega() { dialoghi.calls.clear(); }

    memtable::TnuvMemTable& Clienti() { return t.dc->TabellaClienti; }
    std::string Cartella()
    {
        const std::string percorso = t.dc->PercorsoTabella(t.dc->TabellaCondivisa("Clienti"), "Clienti");
        return percorso.substr(0, percorso.rfind('/') + 1);
    }
    // The colleague's program, with the data as this one read them, changes them.
    void Collega(const std::function<void()>& cambia)
    {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            cambia();
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }
    // The colleague's change of Alfa's fields, saved.
    void CambiaAlfa(const std::map<std::string, std::string>& valori)
    {
        data::LocalizzaRecord(Clienti(), "Denominazione", Alfa);
        Clienti().Edit();
        for (const auto& [campo, valore] : valori) Clienti().FieldByName(campo)->SetAsString(valore);
        Clienti().Post();
        t.dc->SalvaTabella(Clienti(), "Data", "Clienti", 1);
    }
    // Alfa as the file holds it now.
    std::map<std::string, std::string> AlfaSulFile(const std::vector<std::string>& campi)
    {
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(Cartella() + "Clienti.DAT", &t.dc->SaveFormat);
        std::map<std::string, std::string> valori;
        if (!data::LocalizzaRecord(letta, "Denominazione", Alfa)) return valori;
        for (const std::string& c : campi) valori[c] = letta.FindField(c) ? letta.FieldByName(c)->AsString() : "?";
        return valori;
    }
    // The registry as the user opens it from the main window, the action run in it.
    void NelRegistro(const std::function<void(QWidget*)>& azione)
    {
        pilota.Quando("FormDatiClienti", [azione](QWidget* registro) {
            azione(registro);
            registro->close();
        });
        QTest::mouseClick(f->findChild<QAbstractButton*>("BtnClienti"), Qt::LeftButton);
        EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    }
};

// Alfa's row clicked in the registry's grid.
void ScegliAlfa(QWidget* registro)
{
    auto* griglia = registro->findChild<components::TEventDBGrid*>("Grid");
    auto* nome = registro->findChild<QLineEdit*>("EditS_Denominazione");
    for (int riga = 0; riga < griglia->model()->rowCount() && nome->text().toStdString() != Alfa; ++riga)
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                          griglia->visualRect(griglia->model()->index(riga, 0)).center());
    ASSERT_EQ(nome->text().toStdString(), Alfa);
}

// A field's text typed over, as the user does: Tab-free, the field clicked and its text replaced.
void Digita(QWidget* registro, const char* campo, const QString& testo)
{
    auto* edit = registro->findChild<QLineEdit*>(campo);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, testo);
}

void Modifica(QWidget* registro)
{
    QTest::mouseClick(registro->findChild<QAbstractButton*>("BtnAggiorna"), Qt::LeftButton);
}

QString Testo(QWidget* registro, const char* campo)
{
    return registro->findChild<QLineEdit*>(campo)->text();
}

TEST_F(ConUnCollega, IlCampoAggiuntoDalCollegaRestaDopoLaModificaDelTelefono)
{
    Collega([&] {
        const rtl::TStringList esclusi;
        masterdata::AggiungiCampoAggiuntivo({*t.dc, Clienti(), "Clienti", "Denominazione", esclusi}, "SDI",
                                            db::ftString, 10, false);
        CambiaAlfa({{"CstPn_SDI", "ABC1234"}});
    });
    NelRegistro([](QWidget* registro) {
        ScegliAlfa(registro);
        Digita(registro, "EditS_Telefono", "011 999");
        Modifica(registro);
    });
    EXPECT_TRUE(dialoghi.calls.empty()) << dialoghi.calls.front().text;
    EXPECT_EQ(AlfaSulFile({"Telefono", "CstPn_SDI"}),
              (std::map<std::string, std::string>{{"Telefono", "011 999"}, {"CstPn_SDI", "ABC1234"}}));
    // The fields window here lists the colleague's field.
    QStringList elencati;
    pilota.Quando("FormAggiungiCampo", [&](QWidget* campi) {
        auto* lista = campi->findChild<QListWidget*>("ListaCampi");
        for (int i = 0; i < lista->count(); ++i) elencati << lista->item(i)->text();
        QTest::keyClick(campi, Qt::Key_Escape);
    });
    f->findChild<QAction*>("PopupAggiungiCampiClienti")->trigger();
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(elencati, QStringList{"SDI"});
    EXPECT_EQ(AlfaSulFile({"CstPn_SDI"}).at("CstPn_SDI"), "ABC1234");
}

TEST_F(ConUnCollega, DopoIlRifiutoLaRipetizioneSalvaSoloQuantoDigitato)
{
    Collega([&] { CambiaAlfa({{"Telefono", "02 666"}, {"Citta", "Milano"}}); });
    NelRegistro([&](QWidget* registro) {
        ScegliAlfa(registro);
        Digita(registro, "EditS_Citta", "Pavia");
        Modifica(registro);
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        const std::string messaggio = dialoghi.calls.front().text;
        EXPECT_NE(messaggio.find("Città: \"Milano\" nell'altro programma, \"Pavia\" qui"), std::string::npos)
            << messaggio;
        // The phone only the colleague changed is no conflict.
        EXPECT_EQ(messaggio.find("Telefono"), std::string::npos) << messaggio;
        EXPECT_NE(messaggio.find("I dati digitati sono rimasti nei campi."), std::string::npos) << messaggio;
        // The colleague's phone, the city typed here.
        EXPECT_EQ(Testo(registro, "EditS_Telefono"), "02 666");
        EXPECT_EQ(Testo(registro, "EditS_Citta"), "Pavia");
        EXPECT_EQ(Testo(registro, "EditS_Denominazione").toStdString(), Alfa);
        Modifica(registro);
        EXPECT_EQ(dialoghi.calls.size(), 1u);
    });
    EXPECT_EQ(AlfaSulFile({"Telefono", "Citta", "CAP"}),
              (std::map<std::string, std::string>{{"Telefono", "02 666"}, {"Citta", "Pavia"}, {"CAP", "10123"}}));
}

TEST_F(ConUnCollega, DopoUnRipristinoLaModificaVaNeiDatiRipristinati)
{
    // The backup restored held Alfa with another mail address, and no customer "Bottega...".
    Collega([&] {
        data::LocalizzaRecord(Clienti(), "Denominazione", Alfa);
        Clienti().Edit();
        Clienti().FieldByName("IndirizzoMail")->SetAsString("vecchio@alfa.it");
        Clienti().Post();
        data::LocalizzaRecord(Clienti(), "Denominazione", "Bottega del Caffè di Bianchi Luca");
        Clienti().Delete();
        Clienti().SaveToFileViaFormat(Cartella() + "Clienti.DAT", &t.dc->SaveFormat);
        std::ofstream(Cartella() + os::BloccoCartella::NomeFile, std::ios::binary | std::ios::trunc)
            << "ripristino di un altro programma";
    });
    const int restaurati = [&] {
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(Cartella() + "Clienti.DAT", &t.dc->SaveFormat);
        return letta.RecordCount();
    }();
    dialoghi.Answer(support::IDYES);
    NelRegistro([](QWidget* registro) {
        ScegliAlfa(registro);
        Digita(registro, "EditS_Telefono", "011 999");
        Modifica(registro);
    });
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(dialoghi.calls[0].text,
              "La ditta \"Esempio\" è stata sostituita dal ripristino di un backup: riavviare il programma.\n\n"
              "La modifica non è stata salvata: quanto scritto è ancora nei campi. Salvarla nei dati ripristinati?");
    EXPECT_EQ(dialoghi.calls[1].text, "La modifica è stata salvata nei dati ripristinati. Riavviare il programma "
                                      "per lavorare sui dati ripristinati.");
    EXPECT_EQ(AlfaSulFile({"Telefono", "IndirizzoMail"}),
              (std::map<std::string, std::string>{{"Telefono", "011 999"}, {"IndirizzoMail", "vecchio@alfa.it"}}));
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(Cartella() + "Clienti.DAT", &t.dc->SaveFormat);
    EXPECT_EQ(letta.RecordCount(), restaurati) << "the restored data took more than the change";
}

} // namespace
