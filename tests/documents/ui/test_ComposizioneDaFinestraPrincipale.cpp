// The composition steps opened from the main window's "Nuovo" > "Fattura" on
// the sample company, driven with keys and clicks: the user fields of the
// customer and of an article reach the stored document, with a value typed in
// the "Campi aggiuntivi" window; the lines step opens with its entry panel
// docked where the user left it; "..." shows the whole information line.
#include "documents/ui/AnteprimaFattura.h"

#include "components/THintBox.h"
#include "data/SupportDB.h"
#include "documents/DocumentoFile.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "platform/rtl/StringList.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using documents::TFormAnteprimaFattura;
using documentstest::Pilota;

namespace {

const int Si = 6;
const char* const Cliente = "Alfa Costruzioni S.p.A.";

struct Avvio : testsupport::AziendaEsempioAperta {
    std::unique_ptr<TFormAnteprimaFattura> f;

    Avvio()
    {
        f = std::make_unique<TFormAnteprimaFattura>();
        f->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~Avvio()
    {
        dialoghi.Answer(Si);
        f->close();
        f.reset();
    }

    // "Nuovo" > "Fattura" with the script given; true when it ran to its end.
    ::testing::AssertionResult NuovaFattura(Pilota& pilota)
    {
        f->findChild<QAction*>("PopupNuovaFattura")->trigger();
        if (pilota.Finito()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
    }
};

// Step 1 with the sample customer typed, then step 2 as proposed.
void FinoAlleRighe(Pilota& pilota, const std::function<void(QWidget*)>& passo1 = {})
{
    pilota.Quando("FormInserimentoCliente", [passo1](QWidget* p) {
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Denominazione")->lineEdit(), Cliente);
        if (passo1) passo1(p);
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
    });
}

// Leaves the composition from the lines step, answering Yes to its question.
void Abbandona(QWidget* passo, support::ScriptedDialogs& dialoghi)
{
    dialoghi.Answer(Si);
    QTest::keyClick(passo, Qt::Key_Escape);
}

void Aggiungi(data::TDC& dc, memtable::TnuvMemTable& tabella, const char* file, const char* chiave,
              const rtl::TStringList& esclusi, const std::vector<const char*>& nomi)
{
    const masterdata::TabellaCampiAggiuntivi t{dc, tabella, file, chiave, esclusi};
    rtl::TStringList aggiunti;
    for (const char* nome : nomi) {
        masterdata::AggiungiCampoAggiuntivo(t, nome, db::TFieldType::ftString, 20, false);
        aggiunti.Add(nome);
    }
    if (std::string(file) == "Clienti") dc.ConvertiArchiviClienti(aggiunti);
    else dc.ConvertiArchiviArticoli(aggiunti);
}

void Imposta(memtable::TnuvMemTable& tabella, const char* chiave, const std::string& valoreChiave, const char* campo,
             const char* valore)
{
    ASSERT_TRUE(data::LocalizzaRecord(tabella, chiave, valoreChiave)) << valoreChiave;
    tabella.Edit();
    tabella.FieldByName(campo)->SetAsString(valore);
    tabella.Post();
}

QLineEdit* CampoAggiuntivo(const char* campo)
{
    if (!masterdata::FormCompilaCampiAggiuntivi) return nullptr;
    return masterdata::FormCompilaCampiAggiuntivi->findChild<QLineEdit*>(QString("EditS_CstPn_") + campo);
}

void Scrivi(QLineEdit* e, const QString& testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
}

} // namespace

// The customer's fields are copied into the header as it is chosen, the
// article's into its line as it is picked, whether their window is shown or
// not; a field typed in the window is stored too; the stored document holds them.
TEST(ComposizioneDaFinestraPrincipale, ICampiAggiuntiviArrivanoNelDocumentoSalvato)
{
    Avvio a;
    data::TDC& dc = *a.t.dc;
    Aggiungi(dc, dc.TabellaClienti, "Clienti", "Denominazione", *dc.CampiClienteInFattura, {"Agente", "Zona"});
    Aggiungi(dc, dc.TabellaArticoli, "Articoli", "Nome", *dc.CampiArticoliInFattura, {"Colore"});
    Imposta(dc.TabellaClienti, "Denominazione", Cliente, "CstPn_Agente", "Bruno");
    Imposta(dc.TabellaArticoli, "Nome", "BV100", "CstPn_Colore", "rosso");

    Pilota pilota;
    QString agenteMostrato;
    bool finestreMostrate = false;
    FinoAlleRighe(pilota, [&](QWidget* p) {
        // The window shows the chosen customer's value; the zone is typed there.
        QTest::mouseClick(p->findChild<QPushButton*>("BtnCampiAggiuntivi"), Qt::LeftButton);
        finestreMostrate = masterdata::FormCompilaCampiAggiuntivi && masterdata::FormCompilaCampiAggiuntivi->isVisible()
                           && masterdata::FormCampiAggiuntivi && masterdata::FormCampiAggiuntivi->isVisible();
        ASSERT_TRUE(CampoAggiuntivo("Agente") && CampoAggiuntivo("Zona"));
        agenteMostrato = CampoAggiuntivo("Agente")->text();
        Scrivi(CampoAggiuntivo("Zona"), "Nord");
    });
    bool finestreDelleRighe = false;
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        // Step 1's windows went with it; these are the lines step's own, hidden.
        finestreDelleRighe = masterdata::FormCompilaCampiAggiuntivi
                             && masterdata::FormCompilaCampiAggiuntivi->parent() == p
                             && !masterdata::FormCompilaCampiAggiuntivi->isVisible();
        // The article's colour comes with it, its window hidden.
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "BV100");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        // A descriptive line whose colour is typed in the window.
        QTest::mouseClick(p->findChild<QWidget*>("EditB_Descrittivo"), Qt::LeftButton);
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "Nota di consegna");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnCampiAggiuntivi"), Qt::LeftButton);
        ASSERT_TRUE(CampoAggiuntivo("Colore"));
        EXPECT_EQ(CampoAggiuntivo("Colore")->text(), "") << "the new line starts without the last line's colour";
        Scrivi(CampoAggiuntivo("Colore"), "blu");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
    });
    ASSERT_TRUE(a.NuovaFattura(pilota));
    EXPECT_TRUE(finestreMostrate);
    EXPECT_EQ(agenteMostrato, "Bruno");
    EXPECT_TRUE(finestreDelleRighe);
    EXPECT_EQ(masterdata::FormCompilaCampiAggiuntivi, nullptr);
    EXPECT_EQ(masterdata::FormCampiAggiuntivi, nullptr);

    // The stored document read back from its file.
    auto& testata = dc.TabellaClienteInFattura;
    const std::string file =
        a.archivio->PercorsoDocumento(testata.FieldByName("Numero")->AsInteger(), "", Cliente,
                                   testata.FieldByName("Data")->AsDateTime());
    auto& righe = dc.TabellaArticoliInFattura;
    auto& cliente = dc.TabellaClienteInFattura;
    righe.EmptyTable();
    cliente.EmptyTable();
    documents::LeggiDocumentoFile(file, righe, cliente, dc.SaveFormat);
    EXPECT_EQ(cliente.FieldByName("Denominazione")->AsString(), Cliente);
    EXPECT_EQ(cliente.FieldByName("CstPn_Agente")->AsString(), "Bruno");
    EXPECT_EQ(cliente.FieldByName("CstPn_Zona")->AsString(), "Nord");
    ASSERT_EQ(righe.RecordCount(), 2);
    righe.First();
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "BV100");
    EXPECT_EQ(righe.FieldByName("CstPn_Colore")->AsString(), "rosso");
    righe.Next();
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "Nota di consegna");
    EXPECT_EQ(righe.FieldByName("CstPn_Colore")->AsString(), "blu");
    // The registry keeps its own values.
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaClienti, "Denominazione", Cliente));
    EXPECT_EQ(dc.TabellaClienti.FieldByName("CstPn_Zona")->AsString(), "");
}

// The entry panel docked on the left stays there when the wizard opens again.
TEST(ComposizioneDaFinestraPrincipale, IlPannelloDelleRigheRestaDoveLoSiLascia)
{
    Avvio a;
    const auto aSinistra = [](QWidget* p) {
        const QRect pannello = p->findChild<QWidget*>("PnlDatiArticolo")->geometry();
        const QRect griglia = p->findChild<QTableView*>("GrigliaDB")->geometry();
        return pannello.right() < griglia.left() && pannello.bottom() > griglia.top();
    };
    bool primaInAlto = false, poiASinistra = false, riapertoASinistra = false;
    {
        Pilota pilota;
        FinoAlleRighe(pilota);
        pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
            primaInAlto = !aSinistra(p);
            QTest::mouseDClick(p->findChild<QLabel*>("TtlArticoliInseriti"), Qt::LeftButton);
            poiASinistra = aSinistra(p);
            Abbandona(p, a.dialoghi);
        });
        ASSERT_TRUE(a.NuovaFattura(pilota));
    }
    {
        Pilota pilota;
        FinoAlleRighe(pilota);
        pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
            riapertoASinistra = aSinistra(p);
            Abbandona(p, a.dialoghi);
        });
        ASSERT_TRUE(a.NuovaFattura(pilota));
    }
    EXPECT_TRUE(primaInAlto);
    EXPECT_TRUE(poiASinistra);
    EXPECT_TRUE(riapertoASinistra);
}

// A check message of the recipient step in full in the tips window.
TEST(ComposizioneDaFinestraPrincipale, IPuntiniMostranoLaRigaDiInformazioni)
{
    Avvio a;
    Pilota pilota;
    QString messaggio;
    QStringList mostrato;
    pilota.Quando("FormInserimentoCliente", [&](QWidget* p) {
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Denominazione")->lineEdit(), "Nuovo cliente");
        QTest::keyClicks(p->findChild<QLineEdit*>("EditS_PartitaIVA"), "123");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        messaggio = p->findChild<QLabel*>("LabelInfo")->text();
        QTest::mouseClick(p->findChild<QToolButton*>("BtnEspandiHelper"), Qt::LeftButton);
        QPointer<services::TFormSuggerimenti> tips = services::FormSuggerimenti;
        if (tips) {
            EXPECT_EQ(tips->parentWidget(), p);
            mostrato = tips->HintBox->GetLines();
            tips->close();
        }
        a.dialoghi.Answer(Si);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    ASSERT_TRUE(a.NuovaFattura(pilota));
    EXPECT_FALSE(messaggio.isEmpty());
    EXPECT_EQ(mostrato, QStringList{messaggio});
}
