// The print wordings, the contributions, the units and the comments opened
// from the main window on the sample company while a colleague's program, a
// real child process that read the data when the window here opened, changes
// the same table as its window does. Wordings, before any was stored: the rows each window lists
// ready-made are nobody's additions, so the colleague's wording and the one
// changed here are both kept; a wording both changed is refused with only its
// text in conflict, the text typed here stays, and "Modifica" again stores it.
// Contributions added by both take two numbers, and "Modifica" here changes
// this program's own; one deleted and added again under its number is
// another contribution. Every refusal names the table, the row and the fields
// as the windows show them.
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "masterdata/Contributi.h"
#include "masterdata/ui/FormTabellaBase.h"
#include "memtable/TnuvMemTable.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include "components/TEventDBGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

struct TabelleConUnCollega : ::testing::Test, testsupport::FinestraPrincipaleAperta {
    documentstest::Pilota pilota;

    TabelleConUnCollega() { dialoghi.calls.clear(); }

    // The colleague's program, this one as it is now, changes the table as
    // its window does (a row edited, or added, then the table saved) and ends:
    // true when the save was not refused.
    bool Collega(const char* tabella, const char* file, const std::function<void(memtable::TnuvMemTable&)>& cambia)
    {
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            memtable::TnuvMemTable& tabellaAltrui = *t.dc->Tabella(tabella);
            cambia(tabellaAltrui);
            t.dc->SalvaTabella(tabellaAltrui, "Data", file, 1);
            fermati();
            return true;
        });
        return altro.Fermo() && altro.Prosegui();
    }
    // The row of that key edited: the fields given take the values.
    static void Cambia(memtable::TnuvMemTable& t, const char* campo, const std::string& riga,
                       const std::map<std::string, std::string>& valori)
    {
        if (!data::LocalizzaRecord(t, campo, riga)) throw std::runtime_error("no row " + riga);
        t.Edit();
        for (const auto& [nome, valore] : valori) t.FieldByName(nome)->SetAsString(valore);
        t.Post();
    }
    // The window the main window's menu item opens, the action run in it.
    void NellaFinestra(const char* voce, const char* finestra, const std::function<void(QWidget*)>& azione)
    {
        pilota.Quando(finestra, [azione](QWidget* w) {
            azione(w);
            w->close();
        });
        f->findChild<QAction*>(voce)->trigger();
        EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    }
    // The rows of the table's file: the value of a field by that of another.
    std::map<std::string, std::string> SulFile(const char* file, const char* chiave, const char* campo)
    {
        const std::string percorso = t.dc->PercorsoTabella(t.dc->TabellaCondivisa(file), file);
        std::map<std::string, std::string> righe;
        if (!std::filesystem::exists(percorso)) return righe;
        memtable::TnuvMemTable letta;
        letta.LoadFromFileViaFormat(percorso, &t.dc->SaveFormat);
        for (letta.First(); !letta.Eof(); letta.Next())
            righe[letta.FieldByName(chiave)->AsString()] = letta.FieldByName(campo)->AsString();
        return righe;
    }
    std::string Messaggio() const { return dialoghi.calls.empty() ? std::string() : dialoghi.calls.back().text; }
};

// The grid's row whose field holds that text, clicked; false when the grid has none.
bool Scegli(QWidget* finestra, const char* campo, const std::string& valore)
{
    auto* griglia = finestra->findChild<components::TEventDBGrid*>("Grid");
    memtable::TnuvMemTable& t = *static_cast<masterdata::TFormTabellaBase*>(finestra)->TabellaCorrente;
    int riga = 0;
    for (t.First(); !t.Eof() && t.FieldByName(campo)->AsString() != valore; t.Next()) ++riga;
    if (t.Eof()) return false;
    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                      griglia->visualRect(griglia->model()->index(riga, 0)).center());
    return t.FieldByName(campo)->AsString() == valore;
}

// The control that takes the typing of a field: an editable list's text line.
QWidget* Controllo(QWidget* finestra, const char* campo)
{
    QWidget* controllo = finestra->findChild<QWidget*>(campo);
    if (auto* elenco = qobject_cast<QComboBox*>(controllo); elenco && elenco->lineEdit()) return elenco->lineEdit();
    return controllo;
}

// A field's text typed over, the field clicked first.
void Digita(QWidget* finestra, const char* campo, const QString& testo)
{
    QWidget* controllo = Controllo(finestra, campo);
    QTest::mouseClick(controllo, Qt::LeftButton);
    if (auto* riga = qobject_cast<QLineEdit*>(controllo)) riga->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(controllo)) memo->selectAll();
    QTest::keyClick(controllo, Qt::Key_Delete);
    QTest::keyClicks(controllo, testo);
}

QString Testo(QWidget* finestra, const char* campo)
{
    QWidget* controllo = Controllo(finestra, campo);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(controllo)) return memo->toPlainText();
    return qobject_cast<QLineEdit*>(controllo)->text();
}

void Premi(QWidget* finestra, const char* pulsante)
{
    QTest::mouseClick(finestra->findChild<QAbstractButton*>(pulsante), Qt::LeftButton);
}

TEST_F(TabelleConUnCollega, LeDicitureGiaElencateNonSonoAggiunteDiNessuno)
{
    ASSERT_TRUE(SulFile("Diciture", "IdDicitura", "Dicitura").empty()) << "the sample company has no wordings file";
    NellaFinestra("PopupDiciture", "FormDiciture", [&](QWidget* w) {
        // The colleague, who found no file either, changes the invoice's total.
        EXPECT_TRUE(Collega("TabellaDiciture", "Diciture", [](memtable::TnuvMemTable& t) {
            Cambia(t, "IdDicitura", "Riep.FT.Totale", {{"Dicitura", "Totale imponibile"}});
        }));
        ASSERT_TRUE(Scegli(w, "IdDicitura", "Riep.FT.IvaTotale"));
        Digita(w, "EditS_Dicitura", "Totale IVA");
        Premi(w, "BtnAggiorna");
        EXPECT_TRUE(dialoghi.calls.empty()) << Messaggio();
        std::map<std::string, std::string> diciture = SulFile("Diciture", "IdDicitura", "Dicitura");
        EXPECT_EQ(diciture.size(), 35u);
        EXPECT_EQ(diciture["Riep.FT.Totale"], "Totale imponibile");
        EXPECT_EQ(diciture["Riep.FT.IvaTotale"], "Totale IVA");
        EXPECT_EQ(diciture["Riep.FT.ScontoTotale"], "Sconto Totale");

        // Both change the quote's total: refused here, its text the only field in conflict.
        EXPECT_TRUE(Collega("TabellaDiciture", "Diciture", [](memtable::TnuvMemTable& t) {
            Cambia(t, "IdDicitura", "Riep.PV.Totale", {{"Dicitura", "Totale del collega"}});
        }));
        ASSERT_TRUE(Scegli(w, "IdDicitura", "Riep.PV.Totale"));
        Digita(w, "EditS_Dicitura", "Totale qui");
        Premi(w, "BtnAggiorna");
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        const std::string messaggio = Messaggio();
        EXPECT_NE(messaggio.find("Un altro programma ha cambiato la tabella \"Diciture stampa\""), std::string::npos)
            << messaggio;
        EXPECT_NE(messaggio.find("La riga \"Riep.PV.Totale\" è stata modificata anche dall'altro programma"),
                  std::string::npos)
            << messaggio;
        EXPECT_NE(messaggio.find("\n    Dicitura: \"Totale del collega\" nell'altro programma, \"Totale qui\" qui"),
                  std::string::npos)
            << messaggio;
        EXPECT_EQ(messaggio.find("Codice dicitura"), std::string::npos) << messaggio;
        EXPECT_EQ(Testo(w, "EditS_Dicitura"), "Totale qui");
        EXPECT_EQ(SulFile("Diciture", "IdDicitura", "Dicitura")["Riep.PV.Totale"], "Totale del collega");
        Premi(w, "BtnAggiorna");
        EXPECT_EQ(dialoghi.calls.size(), 1u) << Messaggio();
        diciture = SulFile("Diciture", "IdDicitura", "Dicitura");
        EXPECT_EQ(diciture["Riep.PV.Totale"], "Totale qui");
        EXPECT_EQ(diciture["Riep.FT.Totale"], "Totale imponibile");
        EXPECT_EQ(diciture["Riep.FT.IvaTotale"], "Totale IVA");
    });
}

TEST_F(TabelleConUnCollega, IContributiAggiuntiDaEntrambiHannoDueNumeri)
{
    NellaFinestra("PopContributi", "FormContributi", [&](QWidget* w) {
        EXPECT_TRUE(Collega("TabellaContributi", "Contributi", [](memtable::TnuvMemTable& t) {
            const int numero = masterdata::ProssimoIdContributo(t);
            t.Append();
            t.FieldByName("IdContributo")->SetAsInteger(numero);
            t.FieldByName("DescContributo")->SetAsString("Cassa geometri 5%");
            t.FieldByName("ContributiCorpoFattura")->SetAsBoolean(true);
            t.Post();
        }));
        Digita(w, "EditS_DescContributo", "Cassa ingegneri 4%");
        Premi(w, "BtnAggiungi");
        EXPECT_TRUE(dialoghi.calls.empty()) << Messaggio();
        const std::map<std::string, std::string> numeri = SulFile("Contributi", "DescContributo", "IdContributo");
        ASSERT_EQ(numeri.size(), 6u);
        std::set<std::string> diversi;
        for (const auto& [descrizione, numero] : numeri) diversi.insert(numero);
        EXPECT_EQ(diversi.size(), 6u) << "two contributions share a number";
        // "Modifica" here changes this program's contribution, never the colleague's.
        Digita(w, "EditS_LabelContributo", "Inarcassa");
        Premi(w, "BtnAggiorna");
        EXPECT_TRUE(dialoghi.calls.empty()) << Messaggio();
        const std::map<std::string, std::string> diciture = SulFile("Contributi", "DescContributo", "LabelContributo");
        EXPECT_EQ(diciture.at("Cassa ingegneri 4%"), "Inarcassa");
        EXPECT_EQ(diciture.at("Cassa geometri 5%"), "");

        // Both change the colleague's contribution: the row is named by its description.
        EXPECT_TRUE(Collega("TabellaContributi", "Contributi", [](memtable::TnuvMemTable& t) {
            Cambia(t, "DescContributo", "Cassa geometri 5%", {{"Dicitura", "Cassa geom."}});
        }));
        ASSERT_TRUE(Scegli(w, "DescContributo", "Cassa geometri 5%"));
        Digita(w, "EditS_Dicitura", "Cassa geometri");
        Premi(w, "BtnAggiorna");
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        const std::string messaggio = Messaggio();
        EXPECT_NE(messaggio.find("la tabella \"Contributi\""), std::string::npos) << messaggio;
        EXPECT_NE(messaggio.find("La riga \"Cassa geometri 5%\" è stata modificata anche dall'altro programma"),
                  std::string::npos)
            << messaggio;
        EXPECT_NE(messaggio.find("\n    Dicitura in stampa: \"Cassa geom.\" nell'altro programma, \"Cassa geometri\" qui"),
                  std::string::npos)
            << messaggio;
        EXPECT_EQ(messaggio.find("Desc contributo"), std::string::npos) << messaggio;
    });
}

// The colleague deletes the contribution with the highest number, changed
// here, and adds another, which takes that number again: the change made
// here is refused with the reason, however often it is stored, and never
// written into the colleague's contribution. A contribution the colleague
// renamed is refused with its new name.
TEST_F(TabelleConUnCollega, UnContributoEliminatoERiaggiuntoNonRiceveLaModificaDiQui)
{
    NellaFinestra("PopContributi", "FormContributi", [&](QWidget* w) {
        ASSERT_EQ(SulFile("Contributi", "IdContributo", "DescContributo")["4"], "Enasarco agente");
        ASSERT_TRUE(Scegli(w, "DescContributo", "Enasarco agente"));
        EXPECT_TRUE(Collega("TabellaContributi", "Contributi", [](memtable::TnuvMemTable& t) {
            if (!data::LocalizzaRecord(t, "DescContributo", "Enasarco agente")) throw std::runtime_error("no row");
            t.Delete();
            const int numero = masterdata::ProssimoIdContributo(t);
            t.Append();
            t.FieldByName("IdContributo")->SetAsInteger(numero);
            t.FieldByName("DescContributo")->SetAsString("Cassa X");
            t.FieldByName("LabelContributo")->SetAsString("Cassa");
            t.FieldByName("ContributiCorpoFattura")->SetAsBoolean(true);
            t.Post();
        }));
        const std::map<std::string, std::string> numeri = {
            {"Cassa X", "4"}, {"Nessun contributo", "1"}, {"Ritenuta d'acconto 20%", "3"}, {"Rivalsa INPS 4%", "2"}};
        ASSERT_EQ(SulFile("Contributi", "DescContributo", "IdContributo"), numeri) << "the number given again";
        const std::map<std::string, std::string> aliquote = SulFile("Contributi", "DescContributo", "Aliquota");
        Digita(w, "EditS_Aliquota", "5");
        for (std::size_t volta = 1; volta <= 2; ++volta) {
            SCOPED_TRACE(volta);
            Premi(w, "BtnAggiorna");
            ASSERT_EQ(dialoghi.calls.size(), volta);
            EXPECT_NE(Messaggio().find("La riga \"Enasarco agente\" non è più nel file: l'altro programma l'ha "
                                       "eliminata o le ha cambiato nome (righe che ha aggiunto: \"Cassa X\")"),
                      std::string::npos)
                << Messaggio();
            EXPECT_EQ(SulFile("Contributi", "DescContributo", "Aliquota"), aliquote);
            EXPECT_EQ(SulFile("Contributi", "DescContributo", "IdContributo"), numeri);
            EXPECT_EQ(Testo(w, "EditS_Aliquota"), "5");
        }

        EXPECT_TRUE(Collega("TabellaContributi", "Contributi", [](memtable::TnuvMemTable& t) {
            Cambia(t, "DescContributo", "Rivalsa INPS 4%", {{"DescContributo", "Rivalsa INPS 4% (2027)"}});
        }));
        ASSERT_TRUE(Scegli(w, "DescContributo", "Rivalsa INPS 4%"));
        Digita(w, "EditS_Dicitura", "Rivalsa");
        Premi(w, "BtnAggiorna");
        ASSERT_EQ(dialoghi.calls.size(), 3u);
        EXPECT_NE(Messaggio().find("La riga \"Rivalsa INPS 4%\" non è più nel file: l'altro programma le ha cambiato "
                                   "nome in \"Rivalsa INPS 4% (2027)\"; la modifica fatta qui non è stata salvata."),
                  std::string::npos)
            << Messaggio();
        Premi(w, "BtnAggiorna");
        ASSERT_EQ(dialoghi.calls.size(), 4u);
        EXPECT_NE(Messaggio().find("le ha cambiato nome in \"Rivalsa INPS 4% (2027)\", e nessun'altra riga"),
                  std::string::npos)
            << Messaggio();
        EXPECT_EQ(SulFile("Contributi", "DescContributo", "Dicitura")["Rivalsa INPS 4% (2027)"], "RivalsaINPS");
    });
}

// A row both changed in the units, the comments and the print formats: the
// refusal names the table by the window's title, the row by what the user
// reads in the grid (a code by the words its list shows), the field by its caption.
TEST_F(TabelleConUnCollega, IlRifiutoNominaTabellaRigaECampoComeLaFinestra)
{
    struct Caso {
        const char* voce;
        const char* finestra;
        const char* tabella;
        const char* file;
        const char* campoRiga;
        const char* riga;
        const char* controllo;
        const char* delCollega;
        const char* qui;
        std::vector<std::string> attesi;
    };
    const Caso casi[] = {
        {"PopupUnitaMisura", "FormUnitaMisura", "TabellaUnitaMisura", "UnitaMisura", "Unita", "kg", "EditS_Descrizione",
         "Chili", "Chilogrammi netti",
         {"la tabella \"Unità di misura\"", "La riga \"kg\" è stata modificata anche dall'altro programma",
          "\n    Descrizione: \"Chili\" nell'altro programma, \"Chilogrammi netti\" qui"}},
        {"PopupCommenti", "FormCommenti", "TabellaCommenti", "Commenti", "IdCommento", "Rimessa diretta",
         "EditS_Commento", "Contanti alla consegna",
         "Rimessa diretta al ritiro",
         {"la tabella \"Commenti\"",
          "La riga \"Rimessa diretta (Tipologia commento: Modalità di pagamento)\" è stata modificata anche "
          "dall'altro programma",
          "\n    Commento: \"Contanti alla consegna\" nell'altro programma, \"Rimessa diretta al ritiro\" qui"}},
        // A print format is the row of a document kind: named by the kind, not its code.
        {"PopupFormatiDiStampa", "FormTabellaFormati", "TabellaFormati", "Formati", "Tipologia", "FT", "EditS_Formato",
         "Elegante", "Moderno",
         {"la tabella \"Formati stampa\"", "La riga \"Fatture\" è stata modificata anche dall'altro programma",
          "\n    Formato: \"Elegante\" nell'altro programma, \"Moderno\" qui"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.finestra);
        dialoghi.calls.clear();
        NellaFinestra(c.voce, c.finestra, [&](QWidget* w) {
            // The control's field: its name after the prefix.
            const std::string campo = std::string(c.controllo).substr(std::string(c.controllo).find('_') + 1);
            EXPECT_TRUE(Collega(c.tabella, c.file, [&](memtable::TnuvMemTable& t) {
                Cambia(t, c.campoRiga, c.riga, {{campo, c.delCollega}});
            }));
            ASSERT_TRUE(Scegli(w, c.campoRiga, c.riga));
            Digita(w, c.controllo, c.qui);
            Premi(w, "BtnAggiorna");
            ASSERT_EQ(dialoghi.calls.size(), 1u);
            for (const std::string& atteso : c.attesi)
                EXPECT_NE(Messaggio().find(atteso), std::string::npos) << atteso << "\nin:\n" << Messaggio();
            EXPECT_EQ(Testo(w, c.controllo).toStdString(), c.qui);
        });
    }
}

} // namespace
