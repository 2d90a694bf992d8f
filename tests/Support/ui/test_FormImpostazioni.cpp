// The settings editor driven as a user would: the section asked for is
// opened, values of each editor kind are typed, confirmed and read back by a
// store started anew; "Annulla" (also Esc) undoes what a change of section
// stored; the password never reaches the file in clear.
#include "Support/Configurazione.h"
#include "Support/Lingua.h"
#include "Support/ui/FormImpostazioni.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using support::TConfigurazione;
using support::TFormImpostazioni;
using testsupport::TempDir;

namespace {

// Template of the settings: each key gives its FieldType, with an optional DefaultValue and
// FieldWidth. The three sections become the tree's top-level items in this order (0 Interfaccia, 1
// Fatture, 2 EMail), which the indices given to VaiASezione rely on.
const char* kModello = "[Interfaccia]\r\n"
                       "MostraSuggerimenti=FieldType=Bool,DefaultValue=True\r\n"
                       "Lingua=FieldType=FixedChoice,DefaultValue=Italiano\r\n"
                       "Sfondo=FieldType=Color,DefaultValue=255,FieldWidth=100\r\n"
                       "[Fatture]\r\n"
                       "Decimali=FieldType=Int,DefaultValue=2,FieldWidth=50\r\n"
                       "Sconto=FieldType=Float,FieldWidth=50\r\n"
                       "Valuta=FieldType=String,DefaultValue=EUR\r\n"
                       "Inizio=FieldType=Date\r\n"
                       "Modo=FieldType=ChoiceIndex\r\n"
                       "[EMail]\r\n"
                       "ServerSMTP=FieldType=String\r\n"
                       "Password=FieldType=CryptedString\r\n";

struct Installazione {
    TempDir dir;
    // Declared after dir, so they are initialised after it; both call dir.path().
    std::string programma = dir.path() + "prog/";
    std::string utente = dir.path() + "utente/";
    Installazione()
    {
        std::filesystem::create_directories(programma + "Config");
        dir.write("prog/Config/Settings.tpl", kModello);
        std::filesystem::create_directories(utente);
        // The choices for the ChoiceIndex key Modo are read from this list in the user folder;
        // index 2 is the third line.
        dir.write("utente/Modo.lst", "Nessuno\r\nSemplice\r\nCompleto\r\n");
    }
    std::unique_ptr<TConfigurazione> Apri() const
    {
        // Each call builds a new store on the same folders, so a second store reads back only what
        // the first wrote to file.
        return std::make_unique<TConfigurazione>(utente, "Pennaverde3", TConfigurazione::ModalitaIni, programma);
    }
};

// Runs the editor on the section; the steps act on the shown window.
int Modifica(TConfigurazione& cfg, const std::string& sezione, std::function<void(TFormImpostazioni&)> passi)
{
    testsupport::EnsureWidgetApp();
    // The language folder comes from the sources so that section names are translated, for example
    // EMail shown as "E-Mail".
    support::ImpostaCartellaLingue(testsupport::CartellaSorgenti() + "resources/Langs/");
    TFormImpostazioni finestra;
    finestra.Lingua = "Italiano";
    // With finestra as context, the steps run once MostraImpostazioni has started its modal loop;
    // they must close the window or the call never returns. It returns 1 on confirm and 2 on
    // cancel or Esc.
    QTimer::singleShot(0, &finestra, [&] { passi(finestra); });
    return finestra.MostraImpostazioni(&cfg, sezione);
}

template <class W>
W* Editor(TFormImpostazioni& f, const char* chiave)
{
    // Editors are named "Edit_" plus their key inside the panel; a missing one fails the test and
    // returns null.
    auto* w = f.PnlImpostazioni->findChild<W*>(QString("Edit_") + chiave);
    EXPECT_NE(w, nullptr) << chiave;
    return w;
}

void Scrivi(QLineEdit* campo, const QString& testo)
{
    // Selecting all and deleting first leaves exactly the typed text in the field; characters
    // beyond ASCII, such as the euro sign in "€.", are sent as key events that carry text.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    for (QChar c : testo) {
        if (c.unicode() < 128)
            QTest::keyClick(campo, c.toLatin1());
        else // keys beyond ASCII arrive as typed text
            QTest::sendKeyEvent(QTest::KeyAction::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void VaiASezione(TFormImpostazioni& f, int indice)
{
    f.AlberoImpostazioni->setFocus();
    // Focus goes to the tree before the current item changes; leaving a section stores its values,
    // as the tests rely on.
    f.AlberoImpostazioni->setCurrentItem(f.AlberoImpostazioni->topLevelItem(indice));
}

} // namespace

TEST(FormImpostazioni, OpensTheSectionAskedForOrTheFirst)
{
    Installazione inst;
    auto cfg = inst.Apri();
    Modifica(*cfg, "EMail", [](TFormImpostazioni& f) {
        EXPECT_EQ(f.AlberoImpostazioni->topLevelItemCount(), 3);
        EXPECT_EQ(f.AlberoImpostazioni->indexOfTopLevelItem(f.AlberoImpostazioni->currentItem()), 2);
        EXPECT_EQ(f.LblSezione->text(), "E-Mail"); // the name the language gives it
        EXPECT_EQ(Editor<QLineEdit>(f, "Password")->echoMode(), QLineEdit::Password);
        f.BtnConferma->click();
    });
    // An unknown section name, and an empty one below, both open the first section, where the
    // Lingua editor is found.
    Modifica(*cfg, "Inesistente", [](TFormImpostazioni& f) {
        EXPECT_EQ(f.LblSezione->text(), "Interfaccia");
        EXPECT_EQ(Editor<QComboBox>(f, "Lingua")->currentText(), "Italiano");
        f.BtnConferma->click();
    });
    cfg->WriteString("Interfaccia", "Lingua", "Klingon");
    Modifica(*cfg, "", [](TFormImpostazioni& f) {
        // A fixed choice holding a text that is not offered shows no selection.
        EXPECT_EQ(Editor<QComboBox>(f, "Lingua")->currentIndex(), -1);
        f.BtnAnnulla->click();
    });
}

TEST(FormImpostazioni, ConfirmStoresEveryKindOfEditor)
{
    Installazione inst;
    auto cfg = inst.Apri();
    const int esito = Modifica(*cfg, "Fatture", [](TFormImpostazioni& f) {
        QLineEdit* decimali = Editor<QLineEdit>(f, "Decimali");
        EXPECT_EQ(decimali->text(), "2");
        // The Int editor turns a typed letter into 0 instead of keeping it.
        Scrivi(decimali, "x"); // a letter turns the number into 0
        EXPECT_EQ(decimali->text(), "0");
        Scrivi(decimali, "4");
        Scrivi(Editor<QLineEdit>(f, "Sconto"), "2,5");
        Scrivi(Editor<QLineEdit>(f, "Valuta"), "€.");
        Scrivi(Editor<QLineEdit>(f, "Inizio"), "01/02/2026");
        Editor<QComboBox>(f, "Modo")->setCurrentIndex(2);
        VaiASezione(f, 0); // leaving the section stores it
        Editor<QCheckBox>(f, "MostraSuggerimenti")->click();
        QComboBox* lingua = Editor<QComboBox>(f, "Lingua");
        lingua->setCurrentIndex(lingua->findText("English"));
        VaiASezione(f, 2);
        Scrivi(Editor<QLineEdit>(f, "ServerSMTP"), "smtp.esempio.it");
        Scrivi(Editor<QLineEdit>(f, "Password"), "Segreta42");
        QTest::keyClick(f.BtnConferma, Qt::Key_Space);
    });
    EXPECT_EQ(esito, 1);
    auto riletta = inst.Apri();
    EXPECT_EQ(riletta->ReadInteger("Fatture", "Decimali", 0), 4);
    EXPECT_DOUBLE_EQ(riletta->ReadFloat("Fatture", "Sconto", 0), 2.5);
    EXPECT_EQ(riletta->ReadString("Fatture", "Valuta", ""), "€.");
    EXPECT_EQ(riletta->ReadString("Fatture", "Inizio", ""), "01/02/2026");
    EXPECT_EQ(riletta->ReadInteger("Fatture", "Modo", 0), 2);
    // The default is True, so a single click on the box stores false.
    EXPECT_FALSE(riletta->ReadBool("Interfaccia", "MostraSuggerimenti", true));
    EXPECT_EQ(riletta->ReadString("Interfaccia", "Lingua", ""), "English");
    EXPECT_EQ(riletta->ReadString("EMail", "ServerSMTP", ""), "smtp.esempio.it");
    EXPECT_EQ(riletta->ReadCryptedString("EMail", "Password", ""), "Segreta42");
    // The password reads back through ReadCryptedString, but its clear text appears nowhere in the
    // file.
    EXPECT_EQ(TempDir::read(cfg->FileIni()).find("Segreta42"), std::string::npos);
}

TEST(FormImpostazioni, CancelAndEscUndoWhatSectionChangesStored)
{
    Installazione inst;
    auto cfg = inst.Apri();
    cfg->WriteString("Fatture", "Valuta", "USD");
    // Each pass starts from the stored file: Valuta and Decimali were stored when Fatture was
    // left, yet both go back to their earlier values. The password was typed without leaving
    // EMail, so it is never stored and reads back empty.
    for (bool esc : {false, true}) {
        const int esito = Modifica(*cfg, "Fatture", [esc](TFormImpostazioni& f) {
            Scrivi(Editor<QLineEdit>(f, "Valuta"), "GBP");
            Scrivi(Editor<QLineEdit>(f, "Decimali"), "7");
            VaiASezione(f, 2);
            Scrivi(Editor<QLineEdit>(f, "Password"), "nuova");
            if (esc)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                f.BtnAnnulla->click();
        });
        EXPECT_EQ(esito, 2);
        auto riletta = inst.Apri();
        EXPECT_EQ(riletta->ReadString("Fatture", "Valuta", ""), "USD");
        EXPECT_EQ(riletta->ReadInteger("Fatture", "Decimali", 0), 2);
        EXPECT_EQ(riletta->ReadCryptedString("EMail", "Password", ""), "");
    }
}
