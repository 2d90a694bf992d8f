// The customer registry: a customer added from the keyboard with its bank
// data, the VAT number, tax code and name checks refusing in the information
// line (and waived from the menu), renaming, deleting, the automatic
// destination and the pick mode.
#include "tests/masterdata/ui/RegistroProva.h"
#include "tests/helpers/Tastiera.h"

#include "components/TEventDBGrid.h"
#include "data/SupportDB.h"
#include "masterdata/Clienti.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QClipboard>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>

using namespace registriprova;
using namespace masterdata;

namespace {

// A VAT number the form accepts; the number used in the check test differs from it only in the
// last digit and is refused.
const char* const PartitaIvaValida = "01234567897";

// Fills the name, VAT number and ABI and presses Add. The tax code is always emptied, so a value
// left by an earlier call cannot trip its check. Fields not set here keep whatever the form
// already shows.
void Cliente(TFormDatiClienti* f, const char* nome, const char* piva = "", const char* abi = "")
{
    f->EditS_Denominazione->setText(nome);
    f->EditS_PartitaIVA->setText(piva);
    f->EditS_CodiceFiscale->clear();
    f->EditS_Abi->setText(abi);
    f->BtnAggiungi->click();
}

} // namespace

TEST(Clienti, DestinationAndUniqueName)
{
    // The destination puts the name on the first line and "address, CAP city (province)" on the
    // second, joined by CR LF, the form in which the table stores it.
    EXPECT_EQ(DestinazioneAutomatica("Rossi Srl", "Via Roma 1", "10100", "Torino", "TO"),
              "Rossi Srl\r\nVia Roma 1, 10100 Torino (TO)");
}

TEST(FormDatiClienti, AddsACustomerWithItsBankDataFromTheKeyboard)
{
    // Each test builds its own Ambiente first, so the form works on the fresh tables and files it
    // provides, read below through a.DC() and a.File().
    Ambiente a;
    // A QPointer lets later checks see whether the form was deleted, and the assert stops the test
    // if Create gives nothing.
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    EXPECT_EQ(f->windowTitle(), "Elenco Clienti");
    TabFino("EditS_Denominazione");
    // Fields are reached and filled with the keyboard helpers rather than setText, so the edits'
    // own key handling runs on every character.
    Scrivi("Tipografia Verdi");
    TabFino("EditS_PartitaIVA");
    Scrivi(PartitaIvaValida);
    TabFino("EditS_Citta");
    Scrivi("Parma");
    // The bank fields are on the third page, which must be current before they can take focus,
    // since Qt gives no focus to hidden widgets.
    f->Pages->setCurrentIndex(2);
    TabFino("EditS_Abi");
    Scrivi("03069");
    TabFino("EditS_Conto");
    Scrivi("000012345678");
    TabFino("BtnAggiungi");
    // Space on the focused Add button clicks it, as a keyboard user would.
    Premi(Qt::Key_Space);

    // One add writes two tables: Clienti holds the VAT number and city, FiscaleClienti holds the
    // name and the bank data.
    auto& clienti = a.DC().TabellaClienti;
    auto& fiscali = a.DC().TabellaFiscaleClienti;
    // If nothing was stored, the streamed info line shows the reason the form gave.
    ASSERT_EQ(clienti.RecordCount(), 1) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(clienti, "PartitaIVA"), PartitaIvaValida);
    EXPECT_EQ(Valore(clienti, "Citta"), "Parma");
    ASSERT_EQ(fiscali.RecordCount(), 1);
    EXPECT_EQ(Valore(fiscali, "Denominazione"), "Tipografia Verdi");
    EXPECT_EQ(Valore(fiscali, "Abi"), "03069");
    EXPECT_EQ(Valore(fiscali, "Conto"), "000012345678");
    // The files on disk must equal the tables' serialized bytes, so both tables were saved and not
    // only changed in memory.
    EXPECT_EQ(a.File("Clienti"), a.albero.Bytes(clienti));
    EXPECT_EQ(a.File("FiscaleClienti"), a.albero.Bytes(fiscali));

    // The name never takes the characters a file name cannot hold.
    f->Pages->setCurrentIndex(0);
    // Focus and cursor go to the end of the name, so the slash is typed through the edit's key
    // handling and not set directly.
    f->EditS_Denominazione->setFocus();
    f->EditS_Denominazione->end(false);
    Scrivi("/");
    EXPECT_EQ(f->EditS_Denominazione->text(), "Tipografia Verdi");
    // The refusal also opens a dialog; either its caption or its text may carry the wording, and
    // both are accepted.
    ASSERT_FALSE(a.dialoghi.calls.empty());
    EXPECT_EQ(a.dialoghi.calls.back().caption.find("Carattere non valido") != std::string::npos ||
                  a.dialoghi.calls.back().text.find("non sono ammessi") != std::string::npos,
              true);
    f->close();
}

TEST(FormDatiClienti, ChecksRefuseInTheInformationLine)
{
    Ambiente a;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    auto& clienti = a.DC().TabellaClienti;

    // Refused on the VAT number: nothing is stored, the info line turns red and the data file is
    // not even created.
    Cliente(f, "Rossi", "01234567890");
    EXPECT_EQ(clienti.RecordCount(), 0);
    EXPECT_FALSE(f->LabelInfo->text().isEmpty());
    EXPECT_EQ(f->LabelInfo->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Clienti.DAT")) << "no file written";

    // With the VAT number empty, the tax code is checked on its own, and this one is refused too.
    f->EditS_PartitaIVA->clear();
    f->EditS_CodiceFiscale->setText("RSSMRA80A01H501X");
    f->BtnAggiungi->click();
    EXPECT_EQ(clienti.RecordCount(), 0) << "a wrong check character";

    // Waived from the menu.
    f->PopupIgnoraPIVA->trigger();
    // Both menu actions switch their check; they are triggered again after the add to turn the
    // checks back on.
    f->PopupIgnoraCF->trigger();
    Cliente(f, "Rossi", "01234567890");
    EXPECT_EQ(clienti.RecordCount(), 1);
    f->PopupIgnoraPIVA->trigger();
    f->PopupIgnoraCF->trigger();

    // The same name again is refused; another case is another customer.
    Cliente(f, "Bianchi");
    // The second "Bianchi" is refused, so the count of 2 is Rossi plus one Bianchi.
    Cliente(f, "Bianchi");
    EXPECT_EQ(clienti.RecordCount(), 2);
    EXPECT_EQ(f->LabelInfo->text(),
              QString::fromUtf8("Esiste già un record con campo 'Denominazione Cliente' valorizzato a 'Bianchi'"));
    // The name comparison is case-sensitive: "BIANCHI" is stored as a third customer.
    Cliente(f, "BIANCHI");
    EXPECT_EQ(clienti.RecordCount(), 3);

    // Deleting "Rossi", whose stored VAT number is wrong, needs the check waived.
    ASSERT_TRUE(clienti.Locate("Denominazione", db::Variant(std::string("Rossi")), {}));
    // Loads the located Rossi record into the form, so the delete acts on it.
    f->GridCellClick();
    // The confirmation is answered Yes in advance, yet the delete still fails, because Rossi's
    // stored VAT number fails its check, which is active again.
    a.dialoghi.Answer(support::IDYES);
    f->BtnElimina->click();
    EXPECT_EQ(clienti.RecordCount(), 3);
    // With the VAT check waived and a fresh Yes queued for this attempt, the same delete goes
    // through.
    f->PopupIgnoraPIVA->trigger();
    a.dialoghi.Answer(support::IDYES);
    f->BtnElimina->click();
    EXPECT_EQ(clienti.RecordCount(), 2);
    f->close();
}

TEST(FormDatiClienti, ARefusedNewCustomerKeepsWhatWasTyped)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    // A stored customer makes the form open showing it, so each field is selected with Ctrl+A and
    // typed over.
    clienti.Append();
    clienti.FieldByName("Denominazione")->SetAsString("Verdi Snc");
    clienti.FieldByName("Citta")->SetAsString("Parma");
    clienti.Post();
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    TabFino("EditS_Denominazione");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Rossi Mario");
    TabFino("EditS_CodiceFiscale");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("RSSMRA85T10A562T");
    TabFino("EditS_Citta");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Roma");
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);

    // The refused add stores nothing, keeps every typed field and moves focus to the tax code that
    // failed, so it can be corrected in place.
    EXPECT_EQ(clienti.RecordCount(), 1);
    EXPECT_EQ(f->LabelInfo->text(), "Il codice fiscale non sembra essere corretto.");
    EXPECT_EQ(f->EditS_Denominazione->text(), "Rossi Mario");
    EXPECT_EQ(f->EditS_Citta->text(), "Roma");
    EXPECT_EQ(Fuoco(), f->EditS_CodiceFiscale);

    // Put right where the focus is, the customer is stored with all it was given.
    Premi(Qt::Key_Backspace);
    Scrivi("S");
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    ASSERT_EQ(clienti.RecordCount(), 2) << f->LabelInfo->text().toStdString();
    // Moves to the new row, so the values read below are those of the row just added.
    ASSERT_TRUE(data::LocalizzaRecord(clienti, "Denominazione", "Rossi Mario"));
    EXPECT_EQ(Valore(clienti, "CodiceFiscale"), "RSSMRA85T10A562S");
    EXPECT_EQ(Valore(clienti, "Citta"), "Roma");
    f->close();
}

TEST(FormDatiClienti, CharactersTheTableCannotHoldAreNamedOnTheInformationLine)
{
    Ambiente a;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    TabFino("EditS_Denominazione");
    Scrivi("Kowalski");
    TabFino("EditS_Citta");
    // Typed one character at a time, "Ł" and "ź" are dropped, leaving "ód", and the info line
    // names "ź", the last character refused.
    testsupport::Digita(Fuoco(), QString::fromUtf8("Łódź"));
    EXPECT_EQ(f->EditS_Citta->text(), QString::fromUtf8("ód"));
    EXPECT_EQ(f->LabelInfo->text(),
              QString::fromUtf8("Il carattere \"ź\" non può essere memorizzato e non è stato inserito."));
    f->EditS_Indirizzo->setFocus();
    // A paste goes through the same filter, and the info line lists every character the paste
    // lost.
    QApplication::clipboard()->setText(QString::fromUtf8("ul. Piotrkowska 1, Łódź"));
    Premi(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->EditS_Indirizzo->text(), QString::fromUtf8("ul. Piotrkowska 1, ód"));
    EXPECT_TRUE(f->LabelInfo->text().contains(QString::fromUtf8("\"Ł\", \"ź\""))) << f->LabelInfo->text().toStdString();
    TabFino("BtnAggiungi");
    Premi(Qt::Key_Space);
    auto& clienti = a.DC().TabellaClienti;
    // The add stores the filtered text exactly as the edits show it.
    ASSERT_EQ(clienti.RecordCount(), 1) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(clienti, "Citta"), "ód");
    EXPECT_EQ(Valore(clienti, "Indirizzo"), "ul. Piotrkowska 1, ód");
    f->close();
}

// The bank data belong to the customer, not to a name: a rename takes them
// along (a row left under the old name would go to the next customer of that
// name), and a delete removes the row of the customer deleted, whatever the
// name field holds.
TEST(FormDatiClienti, RenamingCarriesTheBankRowAndDeletingRemovesIt)
{
    Ambiente a;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    auto& clienti = a.DC().TabellaClienti;
    auto& fiscali = a.DC().TabellaFiscaleClienti;
    // Neri is added with an ABI and no VAT number, so a bank row exists to follow the rename.
    Cliente(f, "Neri", "", "01005");
    ASSERT_EQ(fiscali.RecordCount(), 1);

    // Saved with Update, the rename rewrites the bank row's name too: there is still one row, with
    // its ABI kept.
    f->EditS_Denominazione->setText("Neri Sas");
    f->BtnAggiorna->click();
    EXPECT_EQ(clienti.RecordCount(), 1);
    EXPECT_EQ(Valore(clienti, "Denominazione"), "Neri Sas");
    ASSERT_EQ(fiscali.RecordCount(), 1);
    // Moves to the only bank row before reading it.
    fiscali.First();
    EXPECT_EQ(Valore(fiscali, "Denominazione"), "Neri Sas");
    EXPECT_EQ(Valore(fiscali, "Abi"), "01005");

    // The name field is changed but not saved before the delete.
    f->EditS_Denominazione->setText("Neri Bis");
    a.dialoghi.Answer(support::IDYES);
    f->BtnElimina->click();
    EXPECT_EQ(clienti.RecordCount(), 0);
    EXPECT_EQ(fiscali.RecordCount(), 0);
    // The bank file on disk is rewritten to match the now empty table.
    EXPECT_EQ(a.File("FiscaleClienti"), a.albero.Bytes(fiscali));
    f->close();
}

TEST(FormDatiClienti, AutomaticDestinationFromTheFields)
{
    Ambiente a;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    f->EditS_Denominazione->setText("Gialli Spa");
    f->EditS_Indirizzo->setText("Via Po 3");
    f->EditS_CAP->setText("43121");
    f->EditS_Citta->setText("Parma");
    f->EditS_Provincia->setText("PR");
    // The button builds the destination from the five fields. The edit shows the line break as
    // "\n", while the stored value uses "\r\n".
    f->BtnDestinazioneAutomatica->click();
    EXPECT_EQ(f->EditS_Destinazione->toPlainText(), "Gialli Spa\nVia Po 3, 43121 Parma (PR)");
    f->BtnAggiungi->click();
    EXPECT_EQ(Valore(a.DC().TabellaClienti, "Destinazione"), "Gialli Spa\r\nVia Po 3, 43121 Parma (PR)");
    f->close();
}

TEST(FormDatiClienti, PickModeChoosesByDoubleClick)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    // Two customers are stored in order, so grid row 1 is "Beta".
    for (const char* nome : {"Alfa", "Beta"}) {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString(nome);
        clienti.Post();
    }
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    // Queued on a zero-delay timer, so the checks and the double-click run after ScegliCliente has
    // shown the form.
    QTimer::singleShot(0, [&] {
        // In pick mode both button panels are hidden.
        EXPECT_FALSE(f->PnlPulsanti->isVisible());
        EXPECT_FALSE(f->BarraPulsanti->isVisible());
        const QModelIndex riga = f->Grid->model()->index(1, 0);
        f->Grid->setCurrentIndex(riga);
        emit f->Grid->doubleClicked(riga);
    });
    // A double-click chooses the row: the call returns true and the current record is "Beta".
    EXPECT_TRUE(ScegliCliente(f));
    EXPECT_EQ(Valore(clienti, "Denominazione"), "Beta");

    QPointer<TFormDatiClienti> g = TFormDatiClienti::Create();
    // Closing without a choice makes ScegliCliente return false.
    QTimer::singleShot(0, [&] { g->close(); });
    EXPECT_FALSE(ScegliCliente(g));
}

// In a new company's customer list the name takes the width the other
// columns leave, every title shows whole, and "PV", the last column, keeps
// the width of its two letters.
TEST(FormDatiClienti, LaDenominazioneOccupaLaLarghezzaCheResta)
{
    Ambiente a;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    QHeaderView* intestazione = f->Grid->horizontalHeader();
    // Index of the last column, which must be the two-letter "PV".
    const int ultima = intestazione->count() - 1;
    ASSERT_EQ(f->Grid->model()->headerData(ultima, Qt::Horizontal).toString(), "PV");
    // Every column is at least as wide as its title needs.
    for (int c = 0; c <= ultima; ++c)
        EXPECT_GE(intestazione->sectionSize(c), intestazione->sectionSizeHint(c))
            << f->Grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    // The last column gets at most 24 pixels beyond its hint.
    EXPECT_LE(intestazione->sectionSize(ultima), intestazione->sectionSizeHint(ultima) + 24);
    // The name column takes the rest, more than twice the last column's width.
    EXPECT_GT(intestazione->sectionSize(0), 2 * intestazione->sectionSize(ultima));
    f->close();
}
