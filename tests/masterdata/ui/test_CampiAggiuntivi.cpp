// User-defined fields: adding and deleting them by rebuilding the table and its
// file, the names refused, the definition window driven from the keyboard, the
// entry and browser windows beside the customer registry with the values saved,
// the conversion into the in-document table, the fields kept by the table
// upgrade, and the entry window reopened where it was and large enough for the
// fields defined since.
#include "tests/masterdata/ui/RegistroProva.h"

#include "components/TEventDBGrid.h"
#include "data/AggiornamentoStruttura.h"
#include "data/DataModule.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormAggiungiCampo.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace registriprova;
using namespace masterdata;

namespace {

// Appends the rows "Carta" and "Toner", each described as "Descrizione di " plus its name; the
// tests then count two rows and read "Descrizione di Carta" from the first, so a rebuild that
// dropped or moved values shows.
void Articoli(memtable::TnuvMemTable& t)
{
    for (const char* nome : {"Carta", "Toner"}) {
        t.Append();
        t.FieldByName("Nome")->SetAsString(nome);
        t.FieldByName("Descrizione")->SetAsString(std::string("Descrizione di ") + nome);
        t.Post();
    }
}

// The table as its file holds it now.
std::unique_ptr<memtable::TnuvMemTable> DaFile(Ambiente& a, const std::string& nome)
{
    // A separate table loaded from the file with the data's own save format, the same one used to
    // write the old customer file below, so checks on it see what reached the disk rather than the
    // table held in memory.
    auto t = std::make_unique<memtable::TnuvMemTable>();
    t->LoadFromFileViaFormat(a.albero.Dati() + nome + ".DAT", &a.DC().SaveFormat);
    return t;
}

std::string Messaggi(const support::ScriptedDialogs& d)
{
    std::string testo;
    // Joins the text of every recorded call of kind "message", one per line, leaving other kinds
    // out; tests search the result with find, so a message shown at any point so far counts.
    for (const auto& c : d.calls)
        if (c.kind == "message") testo += c.text + "\n";
    return testo;
}

} // namespace

TEST(CampiAggiuntivi, AddAndDeleteRebuildTheTableAndItsFile)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    Articoli(articoli);
    // Bundles what the add and delete calls take: the data, the table, its file name "Articoli",
    // "Nome" and the in-invoice field list; its esclusi member is the exclusion list later passed
    // to NomiCampiAggiuntivi.
    const TabellaCampiAggiuntivi t{a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura};

    // The field is stored under the prefix "CstPn_", as the next checks show, while
    // NomiCampiAggiuntivi gives the name back without it.
    AggiungiCampoAggiuntivo(t, "Colore", db::TFieldType::ftString, 20, false);
    ASSERT_EQ(articoli.RecordCount(), 2);
    ASSERT_GE(articoli.FieldDefs().IndexOf("CstPn_Colore"), 0);
    EXPECT_EQ(articoli.FieldDefs().Find("CstPn_Colore").Size(), 20);
    articoli.First();
    EXPECT_EQ(Valore(articoli, "Descrizione"), "Descrizione di Carta") << "every row keeps its values";
    EXPECT_TRUE(articoli.FieldByName("CstPn_Colore")->IsNull());
    EXPECT_EQ(NomiCampiAggiuntivi(articoli, t.esclusi),
              std::vector<std::string>{"Colore"});
    // Reread from disk: the rebuild wrote the new column and both rows to the file, not only to
    // memory.
    auto file = DaFile(a, "Articoli");
    EXPECT_GE(file->FieldDefs().IndexOf("CstPn_Colore"), 0);
    EXPECT_EQ(file->RecordCount(), 2);

    // A size of 99 is passed for a number, yet the definition keeps 0, since only texts carry a
    // size.
    AggiungiCampoAggiuntivo(t, "Peso", db::TFieldType::ftFloat, 99, false);
    EXPECT_EQ(articoli.FieldDefs().Find("CstPn_Peso").Size(), 0) << "only texts have a size";
    articoli.First();
    articoli.Edit();
    articoli.FieldByName("CstPn_Colore")->SetAsString("rosso");
    articoli.FieldByName("CstPn_Peso")->SetAsFloat(2.5);
    articoli.Post();
    // Saving the edited row makes the file hold "rosso" and 2.5, so the bytes read next are the
    // reference that every refused addition must leave intact.
    a.DC().SalvaTabella(articoli, "Data", "Articoli", 1);

    // Refused: a name already there (in any case), a built-in field's name.
    const std::string prima = a.File("Articoli");
    // "colore" differs from the existing field only in case; "Descrizione", "Nome" and "Quantita"
    // are built-in names. Each must throw before the file changes, which the byte-for-byte
    // comparison checks.
    for (const char* nome : {"Colore", "colore", "Descrizione", "Nome", "Quantita"}) {
        EXPECT_THROW(AggiungiCampoAggiuntivo(t, nome, db::TFieldType::ftString, 10, false), std::exception) << nome;
        EXPECT_EQ(a.File("Articoli"), prima) << nome;
    }
    EXPECT_EQ(NomiCampiAggiuntivi(articoli, t.esclusi), (std::vector<std::string>{"Colore", "Peso"}));

    // Deleting loses that field's values in every row, and only those.
    EliminaCampoAggiuntivo(t, "Colore");
    EXPECT_LT(articoli.FieldDefs().IndexOf("CstPn_Colore"), 0);
    articoli.First();
    // Peso's value in the first row survives the rebuild that drops Colore.
    EXPECT_DOUBLE_EQ(articoli.FieldByName("CstPn_Peso")->AsFloat(), 2.5);
    EXPECT_LT(DaFile(a, "Articoli")->FieldDefs().IndexOf("CstPn_Colore"), 0);

    // The exclusion list hides a user field too.
    rtl::TStringList esclusi;
    // The list holds the stored name with its prefix; with Colore gone, Peso was the only user
    // field left, so the result is empty.
    esclusi.Add("CstPn_Peso");
    EXPECT_TRUE(NomiCampiAggiuntivi(articoli, esclusi).empty());
}

TEST(CampiAggiuntivi, NamesAreCleaned)
{
    const std::pair<const char*, const char*> casi[] = {{"Data di nascita", "Datadinascita"},
                                                        {"Codice_Interno2", "Codice_Interno2"},
                                                        {"a\\b/c:d*e?f\"g<h>i;j.k(l)m&n%o$p£q!r|s^tçuòv@wàx°y#z§ùA-B",
                                                         "abcdefghijklmnopqrstuvwxyzAB"},
                                                        {"Città è", "Cittè"}};
    // Spaces and the listed symbols are dropped, while plain letters, digits and underscores keep
    // their order; each case reports its input on failure.
    for (const auto& [dato, atteso] : casi) EXPECT_EQ(PulisciNomeCampo(dato), atteso) << dato;
    // The prefix "CstPn_" is stripped, and a name without it comes back unchanged.
    EXPECT_EQ(NomeCampoAggiuntivo("CstPn_Colore"), "Colore");
    EXPECT_EQ(NomeCampoAggiuntivo("Colore"), "Colore");
}

TEST(CampiAggiuntivi, KeptThroughTheTableUpgrade)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    // A file of an older program: without CodiceIva, with a user field and its value.
    memtable::TnuvMemTable vecchia;
    // Copies every customer field definition, with its type, size and required flag, except
    // CodiceIva, giving a layout the upgrade must extend.
    for (int i = 0; i < clienti.FieldDefs().Count(); ++i) {
        const db::TFieldDef& d = clienti.FieldDefs()[i];
        if (d.Name() != "CodiceIva") vecchia.FieldDefs().Add(d.Name(), d.DataType(), d.Size(), d.Required());
    }
    vecchia.FieldDefs().Add("CstPn_Agente", db::TFieldType::ftString, 30);
    vecchia.CreateTable();
    vecchia.Open();
    vecchia.Append();
    vecchia.FieldByName("Denominazione")->SetAsString("Rossi");
    vecchia.FieldByName("CstPn_Agente")->SetAsString("Bruno");
    vecchia.Post();
    const std::string percorso = a.albero.Dati() + "Clienti.DAT";
    {
        // The block ends the stream's lifetime before the upgrade reads the same path.
        rtl::TFileStream out(percorso, rtl::fmCreate);
        vecchia.SaveToStreamViaFormat(out, &a.DC().SaveFormat);
    }
    clienti.EmptyTable();
    // The upgrade reports true; the reread file then has CodiceIva added while keeping the one row
    // and the user field's value "Bruno".
    EXPECT_TRUE(data::AggiornaStrutturaFile(clienti, percorso, a.DC().SaveFormat));
    auto file = DaFile(a, "Clienti");
    ASSERT_EQ(file->RecordCount(), 1);
    EXPECT_GE(file->FieldDefs().IndexOf("CodiceIva"), 0);
    EXPECT_EQ(Valore(*file, "CstPn_Agente"), "Bruno");
}

TEST(FormAggiungiCampo, DefinesAndDeletesFieldsFromTheKeyboard)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    Articoli(articoli);
    bool eseguito = false;
    // A zero timer runs the lambda once events are processed, which happens while the window shown
    // by ModificaCampiAggiuntivi below is open; eseguito proves it ran, and FormAggiungiCampo
    // points at that window meanwhile.
    QTimer::singleShot(0, [&] {
        eseguito = true;
        TFormAggiungiCampo* f = FormAggiungiCampo;
        ASSERT_TRUE(f);
        QApplication::setActiveWindow(f);
        EXPECT_NE(Messaggi(a.dialoghi).find("potenzialmente pericolosa"), std::string::npos);
        EXPECT_TRUE(f->CbString->isChecked());
        // A text of size 0 is refused.
        f->EditNomeCampo->setFocus();
        Scrivi("Data di nascita");
        // Leaving the name with Tab cleans it, "Data di nascita" becoming "Datadinascita".
        Premi(Qt::Key_Tab);
        EXPECT_EQ(f->EditNomeCampo->text(), "Datadinascita");
        // The size box is empty for a text field, so the add is refused with a message and the
        // list stays empty.
        f->BtnAggiungi->click();
        EXPECT_NE(Messaggi(a.dialoghi).find("La dimensione del campo deve essere maggiore di 0"), std::string::npos);
        EXPECT_EQ(f->ListaCampi->count(), 0);
        // Switching to a date lets the same name be added with no size.
        f->CbDateTime->click();
        f->BtnAggiungi->click();
        f->EditNomeCampo->setText("Colore");
        f->CbString->click();
        f->EditDimensione->setText("20");
        f->BtnAggiungi->click();
        // Fields are listed in the order added, Datadinascita first.
        ASSERT_EQ(f->ListaCampi->count(), 2);
        EXPECT_EQ(f->ListaCampi->item(0)->text(), "Datadinascita");
        EXPECT_EQ(articoli.FieldDefs().Find("CstPn_Datadinascita").DataType(), db::TFieldType::ftDateTime);
        // The same name again: the error entry's box, nothing changed.
        f->BtnAggiungi->click();
        // Adding Colore again with the same settings shows the entry's name and cause in one
        // message, with no raw exception text.
        EXPECT_NE(Messaggi(a.dialoghi).find("Il campo \"Colore\" non è stato aggiunto.\nIl campo 'Colore' esiste già."),
                  std::string::npos)
            << Messaggi(a.dialoghi);
        EXPECT_EQ(Messaggi(a.dialoghi).find("Exception"), std::string::npos);
        EXPECT_EQ(f->ListaCampi->count(), 2);

        // Choosing a field shows its definition; deleting asks first.
        f->ListaCampi->setFocus();
        f->ListaCampi->setCurrentRow(0);
        // Down then Up moves the current row through the keyboard and back to the first field,
        // whose name and type the edits then show.
        Premi(Qt::Key_Down);
        Premi(Qt::Key_Up);
        EXPECT_EQ(f->EditNomeCampo->text(), "Datadinascita");
        EXPECT_TRUE(f->CbDateTime->isChecked());
        // Answer sets the reply to the next question: No keeps the field, Yes deletes it after the
        // confirmation that names it.
        a.dialoghi.Answer(support::IDNO);
        f->BtnElimina->click();
        EXPECT_EQ(f->ListaCampi->count(), 2);
        a.dialoghi.Answer(support::IDYES);
        f->BtnElimina->click();
        EXPECT_NE(Messaggi(a.dialoghi).find("Eliminare il campo 'Datadinascita'?"), std::string::npos);
        EXPECT_EQ(f->ListaCampi->count(), 1);
        // Closing the window ends the call below, which returns the names of the fields still
        // defined.
        f->close();
    });
    const auto nomi = ModificaCampiAggiuntivi(TFormAggiungiCampo::Create(), articoli, "Articoli", "Nome",
                                              *a.DC().CampiArticoliInFattura);
    EXPECT_TRUE(eseguito);
    EXPECT_EQ(nomi, std::vector<std::string>{"Colore"});
    // The global pointer is cleared once the window is gone, and the file keeps Colore without the
    // deleted date.
    EXPECT_EQ(FormAggiungiCampo, nullptr);
    auto file = DaFile(a, "Articoli");
    EXPECT_GE(file->FieldDefs().IndexOf("CstPn_Colore"), 0);
    EXPECT_LT(file->FieldDefs().IndexOf("CstPn_Datadinascita"), 0);
}

TEST(FormCampiAggiuntivi, CustomerFieldsEnteredBesideTheRegistry)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    // Two customers, so the browser has two rows and the registry grid a second row to click.
    for (const char* nome : {"Bianchi", "Verdi"}) {
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString(nome);
        clienti.Post();
    }
    QPointer<TFormDatiClienti> r = TFormDatiClienti::Create();
    Mostra(r);
    // The user fields come from the customer registry's command, with the
    // conversion that gives the document header the same fields.
    QTimer::singleShot(0, [&] {
        // Runs inside the definition window that BtnCampiAggiuntivi opens below.
        TFormAggiungiCampo* f = FormAggiungiCampo;
        ASSERT_TRUE(f);
        // Each name is paired with a pointer to one type's radio button, giving one field each of
        // text, float, integer, boolean and date; size 30 is typed every time.
        const std::pair<const char*, QRadioButton* TFormAggiungiCampo::*> campi[] = {
            {"Agente", &TFormAggiungiCampo::CbString}, {"Fido", &TFormAggiungiCampo::CbFloat},
            {"Visite", &TFormAggiungiCampo::CbInteger}, {"Attivo", &TFormAggiungiCampo::CbBoolean},
            {"Dal", &TFormAggiungiCampo::CbDateTime}};
        for (const auto& [nome, tipo] : campi) {
            f->EditNomeCampo->setText(nome);
            f->EditDimensione->setText("30");
            (f->*tipo)->click();
            f->BtnAggiungi->click();
        }
        f->close();
    });
    r->BtnCampiAggiuntivi->click();
    // The command first warns of a conversion; afterwards the in-document customer table has the
    // user fields too.
    EXPECT_NE(Messaggi(a.dialoghi).find("Prima di procedere è necessario convertire"), std::string::npos);
    EXPECT_GE(a.DC().TabellaClienteInFattura.FieldDefs().IndexOf("CstPn_Agente"), 0);
    EXPECT_GE(a.DC().TabellaClienteInFattura.FieldDefs().IndexOf("CstPn_Attivo"), 0);

    ASSERT_TRUE(FormCampiAggiuntivi && FormCompilaCampiAggiuntivi);
    // Both windows exist after the definitions, but the entry one stays hidden until toggled.
    EXPECT_FALSE(FormCompilaCampiAggiuntivi->isVisible());
    r->BtnVisualizzaAggiuntivi->click();
    TFormCompilaCampiAggiuntivi* e = FormCompilaCampiAggiuntivi;
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(FormCampiAggiuntivi->isVisible());
    // Five fields: three rows on the left, two on the right, 96 pixels high.
    EXPECT_EQ(e->PannelloSinistro->findChildren<QLabel*>().size(), 3);
    EXPECT_EQ(e->PannelloDestro->findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(e->PannelloSinistro->height(), 96);
    EXPECT_EQ(e->PannelloDestro->height(), 96);
    EXPECT_GT(e->PannelloDestro->x(), 0);
    // A boolean's edit is named with "EditB_", the others with "EditS_", each followed by the
    // stored field name; the check box carries no caption.
    auto* attivo = e->findChild<widgets::TCheckBox*>("EditB_CstPn_Attivo");
    ASSERT_TRUE(attivo);
    EXPECT_TRUE(attivo->text().isEmpty());
    ASSERT_TRUE(e->findChild<widgets::TRxCalcEdit*>("EditS_CstPn_Fido"));
    ASSERT_TRUE(e->findChild<widgets::TRxSpinEdit*>("EditS_CstPn_Visite"));
    ASSERT_TRUE(e->findChild<widgets::TDateEdit*>("EditS_CstPn_Dal"));
    auto* agente = e->findChild<widgets::TEdit*>("EditS_CstPn_Agente");
    ASSERT_TRUE(agente);
    // The text edit's length is the 30 given as the field's size.
    EXPECT_EQ(agente->maxLength(), 30);
    EXPECT_NE(agente->validator(), nullptr) << "bound as every text edit: only what the table can hold";
    // The browser: one column per user field, over every customer.
    auto* griglia = FormCampiAggiuntivi->GrigliaDb;
    // One column per field, headed by the name without its prefix, and one row per customer.
    EXPECT_EQ(griglia->model()->columnCount(), 5);
    EXPECT_EQ(griglia->model()->headerData(0, Qt::Horizontal).toString(), "Agente");
    EXPECT_EQ(griglia->model()->rowCount(), 2);

    // The first customer's fields typed, stored with the customer.
    clienti.First();
    // With the first customer current, the typed values go to Bianchi.
    QTest::keyClicks(agente, "Bruno");
    QTest::mouseClick(attivo, Qt::LeftButton);
    e->findChild<widgets::TDateEdit*>("EditS_CstPn_Dal")->SetDate(QDate(2024, 5, 6));
    // Updating stores the values with the customer and writes them to the file.
    r->BtnAggiorna->click();
    clienti.First();
    EXPECT_EQ(Valore(clienti, "CstPn_Agente"), "Bruno") << r->LabelInfo->text().toStdString();
    EXPECT_TRUE(clienti.FieldByName("CstPn_Attivo")->AsBoolean());
    auto file = DaFile(a, "Clienti");
    file->First();
    EXPECT_EQ(Valore(*file, "CstPn_Agente"), "Bruno");
    // The date 6 May 2024 is read back as "06/05/2024", day first.
    EXPECT_EQ(Valore(*file, "CstPn_Dal"), "06/05/2024");
    // Another customer shows its own values.
    const auto riga = [&](int n) {
        // Clicks the centre of row n's first cell in the registry grid, making that customer
        // current.
        QTest::mouseClick(r->Grid->viewport(), Qt::LeftButton, {},
                          r->Grid->visualRect(r->Grid->model()->index(n, 0)).center());
    };
    riga(1);
    // Row 1 is Verdi, whose fields were never set, so the edits show empty.
    EXPECT_EQ(Valore(clienti, "Denominazione"), "Verdi");
    EXPECT_TRUE(agente->text().isEmpty());
    EXPECT_FALSE(attivo->isChecked());
    riga(0);
    EXPECT_EQ(agente->text(), "Bruno");

    // The user cannot close them; the toggle hides them, closing the registry frees them.
    FormCompilaCampiAggiuntivi->close();
    // A close request leaves the entry window shown; only the registry's toggle hides it.
    EXPECT_TRUE(e->isVisible());
    r->BtnVisualizzaAggiuntivi->click();
    EXPECT_FALSE(e->isVisible());
    // Closing the registry frees both windows and clears their global pointers.
    r->close();
    EXPECT_EQ(FormCompilaCampiAggiuntivi, nullptr);
    EXPECT_EQ(FormCampiAggiuntivi, nullptr);
}

// The entry window's place was saved while it showed one field; with two more
// defined since, it opens where it was left and large enough for the three,
// none behind a scroll bar.
TEST(FormCampiAggiuntivi, ReopensLargeEnoughForTheFieldsDefinedSince)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    Articoli(articoli);
    const TabellaCampiAggiuntivi t{a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura};
    const auto mostraCampi = [](QPointer<TFormDatiArticoli>& r) -> TFormCompilaCampiAggiuntivi* {
        r = TFormDatiArticoli::Create();
        Mostra(r);
        r->BtnVisualizzaAggiuntivi->click();
        return FormCompilaCampiAggiuntivi;
    };

    // One text field of size 7, so the first window is sized for a single row.
    AggiungiCampoAggiuntivo(t, "SDI", db::TFieldType::ftString, 7, false);
    QPointer<TFormDatiArticoli> r;
    TFormCompilaCampiAggiuntivi* e = mostraCampi(r);
    ASSERT_TRUE(e && e->isVisible());
    // The place set here is the one the reopened window must return to, kept when the registry
    // closes below.
    e->move(150, 110);
    const QPoint posto = e->pos();
    const QSize piccola = e->size();
    r->close();
    ASSERT_EQ(FormCompilaCampiAggiuntivi, nullptr);

    // Two more fields, three in all, defined while no window is open.
    AggiungiCampoAggiuntivo(t, "SDIPEC", db::TFieldType::ftString, 60, false);
    AggiungiCampoAggiuntivo(t, "Zona", db::TFieldType::ftString, 20, false);
    e = mostraCampi(r);
    ASSERT_TRUE(e && e->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    EXPECT_EQ(e->pos(), posto);
    EXPECT_GT(e->width(), piccola.width());
    EXPECT_GT(e->height(), piccola.height());
    const QWidget* vista = e->ScrollBox->viewport();
    for (const char* campo : {"SDI", "SDIPEC", "Zona"}) {
        const auto* edit = e->findChild<widgets::TEdit*>(QString("EditS_CstPn_") + campo);
        ASSERT_TRUE(edit) << campo;
        // Each edit's rectangle, mapped into the viewport's coordinates, must lie inside it, so no
        // field needs scrolling to be seen.
        const QRect dove(edit->mapTo(vista, QPoint(0, 0)), edit->size());
        EXPECT_TRUE(vista->rect().contains(dove)) << campo << ": " << dove.x() << "," << dove.y() << " "
                                                  << dove.width() << "x" << dove.height() << " in "
                                                  << vista->width() << "x" << vista->height();
    }
    r->close();
}

// The entry window is as large as its two columns and its rows: no band
// beside or below them; past eight rows it shows eight, with the scroll bar
// beside the columns and none below.
TEST(FormCampiAggiuntivi, TheEntryWindowFitsItsRows)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    const TabellaCampiAggiuntivi t{a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura};
    int definiti = 0;
    // definiti carries over between passes, so each pass adds only the fields still missing: 1,
    // then 4, 11 and 4 more.
    for (const int campi : {1, 5, 16, 20}) {
        for (; definiti < campi; ++definiti)
            AggiungiCampoAggiuntivo(t, "Campo" + std::to_string(definiti + 1), db::TFieldType::ftString, 10, false);
        auto* e = TFormCompilaCampiAggiuntivi::Create();
        e->VisualizzaCampi(articoli, *a.DC().CampiArticoliInFattura);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
        const QWidget* contenuto = e->ScrollBox->widget();
        const QSize vista = e->ScrollBox->viewport()->size();
        // Two columns, so rows are half the fields rounded up: 1, 3, 8 and 10. At 32 pixels a row,
        // 20 fields give content 320 high and a viewport of min(10, 8) × 32 = 256 with the
        // vertical bar; 16 fields fill exactly eight rows and show none.
        const int righe = (campi + 1) / 2;
        EXPECT_EQ(contenuto->height(), righe * 32) << campi;
        EXPECT_EQ(vista.width(), contenuto->width()) << campi << " fields";
        EXPECT_EQ(vista.height(), std::min(righe, 8) * 32) << campi << " fields";
        EXPECT_EQ(e->ScrollBox->verticalScrollBar()->isVisible(), righe > 8) << campi << " fields";
        EXPECT_FALSE(e->ScrollBox->horizontalScrollBar()->isVisible()) << campi << " fields";
        // Frees the window so the next pass builds a new one for the larger count.
        RilasciaFormCompilaCampiAggiuntivi();
    }
}

TEST(FormCampiAggiuntivi, ATableWithoutUserFieldsShowsNothing)
{
    Ambiente a;
    auto* b = TFormCampiAggiuntivi::Create();
    // With no user field the browser gets no data source, and the entry window creates no labels.
    b->Visualizza(a.DC().TabellaArticoli, *a.DC().CampiArticoliInFattura);
    EXPECT_EQ(b->GrigliaDb->DataSource(), nullptr);
    auto* e = TFormCompilaCampiAggiuntivi::Create();
    e->VisualizzaCampi(a.DC().TabellaArticoli, *a.DC().CampiArticoliInFattura);
    EXPECT_TRUE(e->PannelloSinistro->findChildren<QLabel*>().isEmpty());
    // Frees both windows, after which the browser's global pointer is cleared.
    RilasciaFinestreCampiAggiuntivi();
    EXPECT_EQ(FormCampiAggiuntivi, nullptr);
}
