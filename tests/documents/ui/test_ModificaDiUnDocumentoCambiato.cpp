// "Modifica" on quote 3 of the sample company; while its lines are on screen,
// another program (a real child process) deletes quote 2 with renumbering, so
// the quote is now number 2. "Fatto" stores nothing: the user reads which
// quote and what became of it, and the composition stays open with what was
// typed; accepting the offer stores it as a new quote, under the number after
// the highest. A payment another program made after the quote was shown is
// never undone by the edit; what is stored as new is a new, unpaid quote,
// asked about as step 2 asks about a number out of date order. Typing open
// while another program restores a backup can be stored in the restored
// company. The checks read the files of the quotes' folder.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/BloccoDitta.h"
#include "data/DataModule.h"
#include "documents/ServizioArchivio.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/DateTime.h"
#include "services/ZipBuilder.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"
#include "tests/helpers/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sys/file.h>
#include <unistd.h>

using documentstest::Pilota;

namespace {

const int Si = 6, No = 7;

std::map<std::string, std::string> Preventivi(const std::string& cartella)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(cartella))
        files[e.path().filename().string()] = testsupport::TempDir::read(e.path().string());
    return files;
}

QLineEdit* Riga(QWidget* finestra, const char* nome)
{
    QWidget* w = finestra->findChild<QWidget*>(nome);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// The quantity of the line of that article, -1 when there is none.
double QuantitaDi(db::TDataSet& righe, const std::string& nome)
{
    for (righe.First(); !righe.Eof(); righe.Next())
        if (righe.FieldByName("Nome")->AsString() == nome)
            return righe.FieldByName("Quantita")->AsFloat();
    return -1;
}

void Clic(QWidget* finestra, const char* nome)
{
    QTest::mouseClick(finestra->findChild<QPushButton*>(nome), Qt::LeftButton);
}

} // namespace

TEST(ModificaDiUnDocumentoCambiato, LaComposizioneRestaApertaEOffreUnNuovoNumero)
{
    testsupport::FinestraPrincipaleAperta a;
    const std::string neri = "Dottoressa Elena Neri";
    const std::string cartella = a.t.Dati() + "Esempio/PV/";
    a.archivio->SelezionaArchivioDaTipologia("PV");
    ASSERT_TRUE(a.archivio->ApriDocumento(3, "", neri, rtl::EncodeDate(2025, 11, 25)));

    std::map<std::string, std::string> rinumerati;
    std::string riga;
    Pilota pilota;
    for (const char* passo : {"FormInserimentoCliente", "FormInserimentoIVA"})
        pilota.Quando(passo, [](QWidget* p) { Clic(p, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        riga = Riga(p, "EditS_Nome")->text().toStdString();
        QLineEdit* quantita = Riga(p, "EditS_Quantita");
        quantita->setFocus();
        quantita->selectAll();
        QTest::keyClick(quantita, Qt::Key_Backspace);
        QTest::keyClicks(quantita, "7");

        // Meanwhile another program deletes quote 2, moving this one down.
        {
            testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
                documents::ImpostaDocumentoInVista(nullptr);
                const bool eliminato = a.archivio->EliminaFattura(2, "", true);
                fermati();
                return eliminato;
            });
            ASSERT_TRUE(altro.Fermo());
            ASSERT_TRUE(altro.Prosegui());
        }
        rinumerati = Preventivi(cartella);
        ASSERT_TRUE(rinumerati.count("Doc2 - " + neri + " (25-11-2025).pnt"));

        // "Fatto", then No to the offer: nothing stored, the lines still open.
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(No);
        Clic(p, "BtnFatto");
        ASSERT_EQ(a.dialoghi.calls.size(), 1u);
        EXPECT_EQ(a.dialoghi.calls[0].text,
                  "Il documento 3 intestato a \"" + neri +
                      "\" è stato rinumerato da un altro programma: ora è il documento 2.\n\nIl documento non è "
                      "stato salvato: quanto scritto è ancora nella composizione. Salvarlo come nuovo documento, "
                      "con il numero 3?");
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(Preventivi(cartella), rinumerati);
        EXPECT_EQ(QuantitaDi(a.t.dc->TabellaArticoliInFattura, riga), 7);

        // "Fatto" again, Yes: stored as quote 3, the renumbered one untouched.
        a.dialoghi.Answer(Si);
        Clic(p, "BtnFatto");
    });
    a.f->findChild<QAction*>("PopupModifica")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    auto dopo = Preventivi(cartella);
    const std::string nuovo = "Doc3 - " + neri + " (25-11-2025).pnt";
    ASSERT_TRUE(dopo.count(nuovo));
    dopo.erase(nuovo);
    EXPECT_EQ(dopo, rinumerati);
    a.archivio->CaricaElencoDocumenti(2025);
    EXPECT_EQ(a.t.dc->TabellaFatture.RecordCount(), 3);
    ASSERT_TRUE(a.archivio->CaricaDocumento(3, "", neri, rtl::EncodeDate(2025, 11, 25)));
    EXPECT_EQ(QuantitaDi(a.t.dc->TabellaArticoliInFattura, riga), 7);
}

namespace {

const std::string Ferrari = "Libreria Ferrari & Figli S.r.l.";
const rtl::TDateTime GiornoFerrari = rtl::EncodeDate(2025, 6, 5);

std::string RifiutoComeNuovo(const std::string& motivo, int numero)
{
    return motivo + "\n\nIl documento non è stato salvato: quanto scritto è ancora nella composizione. Salvarlo "
                    "come nuovo documento, con il numero " +
           std::to_string(numero) + "?";
}

std::string Progressivita(int posteriore)
{
    return "Esistono fatture con data posteriore a quella indicata (fattura " + std::to_string(posteriore) +
           "). La progressività delle fatture non risulta pertanto garantita. Si desidera procedere comunque?";
}

// Another program, a real child process, does its work on the quotes.
void AltroProgrammaFa(const std::function<bool()>& lavoro)
{
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        documents::ImpostaDocumentoInVista(nullptr);
        const bool fatto = lavoro();
        fermati();
        return fatto;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
}

// The main window on the sample company, its quotes of 2025 listed.
struct Preventivi2025 : testsupport::FinestraPrincipaleAperta {
    const std::string cartella = t.Dati() + "Esempio/PV/";

    Preventivi2025()
    {
        archivio->SelezionaArchivioDaTipologia("PV");
        archivio->CaricaElencoDocumenti(2025);
    }
    // "Carica" of quote 2 from the archive.
    void MostraPreventivo2() { ASSERT_TRUE(archivio->ApriDocumento(2, "", Ferrari, GiornoFerrari)); }
};

// Whether the quote of that number is paid in its index row and in its file.
std::pair<bool, bool> Pagato(testsupport::FinestraPrincipaleAperta& a, int numero, const std::string& nome,
                             rtl::TDateTime data)
{
    a.archivio->SelezionaArchivioDaTipologia("PV");
    a.archivio->CaricaElencoDocumenti(2025);
    const bool riga = a.archivio->TrovaDocumento(numero, "") && a.t.dc->TabellaFatture.FieldByName("Pagato")->AsBoolean();
    const bool file = a.archivio->CaricaFattura(data::TDC::NomeDocumento(numero, "", nome, data)) &&
                      a.t.dc->TabellaClienteInFattura.FieldByName("Pagato")->AsBoolean();
    return {riga, file};
}

// "Fatto" in the lines step, the questions it asks answered in that order:
// what the user read.
std::vector<std::string> Fatto(Preventivi2025& a, QWidget* passo, std::initializer_list<int> risposte)
{
    a.dialoghi.calls.clear();
    for (const int risposta : risposte)
        a.dialoghi.Answer(risposta);
    Clic(passo, "BtnFatto");
    std::vector<std::string> detti;
    for (const auto& c : a.dialoghi.calls)
        detti.push_back(c.text);
    return detti;
}

// The quotes' folder holds the files the other program left and the typing
// stored as a new quote of that number, unpaid; the quote of the number
// pagato stays paid, in its row and in its file.
void NuovoPreventivoNonPagato(Preventivi2025& a, const std::map<std::string, std::string>& lasciati, int nuovo,
                              int pagato)
{
    auto dopo = Preventivi(a.cartella);
    ASSERT_EQ(dopo.erase("Doc" + std::to_string(nuovo) + " - " + Ferrari + " (5-6-2025).pnt"), 1u);
    EXPECT_EQ(dopo, lasciati);
    EXPECT_EQ(Pagato(a, pagato, Ferrari, GiornoFerrari), std::make_pair(true, true));
    EXPECT_EQ(Pagato(a, nuovo, Ferrari, GiornoFerrari), std::make_pair(false, false));
}

// "Modifica" of the shown quote, "Avanti" through steps 1 and 2, then the
// lines step does what the test says.
::testing::AssertionResult Modifica(testsupport::FinestraPrincipaleAperta& a,
                                    const std::function<void(QWidget*)>& righe)
{
    Pilota pilota;
    for (const char* passo : {"FormInserimentoCliente", "FormInserimentoIVA"})
        pilota.Quando(passo, [](QWidget* p) { Clic(p, "BtnAvanti"); });
    pilota.Quando("FormInserimentoArticoli", righe);
    a.f->findChild<QAction*>("PopupModifica")->trigger();
    if (pilota.Finito())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pilota.Mancante().toStdString();
}

} // namespace

// Quote 2 shown; another program pays it before "Modifica". "Fatto" with
// nothing changed does not undo the payment: the user reads that another
// program changed the quote, and the typing stored as a new quote is quote
// 4, unpaid, after the date-order question (quote 3 is dated later).
TEST(ModificaDiUnDocumentoCambiato, UnPagamentoDiUnAltroProgrammaResta)
{
    Preventivi2025 a;
    a.MostraPreventivo2();
    AltroProgrammaFa([&] { return a.archivio->RegistraPagamento(2, "", true, rtl::EncodeDate(2025, 6, 30)); });
    const auto pagati = Preventivi(a.cartella);

    std::vector<std::string> detti;
    ASSERT_TRUE(Modifica(a, [&](QWidget* p) { detti = Fatto(a, p, {Si, Si}); }));
    const std::vector<std::string> attesi{
        RifiutoComeNuovo("Il documento 2 intestato a \"" + Ferrari +
                             "\" è stato segnato come pagato da un altro programma.",
                         4),
        Progressivita(3)};
    EXPECT_EQ(detti, attesi);
    NuovoPreventivoNonPagato(a, pagati, 4, 2);
}

// Quote 2 paid by this program and shown; another program deletes quote 1
// with renumbering. The refused edit stored as a new quote is a new quote:
// the date-order question comes first (No leaves the composition open and
// stores nothing), and the new quote is not paid.
TEST(ModificaDiUnDocumentoCambiato, SalvatoComeNuovoEUnDocumentoNuovo)
{
    Preventivi2025 a;
    ASSERT_TRUE(a.archivio->RegistraPagamento(2, "", true, rtl::EncodeDate(2025, 6, 30)));
    a.MostraPreventivo2();
    AltroProgrammaFa([&] {
        a.archivio->CaricaElencoDocumenti(2025);
        return a.archivio->EliminaFattura(1, "", true);
    });
    const auto rinumerati = Preventivi(a.cartella);
    const std::string rifiuto = RifiutoComeNuovo(
        "Il documento 2 intestato a \"" + Ferrari + "\" è stato rinumerato da un altro programma: ora è il documento 1.", 3);

    ASSERT_TRUE(Modifica(a, [&](QWidget* p) {
        EXPECT_EQ(Fatto(a, p, {Si, No}), (std::vector<std::string>{rifiuto, Progressivita(2)}));
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(Preventivi(a.cartella), rinumerati);
        EXPECT_EQ(Fatto(a, p, {Si, Si}), (std::vector<std::string>{rifiuto, Progressivita(2)}));
    }));
    NuovoPreventivoNonPagato(a, rinumerati, 3, 1);
}

// Quote 2 shown; another program pays it. The edit refused, "No" to the
// offer and the composition abandoned: the main window shows the quote as
// the other program left it, read again, so that the next "Modifica" starts
// from the payment and stores without a word.
TEST(ModificaDiUnDocumentoCambiato, AbbandonataLaModificaRifiutataIlDocumentoERiletto)
{
    Preventivi2025 a;
    a.MostraPreventivo2();
    AltroProgrammaFa([&] { return a.archivio->RegistraPagamento(2, "", true, rtl::EncodeDate(2025, 6, 30)); });
    const auto pagati = Preventivi(a.cartella);

    std::string riga;
    ASSERT_TRUE(Modifica(a, [&](QWidget* p) {
        riga = Riga(p, "EditS_Nome")->text().toStdString();
        QLineEdit* quantita = Riga(p, "EditS_Quantita");
        quantita->setFocus();
        quantita->selectAll();
        QTest::keyClicks(quantita, "7");
        EXPECT_EQ(Fatto(a, p, {No}).size(), 1u);
        a.dialoghi.Answer(Si);
        QTest::keyClick(p, Qt::Key_Escape);
    }));
    EXPECT_EQ(Preventivi(a.cartella), pagati);
    const auto& testata = a.t.dc->TabellaClienteInFattura;
    EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), 2);
    EXPECT_TRUE(testata.FieldByName("Pagato")->AsBoolean());
    EXPECT_NE(QuantitaDi(a.t.dc->TabellaArticoliInFattura, riga), 7);

    a.dialoghi.calls.clear();
    ASSERT_TRUE(Modifica(a, [&](QWidget* p) { Clic(p, "BtnFatto"); }));
    EXPECT_TRUE(a.dialoghi.calls.empty()) << a.dialoghi.calls[0].text;
    EXPECT_EQ(Pagato(a, 2, Ferrari, GiornoFerrari), std::make_pair(true, true));
}

// Quote 2 edited while another program restores a backup over the company.
// "Fatto" while the restore is still at work says that a restore is running;
// once it is done, "Fatto" offers to store what was typed in the restored
// company as a new quote, and "Sì" stores it there, after the date-order
// question, under the number after the highest of its year, telling the user
// to start the program again. Everything else stays refused.
TEST(ModificaDiUnDocumentoCambiato, DuranteUnRipristinoQuantoScrittoSiSalvaNellaDittaRipristinata)
{
    Preventivi2025 a;
    const std::string ditta = a.t.Dati() + "Esempio";
    a.archivio->AttesaDitta = std::chrono::milliseconds(200);
    a.MostraPreventivo2();
    const auto prima = Preventivi(a.cartella);

    std::vector<std::string> durante, dopo;
    ASSERT_TRUE(Modifica(a, [&](QWidget* p) {
        // The restore extracts beside the data folder, into its own locked
        // folder, holding the company; done, the company has a new identity.
        testsupport::AltroProgramma ripristino([&](const std::function<void()>& fermati) {
            const std::string lavoro = services::CartellaTemporaneaRipristino(a.t.Dati());
            std::filesystem::create_directory(lavoro);
            const int fd = ::open(lavoro.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                return false;
            {
                const os::BloccoCartella blocco(ditta, std::chrono::seconds(5));
                fermati();
                std::ofstream(ditta + "/" + os::BloccoCartella::NomeFile, std::ios::binary | std::ios::trunc)
                    << "ripristino di un altro programma";
            }
            std::filesystem::remove(lavoro);
            return true;
        });
        ASSERT_TRUE(ripristino.Fermo());
        durante = Fatto(a, p, {});
        ASSERT_TRUE(ripristino.Prosegui());
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(Preventivi(a.cartella), prima);
        dopo = Fatto(a, p, {Si, Si});
    }));

    EXPECT_EQ(durante, std::vector<std::string>{"Impossibile salvare il documento.\nLa ditta \"Esempio\" è in uso: un "
                                                "altro programma sta ripristinando un backup. Riprovare al termine "
                                                "del ripristino."});
    const std::vector<std::string> attesi{
        "La ditta \"Esempio\" è stata sostituita dal ripristino di un backup: riavviare il programma.\n\nIl "
        "documento non è stato salvato: quanto scritto è ancora nella composizione. Salvarlo come nuovo documento "
        "nella ditta ripristinata?",
        Progressivita(3),
        "Il documento è stato salvato nella ditta ripristinata con il numero 4. Riavviare il programma per "
        "lavorare sui dati ripristinati."};
    EXPECT_EQ(dopo, attesi);
    auto salvati = Preventivi(a.cartella);
    ASSERT_EQ(salvati.erase("Doc4 - " + Ferrari + " (5-6-2025).pnt"), 1u);
    EXPECT_EQ(salvati, prima);
    EXPECT_THROW(a.archivio->CaricaElencoDocumenti(2025), data::ECartellaSostituita);
}
