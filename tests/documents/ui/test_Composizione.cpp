// The composition as a user goes through it, offscreen, with keys and clicks:
// an invoice for a registry customer with an article, a typed line and a
// closing discount; a transport document for a new customer with transport
// data; bad input refused where it is typed; abandoning saves nothing, and
// Enter on the question that abandons answers "No".
#include "documents/ui/Composizione.h"
#include "programma/CollegamentiProgramma.h"

#include "archive/ArchivioDocumenti.h"

#include "Support/ScriptedDialogs.h"
#include "data/SupportDB.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "documents/StampaDocumento.h"
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "documents/ui/FormInserimentoArticoli.h"
#include "documents/ui/FormInserimentoCliente.h"
#include "documents/ui/FormInserimentoIVA.h"
#include "documents/ui/FormSconto.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ServiziFinti.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/DomandeDaTastiera.h"
#include "tests/helpers/QtApp.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace documents;
using namespace documents::ui;
using documentstest::Pilota;

namespace {

struct Prova : ::testing::Test {
    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;
    documentstest::ServiziFinti servizi;
    TComposizione composizione{servizi, PassoClienteFinestra()};
    Pilota pilota;

    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }

    void SetUp() override
    {
        albero.AggiungiDitta("Prova");
        albero.Passa("Prova");
        ImpostaDecimali(2, 2, 5, 5);
        servizi.cartellaArchivio = albero.dir.path() + "Archivio/";
        auto& dc = *albero.dc;
        auto& iva = dc.TabellaAliquoteIva;
        iva.Append();
        iva.FieldByName("CodiceIva")->SetAsString("22");
        iva.FieldByName("IVA")->SetAsFloat(22);
        iva.FieldByName("DicituraIva")->SetAsString("Aliquota ordinaria");
        iva.Post();
        auto& clienti = dc.TabellaClienti;
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString("Rossi Srl");
        clienti.FieldByName("PartitaIVA")->SetAsString("01234567897");
        clienti.FieldByName("Citta")->SetAsString("Milano");
        clienti.FieldByName("Provincia")->SetAsString("MI");
        clienti.FieldByName("CodiceIva")->SetAsString("22");
        clienti.FieldByName("ModalitaPagamento")->SetAsString("Bonifico bancario");
        clienti.Post();
        auto& articoli = dc.TabellaArticoli;
        articoli.Append();
        articoli.FieldByName("Nome")->SetAsString("Consulenza");
        articoli.FieldByName("Descrizione")->SetAsString("Consulenza tecnica");
        articoli.FieldByName("Prezzo")->SetAsFloat(100);
        articoli.FieldByName("Misura")->SetAsString("ore");
        articoli.FieldByName("ScontoPercentuale")->SetAsBoolean(true);
        articoli.FieldByName("Sconto")->SetAsFloat(10);
        articoli.FieldByName("CodiceIva")->SetAsString("22");
        articoli.FieldByName("IVA")->SetAsFloat(22);
        articoli.Post();
    }

    data::TDC& dc() { return *albero.dc; }

    // Another program, with the tables as this one read them, gives fields of
    // a registry row new values and saves the table.
    void AltroProgrammaCambia(memtable::TnuvMemTable& tabella, const std::string& file, const char* chiave,
                              const char* riga, const std::vector<std::pair<const char*, const char*>>& valori)
    {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            if (!data::LocalizzaRecord(tabella, chiave, riga)) return false;
            tabella.Edit();
            for (const auto& [campo, valore] : valori) tabella.FieldByName(campo)->SetAsString(valore);
            tabella.Post();
            dc().SalvaTabella(tabella, "Data", file, 1);
            fermati();
            return true;
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(altro.Prosegui());
    }

    // An invoice in the archive, and the customers on file as this program read them.
    void ClientiSalvatiERiletti()
    {
        albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
        dc().SalvaTabella(dc().TabellaClienti, "Data", "Clienti", 1);
        dc().RicaricaTabella(dc().TabellaClienti, "Data", "Clienti");
    }
    // A field of "Rossi Srl" on file; the customers' names on file.
    std::string NelFile(const char* campo)
    {
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(albero.Dati() + "Clienti.DAT", &dc().SaveFormat);
        return data::LocalizzaRecord(letta, "Denominazione", "Rossi Srl") ? letta.FieldByName(campo)->AsString()
                                                                          : "(nessuna riga)";
    }
    // A new invoice composed with the steps given, step 2 left with Escape and "Sì".
    void ComponiLasciandoIlPassoDue()
    {
        pilota.Quando("FormInserimentoIVA", [this](QWidget* f) {
            dialoghi.Answer(6); // leaving
            QTest::keyClick(f, Qt::Key_Escape);
        });
        EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
        ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    }
    std::vector<std::string> NomiNelFile()
    {
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(albero.Dati() + "Clienti.DAT", &dc().SaveFormat);
        std::vector<std::string> nomi;
        for (letta.First(); !letta.Eof(); letta.Next()) nomi.push_back(letta.FieldByName("Denominazione")->AsString());
        return nomi;
    }
};

template <typename T>
T* Figlio(QWidget* finestra, const char* nome)
{
    T* w = finestra->findChild<T*>(nome);
    EXPECT_TRUE(w) << nome;
    return w;
}

QLineEdit* Riga(QWidget* finestra, const char* nome)
{
    QWidget* w = Figlio<QWidget>(finestra, nome);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Replaces a field's text with what the user types.
void Scrivi(QWidget* finestra, const char* nome, const QString& testo)
{
    QLineEdit* e = Riga(finestra, nome);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, testo);
}

void Clic(QWidget* finestra, const char* nome)
{
    QTest::mouseClick(Figlio<QAbstractButton>(finestra, nome), Qt::LeftButton);
}

QString Testo(QWidget* finestra, const char* nome)
{
    return Riga(finestra, nome)->text();
}

std::string Campo(db::TDataSet& t, const char* campo)
{
    return t.FieldByName(campo)->AsString();
}

} // namespace

TEST_F(Prova, FatturaConArticoloRigaScrittaEScontoDiChiusura)
{
    servizi.numeroIniziale = 1; // an empty invoice archive asks for the first number
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        Riga(f, "EditS_Denominazione")->setFocus();
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        EXPECT_EQ(Testo(f, "EditS_Citta"), "Milano");
        EXPECT_EQ(Testo(f, "EditS_PartitaIVA"), "01234567897");
        EXPECT_EQ(Figlio<QComboBox>(f, "EditKS_CodiceIva")->currentText(), "22 - Aliquota ordinaria");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) {
        EXPECT_EQ(Testo(f, "EditS_Numero"), "1");
        EXPECT_EQ(Figlio<QPlainTextEdit>(f, "EditS_ModalitaPagamento")->toPlainText(), "Bonifico bancario");
        Scrivi(f, "EditS_Data", "15/03/2026");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) {
        Riga(f, "EditS_Nome")->setFocus();
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Consulenza");
        EXPECT_EQ(Testo(f, "EditS_Prezzo"), "100");
        EXPECT_EQ(Figlio<QPushButton>(f, "BtnTipoSconto")->text(), "%");
        Scrivi(f, "EditS_Quantita", "2");
        EXPECT_EQ(Testo(f, "EditImporto"), "180");
        Clic(f, "BtnAvanti");
        // A typed line takes the recipient's VAT code; its price in Italian format.
        Riga(f, "EditS_Nome")->setFocus();
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Trasferta");
        EXPECT_EQ(Figlio<QComboBox>(f, "EditS_CodiceIva")->currentText(), "22");
        Scrivi(f, "EditS_Quantita", "1");
        Scrivi(f, "EditS_Prezzo", "1.050,5");
        EXPECT_EQ(Testo(f, "EditImporto"), "1.050,5");
        f->findChild<QAction*>("PopupChiudiSconto")->trigger();
    });
    pilota.Quando("FormSconto", [](QWidget* f) {
        Scrivi(f, "EditSconto", "5");
        Clic(f, "BtnConferma");
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    ASSERT_EQ(servizi.salvati.size(), 1u);
    EXPECT_EQ(servizi.salvati[0].numeroPrecedente, -1);
    auto& testata = dc().TabellaClienteInFattura;
    EXPECT_EQ(Campo(testata, "Denominazione"), "Rossi Srl");
    EXPECT_EQ(Campo(testata, "Tipologia"), "FT");
    EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), 1);
    EXPECT_EQ(Campo(testata, "Data"), "15/03/2026");
    EXPECT_TRUE(testata.FieldByName("ContributiCorpoFattura")->AsBoolean());
    auto& righe = dc().TabellaArticoliInFattura;
    ASSERT_EQ(righe.RecordCount(), 2);
    righe.First();
    EXPECT_EQ(Campo(righe, "Nome"), "Consulenza");
    EXPECT_DOUBLE_EQ(righe.FieldByName("Quantita")->AsFloat(), 2);
    righe.Next();
    EXPECT_EQ(Campo(righe, "Nome"), "Trasferta");
    EXPECT_DOUBLE_EQ(righe.FieldByName("Prezzo")->AsFloat(), 1050.5);
    EXPECT_EQ(Campo(righe, "CodiceIva"), "22");
    for (righe.First(); !righe.Eof(); righe.Next()) {
        EXPECT_DOUBLE_EQ(righe.FieldByName("Sconto")->AsFloat(), 5);
        EXPECT_TRUE(righe.FieldByName("ScontoPercentuale")->AsBoolean());
    }
    // The amounts of what was saved: (200 + 1050,50) less 5 %.
    TAggregazioneImporti totali;
    rtl::TStringList valori(true);
    IstanzaCalcolaImporti().CalcolaTotali(totali, valori);
    EXPECT_NEAR(totali.ImportoTotale, 1187.98, 0.006);
    EXPECT_NEAR(totali.IvaTotale, 261.36, 0.006);
}

TEST_F(Prova, DocumentoDiTrasportoConDatiDiTrasportoENuovoCliente)
{
    albero.dir.write("Archivio/DT/DDT 1 - Verdi (01-02-2026).pnt", "x");
    servizi.ultimoNumero[2026] = 1;
    pilota.Quando("FormInserimentoCliente", [this](QWidget* f) {
        Riga(f, "EditS_Denominazione")->setFocus();
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Bianchi: Spa");
        EXPECT_EQ(dialoghi.calls.size(), 1u); // the colon is refused as it is typed
        EXPECT_EQ(Figlio<QComboBox>(f, "EditS_Denominazione")->currentText(), "Bianchi Spa");
        Scrivi(f, "EditS_PartitaIVA", "123");
        Scrivi(f, "EditS_Provincia", "to");
        EXPECT_EQ(Testo(f, "EditS_Provincia"), "TO");
        // A character the tables cannot hold is refused as it is typed.
        Scrivi(f, "EditS_Indirizzo", "Via ");
        QKeyEvent pupazzo(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u2603"));
        QApplication::sendEvent(Riga(f, "EditS_Indirizzo"), &pupazzo);
        QTest::keyClicks(Riga(f, "EditS_Indirizzo"), "Roma 1");
        EXPECT_EQ(Testo(f, "EditS_Indirizzo"), "Via Roma 1");
        f->findChild<QCheckBox*>("Archivia")->setChecked(true);
        Clic(f, "BtnAvanti");
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(Figlio<QLabel>(f, "LabelInfo")->text().isEmpty());
        EXPECT_TRUE(Riga(f, "EditS_PartitaIVA")->hasFocus());
        f->findChild<QAction*>("PopupIgnoraPIVA")->trigger();
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) {
        Scrivi(f, "EditS_Data", "20/03/2026");
        EXPECT_EQ(Testo(f, "EditS_Numero"), "2");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) {
        Riga(f, "EditS_Nome")->setFocus();
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Bancale");
        Scrivi(f, "EditS_Quantita", "3");
        // A price that is no number is refused as it is typed.
        Scrivi(f, "EditS_Prezzo", "abc");
        EXPECT_EQ(Testo(f, "EditS_Prezzo"), "");
        Scrivi(f, "EditS_Prezzo", "0");
        Clic(f, "BtnFatto");
    });
    pilota.Quando("FormInserimentoAccompagnatoria", [](QWidget* f) {
        EXPECT_EQ(Figlio<QComboBox>(f, "EditS_UnitaPeso")->currentText(), "Kg.");
        Scrivi(f, "EditS_NumeroColli", "3");
        Scrivi(f, "EditS_Peso", "12,5");
        Scrivi(f, "EditS_Vettore", "Corriere Espresso");
        Scrivi(f, "EditS_OraTrasporto", "xx");
        Clic(f, "BtnConferma");
        EXPECT_TRUE(f->isVisible()); // a time that is no time keeps the dialog open
        Scrivi(f, "EditS_OraTrasporto", "10:30");
        Clic(f, "BtnConferma");
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("DDT"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    ASSERT_EQ(servizi.salvati.size(), 1u);
    auto& testata = dc().TabellaClienteInFattura;
    EXPECT_EQ(Campo(testata, "Tipologia"), "DT");
    EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), 2);
    EXPECT_EQ(testata.FieldByName("NumeroColli")->AsInteger(), 3);
    EXPECT_DOUBLE_EQ(testata.FieldByName("Peso")->AsFloat(), 12.5);
    EXPECT_EQ(Campo(testata, "UnitaPeso"), "Kg.");
    EXPECT_EQ(Campo(testata, "Vettore"), "Corriere Espresso");
    EXPECT_EQ(Campo(testata, "OraTrasporto").substr(0, 5), "10:30");
    auto& righe = dc().TabellaArticoliInFattura;
    righe.First();
    EXPECT_EQ(Campo(righe, "Nome"), "Bancale");
    EXPECT_DOUBLE_EQ(righe.FieldByName("Quantita")->AsFloat(), 3);
    // The new customer reached the registry and its file.
    dc().TabellaClienti.EmptyTable();
    dc().RicaricaTabella(dc().TabellaClienti, "Data", "Clienti");
    ASSERT_TRUE(data::LocalizzaRecord(dc().TabellaClienti, "Denominazione", "Bianchi Spa"));
    EXPECT_EQ(Campo(dc().TabellaClienti, "Provincia"), "TO");
}

TEST_F(Prova, AbbandonareUnPassoNonSalvaNulla)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [this](QWidget* f) {
        // "Indietro" on the first line goes back to step 2 with the lines kept.
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Consulenza");
        Clic(f, "BtnAvanti");
        Clic(f, "BtnIndietro");
        EXPECT_EQ(Testo(f, "EditS_Nome"), "Consulenza");
        Clic(f, "BtnIndietro");
        EXPECT_EQ(dc().TabellaArticoliInFattura.RecordCount(), 2);
    });
    pilota.Quando("FormInserimentoIVA", [this](QWidget* f) {
        dialoghi.Answer(7);
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(dialoghi.calls.back().caption, "Attenzione!");
        dialoghi.Answer(6);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(servizi.salvati.empty());
}

// Esc in the lines step, then Enter on the question: Enter answers "No", so
// the document stays open with the line typed; only "Sì" chosen abandons it.
TEST_F(Prova, InvioSullaDomandaDiAbbandonoTieneLeRighe)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    testsupport::DomandeDaTastiera domande;
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [this, &domande](QWidget* f) {
        Scrivi(f, "EditS_Nome", "Revisione impianto");
        Scrivi(f, "EditS_Quantita", "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto& righe = dc().TabellaArticoliInFattura;
        const int scritte = righe.RecordCount();
        Scrivi(f, "EditS_Nome", "Sopralluogo");
        domande.Tasto(Qt::Key_Return);
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(righe.RecordCount(), scritte);
        EXPECT_EQ(Testo(f, "EditS_Nome"), "Sopralluogo");
        domande.Pulsante("Sì");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    const std::string domanda =
        "Questa operazione annullerà l'autocomposizione della fattura.\nAnnullare l'autocomposizione?";
    EXPECT_EQ(domande.domande, (std::vector<std::string>{domanda, domanda}));
    EXPECT_EQ(domande.predefiniti, (std::vector<std::string>{"No", "No"}));
    EXPECT_TRUE(servizi.salvati.empty());
}

// Esc in the transport data, then Enter on the question: Enter answers
// "Annulla", so the dialog stays open with what was typed, which is stored
// when the data are confirmed.
TEST_F(Prova, InvioSullaDomandaDelTrasportoTieneIDati)
{
    albero.dir.write("Archivio/DT/DDT 1 - Verdi (01-02-2026).pnt", "x");
    servizi.ultimoNumero[2026] = 1;
    testsupport::DomandeDaTastiera domande;
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) {
        Scrivi(f, "EditS_Data", "20/03/2026");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) {
        Scrivi(f, "EditS_Nome", "Bancale");
        Scrivi(f, "EditS_Quantita", "3");
        Clic(f, "BtnFatto");
    });
    pilota.Quando("FormInserimentoAccompagnatoria", [&domande](QWidget* f) {
        Scrivi(f, "EditS_NumeroColli", "4");
        Scrivi(f, "EditS_Vettore", "Corriere Espresso");
        domande.Tasto(Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(domande.Finito()) << "no question came";
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Testo(f, "EditS_NumeroColli"), "4");
        EXPECT_EQ(Testo(f, "EditS_Vettore"), "Corriere Espresso");
        Clic(f, "BtnConferma");
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("DDT"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(domande.domande, (std::vector<std::string>{
                                   "Si desidera chiudere la fattura come se fosse una normale fattura (non "
                                   "accompagnatoria)?"}));
    EXPECT_EQ(domande.predefiniti, (std::vector<std::string>{"Annulla"}));
    ASSERT_EQ(servizi.salvati.size(), 1u);
    auto& testata = dc().TabellaClienteInFattura;
    EXPECT_EQ(testata.FieldByName("NumeroColli")->AsInteger(), 4);
    EXPECT_EQ(Campo(testata, "Vettore"), "Corriere Espresso");
}

TEST_F(Prova, ModificaProponeIlProprioNumeroERifiutaUnAltroAnno)
{
    auto& testata = dc().TabellaClienteInFattura;
    testata.Append();
    testata.FieldByName("Denominazione")->SetAsString("Rossi Srl");
    testata.FieldByName("Tipologia")->SetAsString("FT");
    testata.FieldByName("Numero")->SetAsInteger(5);
    testata.FieldByName("Data")->SetAsString("10/02/2026");
    testata.Post();
    servizi.ultimoNumero[2026] = 9;
    servizi.esistenti.insert({5, ""});
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        EXPECT_EQ(Figlio<QComboBox>(f, "EditS_Denominazione")->currentText(), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [this](QWidget* f) {
        EXPECT_EQ(Testo(f, "EditS_Numero"), "5");
        Scrivi(f, "EditS_Data", "10/02/2025");
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_NE(dialoghi.calls.back().text.find("L'anno di riferimento della fattura è 2026."), std::string::npos);
        EXPECT_EQ(Testo(f, "EditS_Data"), "10/02/2026");
        const auto domande = dialoghi.calls.size();
        Clic(f, "BtnAvanti"); // its own number: no overwrite question
        EXPECT_EQ(dialoghi.calls.size(), domande);
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) { Clic(f, "BtnFatto"); });
    composizione.ModificaDocumento();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_EQ(servizi.salvati.size(), 1u);
    EXPECT_EQ(servizi.salvati[0].numeroPrecedente, 5);
}

// The same invoice through the program's services: the archive stores it, and
// reopened from its file it holds the amounts the computation gives.
TEST_F(Prova, FatturaSalvataInArchivioERiapertaConGliStessiImporti)
{
    archive::TArchivioDocumenti archivio(dc());
    TComposizioneFinestre programma(archivio, ::programma::FinestreComposizione(archivio));
    TComposizione& vera = programma.Composizione();
    pilota.Quando("FormImpostaPrimaFattura", [](QWidget* f) {
        // The first number of the empty invoice archive.
        EXPECT_EQ(f->windowTitle(), "Imposta numero iniziale - Fattura");
        Scrivi(f, "EditS_PrimaFattura", "3");
        Clic(f, "BtnConferma");
    });
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) {
        EXPECT_EQ(Testo(f, "EditS_Numero"), "3");
        Scrivi(f, "EditS_Data", "15/03/2026");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Consulenza");
        Scrivi(f, "EditS_Quantita", "3");
        Clic(f, "BtnAvanti");
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Materiale");
        Scrivi(f, "EditS_Prezzo", "12,35");
        Scrivi(f, "EditS_Quantita", "4");
        Clic(f, "BtnFatto");
    });
    EXPECT_TRUE(vera.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    const double totale = dc().TabellaClienteInFattura.FieldByName("ImportoTotale")->AsFloat();
    const rtl::TDateTime data = dc().TabellaClienteInFattura.FieldByName("Data")->AsDateTime();
    dc().TabellaClienteInFattura.EmptyTable();
    dc().TabellaArticoliInFattura.EmptyTable();
    archivio.CaricaElencoDocumenti(2026);
    ASSERT_TRUE(archivio.TrovaDocumento(3, ""));
    ASSERT_TRUE(archivio.CaricaDocumento(3, "", "Rossi Srl", data));
    EXPECT_EQ(dc().TabellaArticoliInFattura.RecordCount(), 2);
    TAggregazioneImporti totali;
    rtl::TStringList valori(true);
    IstanzaCalcolaImporti().CalcolaTotali(totali, valori);
    // 3 x (100 less 10 %) + 4 x 12,35
    EXPECT_NEAR(totali.ImportoTotale, 319.40, 1e-9);
    EXPECT_DOUBLE_EQ(dc().TabellaClienteInFattura.FieldByName("ImportoTotale")->AsFloat(), totale);
    EXPECT_NEAR(totale, totali.ImportoTotale, 1e-9);
}

// The lines typed from the keyboard alone: the article code completed from the
// registry, Tab to the quantity, Enter to store the line and start the next.
TEST_F(Prova, RigheDallaTastiera)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Ros");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Testo(f, "EditS_Citta"), "Milano"); // completed and looked up
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [this](QWidget* f) {
        Riga(f, "EditS_Nome")->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "cons");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // to the description
        EXPECT_EQ(Testo(f, "EditS_Nome"), "Consulenza");
        EXPECT_EQ(Figlio<QPlainTextEdit>(f, "EditS_Descrizione")->toPlainText(), "Consulenza tecnica");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // to the quantity
        ASSERT_EQ(QApplication::focusWidget(), Riga(f, "EditS_Quantita"));
        QTest::keyClicks(QApplication::focusWidget(), "1,5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dc().TabellaArticoliInFattura.RecordCount(), 2);
        EXPECT_EQ(Testo(f, "EditS_Nome"), "");
        EXPECT_EQ(QApplication::focusWidget(), Figlio<QWidget>(f, "EditS_Nome"));
        // A line with an amount and no VAT code is refused with its message.
        QTest::keyClicks(QApplication::focusWidget(), "Extra");
        Scrivi(f, "EditS_Prezzo", "10");
        Scrivi(f, "EditS_Quantita", "1");
        Figlio<QComboBox>(f, "EditS_CodiceIva")->setEditText("");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Figlio<QLabel>(f, "LabelInfo")->text(),
                  "Se è specificato un importo il campo  'Codice Iva' è obbligatorio");
        EXPECT_EQ(dc().TabellaArticoliInFattura.RecordCount(), 2);
        Scrivi(f, "EditS_Prezzo", "0");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    dialoghi.Answer(6);
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(servizi.salvati.empty());
    auto& righe = dc().TabellaArticoliInFattura;
    righe.First();
    EXPECT_DOUBLE_EQ(righe.FieldByName("Quantita")->AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(righe.FieldByName("Prezzo")->AsFloat(), 100);
}

// The lines step from the keyboard: numeric fields take no letters, and Enter
// stores the line from whichever single-line control holds the focus.
TEST_F(Prova, InvioRegistraLaRigaDaOgniControllo)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    if (!dc().ElencoUnitaMisura) dc().ElencoUnitaMisura = new rtl::TStringList();
    dc().ElencoUnitaMisura->Add("ore");
    dc().ElencoUnitaMisura->Add("pz");
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [this](QWidget* f) {
        auto& righe = dc().TabellaArticoliInFattura;
        Scrivi(f, "EditS_Quantita", "1a,5x");
        EXPECT_EQ(Testo(f, "EditS_Quantita"), "1,5");
        Scrivi(f, "EditS_Prezzo", "e2,2,5");
        EXPECT_EQ(Testo(f, "EditS_Prezzo"), "2,25");
        Scrivi(f, "EditS_Sconto", "-abc");
        EXPECT_EQ(Testo(f, "EditS_Sconto"), "-");
        Scrivi(f, "EditS_Quantita", "");
        Scrivi(f, "EditS_Prezzo", "");
        Scrivi(f, "EditS_Sconto", "");

        int attese = righe.RecordCount();
        // A unit completed as it is typed ("p" becomes "pz") is stored by the same Enter.
        Scrivi(f, "EditS_Nome", "Viti");
        Scrivi(f, "EditS_Misura", "p");
        EXPECT_EQ(Testo(f, "EditS_Misura"), "pz");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(righe.RecordCount(), ++attese);
        righe.Prior();
        EXPECT_EQ(Campo(righe, "Misura"), "pz");
        righe.Next();
        for (const char* nome : {"EditS_Nome", "EditS_Quantita", "EditS_Misura", "EditS_Prezzo", "EditS_Sconto",
                                 "EditS_CodiceIva", "EditIvaPresets", "EditB_Ivato", "EditB_NoContributi",
                                 "CheckArchivia"}) {
            Scrivi(f, "EditS_Nome", QString("Riga ") + nome);
            Figlio<QWidget>(f, nome)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(righe.RecordCount(), ++attese) << "Enter in " << nome;
            EXPECT_EQ(Testo(f, "EditS_Nome"), "") << nome;
        }
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // "Sì" to updating the registry's article at the first Enter, "OK" to the
    // other program's change, "Sì" at the second Enter and to leaving.
    for (int i = 0; i < 4; ++i) dialoghi.Answer(6);
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

// What step 3 shows as a line's amount is what the document stores and
// prints, with prices and quantities at their decimals (2 here): 1000 at
// 0,085 is 90, not 85; a percentage discount and a VAT-inclusive price give
// the amounts of the printed lines too.
TEST_F(Prova, ImportoDelPassoTreComeStampato)
{
    ImpostaDecimali(2, 2, 2, 2);
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    const struct {
        const char* nome;
        const char* quantita;
        const char* prezzo;
        const char* sconto; // a percentage
        bool ivato;
        const char* mostrato;
    } casi[] = {
        {"Etichette", "1000", "0,085", "", false, "90"},
        {"Cartelline", "3", "12,5", "12,5", false, "32,82"},
        {"Risme", "1,005", "100", "", false, "101"},
        {"Toner", "1", "122", "", true, "100"},
    };
    std::vector<QString> mostrati;
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* f) {
        for (const auto& c : casi) {
            Scrivi(f, "EditS_Nome", c.nome);
            Scrivi(f, "EditS_Quantita", c.quantita);
            Scrivi(f, "EditS_Prezzo", c.prezzo);
            if (*c.sconto) {
                Clic(f, "BtnTipoSconto");
                EXPECT_EQ(Figlio<QPushButton>(f, "BtnTipoSconto")->text(), "%");
                Scrivi(f, "EditS_Sconto", c.sconto);
            }
            if (c.ivato) Clic(f, "EditB_Ivato");
            mostrati.push_back(Testo(f, "EditImporto"));
            EXPECT_EQ(mostrati.back(), c.mostrato) << c.nome;
            Clic(f, "BtnAvanti");
        }
        Clic(f, "BtnFatto");
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_EQ(servizi.salvati.size(), 1u);

    // The printed lines, and the total the document stores, are the amounts shown.
    TStampaDocumento stampa;
    stampa.PreparaStampaArticoli();
    auto& stampate = dc().TabellaStampaArticoli;
    // The step leaves an empty line after the last; the archive drops it when it saves.
    ASSERT_GE(stampate.RecordCount(), static_cast<int>(std::size(casi)));
    long double totale = 0;
    stampate.First();
    for (const QString& mostrato : mostrati) {
        const long double importo = stampate.FieldByName("ImportoTotale")->AsFloat();
        EXPECT_EQ(QString::fromStdString(FormattaImporto(importo, 2)), mostrato + (mostrato.contains(',') ? "" : ",00"));
        totale += importo;
        stampate.Next();
    }
    TAggregazioneImporti totali;
    rtl::TStringList valori(true);
    IstanzaCalcolaImporti().CalcolaTotali(totali, valori);
    EXPECT_NEAR(double(totali.ImportoTotale), double(totale), 1e-9);
    EXPECT_NEAR(double(totale), 90 + 32.82 + 101 + 100, 1e-9);
}

// The unit takes what the line holds (5 characters), as the article registry
// does: "Pacch" from the units list stays whole when "Inserisci in archivio
// articoli" is ticked and goes whole into the line and the registry; a unit
// typed longer stops at what both hold.
TEST_F(Prova, UnitaDiMisuraQuantoLaRiga)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    if (!dc().ElencoUnitaMisura) dc().ElencoUnitaMisura = new rtl::TStringList();
    dc().ElencoUnitaMisura->Add("Pacch");
    const auto avvisi = [this] {
        std::vector<std::string> testi;
        for (const auto& c : dialoghi.calls)
            if (c.kind == "message") testi.push_back(c.text);
        return testi;
    };
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* f) {
        auto* archivia = Figlio<QCheckBox>(f, "CheckArchivia");
        Scrivi(f, "EditS_Nome", "Cartoncini");
        Scrivi(f, "EditS_Misura", "P");
        EXPECT_EQ(Testo(f, "EditS_Misura"), "Pacch") << "completed from the list, whole";
        Clic(f, "CheckArchivia");
        EXPECT_TRUE(archivia->isChecked()) << "the registry holds it";
        EXPECT_EQ(Testo(f, "EditS_Misura"), "Pacch");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        Scrivi(f, "EditS_Nome", "Buste");
        Scrivi(f, "EditS_Misura", "Conf.1");
        EXPECT_EQ(Testo(f, "EditS_Misura"), "Conf.") << "typing stops at what a line holds";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Clic(f, "BtnFatto");
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(avvisi().empty()) << ::testing::PrintToString(avvisi());
    auto& righe = dc().TabellaArticoliInFattura;
    righe.First();
    EXPECT_EQ(Campo(righe, "Nome"), "Cartoncini");
    EXPECT_EQ(Campo(righe, "Misura"), "Pacch");
    righe.Next();
    EXPECT_EQ(Campo(righe, "Nome"), "Buste");
    EXPECT_EQ(Campo(righe, "Misura"), "Conf.");
    ASSERT_TRUE(data::LocalizzaRecord(dc().TabellaArticoli, "Nome", "Cartoncini"));
    EXPECT_EQ(Campo(dc().TabellaArticoli, "Misura"), "Pacch");
}

// Dates as an Italian user types them: "12012027" is the 12th of January 2027;
// a day that does not exist is said so and keeps the focus, never stored as no date.
TEST_F(Prova, DateScritteSenzaSeparatori)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        Riga(f, "EditS_Denominazione")->setFocus();
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) {
        auto* info = Figlio<QLabel>(f, "LabelInfo");
        Scrivi(f, "EditS_DataScadenza", "31/02/2027");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([f] { return QApplication::focusWidget() == Figlio<QWidget>(f, "EditS_DataScadenza"); }));
        EXPECT_TRUE(info->text().contains("31/02/2027")) << info->text().toStdString();
        EXPECT_EQ(Testo(f, "EditS_DataScadenza"), "31/02/2027");
        Clic(f, "BtnAvanti"); // refused: the step stays
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Figlio<QWidget>(f, "EditS_DataScadenza"));

        Scrivi(f, "EditS_DataScadenza", "12012027");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Testo(f, "EditS_DataScadenza"), "12/01/2027");
        Scrivi(f, "EditS_DataPagamento", "5/1/27");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier); // "Avanti" without leaving the date
        EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); })); // the button's click comes a moment later
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) { Clic(f, "BtnFatto"); });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_EQ(servizi.salvati.size(), 1u);
    auto& testata = dc().TabellaClienteInFattura;
    EXPECT_EQ(Campo(testata, "DataScadenza"), "12/01/2027");
    EXPECT_EQ(Campo(testata, "DataPagamento"), "05/01/2027");
}

// Step 2 from the user's side: a contribution preset chosen and kept as the
// default for the next document, a payment mode saved and loaded by name, and
// "Indietro" back to the recipient without writing the header.
TEST_F(Prova, PassoDueContributiETestiPredefiniti)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    auto& contributi = dc().TabellaContributi;
    contributi.Append();
    contributi.FieldByName("IdContributo")->SetAsInteger(2);
    contributi.FieldByName("DescContributo")->SetAsString("Rivalsa INPS 4%");
    contributi.FieldByName("Dicitura")->SetAsString("Rivalsa INPS");
    contributi.FieldByName("Aliquota")->SetAsFloat(4);
    contributi.FieldByName("IvaSuContributi")->SetAsBoolean(true);
    contributi.Post();
    const auto passoDue = [this](bool predefinito) {
        return [this, predefinito](QWidget* w) {
            auto* f = static_cast<TFormInserimentoIVA*>(w);
            if (predefinito) {
                // The default chosen at the first document is applied at once.
                EXPECT_EQ(f->EditIdContributo->currentText(), "Rivalsa INPS 4%");
                EXPECT_EQ(f->EditS_Aliquota->text(), "4,00");
                dialoghi.Answer(6);
                QTest::keyClick(f, Qt::Key_Escape);
                return;
            }
            f->EditIdContributo->setCurrentIndex(0);
            emit f->EditIdContributo->textActivated("Rivalsa INPS 4%");
            EXPECT_EQ(f->EditS_Dicitura->currentText(), "Rivalsa INPS");
            EXPECT_TRUE(f->EditB_IvaSuContributi->isChecked());
            f->CheckContributoPredefinito->setChecked(true);
            f->EditS_ModalitaPagamento->setPlainText("Bonifico a 30 giorni");
            dialoghi.Answer("Bonifico");
            f->PopupPagamenti->findChild<QAction*>("PopAggiungiModoPaga")->trigger();
            ASSERT_EQ(f->PopupPagamenti->actions().front()->text(), "Bonifico");
            f->EditS_ModalitaPagamento->setPlainText("");
            f->PopupPagamenti->actions().front()->menu()->actions().front()->trigger(); // "Carica"
            EXPECT_EQ(f->EditS_ModalitaPagamento->toPlainText(), "Bonifico a 30 giorni");
            Clic(f, "BtnAvanti");
        };
    };
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnIndietro"); });
    pilota.Quando("FormInserimentoCliente", [this](QWidget* f) {
        // Back from step 2: the header holds the recipient, not the step 2 values.
        EXPECT_EQ(Testo(f, "EditS_Citta"), "Milano");
        EXPECT_TRUE(dc().TabellaClienteInFattura.FieldByName("Data")->IsNull());
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", passoDue(false));
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) { Clic(f, "BtnFatto"); });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_EQ(servizi.salvati.size(), 1u);
    auto& testata = dc().TabellaClienteInFattura;
    EXPECT_DOUBLE_EQ(testata.FieldByName("Aliquota")->AsFloat(), 4);
    EXPECT_EQ(testata.FieldByName("ModalitaPagamento")->AsString(), "Bonifico a 30 giorni");
    EXPECT_EQ(TPassoIva::ContributoPredefinito(), "Rivalsa INPS 4%");

    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", passoDue(true));
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

// "Chiudi e salva come modello" stores the document and then the template;
// a new document from that template starts from its lines.
TEST_F(Prova, ChiusoComeModelloERiusato)
{
    archive::TArchivioDocumenti archivio(dc());
    TComposizioneFinestre programma(archivio, ::programma::FinestreComposizione(archivio));
    int menuRifatti = 0;
    programma.Servizi().OnModelliCambiati = [&menuRifatti] { ++menuRifatti; };
    pilota.Quando("FormImpostaPrimaFattura", [](QWidget* f) { Clic(f, "BtnConferma"); });
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Denominazione"), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* f) {
        QTest::keyClicks(Riga(f, "EditS_Nome"), "Consulenza");
        Scrivi(f, "EditS_Quantita", "2");
        ASSERT_TRUE(f->findChild<QAction*>("PopupChiudiModello")->isEnabled());
        f->findChild<QAction*>("PopupChiudiModello")->trigger();
    });
    pilota.Quando("FormNuovoModello", [](QWidget* f) {
        Scrivi(f, "EditNome", "Consulenza mensile");
        Clic(f, "BtnConferma");
    });
    EXPECT_TRUE(programma.Composizione().NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(menuRifatti, 1);
    archivio.CaricaElencoDocumenti(2026);
    const int numero = dc().TabellaClienteInFattura.FieldByName("Numero")->AsInteger();
    EXPECT_TRUE(archivio.TrovaDocumento(numero, ""));

    dc().TabellaArticoliInFattura.EmptyTable();
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) {
        EXPECT_EQ(Figlio<QComboBox>(f, "EditS_Denominazione")->currentText(), "Rossi Srl");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [this](QWidget* f) {
        dialoghi.Answer(6);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    programma.Composizione().NuovoDocumentoDaModello("Consulenza mensile");
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    auto& righe = dc().TabellaArticoliInFattura;
    ASSERT_EQ(righe.RecordCount(), 1);
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "Consulenza");
    EXPECT_DOUBLE_EQ(righe.FieldByName("Quantita")->AsFloat(), 2);
}

// An article stored into the registry from step 3 after another program
// changed it: nothing is written over the other's version, the user is told,
// and the line shows that version with what the user changed over it; Enter
// again stores only the field the user changed.
TEST_F(Prova, UnArticoloCambiatoDaUnAltroProgrammaNonVieneSovrascritto)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    auto& articoli = dc().TabellaArticoli;
    dc().SalvaTabella(articoli, "Data", "Articoli", 1);
    dc().RicaricaTabella(articoli, "Data", "Articoli");
    const auto prezzoNelFile = [this] {
        data::TDC& d = dc();
        d.RicaricaTabella(d.TabellaArticoli, "Data", "Articoli");
        return data::LocalizzaRecord(d.TabellaArticoli, "Nome", "Consulenza")
                   ? d.TabellaArticoli.FieldByName("Prezzo")->AsFloat()
                   : -1.0;
    };
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* f) {
        Scrivi(f, "EditS_Nome", "Consulenza");
        Scrivi(f, "EditS_Prezzo", "90");
        Clic(f, "CheckArchivia");
        AltroProgrammaCambia(dc().TabellaArticoli, "Articoli", "Nome", "Consulenza",
                             {{"Prezzo", "120"}, {"Descrizione", "Consulenza legale"}});
        Riga(f, "EditS_Prezzo")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_NE(dialoghi.calls.back().text.find("Un altro programma ha cambiato la tabella \"Articoli\""),
                  std::string::npos)
            << dialoghi.calls.back().text;
        EXPECT_EQ(Testo(f, "EditS_Nome"), "Consulenza") << "the line stays in the controls";
        EXPECT_EQ(Figlio<QPlainTextEdit>(f, "EditS_Descrizione")->toPlainText(), "Consulenza legale")
            << "the other's version of what the user did not change";
        EXPECT_EQ(prezzoNelFile(), 120.0) << "the other program's version stays";
        Riga(f, "EditS_Prezzo")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Testo(f, "EditS_Nome"), "");
        EXPECT_EQ(prezzoNelFile(), 90.0) << "stored again over the other's version";
        EXPECT_EQ(Campo(dc().TabellaArticoli, "Descrizione"), "Consulenza legale")
            << "only the field the user changed is written";
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // "Sì" to updating the registry's article at the first Enter, "OK" to the
    // other program's change, "Sì" at the second Enter and to leaving.
    for (int i = 0; i < 4; ++i) dialoghi.Answer(6);
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

// A line taken up again with "Indietro" after another article was stored
// keeps the article as it read it: another program changes the description
// of the article picked on the first line while the user is on the second,
// which stores a new article (the registry is read again with that change);
// back on the first line, which the user moves down, the user changes the
// price and stores the article: the other's description stays.
TEST_F(Prova, IndietroNonRiscriveLArticoloCambiatoDaUnAltroProgramma)
{
    albero.dir.write("Archivio/FT/Fattura 1 - Verdi (01-02-2026).pnt", "x");
    auto& articoli = dc().TabellaArticoli;
    dc().SalvaTabella(articoli, "Data", "Articoli", 1);
    dc().RicaricaTabella(articoli, "Data", "Articoli");
    const auto nelFile = [this](const char* campo) {
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(albero.Dati() + "Articoli.DAT", &dc().SaveFormat);
        return data::LocalizzaRecord(letta, "Nome", "Consulenza") ? Campo(letta, campo) : "(nessuna riga)";
    };
    pilota.Quando("FormInserimentoCliente", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* f) {
        Scrivi(f, "EditS_Nome", "Consulenza");
        ASSERT_EQ(Figlio<QPlainTextEdit>(f, "EditS_Descrizione")->toPlainText(), "Consulenza tecnica");
        Clic(f, "BtnAvanti");
        AltroProgrammaCambia(articoli, "Articoli", "Nome", "Consulenza", {{"Descrizione", "Consulenza (A2)"}});
        Scrivi(f, "EditS_Nome", "Trasporto");
        Scrivi(f, "EditS_Prezzo", "20");
        Scrivi(f, "EditS_CodiceIva", "22");
        Clic(f, "CheckArchivia");
        Clic(f, "BtnAvanti");
        ASSERT_TRUE(dialoghi.calls.empty()) << dialoghi.calls.back().text;
        ASSERT_EQ(nelFile("Descrizione"), "Consulenza (A2)");
        Clic(f, "BtnIndietro");
        Clic(f, "BtnIndietro");
        ASSERT_EQ(Testo(f, "EditS_Nome"), "Consulenza");
        // Moved below the second line, it takes what it read along.
        f->findChild<QAction*>("BtnSpostaDown")->trigger();
        ASSERT_EQ(Testo(f, "EditS_Nome"), "Consulenza");
        ASSERT_EQ(Campo(dc().TabellaArticoliInFattura, "Nome"), "Consulenza");
        dc().TabellaArticoliInFattura.Prior();
        ASSERT_EQ(Campo(dc().TabellaArticoliInFattura, "Nome"), "Trasporto");
        dc().TabellaArticoliInFattura.Next();
        EXPECT_EQ(Figlio<QPlainTextEdit>(f, "EditS_Descrizione")->toPlainText(), "Consulenza tecnica")
            << "the line shows what it holds";
        Scrivi(f, "EditS_Prezzo", "50");
        Clic(f, "CheckArchivia");
        dialoghi.Answer(6); // update the registry's article
        Clic(f, "BtnAvanti");
        ASSERT_EQ(dialoghi.calls.size(), 1u) << dialoghi.calls.back().text;
        EXPECT_NE(dialoghi.calls.front().caption.find("Conferma sovrascrittura dati articolo"), std::string::npos);
        EXPECT_EQ(nelFile("Prezzo"), "50");
        EXPECT_EQ(nelFile("Descrizione"), "Consulenza (A2)") << "the other's description is not written over";
        dialoghi.Answer(6); // leaving
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
}

// A customer stored from step 1 after another program changed its telephone
// and address: the user, who changed only the telephone, is told; the step
// shows the other's address with the telephone typed, and "Avanti" again
// stores the telephone alone over the other's version.
TEST_F(Prova, UnClienteCambiatoDaUnAltroProgrammaRiceveSoloICampiDigitati)
{
    ClientiSalvatiERiletti();
    pilota.Quando("FormInserimentoCliente", [&](QWidget* f) {
        Scrivi(f, "EditS_Denominazione", "Rossi Srl");
        ASSERT_EQ(Testo(f, "EditS_Citta"), "Milano");
        AltroProgrammaCambia(dc().TabellaClienti, "Clienti", "Denominazione", "Rossi Srl",
                             {{"Telefono", "02 111"}, {"Indirizzo", "Via Nuova 1"}});
        Scrivi(f, "EditS_Telefono", "02 999");
        QTest::keyClick(Figlio<QCheckBox>(f, "Archivia"), Qt::Key_Space);
        ASSERT_TRUE(Figlio<QCheckBox>(f, "Archivia")->isChecked());
        Clic(f, "BtnAvanti");
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_NE(dialoghi.calls.back().text.find("Un altro programma ha cambiato la tabella \"Clienti\""),
                  std::string::npos)
            << dialoghi.calls.back().text;
        EXPECT_EQ(NelFile("Telefono"), "02 111");
        EXPECT_EQ(Testo(f, "EditS_Telefono"), "02 999");
        EXPECT_EQ(Testo(f, "EditS_Indirizzo"), "Via Nuova 1");
        EXPECT_EQ(Testo(f, "EditS_Citta"), "Milano");
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { QTest::keyClick(f, Qt::Key_Escape); });
    // "Sì" to updating the registry's customer, "OK" to the other program's
    // change, "Sì" again, and to leaving.
    for (int i = 0; i < 4; ++i) dialoghi.Answer(6);
    EXPECT_TRUE(composizione.NuovoDocumentoVuoto("Fattura"));
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(NelFile("Telefono"), "02 999");
    EXPECT_EQ(NelFile("Indirizzo"), "Via Nuova 1") << "the other's address is not written over";
    EXPECT_EQ(NelFile("Citta"), "Milano");
}

// Step 1 made again by "Indietro" stores only what the user changed since
// the customer was read, and refuses, showing both, a field another program
// changed meanwhile: the user picks the customer, the other program changes
// its telephone and address, the user types a telephone and declines to store
// it, goes on, comes back, and now stores it: the other's address stays, the
// telephone is stored only when "Avanti" is pressed again over the other's.
TEST_F(Prova, IndietroNonRiscriveIlClienteCambiatoDaUnAltroProgramma)
{
    ClientiSalvatiERiletti();
    pilota.Quando("FormInserimentoCliente", [&](QWidget* f) {
        Scrivi(f, "EditS_Denominazione", "Rossi Srl");
        AltroProgrammaCambia(dc().TabellaClienti, "Clienti", "Denominazione", "Rossi Srl",
                             {{"Telefono", "02 111"}, {"Indirizzo", "Via Nuova 1"}});
        Scrivi(f, "EditS_Telefono", "02 999");
        QTest::keyClick(Figlio<QCheckBox>(f, "Archivia"), Qt::Key_Space);
        dialoghi.Answer(7); // not stored in the registry
        ASSERT_TRUE(Figlio<QCheckBox>(f, "Archivia")->isChecked());
        Clic(f, "BtnAvanti");
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* f) { Clic(f, "BtnIndietro"); });
    pilota.Quando("FormInserimentoCliente", [&](QWidget* f) {
        EXPECT_EQ(Testo(f, "EditS_Telefono"), "02 999");
        EXPECT_EQ(Testo(f, "EditS_Indirizzo"), "");
        QTest::keyClick(Figlio<QCheckBox>(f, "Archivia"), Qt::Key_Space);
        ASSERT_TRUE(Figlio<QCheckBox>(f, "Archivia")->isChecked());
        dialoghi.Answer(6); // update the registry's customer
        dialoghi.Answer(6); // the refusal read
        Clic(f, "BtnAvanti");
        ASSERT_FALSE(dialoghi.calls.empty());
        EXPECT_NE(dialoghi.calls.back().text.find("Telefono: \"02 111\" nell'altro programma, \"02 999\" qui"),
                  std::string::npos)
            << dialoghi.calls.back().text;
        EXPECT_EQ(NelFile("Telefono"), "02 111");
        EXPECT_EQ(NelFile("Indirizzo"), "Via Nuova 1");
        EXPECT_EQ(Testo(f, "EditS_Telefono"), "02 999");
        EXPECT_EQ(Testo(f, "EditS_Indirizzo"), "Via Nuova 1");
        dialoghi.Answer(6);
        Clic(f, "BtnAvanti");
    });
    ComponiLasciandoIlPassoDue();
    EXPECT_EQ(NelFile("Telefono"), "02 999");
    EXPECT_EQ(NelFile("Indirizzo"), "Via Nuova 1") << "the other's address is not written over";
}

// A customer another program renamed while step 1 shows it: "Avanti" is
// refused with the reason, naming the new name, and again, however often it is pressed, rather
// than storing the customer a second time under its old name; without
// "Inserisci in archivio clienti" the composition goes on.
TEST_F(Prova, UnClienteRinominatoDaUnAltroProgrammaNonTornaColVecchioNome)
{
    ClientiSalvatiERiletti();
    pilota.Quando("FormInserimentoCliente", [&](QWidget* f) {
        Scrivi(f, "EditS_Denominazione", "Rossi Srl");
        AltroProgrammaCambia(dc().TabellaClienti, "Clienti", "Denominazione", "Rossi Srl",
                             {{"Denominazione", "Rossi Spa"}});
        Scrivi(f, "EditS_Telefono", "02 999");
        QTest::keyClick(Figlio<QCheckBox>(f, "Archivia"), Qt::Key_Space);
        dialoghi.Answer(6); // update the registry's customer
        for (int volta = 0; volta < 2; ++volta) {
            SCOPED_TRACE(volta);
            dialoghi.Answer(6);
            Clic(f, "BtnAvanti");
            ASSERT_FALSE(dialoghi.calls.empty());
            EXPECT_NE(dialoghi.calls.back().text.find("\"Rossi Srl\" non è più nel file: l'altro programma le ha "
                                                      "cambiato nome in \"Rossi Spa\""),
                      std::string::npos)
                << dialoghi.calls.back().text;
            EXPECT_EQ(NomiNelFile(), std::vector<std::string>{"Rossi Spa"});
            EXPECT_EQ(Testo(f, "EditS_Telefono"), "02 999");
        }
        QTest::keyClick(Figlio<QCheckBox>(f, "Archivia"), Qt::Key_Space);
        Clic(f, "BtnAvanti");
    });
    ComponiLasciandoIlPassoDue();
    EXPECT_EQ(NomiNelFile(), std::vector<std::string>{"Rossi Spa"});
}
