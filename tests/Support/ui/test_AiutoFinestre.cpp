// F1 in a window with and without a help page (the application object routes
// it), and the one-line help that the info label shows as the focus moves
// between controls.
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Applicazione.h"

#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/Supporto.h"
#include "tests/helpers/CartellaProgramma.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace support;
namespace fs = std::filesystem;

namespace {

// A viewer that records its arguments in "avvii.txt" beside itself.
void ViewerFinto()
{
    // The script appends its arguments to a temporary file and then moves that file to avvii.txt.
    // So avvii.txt appears only once it is complete, and AttendiAvvio never reads a half-written
    // record.
    std::ofstream viewer(ProgrammaHelp());
    viewer << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/avvii.txt.tmp\"\n"
              "mv \"$(dirname \"$0\")/avvii.txt.tmp\" \"$(dirname \"$0\")/avvii.txt\"\n";
    viewer.close();
    // Giving the owner every permission makes the script executable, which starting it as a
    // program requires.
    fs::permissions(ProgrammaHelp(), fs::perms::owner_all);
}

// Waits up to 20 seconds for the viewer's record and returns its text. It then deletes the file,
// so the next wait sees only the next start.
std::string AttendiAvvio()
{
    const std::string registro = CartellaHelp() + "avvii.txt";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(registro); }, 20000));
    const std::string testo = testsupport::TempDir::read(registro);
    fs::remove(registro);
    return testo;
}

} // namespace

TEST(AiutoFinestre, F1WithAndWithoutAPage)
{
    testsupport::TempDir cartella;
    const testsupport::CartellaProgrammaDiProva programma(cartella.path() + "prog/");
    static int argc = 1;
    static char nome[] = "test";
    static char* argv[] = {nome, nullptr};
    // TApplicazione must be the process's first application object, so this test stops early if
    // one already exists. The static argc and argv outlive it, as QApplication requires of its
    // arguments.
    ASSERT_EQ(QApplication::instance(), nullptr) << "the first test makes the program's application object";
    new TApplicazione(argc, argv);
    ScriptedDialogs dialoghi;
    ViewerFinto();
    const std::string pagina = CartellaHelp() + "FormProvaAiuto.htm";
    // Removing the page first makes the first F1 take the path where the window has no page.
    fs::remove(pagina);
    fs::remove(CartellaHelp() + "avvii.txt");

    // Counts the F1 presses and releases that reach the window itself.
    struct Finestra : QWidget {
        int tastiF1 = 0;
        void keyPressEvent(QKeyEvent* e) override { tastiF1 += e->key() == Qt::Key_F1; }
        void keyReleaseEvent(QKeyEvent* e) override { tastiF1 += e->key() == Qt::Key_F1; }
    } finestra;
    finestra.setObjectName("FormProvaAiuto");
    finestra.setWindowTitle("Prova dell'aiuto");
    auto* campo = new QLineEdit(&finestra);
    auto* bottone = new QPushButton("Conferma", &finestra); // passes on the keys it does not use
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    campo->setFocus();

    // With no page for the window, F1 writes one from the window title and opens it in the viewer.
    // The viewer receives the page path as its only argument.
    QTest::keyClick(campo, Qt::Key_F1);
    EXPECT_EQ(AttendiAvvio(), pagina + "\n");
    EXPECT_EQ(testsupport::TempDir::read(pagina), TestoPaginaHelp("Prova dell'aiuto"));

    // Once a real page exists it is opened unchanged. F1 from the button behaves as it does from
    // the edit field.
    std::ofstream(pagina) << "<html>pagina vera</html>";
    bottone->setFocus();
    QTest::keyClick(bottone, Qt::Key_F1);
    EXPECT_EQ(AttendiAvvio(), pagina + "\n");
    EXPECT_EQ(testsupport::TempDir::read(pagina), "<html>pagina vera</html>");
    EXPECT_TRUE(dialoghi.calls.empty());
    // Holding the key down repeats it: the help opens for the first press only.
    QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(bottone, &ripetuto);
    EXPECT_EQ(finestra.tastiF1, 0) << "the application takes F1, its release and its repeats";
    fs::remove(pagina);
    fs::remove(ProgrammaHelp());
}

TEST(AiutoFinestre, TheInfoLabelFollowsTheFocus)
{
    testsupport::TempDir cartella;
    const testsupport::CartellaProgrammaDiProva programma(cartella.path() + "prog/");
    testsupport::EnsureWidgetApp();
    const std::string ini = CartellaApplicazione("Helper") + "Helper.ini";
    // The ini holds one help line per control name, under a section named after the window.
    // EditS_Citta has no line.
    std::ofstream(ini) << "[FormDatiProva]\nEditS_Nome=Nome del cliente\nEditB_Attivo=Cliente in uso\n";

    std::vector<std::string> usciti; // outlives the window, whose controls lose the focus as it goes
    QWidget finestra;
    finestra.setObjectName("FormDatiProva");
    auto* layout = new QVBoxLayout(&finestra);
    auto* nome = new QLineEdit(&finestra);
    nome->setObjectName("EditS_Nome");
    auto* citta = new QLineEdit(&finestra);
    citta->setObjectName("EditS_Citta");
    auto* attivo = new QCheckBox("Attivo", &finestra);
    attivo->setObjectName("EditB_Attivo");
    auto* info = new QLabel("Pronto", &finestra);
    for (QWidget* w : {static_cast<QWidget*>(nome), static_cast<QWidget*>(citta), static_cast<QWidget*>(attivo),
                       static_cast<QWidget*>(info)})
        layout->addWidget(w);
    // The first callback records each control that loses the focus. The second fills the info
    // label for the control that gains it.
    CollegaEventiInfo(
        &finestra, [&](QWidget* c) { usciti.push_back(c->objectName().toStdString()); },
        [&](QWidget* c) { MostraInfoControllo(&finestra, c, info); });
    finestra.show();
    QApplication::setActiveWindow(&finestra);

    nome->setFocus();
    EXPECT_EQ(info->text(), "Nome del cliente");
    // Help text is shown in blue.
    EXPECT_EQ(info->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QTest::keyClick(nome, Qt::Key_Tab);
    EXPECT_TRUE(citta->hasFocus());
    EXPECT_EQ(info->text(), "Nome del cliente") << "a control without help leaves the label as it is";
    QTest::keyClick(citta, Qt::Key_Tab);
    EXPECT_EQ(info->text(), "Cliente in uso");
    // Only the controls that lost the focus are recorded: the name and city fields. The checkbox
    // still holds the focus.
    EXPECT_EQ(usciti, (std::vector<std::string>{"EditS_Nome", "EditS_Citta"}));
    fs::remove(ini);
}
