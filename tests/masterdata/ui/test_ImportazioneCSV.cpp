// The registry windows' CSV import, driven through the import menu: the missing
// interface, the two modes, the error question, and the final question that
// keeps the rows in the table file or throws them away; the real open dialog
// refuses a file typed in a folder that is missing.
#include "tests/masterdata/ui/RegistroProva.h"

#include "Support/Configurazioni.h"
#include "Support/ui/FormLogViewer.h"
#include "components/TAHListBox.h"
#include "masterdata/ui/FormUnitaMisura.h"
#include "platform/widgets/Controls.h"
#include "printing/InterfacciaCSV.h"
#include "tests/helpers/SolaLetturaNelProcesso.h"
#include "tests/helpers/SulDialogoFile.h"

#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace registriprova;
using namespace masterdata;

namespace {

std::string Unita(memtable::TnuvMemTable& t)
{
    std::string out;
    for (t.First(); !t.Eof(); t.Next()) out += (out.empty() ? "" : ",") + Valore(t, "Unita");
    return out;
}

std::string ScriviFile(const std::string& percorso, const std::string& testo)
{
    std::ofstream(percorso, std::ios::binary) << testo;
    return percorso;
}

} // namespace

TEST(ImportazioneCSV, MenuImportKeepsOrDropsTheRows)
{
    Ambiente a;
    auto& t = a.DC().TabellaUnitaMisura;
    QPointer<TFormUnitaMisura> f = TFormUnitaMisura::Create();
    Mostra(f);

    // Without an interface the command stops at its message.
    f->PopupAggiungiInCoda->trigger();
    ASSERT_EQ(a.dialoghi.calls.size(), 1u);
    EXPECT_EQ(a.dialoghi.calls[0].text, "Nessuna interfaccia per CSV definita. Prima di procedere all'importazione "
                                        "\xC3\xA8 necessario impostare l'interfaccia CSV.");

    printing::DatiInterfacciaCSV dati;
    dati.Separatore = ';';
    dati.Collegamenti = {"Unita", "Descrizione"};
    printing::ScriviInterfacciaCSV(support::SottocartellaCondivisa("Interfacce") + "UnitaMisura.hdr", dati);
    const std::string csv = ScriviFile(a.albero.Dati() + "unita.csv", "Kg;Chilogrammi\nPz;\"Pezzi; sfusi\"\n\"rotta\n");

    // "Aggiungi in coda": one bad line, no detail, the rows kept and saved.
    a.dialoghi.calls.clear();
    a.dialoghi.Answer(csv);
    a.dialoghi.Answer(6); // confirm the import
    a.dialoghi.Answer(7); // no detail of the errors
    a.dialoghi.Answer(6); // keep the rows
    f->PopupAggiungiInCoda->trigger();
    ASSERT_EQ(a.dialoghi.calls.size(), 4u);
    EXPECT_EQ(a.dialoghi.calls[0].kind, "open");
    EXPECT_EQ(a.dialoghi.calls[0].caption, "Importa file CSV") << "the open dialog says what it is for";
    EXPECT_EQ(a.dialoghi.calls[2].text, "Sono stati rilevati errori su 1 righe. Si desidera visualizzare il dettaglio "
                                        "degli errori in importazione?");
    EXPECT_EQ(a.dialoghi.calls[2].caption, "Visualizza dettagli");
    EXPECT_EQ(a.dialoghi.calls[3].text, "Sono state importate 2 righe. Sono stati rilevati errori su 1 righe. "
                                        "Vuoi confermare l'importazione?");
    f->RicaricaTabellaCorrente(); // what the file holds
    EXPECT_EQ(Unita(t), "Kg,Pz");

    // The detail lists each failed record with its line, in the list viewer.
    std::vector<std::string> dettaglio;
    QTimer::singleShot(0, [&dettaglio] {
        if (auto* v = qobject_cast<support::TFormLogViewer*>(QApplication::activeModalWidget())) {
            for (int i = 0; i < v->Log->count(); ++i) dettaglio.push_back(v->Log->item(i)->text().toStdString());
            v->BtnConferma->click();
        }
    });
    a.dialoghi.Answer(csv);
    a.dialoghi.Answer(6);
    a.dialoghi.Answer(6); // show the detail
    a.dialoghi.Answer(7); // then throw the rows away
    f->PopupAggiungiInCoda->trigger();
    ASSERT_EQ(dettaglio.size(), 1u);
    EXPECT_EQ(dettaglio[0].rfind("Error in record 2: ", 0), 0u) << dettaglio[0];
    EXPECT_EQ(Unita(t), "Kg,Pz");

    // "Importa da zero" refused at the end: the table is the file again.
    ScriviFile(csv, "Lt;Litri\n");
    a.dialoghi.Answer(csv);
    a.dialoghi.Answer(6);
    a.dialoghi.Answer(7); // do not keep
    f->PopupImportaDaZero->trigger();
    EXPECT_EQ(Unita(t), "Kg,Pz");
    // Confirmed, it replaces the rows.
    a.dialoghi.Answer(csv);
    a.dialoghi.Answer(6);
    a.dialoghi.Answer(6);
    f->PopupImportaDaZero->trigger();
    f->RicaricaTabellaCorrente();
    EXPECT_EQ(Unita(t), "Lt");
    f->close();
}

// The CSV file's real open dialog: a file typed in a folder that is missing is
// refused there with the folder named, the name kept, and no import starts; a
// file of a read-only folder opens, and the import's question follows.
TEST(ImportazioneCSV, UnaCartellaCheMancaSiDiceNelDialogo)
{
    Ambiente a;
    auto& t = a.DC().TabellaUnitaMisura;
    QPointer<TFormUnitaMisura> f = TFormUnitaMisura::Create();
    Mostra(f);
    printing::DatiInterfacciaCSV dati;
    dati.Separatore = ';';
    dati.Collegamenti = {"Unita", "Descrizione"};
    printing::ScriviInterfacciaCSV(support::SottocartellaCondivisa("Interfacce") + "UnitaMisura.hdr", dati);
    const std::string chiusa = a.albero.Dati() + "Chiusa";
    std::filesystem::create_directories(chiusa);
    ScriviFile(chiusa + "/unita.csv", "Kg;Chilogrammi\n");
    const testsupport::SolaLetturaNelProcesso solaLettura(chiusa);
    ASSERT_TRUE(solaLettura) << solaLettura.Motivo();
    const std::string prima = Unita(t);
    struct Domande : support::QtUserDialogs {
        std::vector<std::string> testi;
        int Message(const std::string& testo, const std::string&, int) override
        {
            testi.push_back(testo);
            return support::IDNO;
        }
    } veri;
    support::UserDialogs::SetCurrent(&veri);

    const QString manca = QString::fromStdString(a.albero.Dati() + "Manca/unita.csv");
    testsupport::PercorsoRifiutato esito;
    testsupport::ScriviPercorsoRifiutato(manca, esito);
    f->PopupAggiungiInCoda->trigger();
    EXPECT_TRUE(esito.messaggio.startsWith(QString::fromStdString("La cartella \"" + a.albero.Dati() + "Manca\" non esiste.")))
        << esito.messaggio.toStdString();
    EXPECT_TRUE(esito.restaAperto);
    EXPECT_EQ(esito.nomeDopo, manca);
    EXPECT_TRUE(veri.testi.empty()) << "no import asked for";

    testsupport::SulDialogoFile([&](QFileDialog& d) {
        auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nome) return d.reject();
        nome->selectAll();
        QTest::keyClicks(nome, QString::fromStdString(chiusa + "/unita.csv"));
        QTest::keyClick(nome, Qt::Key_Return);
        if (d.isVisible()) d.reject();
    });
    f->PopupAggiungiInCoda->trigger();
    support::UserDialogs::SetCurrent(&a.dialoghi);
    ASSERT_EQ(veri.testi.size(), 1u);
    EXPECT_EQ(veri.testi[0].rfind("L'operazione provveder", 0), 0u) << veri.testi[0];
    EXPECT_EQ(Unita(t), prima);
    f->close();
}
