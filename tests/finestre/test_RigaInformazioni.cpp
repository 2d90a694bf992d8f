// The "..." of a registry under a window manager, with the real pointer: "Elenco
// Aliquote Iva" opened from the main window's tool bar, a click in "Dicitura"
// shows its help line, and a click on "..." shows that line in the tips window
// while the field keeps the focus.
#include "tests/finestre/ProgrammaAperto.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/FileHelpers.h"
#include "components/THintBox.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/helpers/CartellaProgramma.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <filesystem>

using namespace finestretest;

TEST(RigaInformazioni, IPuntiniDelRegistroMostranoLaRigaDelCampoCheTieneIlFuoco)
{
    Programma p;
    testsupport::CartellaProgrammaDiProva cartella{p.t.dir.path() + "prog/"};
    std::filesystem::create_directories(support::CartellaApplicazione("Helper"));
    std::filesystem::copy_file(testsupport::CartellaSorgenti() + "resources/Helper/Helper.ini",
                               support::CartellaApplicazione("Helper") + "Helper.ini");
    const QString rigaDicitura = QString::fromUtf8("Testo stampato nel riepilogo IVA");

    documentstest::Pilota pilota;
    QStringList righeSuggerimenti;
    QWidget* fuocoDopo = nullptr;
    QWidget* dicitura = nullptr;
    pilota.Quando("FormAliquoteIva", [&](QWidget* w) {
        ASSERT_TRUE(Attendi([&] { return AVista(w) && Attiva(w); }));
        dicitura = w->findChild<QLineEdit*>("EditS_DicituraIva");
        auto* riga = w->findChild<QLabel*>("LabelInfo");
        ASSERT_TRUE(dicitura && riga);
        Clic(dicitura);
        EXPECT_TRUE(Attendi([&] { return dicitura->hasFocus() && riga->text() == rigaDicitura; })) << riga->text().toStdString();

        Clic(w->findChild<QAbstractButton*>("BtnEspandiHelper"));
        QPointer<services::TFormSuggerimenti> tips;
        EXPECT_TRUE(Attendi([&] {
            tips = services::FormSuggerimenti;
            return tips && tips->isVisible() && AVista(tips);
        }));
        if (tips) {
            righeSuggerimenti = tips->HintBox->GetLines();
            tips->close();
        }
        // The keys reach the window once it holds the server's keyboard focus
        // and the program has taken that focus: the window manager may name
        // it active while the keys still go to the tips window it closed, and
        // an Escape pressed then leaves the registry open.
        EXPECT_TRUE(Attendi([&] { return ProntaEAttiva(w) && FinestraColFuoco() == w->winId(); }))
            << Stato(w);
        fuocoDopo = w->focusWidget();
        ProgrammaAlPasso();
        Tasti("Escape");
    });
    Clic(p.f->findChild<QAbstractButton*>("BtnAliquoteIva"));
    EXPECT_TRUE(Attendi([&] { return pilota.Finito() && !QApplication::activeModalWidget(); }))
        << pilota.Mancante().toStdString();
    EXPECT_EQ(righeSuggerimenti, QStringList{rigaDicitura});
    EXPECT_EQ(fuocoDopo, dicitura) << "the field keeps the focus";
}
