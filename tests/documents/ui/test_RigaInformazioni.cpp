// The "..." beside the information line of the windows the main window opens,
// driven with the mouse and the keyboard as a user does, the window active so
// that the focus really moves: it shows the line of the control the user was
// in, blue help or red error, and the line stays while the tips are on screen.
#include "documents/ui/AnteprimaFattura.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/FileHelpers.h"
#include "archive/ui/FormCaricaFattura.h"
#include "components/THintBox.h"
#include "programma/CollegamentiProgramma.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AziendaEsempioAperta.h"
#include "tests/helpers/CartellaProgramma.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using documents::TFormAnteprimaFattura;
using documentstest::Pilota;

namespace {

const QString RigaDicitura = QString::fromUtf8("Testo stampato nel riepilogo IVA");
const QString FormatoErrato = QString::fromUtf8("Il campo specificato non è nel formato corretto");

// The main window wired as the program wires it, over the sample company, with
// the help lines the program ships.
struct Avvio : testsupport::AziendaEsempioAperta {
    testsupport::CartellaProgrammaDiProva programma{t.dir.path() + "prog/"};
    TFormAnteprimaFattura f;

    Avvio()
    {
        std::filesystem::create_directories(support::CartellaApplicazione("Helper"));
        std::filesystem::copy_file(testsupport::CartellaSorgenti() + "resources/Helper/Helper.ini",
                                   support::CartellaApplicazione("Helper") + "Helper.ini");
        programma::CollegaFinestre(f, *archivio);
        f.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~Avvio()
    {
        dialoghi.Answer(6);
        f.close();
    }
};

template <class T>
T* Controllo(QWidget* finestra, const char* nome)
{
    T* c = finestra->findChild<T*>(nome);
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

void Attiva(QWidget* finestra)
{
    QApplication::setActiveWindow(finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra));
}

// Clicks "..." and reads the tips window it opens (caption, lines), which is
// then closed and the window made active again; empty when none opened.
std::pair<QString, QStringList> Puntini(QWidget* finestra)
{
    QTest::mouseClick(Controllo<QAbstractButton>(finestra, "BtnEspandiHelper"), Qt::LeftButton);
    QPointer<services::TFormSuggerimenti> tips = services::FormSuggerimenti;
    if (!tips) return {};
    EXPECT_TRUE(QTest::qWaitForWindowActive(tips));
    std::pair<QString, QStringList> visto{tips->windowTitle(), tips->HintBox->GetLines()};
    tips->close();
    Attiva(finestra);
    return visto;
}

} // namespace

// "Elenco Aliquote Iva" from the main window's button: the help of "Dicitura",
// then the red message of a rate that is no number ("1.2.3"), each shown by "...".
TEST(RigaInformazioni, IPuntiniDelRegistroMostranoAiutoEdErrore)
{
    Avvio a;
    Pilota pilota;
    std::pair<QString, QStringList> aiuto, errore;
    QString rigaDopo, coloreDopo;
    QWidget* fuocoDopo = nullptr;
    QWidget* campoIva = nullptr;
    pilota.Quando("FormAliquoteIva", [&](QWidget* w) {
        Attiva(w);
        auto* riga = Controllo<QLabel>(w, "LabelInfo");
        QTest::mouseClick(Controllo<QLineEdit>(w, "EditS_DicituraIva"), Qt::LeftButton);
        EXPECT_EQ(riga->text(), RigaDicitura);
        aiuto = Puntini(w);

        auto* iva = Controllo<QLineEdit>(w, "EditS_IVA");
        campoIva = iva;
        QTest::mouseClick(iva, Qt::LeftButton);
        iva->selectAll();
        QTest::keyClicks(iva, "1.2.3");
        QTest::mouseClick(Controllo<QAbstractButton>(w, "BtnAggiungi"), Qt::LeftButton);
        EXPECT_EQ(riga->text(), FormatoErrato);
        errore = Puntini(w);
        // Back from the tips, the line still tells the error in red.
        rigaDopo = riga->text();
        coloreDopo = riga->palette().color(QPalette::WindowText).name();
        fuocoDopo = QApplication::focusWidget();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(Controllo<QAbstractButton>(&a.f, "BtnAliquoteIva"), Qt::LeftButton);
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    EXPECT_EQ(aiuto.first, "Messaggio");
    EXPECT_EQ(aiuto.second, QStringList{RigaDicitura});
    EXPECT_EQ(errore.second, QStringList{FormatoErrato});
    EXPECT_EQ(rigaDopo, FormatoErrato);
    EXPECT_EQ(coloreDopo, QColor(Qt::red).name());
    EXPECT_EQ(fuocoDopo, campoIva) << "the field at fault keeps the focus";
    EXPECT_TRUE(a.f.isVisible());
}

// The archive manager from "Archivio": the grid's help by the mouse; then from
// the keyboard, Tab from "Applica" onto "..." and Space show "Applica"'s line.
TEST(RigaInformazioni, IPuntiniDellArchivioConMouseETastiera)
{
    Avvio a;
    archive::TFormCaricaFattura caricaFattura(*a.archivio, &a.f);
    archive::FormCaricaFattura = &caricaFattura;
    Pilota pilota;
    std::pair<QString, QStringList> griglia;
    QString rigaApplica, rigaSuiPuntini;
    QStringList tastiera;
    pilota.Quando("FormCaricaFattura", [&](QWidget* w) {
        Attiva(w);
        auto* riga = Controllo<QLabel>(w, "LabelInfo");
        auto* elenco = Controllo<QTableView>(w, "Grid");
        QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        griglia = Puntini(w);

        auto* applica = Controllo<QAbstractButton>(w, "BtnApplica");
        applica->setFocus(Qt::TabFocusReason);
        rigaApplica = riga->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget*>("BtnEspandiHelper"));
        rigaSuiPuntini = riga->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (services::FormSuggerimenti) {
            tastiera = services::FormSuggerimenti->HintBox->GetLines();
            services::FormSuggerimenti->close();
        }
        Attiva(w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(Controllo<QAbstractButton>(&a.f, "BtnCarica"), Qt::LeftButton);
    archive::FormCaricaFattura = nullptr;
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    EXPECT_EQ(griglia.first, "Messaggio");
    EXPECT_EQ(griglia.second, QStringList{"Doppio clic per aprire il documento"});
    EXPECT_EQ(rigaApplica, "Registra pagamento e data nel documento selezionato");
    EXPECT_EQ(rigaSuiPuntini, rigaApplica) << "reaching \"...\" keeps the line it is there to show";
    EXPECT_EQ(tastiera, QStringList{rigaApplica});
}
