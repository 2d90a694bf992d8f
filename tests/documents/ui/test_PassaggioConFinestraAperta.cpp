// A document handed over by a later start of the program, a real second
// process, while the customer registry or the ledger is open over the main
// window: the later start is answered and ends, the program goes on with the
// window open as it was and shows nothing, and once the window is closed the
// document is stored and shown. The program's real message boxes are in
// force: one shown inside the hand-off would run an event loop of its own.
#include "data/AvvioProgramma.h"
#include "documents/VistaDocumento.h"
#include "platform/os/IstanzaUnica.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/DocumentoDaPassare.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"
#include "tests/helpers/SulDialogoFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

struct ConFinestraAperta : ::testing::Test, testsupport::FinestraPrincipaleAperta {
    documentstest::Pilota pilota;
    os::IstanzaUnica istanza{data::NomeIstanza("Pennaverde3")};
    // The later start of the program.
    QProcess secondo;
    // The texts of the message boxes met, each answered once the later start
    // has ended, as a user reads a box a moment.
    QStringList messaggi;
    QTimer risposte;

    ConFinestraAperta()
    {
        f->CollegaImportazione(*archivio);
        // As the program listens for its later starts.
        EXPECT_TRUE(istanza.Acquisisci());
        EXPECT_TRUE(istanza.Ascolta([this](const std::string& m) { f->ApriDocumentoEsterno(m); }));
        risposte.setInterval(0);
        QObject::connect(&risposte, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || secondo.state() != QProcess::NotRunning) return;
            messaggi << box->text();
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        });
        risposte.start();
    }

    // The stored documents of that customer, by their place in the data folder.
    std::vector<std::string> Salvati(const std::string& cliente)
    {
        std::vector<std::string> salvati;
        for (const auto& e : std::filesystem::recursive_directory_iterator(t.Dati()))
            if (e.path().extension() == ".pnt" && e.path().filename().string().find(cliente) != std::string::npos)
                salvati.push_back(std::filesystem::relative(e.path(), t.Dati()).string());
        return salvati;
    }
};

} // namespace

TEST_F(ConFinestraAperta, IlDocumentoPassatoSiArchiviaAllaChiusuraDellaFinestra)
{
    struct Caso {
        const char* finestra;
        std::function<void(documents::TFormAnteprimaFattura&)> apri;
        std::string cliente;
    };
    const Caso casi[] = {
        {"FormDatiClienti",
         [](documents::TFormAnteprimaFattura& f) {
             QTest::mouseClick(f.findChild<QAbstractButton*>("BtnClienti"), Qt::LeftButton);
         },
         "Cliente dal registro"},
        {"FormMastrinoCliente",
         [](documents::TFormAnteprimaFattura& f) { f.findChild<QAction*>("PopupMastrinoCliente")->trigger(); },
         "Cliente dal mastrino"},
    };
    for (const Caso& caso : casi) {
        const std::string testo = testsupport::DocumentoDaPassare(*t.dc, t.dir.file("fuori"), caso.cliente);
        testsupport::DialoghiVeri veri;
        bool apertaDopo = false;
        std::vector<std::string> salvatiConFinestra;
        pilota.Quando(caso.finestra, [&](QWidget* finestra) {
            secondo.start(QString::fromStdString(testsupport::CartellaProgramma() + "Pennaverde3"), {QString::fromStdString("PENNAVERDE_OPEN_THIS_FATTURA:" + testo)});
            if (!QTest::qWaitFor([&] { return secondo.state() == QProcess::NotRunning; }, 30000)) secondo.kill();
            // What the hand-off posted is handled with the window open.
            QCoreApplication::processEvents();
            apertaDopo = finestra->isVisible() && QApplication::activeModalWidget() == finestra;
            salvatiConFinestra = Salvati(caso.cliente);
            finestra->close();
        });
        caso.apri(*f);
        ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
        EXPECT_EQ(secondo.exitStatus(), QProcess::NormalExit) << caso.finestra;
        EXPECT_EQ(secondo.exitCode(), 0) << caso.finestra << ": the later start was not answered";
        EXPECT_TRUE(apertaDopo) << caso.finestra;
        EXPECT_TRUE(salvatiConFinestra.empty()) << caso.finestra << ": stored with the window open";
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->Vista().Documento().NomeDestinatario == caso.cliente; }))
            << caso.finestra << ": the document is not shown";
        const std::vector<std::string> salvati = Salvati(caso.cliente);
        ASSERT_EQ(salvati.size(), 1u) << caso.finestra;
        EXPECT_EQ(salvati.front().rfind("Esempio/PV/Doc", 0), 0u) << salvati.front();
        EXPECT_TRUE(messaggi.isEmpty()) << caso.finestra << ": " << messaggi.join(" | ").toStdString();
    }
}
