// The export commands of the main window on the sample company's first
// invoice: only the request for a document without one shown; the picture
// items write the format of the item whatever extension is typed, the name
// kept as typed (lower-case extensions), from the user's documents folder and the document's name, the
// page-image PDF on A4 sheets like the invoice, checked by pdfinfo, pdfimages
// and file(1); the folder of the filter exports is kept across them; "(Opzioni
// avanzate)" opens the filter's options window, or none, and the options reach
// the file; a folder that is missing or read-only is refused in the dialog, and
// a file that still cannot be written is a plain error, not an anomaly.
#include "documents/ui/AnteprimaFattura.h"

#include "documents/EsportazioneDocumento.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "printing/ReportXlsExport.h"
#include "printing/ui/FormExportOptions.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/SolaLetturaNelProcesso.h"
#include "tests/helpers/SulDialogoFile.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/QtUserDialogs.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

using documents::TFormAnteprimaFattura;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

struct Avvio : testsupport::AziendaEsempioAperta {
    std::string uscita = t.dir.path() + "Uscita/";

    Avvio()
    {
        printing::RegisterReportXlsExport();
        std::filesystem::create_directories(uscita + "Filtri");
    }

    void Mostra(TFormAnteprimaFattura& f)
    {
        f.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        archivio->SelezionaArchivioDaTipologia("FT");
        ASSERT_TRUE(archivio->ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15)));
        ASSERT_TRUE(f.Vista().DocumentoMostrato());
    }

    // Runs a pop-up item with the save dialog answered (path, "|2" for the second entry).
    support::ScriptedDialogs::Call Esporta(TFormAnteprimaFattura& f, const char* voce, const std::string& risposta)
    {
        const std::size_t prima = dialoghi.calls.size();
        dialoghi.Answer(risposta);
        auto* item = f.findChild<QAction*>(voce);
        EXPECT_TRUE(item && item->isEnabled()) << voce;
        if (item)
            item->trigger();
        for (std::size_t i = prima; i < dialoghi.calls.size(); ++i)
            if (dialoghi.calls[i].kind == "save")
                return dialoghi.calls[i];
        ADD_FAILURE() << voce << ": no save dialog";
        return {};
    }
};

std::string Tipo(const std::string& file)
{
    return RunCommand("file -b " + ShellQuoted(file)).output;
}

} // namespace

TEST(EsportazioneFinestra, PictureItemsWriteTheirFormat)
{
    Avvio a;
    TFormAnteprimaFattura f;
    f.show();
    QCoreApplication::processEvents();
    // No document shown: the items ask for one, and no save dialog opens.
    for (const char* voce : {"PopupPdfImmagine", "PopupBMP", "PopupEsportaDocumentoPopupJPG", "PopupTXT"})
        f.findChild<QAction*>(voce)->trigger();
    EXPECT_TRUE(a.dialoghi.calls.empty() || a.dialoghi.calls.back().kind != "save");
    a.dialoghi.calls.clear();

    a.Mostra(f);
    const std::string nome = f.Vista().Documento().Nome;
    ASSERT_FALSE(nome.empty());
    // A filter export to another folder: the next filter export proposes it.
    a.Esporta(f, "PopupPdfStandard", a.uscita + "Filtri/Fattura 1");
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(a.uscita + "Filtri/Fattura 1.pdf")).exitCode, 0);

    // Each picture item, the name typed with another format's extension: the
    // item's format, the name kept as typed.
    struct Caso {
        const char *voce, *filtro, *file, *tipo;
    };
    const Caso casi[] = {{"PopupBMP", "File BMP (*.bmp)", "Pagina.png00001.bmp", "PC bitmap"},
                         {"PopupEsportaDocumentoPopupJPG", "File JPG (*.jpg)", "Pagina.png00001.jpg",
                          "JPEG image data"},
                         {"PopupWMF", "File WMF (*.wmf)", "Pagina.png00001.wmf", "Windows metafile"},
                         {"PopupEMF", "File EMF (*.emf)", "Pagina.png00001.emf", "Enhanced Metafile"}};
    for (const Caso& c : casi) {
        const auto chiamata = a.Esporta(f, c.voce, a.uscita + "Pagina.png");
        EXPECT_EQ(chiamata.text.rfind(documents::CartellaDocumentiUtente() + nome + "|" + c.filtro, 0), 0u)
            << chiamata.text;
        ASSERT_TRUE(std::filesystem::exists(a.uscita + c.file)) << c.voce;
        EXPECT_NE(Tipo(a.uscita + c.file).find(c.tipo), std::string::npos) << Tipo(a.uscita + c.file);
        EXPECT_FALSE(std::filesystem::exists(a.uscita + "Pagina.png")) << c.voce;
    }
    // 8 bits on the main window.
    const std::string bmp = a.uscita + "Pagina.png00001.bmp";
    EXPECT_NE(Tipo(bmp).find(" x 8"), std::string::npos) << Tipo(bmp);

    // The page-image PDF: one image per page on the invoice's own A4 sheet,
    // read by poppler; the name as typed.
    a.Esporta(f, "PopupPdfImmagine", a.uscita + "Immagine.pdf");
    const std::string pdf = a.uscita + "Immagine.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(a.uscita + "Immagine.PDF"));
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(pdf)).exitCode, 0);
    const std::string info = RunCommand("pdfinfo " + ShellQuoted(pdf)).output;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
    const std::string immagini = RunCommand("pdfimages -list " + ShellQuoted(pdf)).output;
    EXPECT_NE(immagini.find("image"), std::string::npos) << immagini;

    // The filter exports still open in the folder they used last.
    const auto chiamata = a.Esporta(f, "PopupTXT", a.uscita + "Filtri/Testo");
    EXPECT_EQ(chiamata.text.rfind(a.uscita + "Filtri/", 0), 0u) << chiamata.text;
    EXPECT_TRUE(std::filesystem::exists(a.uscita + "Filtri/Testo.txt"));

    // Closing the document: the items ask for one and export nothing.
    f.findChild<QAction*>("PopupChiudi")->trigger();
    a.dialoghi.calls.clear();
    f.findChild<QAction*>("PopupBMP")->trigger();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_EQ(a.dialoghi.calls[0].text, "E' necessario creare o caricare una fattura");
    a.dialoghi.Answer(support::IDYES);
    f.close();
}

TEST(EsportazioneFinestra, AdvancedOptionsAskTheFiltersWindow)
{
    Avvio a;
    TFormAnteprimaFattura f;
    f.ChiediOpzioniEsportazione = [&f](const std::string& classe) {
        return printing::ui::ChiediOpzioniEsportazione(classe, &f);
    };
    a.Mostra(f);
    documentstest::Pilota pilota;

    // Text: scales and pictures off; only the master bands chosen.
    a.Esporta(f, "PopupTXT", a.uscita + "Completo");
    pilota.Quando("FormExportOptions", [](QWidget* w) {
        auto* d = static_cast<printing::ui::TFormExportOptions*>(w);
        EXPECT_FALSE(d->EditScalaX->isEnabled());
        EXPECT_FALSE(d->EditScalaY->isEnabled());
        EXPECT_FALSE(d->ChkEsportaImmagini->isEnabled());
        EXPECT_FALSE(d->ChkEsportaImmagini->isChecked());
        d->EditElementiEsportazione->setCurrentIndex(2);
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    a.Esporta(f, "PopupTXT", a.uscita + "Dettagli|2");
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    const std::string completo = testsupport::TempDir::read(a.uscita + "Completo.txt");
    const std::string dettagli = testsupport::TempDir::read(a.uscita + "Dettagli.txt");
    EXPECT_FALSE(dettagli.empty());
    EXPECT_LT(dettagli.size(), completo.size()) << "the page header and footer are left out";

    // The standard PDF: scales off, pictures on.
    pilota.Quando("FormExportOptions", [](QWidget* w) {
        auto* d = static_cast<printing::ui::TFormExportOptions*>(w);
        EXPECT_FALSE(d->EditScalaX->isEnabled());
        EXPECT_TRUE(d->ChkEsportaImmagini->isEnabled());
        EXPECT_TRUE(d->ChkEsportaImmagini->isChecked());
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    a.Esporta(f, "PopupPdfStandard", a.uscita + "Opzioni|2");
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(a.uscita + "Opzioni.pdf")).exitCode, 0);

    // The spreadsheet's window cancelled: the export runs with the defaults.
    pilota.Quando("FormXlsExportOptions", [](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>("BtnAnnulla"), Qt::LeftButton);
    });
    a.Esporta(f, "PopupXLS", a.uscita + "Foglio|2");
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_TRUE(std::filesystem::exists(a.uscita + "Foglio.xls"));

    // The rich HTML gets its own window; plain RTF and plain HTML get none.
    pilota.Quando("FormHtmlExportOptions", [](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>("BtnConferma"), Qt::LeftButton);
    });
    a.Esporta(f, "PopupHTML", a.uscita + "Ricco|2");
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(RunCommand("xmllint --html --noout " + ShellQuoted(a.uscita + "Ricco.html")).exitCode, 0);
    a.Esporta(f, "PopupRTFTesto", a.uscita + "Semplice|2");
    a.Esporta(f, "PopupHTMLTesto", a.uscita + "Semplice|2");
    EXPECT_TRUE(std::filesystem::exists(a.uscita + "Semplice.rtf"));
    EXPECT_TRUE(std::filesystem::exists(a.uscita + "Semplice.html"));
    EXPECT_TRUE(pilota.Finito()) << "no options window for the plain filters";
    a.dialoghi.Answer(support::IDYES);
    f.close();
}

// The program's real save dialog on a document whose customer's name holds
// full stops: choosing "(Opzioni avanzate)" keeps the document's name whole,
// and the file gets the filter's extension in lower case.
TEST(EsportazioneFinestra, IlSecondoFiltroTieneIlNomeDelDocumento)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Mostra(f);
    support::QtUserDialogs qt;
    support::UserDialogs::SetCurrent(&qt);
    QString proposto, dopoIlFiltro;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>("fileNameEdit");
        auto* filtri = d.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(nome && filtri);
        proposto = nome->text();
        filtri->setFocus();
        QTest::keyClick(filtri, Qt::Key_Down);
        dopoIlFiltro = nome->text();
        nome->setFocus();
        QTest::keyClick(nome, Qt::Key_Return);
    });
    f.findChild<QAction*>("PopupPdfStandard")->trigger();
    support::UserDialogs::SetCurrent(&a.dialoghi);
    EXPECT_NE(proposto.indexOf("Alfa Costruzioni S.p.A. (15-1-2025)"), -1) << proposto.toStdString();
    EXPECT_EQ(dopoIlFiltro, proposto);
    const std::string file = documents::CartellaDocumentiUtente() + proposto.toStdString() + ".pdf";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(file)).exitCode, 0);
    a.dialoghi.Answer(support::IDYES);
    f.close();
}

// The PDF button in the program's real dialog, Enter twice on the proposed
// name (the document's, without extension): the first writes it with ".pdf",
// the second asks about that very file, and No leaves it as it was.
TEST(EsportazioneFinestra, IlSecondoInvioChiedeSulPdfGiaScritto)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Mostra(f);
    const testsupport::DialoghiVeri veri;
    QString proposto;
    std::string pdf;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        proposto = nome->text();
        pdf = d.directory().absoluteFilePath(proposto + ".pdf").toStdString();
        std::filesystem::remove(pdf); // an earlier export's
        QTest::keyClick(nome, Qt::Key_Return);
    });
    QTest::mouseClick(f.findChild<QAbstractButton*>("BtnEsportaPdf"), Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    std::filesystem::resize_file(pdf, 10);
    const std::string scritto = testsupport::TempDir::read(pdf);

    testsupport::SostituzioneNegata esito;
    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        testsupport::RispondiNoAllaDomanda(&d, esito);
        QTest::keyClick(nome, Qt::Key_Return);
        esito.restaAperto = d.isVisible();
        d.reject();
    });
    QTest::mouseClick(f.findChild<QAbstractButton*>("BtnEsportaPdf"), Qt::LeftButton);
    EXPECT_TRUE(esito.restaAperto);
    EXPECT_TRUE(esito.domanda.contains(proposto + ".pdf")) << esito.domanda.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(pdf), scritto);
}

// A name typed with a short dotted ending ("Fioreria 15.12") in the PDF
// button's real dialog, and the page-image PDF's: each is written with ".pdf"
// added, and holds the document.
TEST(EsportazioneFinestra, UnNomeConUnPuntoPrendeLEstensione)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Mostra(f);
    const testsupport::DialoghiVeri veri;
    const std::string cartella = documents::CartellaDocumentiUtente();
    const auto esporta = [&](const QString& nome, const std::function<void()>& comando) {
        testsupport::SulDialogoFile([nome, cartella](QFileDialog& d) {
            auto* campo = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!campo) return d.reject();
            campo->selectAll();
            QTest::keyClicks(campo, QString::fromStdString(cartella) + nome);
            QTest::keyClick(campo, Qt::Key_Return);
        });
        comando();
    };
    esporta("Fioreria 15.12",
            [&] { QTest::mouseClick(f.findChild<QAbstractButton*>("BtnEsportaPdf"), Qt::LeftButton); });
    esporta("Pagine 15.12", [&] { f.findChild<QAction*>("PopupPdfImmagine")->trigger(); });
    for (const char* nome : {"Fioreria 15.12", "Pagine 15.12"}) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(std::filesystem::exists(cartella + nome));
        const std::string pdf = cartella + nome + ".pdf";
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(pdf)).exitCode, 0);
    }
    EXPECT_NE(RunCommand("pdftotext " + ShellQuoted(cartella + "Fioreria 15.12.pdf") + " -").output.find("Alfa Costruzioni"),
              std::string::npos);
}

// A path whose folder is missing, or read-only, typed in the real dialog of the
// PDF button and of a picture export, is refused there with the folder named,
// the name kept, and nothing is written. A file that still cannot be written
// when the export runs (its folder gone after the choice) is a plain error
// naming that file and the system's reason, never the program-anomaly report.
TEST(EsportazioneFinestra, UnaCartellaCheMancaOChiusaNonEUnAnomalia)
{
    Avvio a;
    TFormAnteprimaFattura f;
    a.Mostra(f);
    const std::string chiusa = a.uscita + "Chiusa";
    std::filesystem::create_directories(chiusa);
    const testsupport::SolaLetturaNelProcesso solaLettura(chiusa);
    ASSERT_TRUE(solaLettura) << solaLettura.Motivo();
    const std::function<void()> comandi[] = {
        [&] { QTest::mouseClick(f.findChild<QAbstractButton*>("BtnEsportaPdf"), Qt::LeftButton); },
        [&] { f.findChild<QAction*>("PopupBMP")->trigger(); },
    };
    {
        const testsupport::DialoghiVeri veri;
        for (const std::string& cartella : {a.uscita + "Manca", chiusa})
            for (const auto& comando : comandi) {
                const QString scritto = QString::fromStdString(cartella + "/fattura");
                testsupport::PercorsoRifiutato esito;
                testsupport::ScriviPercorsoRifiutato(scritto, esito);
                comando();
                SCOPED_TRACE(esito.messaggio.toStdString());
                EXPECT_TRUE(esito.messaggio.contains(QString::fromStdString("\"" + cartella + "\"")));
                EXPECT_TRUE(esito.restaAperto);
                EXPECT_EQ(esito.nomeDopo, scritto);
            }
    }
    std::vector<std::string> scritti;
    for (const auto& voce : std::filesystem::recursive_directory_iterator(a.uscita))
        scritti.push_back(voce.path().string());
    std::sort(scritti.begin(), scritti.end());
    EXPECT_EQ(scritti, (std::vector<std::string>{chiusa, a.uscita + "Filtri"}));

    int rapporti = 0;
    support::ImpostaMostraRapportoErrore([&](const support::DatiEccezione&, support::IExceptSender*) { ++rapporti; });
    const std::size_t prima = a.dialoghi.calls.size();
    a.Esporta(f, "PopupPdfStandard", a.uscita + "Manca/fattura.pdf");
    support::ImpostaMostraRapportoErrore(nullptr);
    EXPECT_EQ(rapporti, 0);
    std::vector<std::string> messaggi;
    for (std::size_t i = prima; i < a.dialoghi.calls.size(); ++i)
        if (a.dialoghi.calls[i].kind == "message") messaggi.push_back(a.dialoghi.calls[i].text);
    EXPECT_EQ(messaggi, (std::vector<std::string>{"Impossibile creare il file \"" + a.uscita +
                                                  "Manca/fattura.pdf\": file o cartella inesistente."}));
}
