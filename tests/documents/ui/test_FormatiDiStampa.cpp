// Print styles from the main window, as a user changes them on the sample
// company: the common styles the program ships are imported once, a new style
// made from one of them gets a logo and a new title in the element editor and
// a change in the designer, and prints with all of them; a preferred style
// chosen in "Formati di stampa" is the one the next document is shown with.
#include "documents/ui/AnteprimaFattura.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "programma/CollegamentiProgramma.h"
#include "printing/ui/CreaNuovoReport.h"
#include "printing/ui/ModificaReport.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/Command.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/Lingua.h"
#include "Support/ScriptedDialogs.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

using documents::TFormAnteprimaFattura;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

struct Avvio : testsupport::AziendaEsempioAperta {
    Avvio()
    {
        support::ImpostaCartellaLingue(testsupport::CartellaProgramma() + "Langs/");
        // The common styles as the build installs them in the program folder.
        documents::InstallaFormatiComuni(testsupport::CartellaProgramma() + "Report/");
    }
    ~Avvio() { support::ImpostaCartellaLingue(""); }

    // Shows the window as the program starts it, wired as the program wires it.
    static void Mostra(TFormAnteprimaFattura& f)
    {
        programma::CollegaFinestre(f, *archive::ArchivioDocumenti);
        f.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void Apri(int numero, const char* cliente, rtl::TDateTime data)
    {
        archivio->SelezionaArchivioDaTipologia("FT");
        ASSERT_TRUE(archivio->ApriDocumento(numero, "", cliente, data));
    }

    bool ChiestoCon(const std::string& testo) const
    {
        for (const auto& c : dialoghi.calls)
            if (c.text.find(testo) != std::string::npos)
                return true;
        return false;
    }

    void Chiudi(TFormAnteprimaFattura& f)
    {
        dialoghi.Answer(support::IDYES);
        f.close();
    }
};

const char* const DomandaImportazione = "Vuoi importare ulteriori formati di stampa dai formati comuni?";

} // namespace

TEST(FormatiDiStampa, UnoStileNuovoDaUnoComuneModificatoEStampato)
{
    Avvio a;
    const std::string logo = a.t.dir.path() + "logo.bmp";
    QImage immagine(120, 40, QImage::Format_RGB32);
    immagine.fill(QColor(200, 30, 30));
    ASSERT_TRUE(immagine.save(QString::fromStdString(logo), "BMP"));

    a.dialoghi.Answer(support::IDYES); // import the common styles
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    ASSERT_TRUE(a.ChiestoCon(DomandaImportazione));
    const std::string cartella = documents::CartellaReport(false);
    for (const char* tipo : {"FT", "NA", "AC", "DT", "PV"})
        EXPECT_TRUE(std::filesystem::exists(cartella + tipo + ".Elegante.frf")) << tipo;
    a.Apri(1, "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));
    ASSERT_EQ(f.EditStile->count(), 3);
    EXPECT_EQ(f.EditStile->itemText(1), "Elegante");

    documentstest::Pilota pilota;
    pilota.Quando("FormCreaNuovoReport", [](QWidget* w) {
        auto* d = static_cast<printing::ui::TFormCreaNuovoReport*>(w);
        EXPECT_EQ(d->EditFormatoFatture->currentText(), "Elegante") << "a shipped base";
        QTest::keyClicks(d->EditNomeFormato, "Logo");
        QTest::mouseClick(d->BtnConferma, Qt::LeftButton);
    });
    std::string prima;
    pilota.Quando("FormModificaReport", [&](QWidget* w) {
        auto* e = static_cast<printing::ui::TFormModificaReport*>(w);
        prima = e->Report.FileName();
        // The logo from a bitmap file.
        e->EditModifica->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(e->EditModifica, Qt::Key_Down);
        ASSERT_EQ(e->SelectedName(), "ImgLogo");
        a.dialoghi.Answer(logo);
        QTest::mouseClick(e->BtnImg, Qt::LeftButton);
        // The document's title.
        QTest::keyClick(e->EditModifica, Qt::Key_Up);
        QTest::keyClick(e->EditModifica, Qt::Key_Up);
        ASSERT_EQ(e->SelectedName(), "MemoDicituraFattura");
        e->EditMemo->setFocus();
        QTest::keyClick(e->EditMemo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e->EditMemo, "Fattura di cortesia");
        e->EditModifica->setFocus(); // leaving the text writes it
        // The rest in the designer, with what was changed here.
        a.dialoghi.Answer(support::IDYES);
        QTest::mouseClick(e->BtnModificaIntegrale, Qt::LeftButton);
        EXPECT_TRUE(e->isEnabled());
        a.dialoghi.Answer(support::IDYES); // the preferred style of invoices
        QTest::mouseClick(e->BtnSalvaReport, Qt::LeftButton);
    });
    f.EditStile->setFocus();
    QTest::keyClick(f.EditStile, Qt::Key_End); // "Crea nuovo"
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    const std::string stile = cartella + "FT.Logo.frf";
    EXPECT_EQ(prima, stile);
    EXPECT_EQ(f.EditStile->currentText(), "Logo");
    EXPECT_EQ(f.Vista().Report.FileName(), stile) << "the document is shown with the new style";
    // The designer was started in the layout's folder with the layout, the
    // data module and the dumps, which are gone again.
    std::ifstream registro(cartella + "Modulista.json");
    std::stringstream passato;
    passato << registro.rdbuf();
    const std::string consegna = passato.str();
    EXPECT_NE(consegna.find("[\"" + stile + "\", \"DC\""), std::string::npos) << consegna;
    EXPECT_NE(consegna.find("\"cartella\": \"" + cartella.substr(0, cartella.size() - 1) + "\""), std::string::npos)
        << consegna;
    EXPECT_NE(consegna.find("TabellaDitta.dst"), std::string::npos) << consegna;
    EXPECT_TRUE(std::filesystem::is_empty(support::SottocartellaTemp("DataSets")));

    // Printed: the title from the editor, the payment title from the designer, the logo.
    const std::string pdf = a.t.dir.path() + "Logo.pdf";
    a.dialoghi.Answer(pdf);
    f.findChild<QAction*>("PopupPdfStandard")->trigger();
    ASSERT_EQ(RunCommand("qpdf --check " + ShellQuoted(pdf)).exitCode, 0);
    const std::string testo = RunCommand("pdftotext -layout " + ShellQuoted(pdf) + " -").output;
    EXPECT_NE(testo.find("Fattura di cortesia"), std::string::npos) << testo;
    EXPECT_NE(testo.find("Condizioni di pagamento"), std::string::npos) << testo;
    EXPECT_NE(testo.find("Alfa Costruzioni S.p.A."), std::string::npos) << testo;
    const std::string immagini = RunCommand("pdfimages -list " + ShellQuoted(pdf)).output;
    EXPECT_NE(immagini.find(" 120    40 "), std::string::npos) << immagini;
    // "Predefinito" stays as shipped.
    EXPECT_EQ(RunCommand("cmp " + ShellQuoted(documents::CartellaFormatiPredefiniti() + "FT.Predefinito.frf") + " " +
                         ShellQuoted(testsupport::CartellaSorgenti() + "resources/Default/FT.Predefinito.frf"))
                  .exitCode,
              0);
    a.Chiudi(f);

    // The next start asks no more, and the preferred style is the new one.
    a.dialoghi.calls.clear();
    TFormAnteprimaFattura dopo;
    Avvio::Mostra(dopo);
    EXPECT_FALSE(a.ChiestoCon(DomandaImportazione));
    a.Apri(2, "Cartoleria Verdi S.n.c.", rtl::EncodeDate(2025, 2, 3));
    EXPECT_EQ(dopo.EditStile->currentText(), "Logo");
    a.Chiudi(dopo);
}

TEST(FormatiDiStampa, LoStilePreferitoSceltoValeGiaPerIlDocumentoSeguente)
{
    Avvio a;
    a.dialoghi.Answer(support::IDYES);
    TFormAnteprimaFattura f;
    Avvio::Mostra(f);
    a.Apri(1, "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));
    ASSERT_EQ(f.EditStile->currentText(), "Predefinito");

    documentstest::Pilota pilota;
    pilota.Quando("FormTabellaFormati", [](QWidget* w) {
        auto* griglia = w->findChild<QTableView*>("Grid");
        auto* tipologia = w->findChild<QComboBox*>("EditKS_Tipologia");
        // A click on the invoices' row.
        for (int riga = 0; riga < griglia->model()->rowCount(); ++riga)
            for (int colonna = 0; colonna < griglia->model()->columnCount(); ++colonna) {
                const QModelIndex cella = griglia->model()->index(riga, colonna);
                if (cella.data().toString() == "FT")
                    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, griglia->visualRect(cella).center());
            }
        ASSERT_TRUE(tipologia->currentText().startsWith("FT")) << tipologia->currentText().toStdString();
        auto* formato = w->findChild<QComboBox*>("EditS_Formato");
        ASSERT_EQ(formato->findText("Elegante"), 0);
        formato->setFocus();
        formato->lineEdit()->selectAll();
        QTest::keyClicks(formato->lineEdit(), "Elegante");
        QTest::mouseClick(w->findChild<QPushButton*>("BtnAggiorna"), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    f.findChild<QAction*>("PopupFormatiDiStampa")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    a.Apri(2, "Cartoleria Verdi S.n.c.", rtl::EncodeDate(2025, 2, 3));
    EXPECT_EQ(f.EditStile->currentText(), "Elegante");
    EXPECT_EQ(f.Vista().Report.FileName(), documents::CartellaReport(false) + "FT.Elegante.frf");
    a.Chiudi(f);
}
