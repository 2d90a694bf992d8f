// The commands of the main window act on the document it shows, whatever the
// archive windows did meanwhile: "Replica documento" after the archive manager
// showed the quotes files the copy among the invoices, and "Modifica" after
// "Stampe Multiple" exported an invoice edits the quote on screen, and the
// exports after it carry the title of their own document. The checks read the
// files of the archive folders and the exported files.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormListaDocumenti.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/TEventDBGrid.h"
#include "documents/EsportazioneDocumento.h"
#include "documents/VistaDocumento.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/Controls.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/GestioneArchivioAperta.h"
#include "tests/helpers/SulDialogoFile.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using documentstest::Pilota;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

const char* const Neri = "Dottoressa Elena Neri";

struct Avvio : testsupport::GestioneArchivioAperta {
    // The files of an archive folder ("FT", "PV") with their bytes.
    std::map<std::string, std::string> Archivio(const char* cartella) const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(t.Dati() + "Esempio/" + cartella + "/")) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream byte;
            byte << in.rdbuf();
            files[e.path().filename().string()] = byte.str();
        }
        return files;
    }

    // The names of the files of the folder changed, added or gone since `prima`.
    std::set<std::string> Cambiati(const char* cartella, const std::map<std::string, std::string>& prima) const
    {
        const auto dopo = Archivio(cartella);
        std::set<std::string> cambiati;
        for (const auto& [nome, byte] : dopo)
            if (!prima.count(nome) || prima.at(nome) != byte)
                cambiati.insert(nome);
        for (const auto& [nome, byte] : prima)
            if (!dopo.count(nome))
                cambiati.insert(nome);
        return cambiati;
    }

    ::testing::AssertionResult Finito(const Pilota& pilota) const
    {
        if (pilota.Finito())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
    }
};

// Clicks the tick cell of the listed document of that number.
void Spunta(components::TEventDBGrid* griglia, int numero)
{
    const QAbstractItemModel* modello = griglia->model();
    for (int r = 0; r < modello->rowCount(); ++r)
        if (modello->index(r, 1).data().toInt() == numero) {
            QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                              griglia->visualRect(modello->index(r, 0)).center());
            return;
        }
    ADD_FAILURE() << "no document " << numero << " listed";
}

// "Stampe Multiple" from the main window: invoice 11 of 2025 ticked and
// exported as PDF, its save dialog answered by `risposta`, then Esc.
::testing::AssertionResult EsportaFattura11(const Avvio& a, documents::TFormAnteprimaFattura& f,
                                            const std::function<void()>& risposta)
{
    Pilota pilota;
    pilota.Quando("FormListaDocumenti", [&risposta](QWidget* w) {
        auto* l = static_cast<archive::TFormListaDocumenti*>(w);
        l->Tabs->setCurrentIndex(0);
        l->EditAnno->setCurrentText("2025");
        emit l->EditAnno->activated(l->EditAnno->currentIndex());
        Spunta(l->Griglia, 11);
        risposta();
        l->PopupStampaMultipla->actions().front()->trigger();
        QTest::keyClick(l, Qt::Key_Escape);
    });
    f.findChild<QAction*>("PopupStampaMultipla")->trigger();
    return a.Finito(pilota);
}

TEST(ComandiSulDocumentoMostrato, LaReplicaVaNellArchivioDelDocumentoMostrato)
{
    Avvio a;
    documents::TFormAnteprimaFattura& f = *a.f;
    a.archivio->SelezionaArchivioDaTipologia("FT");
    ASSERT_TRUE(a.archivio->ApriDocumento(12, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 12, 15)));
    const auto fatture = a.Archivio("FT");
    const auto preventivi = a.Archivio("PV");

    // "Archivio", the quotes' tab, Esc.
    Pilota pilota;
    pilota.Quando("FormCaricaFattura", [](QWidget* w) {
        auto* g = static_cast<archive::TFormCaricaFattura*>(w);
        QTest::mouseClick(g->Tabs, Qt::LeftButton, {}, g->Tabs->tabRect(1).center());
        QTest::keyClick(g, Qt::Key_Escape);
    });
    QTest::mouseClick(f.BtnCarica, Qt::LeftButton);
    ASSERT_TRUE(a.Finito(pilota));

    // "Replica documento" for Cartoleria Verdi on 20/12/2025.
    std::string didascalia;
    pilota.Quando("FormSelezioneData", [](QWidget* w) {
        w->findChild<QCalendarWidget*>("GrigliaCalendario")->setSelectedDate(QDate(2025, 12, 20));
        QTest::mouseClick(w->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    pilota.Quando("FormListaClienti", [](QWidget* w) {
        auto* griglia = w->findChild<QAbstractItemView*>("Griglia");
        const QAbstractItemModel* modello = griglia->model();
        for (int r = 0; r < modello->rowCount(); ++r)
            for (int c = 0; c < modello->columnCount(); ++c)
                if (modello->index(r, c).data().toString() == "Cartoleria Verdi S.n.c.")
                    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                                      griglia->visualRect(modello->index(r, 0)).center());
        QTest::mouseClick(w->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    pilota.Quando("FormConfermaLista", [&didascalia](QWidget* w) {
        didascalia = w->windowTitle().toStdString();
        QTest::mouseClick(w->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    f.findChild<QAction*>("PopReplicaDocumento")->trigger();
    ASSERT_TRUE(a.Finito(pilota));
    EXPECT_EQ(didascalia, "Conferma replica FT");

    EXPECT_EQ(a.Cambiati("PV", preventivi), std::set<std::string>{});
    EXPECT_EQ(a.Cambiati("FT", fatture), std::set<std::string>{"Doc13 - Cartoleria Verdi S.n.c. (20-12-2025).pnt"});
    a.archivio->SelezionaArchivioDaTipologia("FT");
    a.archivio->CaricaElencoDocumenti(2025);
    ASSERT_TRUE(a.archivio->TrovaDocumento(13, ""));
    EXPECT_EQ(a.t.dc->TabellaFatture.FieldByName("Denominazione")->AsString(), "Cartoleria Verdi S.n.c.");
}

TEST(ComandiSulDocumentoMostrato, DopoLeStampeMultipleModificaIlDocumentoMostrato)
{
    Avvio a;
    documents::TFormAnteprimaFattura& f = *a.f;
    a.archivio->SelezionaArchivioDaTipologia("PV");
    ASSERT_TRUE(a.archivio->ApriDocumento(3, "", Neri, rtl::EncodeDate(2025, 11, 25)));
    const auto fatture = a.Archivio("FT");
    const auto preventivi = a.Archivio("PV");

    // "Stampe Multiple": invoice 11 of 2025 exported as PDF, then Esc.
    const std::string pdf = rtl::IncludeTrailingPathDelimiter(a.t.Dati()) + "Fattura11.pdf";
    ASSERT_TRUE(EsportaFattura11(a, f, [&] { a.dialoghi.Answer(pdf); }));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(f.Vista().Documento().Nome, "Doc3 - Dottoressa Elena Neri (25-11-2025)");
    EXPECT_NE(f.windowTitle().indexOf("Doc3 - Dottoressa"), -1) << f.windowTitle().toStdString();

    // "Modifica": the steps show the quote, and "Fatto" stores it, not the invoice.
    a.dialoghi.calls.clear();
    Pilota pilota;
    std::string destinatario;
    pilota.Quando("FormInserimentoCliente", [&destinatario](QWidget* p) {
        destinatario = p->findChild<QComboBox*>("EditS_Denominazione")->currentText().toStdString();
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
    });
    pilota.Quando("FormInserimentoIVA", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnAvanti"), Qt::LeftButton);
    });
    pilota.Quando("FormInserimentoArticoli", [](QWidget* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("BtnFatto"), Qt::LeftButton);
    });
    f.findChild<QAction*>("PopupModifica")->trigger();
    ASSERT_TRUE(a.Finito(pilota));
    for (const auto& c : a.dialoghi.calls)
        ADD_FAILURE() << "asked: " << c.text;
    EXPECT_EQ(destinatario, Neri);
    EXPECT_EQ(a.Cambiati("FT", fatture), std::set<std::string>{});
    const std::set<std::string> cambiati = a.Cambiati("PV", preventivi);
    EXPECT_TRUE(cambiati.empty() || cambiati == std::set<std::string>{"Doc3 - Dottoressa Elena Neri (25-11-2025).pnt"});
    EXPECT_EQ(a.t.dc->TabellaClienteInFattura.FieldByName("Tipologia")->AsString(), "PV");
    EXPECT_EQ(f.Vista().Documento().Numero, 3);
}

// Each export carries its own document's title: the PDF of "Stampe Multiple"
// the listed invoice's, the shown document's next PDF and HTML the report's own
// "PN Stampa", never the invoice listed before (read by poppler and xmllint).
TEST(ComandiSulDocumentoMostrato, LeEsportazioniDopoLeStampeMultipleHannoIlTitoloDelProprioDocumento)
{
    Avvio a;
    documents::TFormAnteprimaFattura& f = *a.f;
    a.archivio->SelezionaArchivioDaTipologia("PV");
    ASSERT_TRUE(a.archivio->ApriDocumento(3, "", Neri, rtl::EncodeDate(2025, 11, 25)));
    const std::string cartella = rtl::IncludeTrailingPathDelimiter(a.t.Dati());

    ASSERT_TRUE(EsportaFattura11(a, f, [&] { a.dialoghi.Answer(cartella + "Multipla.pdf"); }));
    for (const auto& [voce, file] : {std::pair{"PopupPdfStandard", "Mostrato.pdf"}, {"PopupHTML", "Mostrato.html"}}) {
        a.dialoghi.Answer(cartella + file);
        f.findChild<QAction*>(voce)->trigger();
        ASSERT_TRUE(std::filesystem::exists(cartella + file)) << voce;
    }

    const auto titoloPdf = [](const std::string& file) {
        const std::string info = RunCommand("pdfinfo " + ShellQuoted(file)).output;
        const std::size_t inizio = info.find("Title:");
        if (inizio == std::string::npos) return std::string("(nessun titolo) ") + info;
        const std::size_t valore = info.find_first_not_of(' ', inizio + 6);
        return info.substr(valore, info.find('\n', valore) - valore);
    };
    EXPECT_EQ(titoloPdf(cartella + "Multipla.pdf").rfind("FT11 - ", 0), 0u) << titoloPdf(cartella + "Multipla.pdf");
    EXPECT_EQ(titoloPdf(cartella + "Mostrato.pdf"), "PN Stampa");
    std::string titoloHtml =
        RunCommand("xmllint --html --xpath 'string(//title)' " + ShellQuoted(cartella + "Mostrato.html")).output;
    titoloHtml.erase(titoloHtml.find_last_not_of('\n') + 1);
    EXPECT_EQ(titoloHtml, "PN Stampa");
}

// "Stampe Multiple" exports through the program's real save dialog where the
// main window's export does: the user's documents folder at first, never the
// program's working folder, then the folder the last document export went to.
TEST(ComandiSulDocumentoMostrato, LeStampeMultipleEsportanoDoveLaFinestraPrincipale)
{
    Avvio a;
    documents::TFormAnteprimaFattura& f = *a.f;
    const std::string documenti = documents::CartellaDocumentiUtente();
    const std::string esportati = a.t.dir.path() + "Esportati/";
    std::filesystem::create_directories(esportati);
    QDir::setCurrent(QString::fromStdString(a.t.dir.path()));
    support::QtUserDialogs qt;
    support::UserDialogs::SetCurrent(&qt);

    // The save dialog of the next export: where it opened, and the name it
    // proposed, accepted in the folder given.
    std::vector<std::string> aperte;
    const auto esporta = [&aperte](const std::string& cartella) {
        testsupport::SulDialogoFile([&aperte, cartella](QFileDialog& d) {
            aperte.push_back(rtl::IncludeTrailingPathDelimiter(d.directory().absolutePath().toStdString()));
            auto* nome = d.findChild<QLineEdit*>("fileNameEdit");
            if (!nome) return d.reject();
            nome->setText(QString::fromStdString(cartella) + QFileInfo(nome->text()).fileName());
            QTest::keyClick(nome, Qt::Key_Return);
        });
    };
    // Invoice 11 of 2025 exported from "Stampe Multiple", then Esc.
    const auto stampeMultiple = [&](const std::string& cartella) {
        EXPECT_TRUE(EsportaFattura11(a, f, [&] { esporta(cartella); }));
    };

    stampeMultiple(documenti);
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0], documenti) << "never the working folder " << a.t.dir.path();

    // The main window's export into another folder; "Stampe Multiple" follows it.
    a.archivio->SelezionaArchivioDaTipologia("FT");
    ASSERT_TRUE(a.archivio->ApriDocumento(12, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 12, 15)));
    esporta(esportati);
    f.findChild<QAction*>("PopupPdfStandard")->trigger();
    stampeMultiple(esportati);
    support::UserDialogs::SetCurrent(&a.dialoghi);
    ASSERT_EQ(aperte.size(), 3u);
    EXPECT_EQ(aperte[1], documenti);
    EXPECT_EQ(aperte[2], esportati);
    std::vector<std::string> pdf;
    for (const auto& e : std::filesystem::directory_iterator(esportati)) pdf.push_back(e.path().filename().string());
    std::sort(pdf.begin(), pdf.end());
    ASSERT_EQ(pdf.size(), 2u);
    EXPECT_EQ(pdf[0].rfind("FT11 - ", 0), 0u) << pdf[0];
    EXPECT_EQ(pdf[1], "Fattura12 - Alfa Costruzioni S.p.A. (15-12-2025).pdf");
    for (const auto& e : std::filesystem::directory_iterator(a.t.dir.path()))
        EXPECT_NE(e.path().extension(), ".pdf") << e.path();
}

} // namespace
