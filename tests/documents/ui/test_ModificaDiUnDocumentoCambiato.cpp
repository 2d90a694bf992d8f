// "Modifica" on quote 3 of the sample company; while its lines are on screen,
// another program (a real child process) deletes quote 2 with renumbering, so
// the quote is now number 2. "Fatto" stores nothing: the user reads which
// quote and what became of it, and the composition stays open with what was
// typed; accepting the offer stores it as a new quote, under the number after
// the highest. The checks read the files of the quotes' folder.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ArchivioDocumenti.h"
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
