// The simple registries driven as a user drives them, from the keyboard: rows
// added, modified and deleted (Enter on the delete question keeps the row),
// each change written to the table file at once, the file reloading to the
// same rows; bad input refused in the information line with the table file
// left as it was; a row another program deleted never written over another.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/DomandeDaTastiera.h"
#include "tests/helpers/TempDir.h"

#include "components/TEventDBGrid.h"
#include "data/SupportDB.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormCommenti.h"
#include "masterdata/ui/FormContributi.h"
#include "masterdata/ui/FormGruppi.h"
#include "masterdata/ui/FormGruppiClienti.h"
#include "masterdata/ui/FormTrasporto.h"
#include "masterdata/ui/FormUnitaMisura.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/rtl/IniFile.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>

using namespace registriprova;
using namespace masterdata;

namespace {

// One registry: how to make its window, its file, the fields typed for a row
// (control, text) and the values expected in the table for them.
struct Registro {
    const char* nome;
    std::function<TFormTabellaBase*()> crea;
    const char* file;
    std::vector<std::pair<const char*, QString>> campi;
    std::vector<std::pair<const char*, std::string>> attesi;
    const char* campoModificato; // the control retyped by the modification
    QString nuovoTesto;
    const char* campoTabella;
    std::string nuovoValore;
};

std::vector<Registro> Registri()
{
    return {
        {"AliquoteIva", [] { return TFormAliquoteIva::Create(); }, "AliquoteIva",
         {{"EditS_CodiceIva", "22"}, {"EditS_IVA", "22"}, {"EditS_DicituraIva", "Iva ordinaria"}},
         {{"CodiceIva", "22"}, {"IVA", "22"}, {"DicituraIva", "Iva ordinaria"}},
         "EditS_DicituraIva", "Aliquota ordinaria", "DicituraIva", "Aliquota ordinaria"},
        {"UnitaMisura", [] { return TFormUnitaMisura::Create(); }, "UnitaMisura",
         {{"EditS_Unita", "Kg"}, {"EditS_Descrizione", "Chilogrammi"}},
         {{"Unita", "Kg"}, {"Descrizione", "Chilogrammi"}},
         "EditS_Descrizione", QString::fromUtf8("Chilogrammi (peso netto)"), "Descrizione", "Chilogrammi (peso netto)"},
        {"Gruppi", [] { return TFormGruppi::Create(); }, "Gruppi",
         {{"EditS_Gruppo", "Rivenditori"}}, {{"Gruppo", "Rivenditori"}},
         "EditS_Gruppo", "Rivenditori Nord", "Gruppo", "Rivenditori Nord"},
        {"GruppiClienti", [] { return TFormGruppiClienti::Create(); }, "GruppiClienti",
         {{"EditS_Denominazione", "Rossi S.p.A."}, {"EditS_Gruppo", "Rivenditori"}},
         {{"Denominazione", "Rossi S.p.A."}, {"Gruppo", "Rivenditori"}},
         "EditS_Gruppo", "Grossisti", "Gruppo", "Grossisti"},
        {"Trasporto", [] { return TFormTrasporto::Create(); }, "Trasporto",
         {{"EditS_Identificativo", "Corriere"}, {"EditS_NumeroColli", "3"}, {"EditS_Peso", "12,5"},
          {"EditS_UnitaPeso", "Kg."}, {"EditS_Vettore", "Bartolini"}, {"EditS_CausaleTrasporto", "Vendita"},
          {"EditS_CuratoreTrasporto", "Vettore"}, {"EditS_AspettoEsteriore", "Scatole"}},
         {{"Identificativo", "Corriere"}, {"NumeroColli", "3"}, {"Peso", "12,5"}, {"UnitaPeso", "Kg."},
          {"Vettore", "Bartolini"}, {"CausaleTrasporto", "Vendita"}, {"CuratoreTrasporto", "Vettore"},
          {"AspettoEsteriore", "Scatole"}},
         "EditS_NumeroColli", "4", "NumeroColli", "4"},
    };
}

// Types each field's text from the keyboard, reaching each control with Tab.
void ScriviCampi(const std::vector<std::pair<const char*, QString>>& campi)
{
    for (const auto& [nome, testo] : campi) {
        TabFino(nome);
        if (auto* combo = qobject_cast<QComboBox*>(Fuoco()); combo && combo->isEditable())
            combo->lineEdit()->selectAll();
        Scrivi(testo);
    }
}

// Runs the test on each registry's window, shown and active over a data
// tree of its own, and closes the window after.
void PerOgniRegistro(const std::function<void(const Registro&, Ambiente&, TFormTabellaBase*)>& prova)
{
    for (const Registro& r : Registri()) {
        SCOPED_TRACE(r.nome);
        Ambiente a;
        QPointer<TFormTabellaBase> f = r.crea();
        ASSERT_TRUE(f);
        Mostra(f);
        prova(r, a, f.data());
        if (f) f->close();
    }
}

} // namespace

TEST(RegistriSemplici, EachRegistryAddsModifiesAndDeletesFromTheKeyboard)
{
    PerOgniRegistro([](const Registro& r, Ambiente& a, TFormTabellaBase* f) {
        memtable::TnuvMemTable& t = *f->TabellaCorrente;
        ASSERT_EQ(t.RecordCount(), 0);

        // Add: the fields, then Tab to "Aggiungi" and Space.
        ScriviCampi(r.campi);
        TabFino("BtnAggiungi");
        Premi(Qt::Key_Space);
        ASSERT_EQ(t.RecordCount(), 1) << f->LabelInfo->text().toStdString();
        for (const auto& [campo, valore] : r.attesi) EXPECT_EQ(Valore(t, campo), valore) << campo;
        EXPECT_EQ(a.File(r.file), a.albero.Bytes(t)) << "written at once";
        EXPECT_EQ(Fuoco()->objectName().toStdString(), r.campi.front().first) << "ready for the next row";

        // Modify: retype one field, Tab to "Modifica", Space.
        ScriviCampi({{r.campoModificato, r.nuovoTesto}});
        TabFino("BtnAggiorna");
        Premi(Qt::Key_Space);
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(Valore(t, r.campoTabella), r.nuovoValore);
        const std::string dopoModifica = a.File(r.file);
        EXPECT_EQ(dopoModifica, a.albero.Bytes(t));

        // The file reloads to the same rows.
        a.DC().RicaricaTabella(t, "Data", r.file);
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(Valore(t, r.campoTabella), r.nuovoValore);
        EXPECT_EQ(a.albero.Bytes(t), dopoModifica);

        // Delete from the grid: the Delete key, Enter on the question (its
        // default is "No"), then the key again and "Sì" chosen.
        TabFino("Grid");
        testsupport::DomandeDaTastiera domande;
        domande.Tasto(Qt::Key_Return);
        Premi(Qt::Key_Delete);
        EXPECT_TRUE(domande.Finito());
        EXPECT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(a.File(r.file), dopoModifica);
        Mostra(f);
        TabFino("Grid");
        domande.Pulsante("Sì");
        Premi(Qt::Key_Delete);
        EXPECT_EQ(t.RecordCount(), 0);
        EXPECT_EQ(a.File(r.file), a.albero.Bytes(t));
        const std::string domanda = "Eliminare la riga correntemente selezionata?";
        EXPECT_EQ(domande.domande, (std::vector<std::string>{domanda, domanda}));
        EXPECT_EQ(domande.predefiniti, (std::vector<std::string>{"No", "No"}));
    });
}

// Another program deletes the row this window is changing. The save is
// refused; the grid can only move to another row, and every "Modifica" after
// that is refused again rather than write the typed row over the one under
// the cursor; "Elimina" too. "Aggiungi" stores what was typed as a new row.
TEST(RegistriSemplici, ARowTheOtherProgramDeletedIsNeverWrittenOverAnother)
{
    PerOgniRegistro([](const Registro& r, Ambiente& a, TFormTabellaBase* f) {
        memtable::TnuvMemTable& t = *f->TabellaCorrente;
        for (const char* fine : {"1", "2", "3"}) {
            auto campi = r.campi;
            campi.front().second += fine;
            ScriviCampi(campi);
            f->BtnAggiungi->click();
        }
        ASSERT_EQ(t.RecordCount(), 3) << f->LabelInfo->text().toStdString();
        const char* campoChiave = r.attesi.front().first;
        const std::string eliminata = r.attesi.front().second + "1";
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            if (!data::LocalizzaRecord(t, campoChiave, eliminata)) return false;
            t.Delete();
            a.DC().SalvaTabella(t, "Data", r.file, 1);
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
        const std::string altrui = a.File(r.file);

        ASSERT_TRUE(data::LocalizzaRecord(t, campoChiave, eliminata));
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {},
                          f->Grid->visualRect(f->Grid->model()->index(t.RecNo() - 1, 0)).center());
        ASSERT_EQ(Valore(t, campoChiave), eliminata);
        // The field retyped whole.
        QWidget* modificato = f->findChild<QWidget*>(r.campoModificato);
        ASSERT_TRUE(modificato);
        modificato->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(modificato)) e->selectAll();
        if (auto* c = qobject_cast<QComboBox*>(modificato); c && c->isEditable()) c->lineEdit()->selectAll();
        Scrivi(r.nuovoTesto);
        f->BtnAggiorna->click();
        ASSERT_EQ(a.dialoghi.calls.size(), 1u);
        EXPECT_NE(a.dialoghi.calls.back().text.find("non è più nel file"), std::string::npos);
        EXPECT_EQ(a.File(r.file), altrui);
        for (std::size_t volta = 2; volta <= 3; ++volta) {
            f->BtnAggiorna->click();
            EXPECT_EQ(a.File(r.file), altrui) << "after Modifica " << volta;
            ASSERT_EQ(a.dialoghi.calls.size(), volta);
            const std::string messaggio = a.dialoghi.calls.back().text;
            EXPECT_EQ(messaggio.rfind("La riga \"" + eliminata, 0), 0u) << messaggio;
            EXPECT_NE(messaggio.find("non è più nel file"), std::string::npos) << messaggio;
        }
        f->BtnElimina->click();
        EXPECT_EQ(a.dialoghi.calls.size(), 4u);
        EXPECT_EQ(a.File(r.file), altrui);
        f->BtnAggiungi->click();
        EXPECT_EQ(t.RecordCount(), 3) << f->LabelInfo->text().toStdString();
        EXPECT_TRUE(data::LocalizzaRecord(t, r.campoTabella, r.nuovoValore));
        EXPECT_EQ(a.File(r.file), a.albero.Bytes(t));
    });
}

TEST(RegistriSemplici, ADozenPaymentModesWithoutTheMouse)
{
    Ambiente a;
    QPointer<TFormCommenti> f = TFormCommenti::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    TabFino("EditS_IdCommento");
    for (int i = 1; i <= 12; ++i) {
        Scrivi(QString("RB%1").arg(i * 30));
        Premi(Qt::Key_Tab);
        Scrivi("P"); // the kind list picks "PM - Modalità di pagamento"
        Premi(Qt::Key_Tab);
        Scrivi(QString("Ri.Ba. %1 gg. d.f.f.m.").arg(i * 30));
        Premi(Qt::Key_Return);
        Scrivi("Banca d'appoggio: vedi intestazione");
        Premi(Qt::Key_Tab);
        ASSERT_EQ(Fuoco(), f->BtnAggiungi);
        Premi(Qt::Key_Space);
    }
    memtable::TnuvMemTable& t = a.DC().TabellaCommenti;
    ASSERT_EQ(t.RecordCount(), 12);
    t.First();
    for (int i = 1; i <= 12; ++i, t.Next()) {
        EXPECT_EQ(Valore(t, "IdCommento"), "RB" + std::to_string(i * 30));
        EXPECT_EQ(Valore(t, "IdTipologia"), "PM");
        EXPECT_EQ(Valore(t, "Commento"),
                  "Ri.Ba. " + std::to_string(i * 30) + " gg. d.f.f.m.\r\nBanca d'appoggio: vedi intestazione");
    }
    const std::string file = a.File("Commenti");
    a.DC().RicaricaTabella(t, "Data", "Commenti");
    EXPECT_EQ(t.RecordCount(), 12);
    EXPECT_EQ(a.albero.Bytes(t), file);
    f->close();
}

TEST(RegistriSemplici, BadInputIsRefusedInTheInformationLine)
{
    Ambiente a;
    QPointer<TFormTrasporto> f = TFormTrasporto::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    memtable::TnuvMemTable& t = a.DC().TabellaTrasporto;

    // A weight that is no number: refused, the row not stored.
    ScriviCampi({{"EditS_Identificativo", "Corriere"}, {"EditS_Peso", "dodici"}});
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(f->LabelInfo->text(), QString::fromUtf8("Il campo specificato non è nel formato corretto"));
    EXPECT_EQ(Fuoco(), f->EditS_Peso) << "the wrong field is brought to the user";
    EXPECT_EQ(f->LabelInfo->palette().color(QPalette::WindowText), QColor(Qt::red));

    // A text the table cannot hold (outside Windows-1252) in the memo.
    f->EditS_Peso->setText("12");
    f->EditS_AspettoEsteriore->setPlainText(QString::fromUtf8("Casse \u2713"));
    f->BtnAggiungi->click();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(f->LabelInfo->text(), QString::fromUtf8("Il campo specificato non è nel formato corretto"));

    // Refused rows leave the table file as the table was.
    EXPECT_EQ(a.File("Trasporto"), a.albero.Bytes(t));

    // A file that cannot be written: the error is shown, the row stays in memory.
    std::filesystem::remove(a.albero.Dati() + "Trasporto.DAT");
    std::filesystem::create_directories(a.albero.Dati() + "Trasporto.DAT");
    f->EditS_AspettoEsteriore->setPlainText("Casse");
    f->BtnAggiungi->click();
    EXPECT_EQ(t.RecordCount(), 1);
    ASSERT_FALSE(a.dialoghi.calls.empty());
    EXPECT_NE(a.dialoghi.calls.back().text.find("Impossibile salvare la tabella \"Dati trasporto predefiniti\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(a.albero.Dati() + "Trasporto.DAT"));
    f->close();
}

TEST(RegistriSemplici, RequiredFieldsAreCheckedBeforeAnythingIsStored)
{
    // A registry that declares a required field (as company data does).
    struct UnitaObbligatorie : TFormUnitaMisura {
        using TFormUnitaMisura::TFormUnitaMisura;
        ElencoCampiObbligatori CampiObbligatori() override { return {{"Unità", EditS_Unita}}; }
    };
    Ambiente a;
    auto* f = new UnitaObbligatorie;
    f->Inizializza();
    Mostra(f);
    EXPECT_EQ(f->EditS_Unita->palette().color(QPalette::Base), QColor(0xE2, 0xED, 0xFE));
    f->EditS_Descrizione->setText("Pezzi");
    f->BtnAggiungi->click();
    EXPECT_EQ(f->LabelInfo->text(), QString::fromUtf8("Il campo 'Unità' è obbligatorio"));
    EXPECT_EQ(a.DC().TabellaUnitaMisura.RecordCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "UnitaMisura.DAT"));
    f->EditS_Unita->setText(" ");
    f->BtnAggiungi->click();
    EXPECT_EQ(a.DC().TabellaUnitaMisura.RecordCount(), 1) << "a blank counts as a value";
    f->close();
}

TEST(RegistriSemplici, ContributionsNumberTheirRowsAndRefuseADuplicateDescription)
{
    Ambiente a;
    QPointer<TFormContributi> f = TFormContributi::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    memtable::TnuvMemTable& t = a.DC().TabellaContributi;
    auto aggiungi = [&](const char* descrizione) {
        f->EditS_DescContributo->setText(descrizione);
        f->BtnAggiungi->click();
    };
    aggiungi("Cassa previdenza");
    aggiungi("Rivalsa INPS");
    ASSERT_EQ(t.RecordCount(), 2);
    t.First();
    EXPECT_EQ(t.FieldByName("IdContributo")->AsInteger(), 0);
    EXPECT_TRUE(t.FieldByName("ContributiCorpoFattura")->AsBoolean());
    t.Last();
    EXPECT_EQ(t.FieldByName("IdContributo")->AsInteger(), 1);

    // Same letters, same case: refused, and the existing row becomes current.
    aggiungi("Cassa previdenza");
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(f->LabelInfo->text(), QString::fromUtf8("Il campo 'Descrizione' deve essere univoco. Esiste già un "
                                                      "campo valorizzato a 'Cassa previdenza'"));
    EXPECT_EQ(f->EditS_DescContributo->text(), "Cassa previdenza");
    EXPECT_EQ(t.FieldByName("IdContributo")->AsInteger(), 0);
    aggiungi("cassa previdenza");
    EXPECT_EQ(t.RecordCount(), 3) << "another case is another description";

    // Modifying a row without changing its description is accepted and keeps its number.
    t.First();
    f->GridCellClick();
    f->EditS_Aliquota->setText("4");
    f->BtnAggiorna->click();
    EXPECT_EQ(t.FieldByName("Aliquota")->AsFloat(), 4.0);
    EXPECT_EQ(t.FieldByName("IdContributo")->AsInteger(), 0);

    // Deleting the highest number gives it to the next new row.
    t.Last();
    a.dialoghi.Answer(support::IDYES);
    f->BtnElimina->click();
    aggiungi("Enasarco");
    t.Last();
    EXPECT_EQ(t.FieldByName("IdContributo")->AsInteger(), 2);
    EXPECT_EQ(a.File("Contributi"), a.albero.Bytes(t));
    f->close();
}

TEST(RegistriSemplici, ContributionsStoreTheBodyFlagTrueAfterAnyModification)
{
    Ambiente a;
    memtable::TnuvMemTable& t = a.DC().TabellaContributi;
    t.Append();
    t.FieldByName("IdContributo")->SetAsInteger(5);
    t.FieldByName("DescContributo")->SetAsString("Vecchio");
    t.FieldByName("ContributiCorpoFattura")->SetAsBoolean(false);
    t.Post();
    QPointer<TFormContributi> f = TFormContributi::Create();
    Mostra(f);
    f->BtnAggiorna->click();
    EXPECT_TRUE(t.FieldByName("ContributiCorpoFattura")->AsBoolean());
    EXPECT_EQ(t.FieldByName("IdContributo")->AsInteger(), 5);
    f->close();
}

TEST(RegistriSemplici, CustomerGroupsOfferCustomersAndNewGroupsAtOnce)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    for (const char* nome : {"Bianchi Srl", "Verdi & C."}) {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString(nome);
        clienti.Post();
    }
    QPointer<TFormGruppiClienti> f = TFormGruppiClienti::Create();
    Mostra(f);
    ASSERT_EQ(f->EditS_Denominazione->count(), 2);
    EXPECT_EQ(f->EditS_Denominazione->itemText(1), "Verdi & C.");
    EXPECT_EQ(f->EditS_Gruppo->count(), 0);

    // The groups window opens modally from "+"; a group added there is offered when it closes.
    QTimer::singleShot(0, [&] {
        auto* gruppi = qobject_cast<TFormGruppi*>(QApplication::activeModalWidget());
        ASSERT_NE(gruppi, nullptr);
        gruppi->EditS_Gruppo->setText("Grossisti");
        gruppi->BtnAggiungi->click();
        gruppi->close();
    });
    f->BtnGruppi->click();
    ASSERT_EQ(f->EditS_Gruppo->count(), 1);
    EXPECT_EQ(f->EditS_Gruppo->itemText(0), "Grossisti");
    EXPECT_EQ(a.DC().TabellaGruppi.RecordCount(), 1);
    f->close();
}

TEST(RegistriSemplici, WindowsShowTheirTitlesColumnsAndFreeThemselves)
{
    Ambiente a;
    QPointer<TFormAliquoteIva> f = TFormAliquoteIva::Create();
    ASSERT_TRUE(f);
    EXPECT_EQ(FormAliquoteIva, f.data());
    Mostra(f);
    EXPECT_EQ(f->windowTitle(), "Elenco Aliquote Iva");
    const auto* modello = f->Grid->Modello();
    ASSERT_EQ(modello->columnCount(), 3);
    EXPECT_EQ(modello->headerData(0, Qt::Horizontal).toString(), "Codice Iva");
    EXPECT_EQ(modello->headerData(2, Qt::Horizontal).toString(), "Dicitura Iva");
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(FormAliquoteIva, nullptr);

    QPointer<TFormContributi> c = TFormContributi::Create();
    EXPECT_EQ(c->Grid->Modello()->columnCount(), 10);
    EXPECT_EQ(c->Grid->Modello()->headerData(5, Qt::Horizontal).toString(), "Appl. ena.");
    c->close();
}

// A unit of measure goes onto articles and document lines, which hold 5
// characters: the window takes no more ("Pacchi" typed stores "Pacch") and
// says so under the unit's field, in the help line and on the help page; the
// list shows the unit whole.
TEST(RegistriSemplici, UnitaDiMisuraLungaQuantoUnaRigaDelDocumento)
{
    Ambiente a;
    QPointer<TFormTabellaBase> f = TFormUnitaMisura::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    auto* unita = f->findChild<QLineEdit*>("EditS_Unita");
    ASSERT_TRUE(unita);
    auto* limite = f->findChild<QLabel*>("LabelLimiteUnita");
    ASSERT_TRUE(limite);
    EXPECT_TRUE(limite->isVisible());
    EXPECT_EQ(limite->text().toStdString(),
              "Al massimo 5 caratteri, quanti ne tengono gli articoli e le righe dei documenti.");
    rtl::TIniFile aiuti(testsupport::CartellaSorgenti() + "resources/Helper/Helper.ini");
    EXPECT_EQ(aiuti.ReadString("FormUnitaMisura", "EditS_Unita", ""), "Sigla dell'unità (al massimo 5 caratteri)");
    const std::string pagina = testsupport::TempDir::read(testsupport::CartellaSorgenti() + "resources/Help/FormUnitaMisura.htm");
    EXPECT_NE(pagina.find("(al massimo 5 caratteri)"), std::string::npos);
    EXPECT_EQ(pagina.find("al massimo 6"), std::string::npos);
    ScriviCampi({{"EditS_Unita", "Pacchi"}, {"EditS_Descrizione", "Pacchi da 10"}});
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    memtable::TnuvMemTable& t = *f->TabellaCorrente;
    ASSERT_EQ(t.RecordCount(), 1) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(t, "Unita"), "Pacch");
    EXPECT_EQ(a.File("UnitaMisura"), a.albero.Bytes(t));
    const QFontMetrics metrica = f->Grid->fontMetrics();
    EXPECT_GE(f->Grid->columnWidth(0), metrica.horizontalAdvance("Pacch") + 2 * metrica.averageCharWidth())
        << "the unit is cut in the list";
    f->close();
}
