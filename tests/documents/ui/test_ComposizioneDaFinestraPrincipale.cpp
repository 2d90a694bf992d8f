// The composition steps opened from the main window's "Nuovo" on the sample
// company, with the program's windows wired as at its start, driven with keys
// and clicks: the user fields of the customer and of an article reach the
// stored document, with a value typed in the "Campi aggiuntivi" window; the
// lines step opens with its entry panel docked where the user left it; "..."
// shows the whole information line; "Cerca..." picks from the customer and
// article registries, and the VAT-rate and transport-preset registries opened
// from the steps feed their lists; "Da altri documenti" starts unpaid.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/FunzioniData.h"
#include "archive/ui/FormListaDocumenti.h"
#include "components/TEventDBGrid.h"
#include "components/THintBox.h"
#include "data/SupportDB.h"
#include "documents/DocumentoFile.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "platform/rtl/StringList.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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

struct Avvio : testsupport::FinestraPrincipaleAperta {

    // "Nuovo" > the item given, with the script; true when it ran to its end.
    ::testing::AssertionResult Nuovo(const char* voce, Pilota& pilota)
    {
        f->findChild<QAction*>(voce)->trigger();
        if (pilota.Finito()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
    }
    ::testing::AssertionResult NuovaFattura(Pilota& pilota) { return Nuovo("PopupNuovaFattura", pilota); }

    // The document just stored, read back from its file into the in-document tables.
    void RileggiDocumento(const std::string& cliente)
    {
        data::TDC& dc = *t.dc;
        auto& testata = dc.TabellaClienteInFattura;
        const std::string file = archivio->PercorsoDocumento(testata.FieldByName("Numero")->AsInteger(), "", cliente,
                                                             testata.FieldByName("Data")->AsDateTime());
        dc.TabellaArticoliInFattura.EmptyTable();
        testata.EmptyTable();
        documents::LeggiDocumentoFile(file, dc.TabellaArticoliInFattura, testata, dc.SaveFormat);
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

template <typename T>
T* Controllo(QWidget* finestra, const char* nome)
{
    T* c = finestra->findChild<T*>(nome);
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

void Clic(QWidget* finestra, const char* pulsante)
{
    QTest::mouseClick(Controllo<QAbstractButton>(finestra, pulsante), Qt::LeftButton);
}

// Types over the text of an edit, or of an editable combo box, found by name.
void Scrivi(QWidget* finestra, const char* campo, const QString& testo)
{
    QWidget* c = Controllo<QWidget>(finestra, campo);
    if (auto* combo = qobject_cast<QComboBox*>(c)) Scrivi(combo->lineEdit(), testo);
    else Scrivi(qobject_cast<QLineEdit*>(c), testo);
}

// Opens the list of a combo box with F4 and, with the keyboard, chooses the
// item beginning with the letters given, the first item without them.
void ScegliVoce(QWidget* finestra, const char* campo, const QString& iniziali = {})
{
    auto* combo = Controllo<QComboBox>(finestra, campo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    QTest::keyClick(combo->view(), Qt::Key_Home);
    if (!iniziali.isEmpty()) QTest::keyClicks(combo->view(), iniziali);
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

// A registry field search: the text typed into the field, then its "BtnSrc_" button.
void Cerca(QWidget* registro, const char* campo, const QString& testo)
{
    Scrivi(registro, (std::string("EditS_") + campo).c_str(), testo);
    Clic(registro, (std::string("BtnSrc_") + campo).c_str());
}

// Double click on the grid's current row, which a pick window takes as the choice.
void ScegliRigaCorrente(QWidget* registro)
{
    auto* griglia = Controllo<QTableView>(registro, "Grid");
    const QRect riga = griglia->visualRect(griglia->currentIndex());
    // A double click as the system delivers it: press and release, then the double click.
    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, riga.center());
    QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, riga.center());
}

QStringList Voci(const QComboBox* combo)
{
    QStringList voci;
    for (int i = 0; i < combo->count(); ++i) voci << combo->itemText(i);
    return voci;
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

    a.RileggiDocumento(Cliente);
    auto& righe = dc.TabellaArticoliInFattura;
    auto& cliente = dc.TabellaClienteInFattura;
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

// Step 1's "Cerca..." picks a customer found by a field search; step 3's first
// "Cerca..." is closed without a choice and leaves the name empty, the second
// picks an article; both reach the stored document.
TEST(ComposizioneDaFinestraPrincipale, CercaSceglieClienteEArticoloDalleAnagrafiche)
{
    Avvio a;
    const std::string cliente = "Cartoleria Verdi S.n.c.";
    Pilota pilota;
    bool pulsantiNascosti = false, schedaNascosta = false;
    QString partitaIva, citta;
    pilota.Quando("FormInserimentoCliente", [&](QWidget* p) {
        ScegliVoce(p, "EditS_Denominazione");
        partitaIva = Controllo<QLineEdit>(p, "EditS_PartitaIVA")->text();
        citta = Controllo<QLineEdit>(p, "EditS_Citta")->text();
        Clic(p, "BtnAvanti");
    });
    pilota.Quando("FormDatiClienti", [&](QWidget* r) {
        pulsantiNascosti = !Controllo<QWidget>(r, "PnlPulsanti")->isVisible();
        schedaNascosta = !Controllo<QWidget>(r, "PnlDestro")->isVisible();
        Cerca(r, "Denominazione", "cart");
        ScegliRigaCorrente(r);
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* p) { Clic(p, "BtnAvanti"); });
    QString nomeDopoAnnullo;
    double prezzo = 0;
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        ScegliVoce(p, "EditS_Nome");
        nomeDopoAnnullo = Controllo<QComboBox>(p, "EditS_Nome")->currentText();
        ScegliVoce(p, "EditS_Nome");
        prezzo = QLocale(QLocale::Italian).toDouble(Controllo<QLineEdit>(p, "EditS_Prezzo")->text());
        Clic(p, "BtnFatto");
    });
    pilota.Quando("FormDatiArticoli", [](QWidget* r) { QTest::keyClick(r, Qt::Key_Escape); });
    pilota.Quando("FormDatiArticoli", [](QWidget* r) {
        Cerca(r, "Nome", "man");
        ScegliRigaCorrente(r);
    });
    ASSERT_TRUE(a.Nuovo("PopupNuovaFattura", pilota));
    EXPECT_TRUE(pulsantiNascosti);
    EXPECT_TRUE(schedaNascosta);
    EXPECT_EQ(partitaIva, "02345670042");
    EXPECT_EQ(citta, "Bologna");
    EXPECT_EQ(nomeDopoAnnullo, "");
    EXPECT_DOUBLE_EQ(prezzo, 12.5);

    a.RileggiDocumento(cliente);
    auto& testata = a.t.dc->TabellaClienteInFattura;
    EXPECT_EQ(testata.FieldByName("Denominazione")->AsString(), cliente);
    EXPECT_EQ(testata.FieldByName("PartitaIVA")->AsString(), "02345670042");
    auto& righe = a.t.dc->TabellaArticoliInFattura;
    ASSERT_EQ(righe.RecordCount(), 1);
    righe.First();
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "MAN-70");
    EXPECT_DOUBLE_EQ(righe.FieldByName("Prezzo")->AsFloat(), 12.5);
}

// A VAT rate added through step 3's button is in its lists and can be chosen
// for the line; a transport preset added through step 4's "..." is offered and
// fills the transport data. Both registries are saved, the document carries both.
TEST(ComposizioneDaFinestraPrincipale, AliquoteETrasportiSiGestisconoDallaComposizione)
{
    Avvio a;
    const std::string cliente = "Alfa Costruzioni S.p.A.";
    Pilota pilota;
    bool ivaNelPasso1 = false;
    pilota.Quando("FormInserimentoCliente", [&](QWidget* p) {
        ivaNelPasso1 = Controllo<QPushButton>(p, "BtnGestioneIva")->isEnabled();
        Scrivi(p, "EditS_Denominazione", QString::fromStdString(cliente));
        Clic(p, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* p) { Clic(p, "BtnAvanti"); });
    QStringList preset, codici;
    double aliquota = 0;
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        Scrivi(p, "EditS_Nome", "BV100");
        Clic(p, "BtnGestioneIva");
        preset = Voci(Controllo<QComboBox>(p, "EditIvaPresets"));
        codici = Voci(Controllo<QComboBox>(p, "EditS_CodiceIva"));
        ScegliVoce(p, "EditIvaPresets", "5");
        aliquota = QLocale(QLocale::Italian).toDouble(Controllo<QLineEdit>(p, "EditS_IVA")->text());
        Clic(p, "BtnFatto");
    });
    pilota.Quando("FormAliquoteIva", [](QWidget* r) {
        Scrivi(r, "EditS_CodiceIva", "5");
        Scrivi(r, "EditS_IVA", "5");
        Scrivi(r, "EditS_DicituraIva", "IVA 5%");
        Clic(r, "BtnAggiungi");
        QTest::keyClick(r, Qt::Key_Escape);
    });
    QStringList predefiniti;
    QString vettore;
    pilota.Quando("FormInserimentoAccompagnatoria", [&](QWidget* p) {
        Clic(p, "BtnDatiTrasporto");
        predefiniti = Voci(Controllo<QComboBox>(p, "Edit_Predefiniti"));
        ScegliVoce(p, "Edit_Predefiniti");
        vettore = Controllo<QLineEdit>(p, "EditS_Vettore")->text();
        Clic(p, "BtnConferma");
    });
    pilota.Quando("FormTrasporto", [](QWidget* r) {
        Scrivi(r, "EditS_Identificativo", "Corriere Rapido");
        Scrivi(r, "EditS_Vettore", "Rapido Trasporti S.r.l.");
        Scrivi(r, "EditS_CausaleTrasporto", "Vendita");
        Scrivi(r, "EditS_Peso", "12,5");
        Clic(r, "BtnAggiungi");
        QTest::keyClick(r, Qt::Key_Escape);
    });
    ASSERT_TRUE(a.Nuovo("PopupNuovaFatturaAccompagnatoria", pilota));
    EXPECT_TRUE(ivaNelPasso1);
    EXPECT_TRUE(preset.contains("5 - IVA 5%")) << preset.join('|').toStdString();
    EXPECT_TRUE(codici.contains("5")) << codici.join('|').toStdString();
    EXPECT_DOUBLE_EQ(aliquota, 5);
    EXPECT_EQ(predefiniti, QStringList{"Corriere Rapido"});
    EXPECT_EQ(vettore, "Rapido Trasporti S.r.l.");

    // The registries were written to their files.
    data::TDC& dc = *a.t.dc;
    dc.RicaricaTabella(dc.TabellaAliquoteIva, "Data", "AliquoteIva");
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaAliquoteIva, "CodiceIva", "5"));
    EXPECT_EQ(dc.TabellaAliquoteIva.FieldByName("DicituraIva")->AsString(), "IVA 5%");
    dc.RicaricaTabella(dc.TabellaTrasporto, "Data", "Trasporto");
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaTrasporto, "Identificativo", "Corriere Rapido"));
    EXPECT_DOUBLE_EQ(dc.TabellaTrasporto.FieldByName("Peso")->AsFloat(), 12.5);

    a.RileggiDocumento(cliente);
    auto& testata = dc.TabellaClienteInFattura;
    EXPECT_EQ(testata.FieldByName("Tipologia")->AsString(), "AC");
    EXPECT_EQ(testata.FieldByName("Vettore")->AsString(), "Rapido Trasporti S.r.l.");
    EXPECT_EQ(testata.FieldByName("CausaleTrasporto")->AsString(), "Vendita");
    EXPECT_DOUBLE_EQ(testata.FieldByName("Peso")->AsFloat(), 12.5);
    auto& righe = dc.TabellaArticoliInFattura;
    ASSERT_EQ(righe.RecordCount(), 1);
    righe.First();
    EXPECT_EQ(righe.FieldByName("CodiceIva")->AsString(), "5");
    EXPECT_DOUBLE_EQ(righe.FieldByName("IVA")->AsFloat(), 5);
    EXPECT_EQ(righe.FieldByName("DicituraIva")->AsString(), "IVA 5%");
}

// A name longer than its field stops at the field's size as it is typed: the
// grid shows what was accepted, and the stored and the printed document hold
// exactly that, nothing cut afterwards; a unit stored into the article
// registry too stops at the smaller of the two sizes.
TEST(ComposizioneDaFinestraPrincipale, IlNomeArticoloSiFermaAllaMisuraDelCampo)
{
    Avvio a;
    data::TDC& dc = *a.t.dc;
    const QString lungo = "Corso di formazione professionale per addetti alla grafica editoriale";
    const int misura = dc.TabellaArticoliInFattura.FieldByName("Nome")->Size();
    ASSERT_LT(misura, lungo.size());
    const QString accettato = lungo.left(misura);

    Pilota pilota;
    FinoAlleRighe(pilota);
    QString mostrato, nellaGriglia, unitaMostrata;
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        QTest::mouseClick(p->findChild<QWidget*>("EditB_Descrittivo"), Qt::LeftButton);
        QLineEdit* nome = p->findChild<QComboBox*>("EditS_Nome")->lineEdit();
        nome->setFocus();
        QTest::keyClicks(nome, lungo);
        mostrato = nome->text();
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        auto* griglia = p->findChild<QTableView*>("GrigliaDB");
        nellaGriglia = griglia->model()->index(0, 0).data().toString();
        // A line whose article goes into the registry, with a unit as long as
        // the registry holds (a longer one is refused, not cut).
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "Carta A4");
        QLineEdit* unita = p->findChild<QComboBox*>("EditS_Misura")->lineEdit();
        unita->selectAll();
        QTest::keyClicks(unita, "Conf.");
        QTest::mouseClick(p->findChild<QWidget*>("CheckArchivia"), Qt::LeftButton);
        unitaMostrata = unita->text();
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
    });
    ASSERT_TRUE(a.NuovaFattura(pilota));
    EXPECT_EQ(mostrato.toStdString(), accettato.toStdString());
    EXPECT_EQ(nellaGriglia.toStdString(), accettato.toStdString());
    auto& stampa = dc.TabellaStampaArticoli;
    ASSERT_FALSE(stampa.IsEmpty());
    stampa.First();
    EXPECT_EQ(stampa.FieldByName("Nome")->AsString(), accettato.toStdString()) << "as printed";

    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaArticoli, "Nome", "Carta A4"));
    EXPECT_EQ(unitaMostrata.size(), dc.TabellaArticoli.FieldByName("Misura")->Size());
    EXPECT_EQ(dc.TabellaArticoli.FieldByName("Misura")->AsString(), unitaMostrata.toStdString());

    a.RileggiDocumento(Cliente);
    auto& righe = dc.TabellaArticoliInFattura;
    ASSERT_EQ(righe.RecordCount(), 2);
    righe.First();
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), accettato.toStdString());
    righe.Next();
    EXPECT_EQ(righe.FieldByName("Misura")->AsString(), unitaMostrata.toStdString());
}

// "Da altri documenti" from a paid invoice: the new invoice takes its recipient
// and lines, and is stored unpaid, in its file and in the year's index.
TEST(ComposizioneDaFinestraPrincipale, DaAltriDocumentiNasceNonPagato)
{
    Avvio a;
    const std::string cliente = "Cartoleria Verdi S.n.c.";
    Pilota pilota;
    pilota.Quando("FormListaDocumenti", [](QWidget* w) {
        auto* l = static_cast<archive::TFormListaDocumenti*>(w);
        l->EditAnno->setCurrentText("2025");
        emit l->EditAnno->activated(l->EditAnno->currentIndex());
        // Invoice 2 of 2025, paid.
        const QAbstractItemModel* modello = l->Griglia->model();
        for (int r = 0; r < modello->rowCount(); ++r)
            if (modello->index(r, 1).data().toInt() == 2)
                QTest::mouseClick(l->Griglia->viewport(), Qt::LeftButton, {},
                                  l->Griglia->visualRect(modello->index(r, 0)).center());
        Clic(l, "BtnConferma");
    });
    pilota.Quando("FormSceltaSommaArticoli", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); });
    pilota.Quando("FormInserimentoCliente", [](QWidget* p) { Clic(p, "BtnAvanti"); });
    pilota.Quando("FormInserimentoIVA", [](QWidget* p) { Clic(p, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* p) { Clic(p, "BtnFatto"); });
    ASSERT_TRUE(a.Nuovo("PopupDaAltriFattura", pilota));

    auto& testata = a.t.dc->TabellaClienteInFattura;
    const int numero = testata.FieldByName("Numero")->AsInteger();
    const rtl::TDateTime data = testata.FieldByName("Data")->AsDateTime();
    a.RileggiDocumento(cliente);
    EXPECT_EQ(testata.FieldByName("Denominazione")->AsString(), cliente);
    EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), numero);
    EXPECT_FALSE(testata.FieldByName("Pagato")->AsBoolean());
    EXPECT_TRUE(testata.FieldByName("DataPagamento")->IsNull());
    EXPECT_EQ(a.t.dc->TabellaArticoliInFattura.RecordCount(), 3); // the reference line and the invoice's two
    a.archivio->SelezionaArchivioDaTipologia("FT");
    a.archivio->CaricaElencoDocumenti(support::AnnoData(data));
    ASSERT_TRUE(a.archivio->TrovaDocumento(numero, ""));
    EXPECT_FALSE(a.t.dc->TabellaFatture.FieldByName("Pagato")->AsBoolean());
    EXPECT_TRUE(a.t.dc->TabellaFatture.FieldByName("DataPagamento")->IsNull());
}
