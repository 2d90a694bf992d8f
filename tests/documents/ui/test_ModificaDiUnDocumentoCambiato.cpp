// "Modifica" on quote 3 of the sample company; while its lines are on screen,
// another program (a real child process) deletes quote 2 with renumbering, so
// the quote is now number 2. "Fatto" stores nothing: the user reads which
// quote and what became of it, and the composition stays open with what was
// typed; accepting the offer stores it as a new quote, under the number after
// the highest. A payment another program made after the quote was shown is
// never undone by the edit; what is stored as new is a new, unpaid quote,
// asked about as step 2 asks about a number out of date order. The checks
// read the files of the quotes' folder.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/ServizioArchivio.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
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

#include <filesystem>
#include <map>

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
    testsupport::FinestraPrincipaleAperta a;
    const std::string cartella = a.t.Dati() + "Esempio/PV/";
    a.archivio->SelezionaArchivioDaTipologia("PV");
    a.archivio->CaricaElencoDocumenti(2025);
    ASSERT_TRUE(a.archivio->ApriDocumento(2, "", Ferrari, GiornoFerrari));
    AltroProgrammaFa([&] { return a.archivio->RegistraPagamento(2, "", true, rtl::EncodeDate(2025, 6, 30)); });
    const auto pagati = Preventivi(cartella);

    ASSERT_TRUE(Modifica(a, [&](QWidget* p) {
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(Si);
        a.dialoghi.Answer(Si);
        Clic(p, "BtnFatto");
    }));
    ASSERT_EQ(a.dialoghi.calls.size(), 2u);
    EXPECT_EQ(a.dialoghi.calls[0].text,
              RifiutoComeNuovo("Il documento 2 intestato a \"" + Ferrari + "\" è stato modificato da un altro programma.", 4));
    EXPECT_EQ(a.dialoghi.calls[1].text, Progressivita(3));
    auto dopo = Preventivi(cartella);
    ASSERT_EQ(dopo.erase("Doc4 - " + Ferrari + " (5-6-2025).pnt"), 1u);
    EXPECT_EQ(dopo, pagati);
    EXPECT_EQ(Pagato(a, 2, Ferrari, GiornoFerrari), std::make_pair(true, true));
    EXPECT_EQ(Pagato(a, 4, Ferrari, GiornoFerrari), std::make_pair(false, false));
}

// Quote 2 paid by this program and shown; another program deletes quote 1
// with renumbering. The refused edit stored as a new quote is a new quote:
// the date-order question comes first (No leaves the composition open and
// stores nothing), and the new quote is not paid.
TEST(ModificaDiUnDocumentoCambiato, SalvatoComeNuovoEUnDocumentoNuovo)
{
    testsupport::FinestraPrincipaleAperta a;
    const std::string cartella = a.t.Dati() + "Esempio/PV/";
    a.archivio->SelezionaArchivioDaTipologia("PV");
    a.archivio->CaricaElencoDocumenti(2025);
    ASSERT_TRUE(a.archivio->RegistraPagamento(2, "", true, rtl::EncodeDate(2025, 6, 30)));
    ASSERT_TRUE(a.archivio->ApriDocumento(2, "", Ferrari, GiornoFerrari));
    AltroProgrammaFa([&] {
        a.archivio->CaricaElencoDocumenti(2025);
        return a.archivio->EliminaFattura(1, "", true);
    });
    const auto rinumerati = Preventivi(cartella);
    const std::string rifiuto = RifiutoComeNuovo(
        "Il documento 2 intestato a \"" + Ferrari + "\" è stato rinumerato da un altro programma: ora è il documento 1.", 3);

    ASSERT_TRUE(Modifica(a, [&](QWidget* p) {
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(Si);
        a.dialoghi.Answer(No);
        Clic(p, "BtnFatto");
        ASSERT_EQ(a.dialoghi.calls.size(), 2u);
        EXPECT_EQ(a.dialoghi.calls[0].text, rifiuto);
        EXPECT_EQ(a.dialoghi.calls[1].text, Progressivita(2));
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(Preventivi(cartella), rinumerati);

        a.dialoghi.calls.clear();
        a.dialoghi.Answer(Si);
        a.dialoghi.Answer(Si);
        Clic(p, "BtnFatto");
        ASSERT_EQ(a.dialoghi.calls.size(), 2u);
        EXPECT_EQ(a.dialoghi.calls[0].text, rifiuto);
    }));
    auto dopo = Preventivi(cartella);
    ASSERT_EQ(dopo.erase("Doc3 - " + Ferrari + " (5-6-2025).pnt"), 1u);
    EXPECT_EQ(dopo, rinumerati);
    EXPECT_EQ(Pagato(a, 1, Ferrari, GiornoFerrari), std::make_pair(true, true));
    EXPECT_EQ(Pagato(a, 3, Ferrari, GiornoFerrari), std::make_pair(false, false));
}

// Quote 2 shown; another program pays it. The edit refused, "No" to the
// offer and the composition abandoned: the main window shows the quote as
// the other program left it, read again, so that the next "Modifica" starts
// from the payment and stores without a word.
TEST(ModificaDiUnDocumentoCambiato, AbbandonataLaModificaRifiutataIlDocumentoERiletto)
{
    testsupport::FinestraPrincipaleAperta a;
    const std::string cartella = a.t.Dati() + "Esempio/PV/";
    a.archivio->SelezionaArchivioDaTipologia("PV");
    a.archivio->CaricaElencoDocumenti(2025);
    ASSERT_TRUE(a.archivio->ApriDocumento(2, "", Ferrari, GiornoFerrari));
    AltroProgrammaFa([&] { return a.archivio->RegistraPagamento(2, "", true, rtl::EncodeDate(2025, 6, 30)); });
    const auto pagati = Preventivi(cartella);

    std::string riga;
    ASSERT_TRUE(Modifica(a, [&](QWidget* p) {
        riga = Riga(p, "EditS_Nome")->text().toStdString();
        QLineEdit* quantita = Riga(p, "EditS_Quantita");
        quantita->setFocus();
        quantita->selectAll();
        QTest::keyClicks(quantita, "7");
        a.dialoghi.calls.clear();
        a.dialoghi.Answer(No);
        Clic(p, "BtnFatto");
        EXPECT_EQ(a.dialoghi.calls.size(), 1u);
        a.dialoghi.Answer(Si);
        QTest::keyClick(p, Qt::Key_Escape);
    }));
    EXPECT_EQ(Preventivi(cartella), pagati);
    const auto& testata = a.t.dc->TabellaClienteInFattura;
    EXPECT_EQ(testata.FieldByName("Numero")->AsInteger(), 2);
    EXPECT_TRUE(testata.FieldByName("Pagato")->AsBoolean());
    EXPECT_NE(QuantitaDi(a.t.dc->TabellaArticoliInFattura, riga), 7);

    a.dialoghi.calls.clear();
    ASSERT_TRUE(Modifica(a, [&](QWidget* p) { Clic(p, "BtnFatto"); }));
    EXPECT_TRUE(a.dialoghi.calls.empty()) << a.dialoghi.calls[0].text;
    EXPECT_EQ(Pagato(a, 2, Ferrari, GiornoFerrari), std::make_pair(true, true));
}
