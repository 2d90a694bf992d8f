// The main window offscreen: a start on the sample company (pictures, commands
// that work, update panel), switching company from
// the status bar, an unknown company, a company whose table file is damaged,
// the backup-only mode, the start without companies, closing on confirmation,
// a new invoice composed from the "Nuovo" command, and the commands that need
// a shown document when none is.
#include "documents/ui/AnteprimaFattura.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/PassaggioDocumento.h"
#include "programma/CollegamentiProgramma.h"
#include "data/SupportDB.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/VistaDocumento.h"
#include "platform/report/prepare/TrpRounding.h"
#include "Support/Arrotondamento.h"
#include "documents/FormatiStampa.h"
#include "masterdata/Diciture.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/DocumentoDaPassare.h"
#include "tests/helpers/QtApp.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using documents::TFormAnteprimaFattura;

namespace {

const int Si = 6, No = 7;

struct Avvio {
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;

    explicit Avvio(bool esempio = true)
    {
        testsupport::EnsureWidgetApp();
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
        if (!esempio)
            return;
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        t.AggiungiDitta("Beta");
        t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
        t.dc->TabellaDitta.First();
    }
    ~Avvio() { support::ImpostaCartellaImmagini(""); }

    // Shows the window and lets its after-show step run.
    static void Mostra(TFormAnteprimaFattura& f)
    {
        f.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    bool ChiestoCon(const std::string& testo) const
    {
        for (const auto& c : dialoghi.calls)
            if (c.text.find(testo) != std::string::npos || c.caption.find(testo) != std::string::npos)
                return true;
        return false;
    }
};

QAction* Azione(QWidget& f, const char* nome)
{
    return f.findChild<QAction*>(nome);
}

// The main window on the sample company with a new invoice's first two steps
// scripted: the sample's first customer, then the proposed date and number.
struct NuovaFattura {
    Avvio a;
    archive::TArchivioDocumenti archivio{*a.t.dc};
    TFormAnteprimaFattura f;
    documentstest::Pilota pilota;

    NuovaFattura()
    {
        documents::ImpostaDecimali(2, 2, 5, 5);
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        Avvio::Mostra(f);
        pilota.Quando("FormInserimentoCliente", [](QWidget* p) {
            QTest::keyClicks(p->findChild<QComboBox*>("EditS_Denominazione")->lineEdit(), "Alfa Costruzioni S.p.A.");
            QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        });
        pilota.Quando("FormInserimentoIVA", [](QWidget* p) {
            QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
        });
    }
};

} // namespace

TEST(AnteprimaFattura, AvvioSullAziendaDiEsempio)
{
    Avvio a;
    TFormAnteprimaFattura f;
    EXPECT_EQ(documents::FormAnteprimaFattura, &f);
    Avvio::Mostra(f);
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");
    EXPECT_EQ(f.windowTitle(), "Pennaverde");
    EXPECT_EQ(a.t.dc->TabellaClienti.RecordCount(), 8);
    EXPECT_TRUE(a.ChiestoCon("formati di stampa")) << "a company without layouts is offered the common ones";

    // Every tool-bar button has its picture.
    for (auto* b : f.findChildren<widgets::TFlatSpeedButton*>())
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    // Menu items below the menu bar show their picture number's picture.
    EXPECT_FALSE(Azione(f, "PopEsci")->icon().isNull());
    EXPECT_TRUE(f.MenuDocumenti->menuAction()->icon().isNull());

    // What works here is enabled; what waits for its window is not.
    EXPECT_TRUE(Azione(f, "PopEsci")->isEnabled());
    EXPECT_TRUE(Azione(f, "GuidadiPennaverdeLite1")->isEnabled());
    EXPECT_TRUE(f.BtnStampa->isEnabled());
    EXPECT_TRUE(f.BtnNuovo->isEnabled());
    EXPECT_TRUE(Azione(f, "PopupNuovaFattura")->isEnabled());
    EXPECT_TRUE(Azione(f, "PopupAutocomposizioneDocumentoPopupNuovaFattura")->isEnabled());
    EXPECT_TRUE(Azione(f, "PopupDaAltriDocumenti")->isEnabled());
    EXPECT_TRUE(Azione(f, "PopupAutocomposizioneDocumentoPopupDaAltriDocumenti")->isEnabled());
    EXPECT_TRUE(Azione(f, "PopReplicaDocumento")->isEnabled());
    EXPECT_FALSE(f.BtnModifica->isEnabled()) << "no document is shown";
    EXPECT_FALSE(Azione(f, "PopupSproteggiDoc")->isEnabled());
    EXPECT_FALSE(Azione(f, "PopRipristinaFormati")->isEnabled());

    // The mirrored export menu carries the export pictures (tags raised by 39).
    auto* esporta = f.findChild<widgets::TMenuItem*>("PopupEsportaDocumentoPopupPdfStandard");
    ASSERT_NE(esporta, nullptr);
    EXPECT_EQ(esporta->Tag(), 40);
    // The web items from the built-in entries; no branding file, no branding panel.
    ASSERT_EQ(f.PopWeb->actions().size(), 2);
    EXPECT_EQ(f.PopWeb->actions()[0]->text(), "Pennaverde sul web");
    EXPECT_TRUE(f.PnlCustomContainer->isHidden());
    // The update panel waits for an answer.
    EXPECT_EQ(f.LblAggiornamenti->text(), "3.3.2");
    EXPECT_TRUE(f.LblAggiornamenti->toolTip().startsWith("Non è stato possibile connettersi"));
    f.MostraStatoAggiornamenti(1);
    EXPECT_EQ(f.LblAggiornamenti->text(), "Aggiorna");
    QTest::mouseClick(f.LblAggiornamenti, Qt::LeftButton);
    EXPECT_TRUE(a.ChiestoCon("E' disponibile una versione più recente del programma."));
    EXPECT_TRUE(a.ChiestoCon("Stato versione"));

    // Switching company from the status bar's pop-up.
    QTest::mouseClick(f.LblAzienda, Qt::LeftButton);
    ASSERT_EQ(f.PopMenuAziende->actions().size(), 2);
    f.PopMenuAziende->actions()[1]->trigger();
    f.PopMenuAziende->hide();
    EXPECT_EQ(f.LblAzienda->text(), "Beta");
    EXPECT_EQ(a.t.dc->TabellaDitta.FieldByName("DenominazioneBreve")->AsString(), "Beta");
    EXPECT_EQ(a.t.dc->TabellaClienti.RecordCount(), 0);
    f.PopMenuAziende->actions()[0]->trigger();
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");
    EXPECT_EQ(a.t.dc->TabellaClienti.RecordCount(), 8);
    // An unknown company is refused and the current one stays.
    f.SelezionaAzienda("Nessuna");
    EXPECT_TRUE(a.ChiestoCon("Non è stato possibile recuperare i dati dell'azienda indicata"));
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");

    // The web items open their address.
    f.PopWeb->actions()[0]->trigger();
    EXPECT_EQ(a.dialoghi.calls.back().kind, "shell");
    EXPECT_EQ(a.dialoghi.calls.back().text, "https://www.ventoblu.example/pennaverde");

    // After the company window the current company is found again by its short
    // name, not the first one, and the company menu shows the new company.
    f.ApriTabellaDitte = [&a] {
        auto& d = a.t.dc->TabellaDitta;
        d.First();
        d.Insert();
        d.FieldByName("DenominazioneBreve")->SetAsString("Aaa");
        d.Post();
        a.t.dc->SalvaTabella(d, "Data", "Ditta", 1);
        d.First();
    };
    f.BtnDittaClick();
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");
    EXPECT_EQ(a.t.dc->TabellaDitta.FieldByName("DenominazioneBreve")->AsString(), "Esempio");
    EXPECT_EQ(f.PopMenuAziende->actions().size(), 3);

    // Closing asks; No keeps the window, Yes closes it and stores the mailing
    // dates recorded meanwhile.
    a.dialoghi.Answer(No);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(a.ChiestoCon("Sicuri di voler uscire dal programma?"));
    auto& invii = a.t.dc->TabellaAltroFatture;
    invii.Append();
    invii.FieldByName("Tipologia")->SetAsString("FT");
    invii.FieldByName("Fattura")->SetAsInteger(1);
    invii.FieldByName("Anno")->SetAsInteger(2025);
    invii.FieldByName("DataInvioMail")->SetAsDateTime(rtl::EncodeDate(2025, 2, 3));
    invii.Post();
    a.dialoghi.Answer(Si);
    EXPECT_TRUE(f.close());
    invii.EmptyTable();
    a.t.dc->RicaricaTabella(invii, "Data", "AltroFatture");
    EXPECT_EQ(invii.RecordCount(), 1);
}

TEST(AnteprimaFattura, ColoriDellAziendaSuMenuEPulsanti)
{
    Avvio a;
    support::ConfigurazioneUtente()->WriteBool("Interfaccia", "ColoriAzienda", true);
    support::ConfigurazioneUtente()->WriteBool("Interfaccia", "MenuColorati", true);
    a.t.dc->TabellaDitta.Edit();
    a.t.dc->TabellaDitta.FieldByName("Colore")->SetAsInteger(255);
    a.t.dc->TabellaDitta.Post();
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    EXPECT_EQ(f.Colori().Attivo, documents::InsiemeColori::Azienda);
    EXPECT_EQ(f.Colori().Attivi().FondoSelezionato, 255);
    EXPECT_NE(qobject_cast<QProxyStyle*>(f.MainMenu->style()), nullptr) << "the menu is drawn by the program";
    EXPECT_TRUE(f.BtnNuovo->styleSheet().contains("#ff"));
    a.dialoghi.Answer(Si);
    f.close();
}

TEST(AnteprimaFattura, TabellaDanneggiataSegnalataEFinestraUsabile)
{
    Avvio a;
    a.t.dir.write("Comune/Data/Esempio/Clienti.DAT", "non una tabella");
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    EXPECT_TRUE(a.ChiestoCon("Clienti.DAT"));
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");
    EXPECT_EQ(a.t.dc->TabellaClienti.RecordCount(), 0);
    EXPECT_EQ(a.t.dc->TabellaArticoli.RecordCount(), 12);
    EXPECT_TRUE(Azione(f, "PopEsci")->isEnabled());
    a.dialoghi.Answer(Si);
    f.close();
    EXPECT_EQ(testsupport::TempDir::read(a.t.Dati() + "Esempio/Clienti.DAT"), "non una tabella");
}

TEST(AnteprimaFattura, ModalitaSoloBackup)
{
    Avvio a(false);
    a.t.dc->AggiornamentoRifiutato = true;
    TFormAnteprimaFattura f;
    EXPECT_TRUE(a.ChiestoCon("Modalita provvisoria"));
    Avvio::Mostra(f);
    EXPECT_FALSE(a.ChiestoCon("Nessuna azienda definita")) << "no company is asked for";
    EXPECT_EQ(f.LblAzienda->text(), "Nessuna azienda");
    EXPECT_TRUE(f.MenuDocumenti->menuAction()->isEnabled());
    EXPECT_TRUE(Azione(f, "PopBackup")->isEnabled());
    EXPECT_FALSE(Azione(f, "MenuTabelle")->isEnabled());
    EXPECT_FALSE(f.BtnNuovo->isEnabled());
    EXPECT_FALSE(f.BtnStampa->isEnabled());
    a.dialoghi.Answer(Si);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(std::filesystem::exists(a.t.Dati() + "Ditta.DAT")) << "nothing saves the company table";
}

TEST(AnteprimaFattura, AvvioSenzaAziende)
{
    Avvio a(false);
    TFormAnteprimaFattura f;
    a.dialoghi.Answer(No);
    Avvio::Mostra(f);
    EXPECT_TRUE(a.ChiestoCon("Per utilizzare il programma è necessario inserire almeno una azienda. Inserire ora?"));
    EXPECT_TRUE(a.ChiestoCon("Nessuna azienda definita"));
    EXPECT_TRUE(Azione(f, "MenuTabelle")->isEnabled());
    EXPECT_TRUE(Azione(f, "PopEsci")->isEnabled());
    EXPECT_FALSE(f.BtnStampa->isEnabled());
    EXPECT_FALSE(f.BtnNuovo->isEnabled());

    // Once a company exists (the company window, when it comes, makes it), the
    // start question leads to it and every command that works is enabled.
    f.ApriTabellaDitte = [&a] {
        services::InstallaAziendaEsempio(*a.t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        a.t.dc->TabellaDitta.First();
    };
    a.dialoghi.Answer(Si);
    f.ChiediNuovaAzienda();
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");
    EXPECT_TRUE(f.BtnStampa->isEnabled());
    EXPECT_TRUE(f.BtnNuovo->isEnabled());
    EXPECT_TRUE(Azione(f, "PopupNuovaFattura")->isEnabled());
    EXPECT_TRUE(Azione(f, "PopupDaAltriDocumenti")->isEnabled());
    a.dialoghi.Answer(Si);
    f.close();
}

// "Nuovo" > "Fattura" runs the composition; the saved document is shown, can
// be edited, and "Chiudi documento" leaves nothing to edit.
TEST(AnteprimaFattura, NuovaFatturaMostrataEChiusa)
{
    NuovaFattura n;
    auto& [a, archivio, f, pilota] = n;
    pilota.Quando("FormInserimentoArticoli", [](QWidget* p) {
        QTest::keyClicks(p->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "BV100");
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
    });
    Azione(f, "PopupNuovaFattura")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(f.Vista().DocumentoMostrato());
    EXPECT_TRUE(f.BtnModifica->isEnabled());
    const int numero = a.t.dc->TabellaClienteInFattura.FieldByName("Numero")->AsInteger();
    EXPECT_TRUE(archivio.TrovaDocumento(numero, ""));

    Azione(f, "PopupChiudi")->trigger();
    EXPECT_FALSE(f.Vista().DocumentoMostrato());
    EXPECT_FALSE(f.BtnModifica->isEnabled());
    Azione(f, "PopupModifica")->trigger();
    EXPECT_TRUE(a.ChiestoCon("E' necessario creare o caricare una fattura"));
    a.dialoghi.Answer(Si);
    f.close();
}

// Each settings command opens the settings window on its own section.
TEST(AnteprimaFattura, ImpostazioniApronoLaLoroSezione)
{
    Avvio a;
    // The program folder ships its settings template; the settings are read again with it.
    a.t.dir.write("prog/Config/Settings.tpl", testsupport::TempDir::read(testsupport::CartellaSorgenti() + "resources/Config/Settings.tpl"));
    support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3", a.t.dir.path() + "prog/");
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    const struct {
        const char* comando;
        const char* sezione;
    } casi[] = {{"BtnImpostazioni", "Interfaccia"},
                {"PopupImpostazioniFatture", "Fatture"},
                {"PopupInterfaccia", "Interfaccia"},
                {"PopupEMail", "EMail"}};
    for (const auto& c : casi) {
        documentstest::Pilota pilota;
        QString aperta;
        pilota.Quando("FormImpostazioniCustom", [&aperta](QWidget* w) {
            auto* albero = w->findChild<QTreeWidget*>("AlberoImpostazioni");
            aperta = albero && albero->currentItem() ? albero->currentItem()->text(0) : QString();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        if (auto* pulsante = f.findChild<QAbstractButton*>(c.comando))
            QTest::mouseClick(pulsante, Qt::LeftButton);
        else
            Azione(f, c.comando)->trigger();
        ASSERT_TRUE(pilota.Finito()) << c.comando << ": " << pilota.Mancante().toStdString();
        EXPECT_EQ(aperta.toStdString(), c.sezione) << c.comando;
    }
    a.dialoghi.Answer(Si);
    f.close();
}

// With no document shown, after "Chiudi documento" or after a company switch,
// every command that acts on the shown document says so and does nothing else:
// no export dialog, no date picker, no mail of the document left in the tables.
TEST(AnteprimaFattura, SenzaDocumentoMostratoIComandiLoChiedono)
{
    Avvio a;
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    archive::TArchivioDocumenti archivio(*a.t.dc);
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    const auto mostraFattura = [&] {
        archivio.SelezionaArchivioDaTipologia("FT");
        ASSERT_TRUE(archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
        ASSERT_TRUE(f.Vista().DocumentoMostrato());
        EXPECT_NE(f.windowTitle().indexOf("Alfa Costruzioni"), -1);
    };
    const char* const comandi[] = {"PopupInviaDocumento", "PopReplicaDocumento", "MenuReplicaDocumento",
                                   "PopupModifica", "PopupSproteggiDoc", "PopupPdfStandard", "PopupBMP",
                                   "PopupEsportaDocumentoPopupXLS", "BtnEsportaPdf"};
    const auto ciascunoChiedeUnDocumento = [&](const char* dopo) {
        for (const char* nome : comandi) {
            SCOPED_TRACE(std::string(dopo) + ": " + nome);
            a.dialoghi.calls.clear();
            if (auto* b = f.findChild<QAbstractButton*>(nome))
                QTest::mouseClick(b, Qt::LeftButton);
            else if (QAction* voce = Azione(f, nome)) {
                voce->setEnabled(true); // the guard, not the menu state, is under test
                voce->trigger();
            } else
                ADD_FAILURE() << "no such command";
            ASSERT_EQ(a.dialoghi.calls.size(), 1u);
            EXPECT_EQ(a.dialoghi.calls[0].text, "E' necessario creare o caricare una fattura");
        }
    };

    mostraFattura();
    Azione(f, "PopupChiudi")->trigger();
    EXPECT_EQ(f.windowTitle(), "Pennaverde");
    ciascunoChiedeUnDocumento("Chiudi documento");

    mostraFattura();
    QTest::mouseClick(f.LblAzienda, Qt::LeftButton);
    f.PopMenuAziende->actions()[1]->trigger();
    f.PopMenuAziende->hide();
    ASSERT_EQ(f.LblAzienda->text(), "Beta");
    EXPECT_FALSE(f.Vista().DocumentoMostrato());
    ciascunoChiedeUnDocumento("cambio di azienda");
    EXPECT_EQ(f.CodaMail().Conteggio(), 0);
    a.dialoghi.Answer(Si);
    f.close();
}

// "Diciture stampa" lists every built-in wording: the credit notes' total is
// renamed there with keys, and the renamed text is what the summary reads.
TEST(AnteprimaFattura, DicitureStampaCambiateDallaFinestra)
{
    Avvio a;
    archive::TArchivioDocumenti archivio(*a.t.dc);
    TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, archivio);
    Avvio::Mostra(f);
    documentstest::Pilota pilota;
    pilota.Quando("FormDiciture", [](QWidget* w) {
        auto* griglia = w->findChild<QTableView*>("Grid");
        ASSERT_NE(griglia, nullptr);
        const QAbstractItemModel* modello = griglia->model();
        int riga = -1;
        for (int r = 0; r < modello->rowCount(); ++r)
            for (int c = 0; c < modello->columnCount(); ++c)
                if (modello->index(r, c).data().toString() == "Riep.NA.TotaleFattura")
                    riga = r;
        ASSERT_GE(riga, 0);
        griglia->setFocus();
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                          griglia->visualRect(modello->index(riga, 0)).center());
        auto* testo = w->findChild<QLineEdit*>("EditS_Dicitura");
        testo->setFocus();
        QTest::keyClick(testo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(testo, "Totale Nota di credito");
        QTest::mouseClick(w->findChild<QAbstractButton*>("BtnAggiorna"), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    Azione(f, "PopupDiciture")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.NA.TotaleFattura", a.t.dc->TabellaDiciture), "Totale Nota di credito");
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.FT.TotaleFattura", a.t.dc->TabellaDiciture), "Totale Fattura");
    // Read back from its file, as the next start does.
    a.t.dc->TabellaDiciture.EmptyTable();
    a.t.dc->RicaricaTabella(a.t.dc->TabellaDiciture, "Data", "Diciture");
    EXPECT_EQ(masterdata::LeggiDicitura("Riep.NA.TotaleFattura", a.t.dc->TabellaDiciture), "Totale Nota di credito");
    a.dialoghi.Answer(Si);
    f.close();
}

// Documents handed over on the command line of the start are stored from the
// event loop once the window is shown, in the company chosen at start, one
// after the other; blanks and quotes around the hand-off text do not matter.
TEST(AnteprimaFattura, DocumentiPassatiAllAvvioArchiviati)
{
    Avvio a;
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    archive::TArchivioDocumenti archivio(*a.t.dc);
    const auto passaggio = [&a](const std::string& cliente) {
        return testsupport::DocumentoDaPassare(*a.t.dc, a.t.dir.file("fuori"), cliente);
    };
    const std::vector<std::string> argomenti = {
        "Pennaverde3", "FORCE_DATA_UPDATE:1",
        "  PENNAVERDE_OPEN_THIS_FATTURA: \"" + passaggio("Cliente primo") + "\"  ",
        "PENNAVERDE_OPEN_THIS_FATTURA:" + passaggio("Cliente secondo")};

    TFormAnteprimaFattura f;
    f.CollegaImportazione(archivio);
    f.DocumentiDaAprire = archive::ArgomentiApriFattura(argomenti);
    // As under a window manager, the window is not active yet when it shows.
    f.setAttribute(Qt::WA_ShowWithoutActivating);
    f.show();
    QTRY_COMPARE(QString::fromStdString(f.Vista().Documento().NomeDestinatario), QString("Cliente secondo"));
    EXPECT_FALSE(a.ChiestoCon("Per poter importare")) << "nothing was refused";
    EXPECT_EQ(f.LblAzienda->text(), "Esempio");
    // Each document once, in the archive of its kind of the current company.
    std::vector<std::string> salvati;
    for (const auto& e : std::filesystem::recursive_directory_iterator(a.t.Dati()))
        if (e.path().extension() == ".pnt" && e.path().filename().string().find("Cliente ") != std::string::npos)
            salvati.push_back(std::filesystem::relative(e.path(), a.t.Dati()).string());
    ASSERT_EQ(salvati.size(), 2u);
    for (const char* cliente : {"Cliente primo", "Cliente secondo"})
        EXPECT_EQ(std::count_if(salvati.begin(), salvati.end(),
                                [cliente](const std::string& s) {
                                    return s.rfind("Esempio/PV/Doc", 0) == 0 &&
                                           s.find(std::string(" - ") + cliente + " (1-2-2025).pnt") != std::string::npos;
                                }),
                  1)
            << cliente << ": " << ::testing::PrintToString(salvati);
    a.dialoghi.Answer(Si);
    f.close();
}

// A handed document that is refused or fails to store tells the user why:
// a FIFO named in the hand-off is no missing file, and a failure the import
// did not report itself reaches the user with its reason.
TEST(AnteprimaFattura, IPassaggiRifiutatiDiconoPerche)
{
    Avvio a;
    archive::TArchivioDocumenti archivio(*a.t.dc);
    const std::string fifo = a.t.dir.file("fuori/testata.dat");
    std::filesystem::create_directories(a.t.dir.file("fuori"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string righe = a.t.dir.write("fuori/righe.dat", "");
    struct Caso {
        const char* nome;
        std::function<void(TFormAnteprimaFattura&)> collega;
        std::string perche;
    };
    const Caso casi[] = {
        {"file speciale", [&](TFormAnteprimaFattura& f) { f.CollegaImportazione(archivio); },
         "Il documento non è stato importato. Il file \"" + fifo +
             "\" non è un file normale (è una cartella, un collegamento o un file speciale)"},
        {"importazione fallita",
         [](TFormAnteprimaFattura& f) {
             f.ImportaDocumento = [](const std::string&) { throw rtl::EWriteError("Il disco è pieno."); };
         },
         "Il documento non è stato importato. Il disco è pieno."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        a.dialoghi.calls.clear();
        TFormAnteprimaFattura f;
        c.collega(f);
        f.DocumentiDaAprire = {"PENNAVERDE_OPEN_THIS_FATTURA:" + righe + "%$%" + fifo};
        f.setAttribute(Qt::WA_ShowWithoutActivating);
        f.show();
        QTRY_VERIFY(a.ChiestoCon("non è stato importato"));
        EXPECT_TRUE(a.ChiestoCon(c.perche)) << ::testing::PrintToString(a.dialoghi.calls.back().text);
        a.dialoghi.Answer(Si);
        f.close();
    }
}

// A price the program cannot store is refused in the lines step with its
// reason, and the step stays open; the corrected price is stored.
TEST(AnteprimaFattura, PrezzoFuoriDaiLimitiRifiutatoNelPassoRighe)
{
    NuovaFattura n;
    auto& [a, archivio, f, pilota] = n;
    const auto prezzo = [](const char* testo) {
        return [testo](QWidget* p) {
            QTest::keyClicks(p->findChild<QComboBox*>("EditS_Nome")->lineEdit(), "BV100");
            auto* edit = p->findChild<QLineEdit*>("EditS_Prezzo");
            edit->selectAll();
            QTest::keyClicks(edit, testo);
            QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
        };
    };
    std::vector<std::string> messaggi;
    // Letters never enter a numeric field: a price out of range is typed in
    // digits (one thousand billion, past what an amount may hold).
    const std::string enorme = "1000000000000";
    pilota.Quando("FormInserimentoArticoli", prezzo(enorme.c_str()));
    pilota.Quando("FormInserimentoArticoli", [&messaggi, prezzo](QWidget* p) {
        messaggi.push_back(p->findChild<QLabel*>("LabelInfo")->text().toStdString());
        p->findChild<QComboBox*>("EditS_Nome")->lineEdit()->clear();
        prezzo("12,5")(p);
    });
    Azione(f, "PopupNuovaFattura")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find("del campo \"Prezzo\" è fuori dai limiti ammessi"), std::string::npos) << messaggi[0];
    ASSERT_TRUE(f.Vista().DocumentoMostrato());
    auto& righe = a.t.dc->TabellaArticoliInFattura;
    ASSERT_EQ(righe.RecordCount(), 1);
    righe.First();
    EXPECT_DOUBLE_EQ(righe.FieldByName("Prezzo")->AsFloat(), 12.5);
    a.dialoghi.Answer(Si);
    f.close();
}
