// Linked files of customers and articles: the folder of a row, links and
// copies made from the page's commands and by dropping files, opening through
// the desktop, deleting a link without touching its file, a Windows ".lnk"
// that is listed but not opened, and a linked file that has gone.
#include "tests/masterdata/ui/RegistroProva.h"

#include "Support/Configurazioni.h"
#include "masterdata/FileCollegati.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/PaginaCollegamenti.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QUrl>

#include <filesystem>

using namespace registriprova;
using namespace masterdata;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. The tests compare these contents to tell whether a copy, a
// link target or an original was touched.
std::string Leggi(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode writes the bytes exactly as given. The temporary stream closes at the end of the
// statement, so the file is complete before the next line links, copies or reads it.
void Scrivi(const std::string& percorso, const std::string& testo)
{
    std::ofstream(percorso, std::ios::binary) << testo;
}

// Collects the first-column text of each top-level item in display order. The tests compare the
// result with the expected names, which appear sorted.
QStringList Voci(widgets::TListView* lista)
{
    QStringList voci;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) voci << lista->topLevelItem(i)->text(0);
    return voci;
}

// Walks the recorded calls from the newest back, skipping shell opens and any other kind. It
// returns the last message as "caption|text", or an empty string if no message was shown.
std::string UltimoMessaggio(const support::ScriptedDialogs& d)
{
    for (auto i = d.calls.rbegin(); i != d.calls.rend(); ++i)
        if (i->kind == "message") return i->caption + "|" + i->text;
    return {};
}

} // namespace

// Exercises the link functions without any window: folder naming, link versus copy, what the
// listing skips, opening, and deleting by kind.
TEST(FileCollegati, FolderListCopyDeleteAndOpen)
{
    Ambiente a;
    // The folder is the shared folder's Links/<kind>/<row name>/, and the call creates it, as the
    // is_directory check right after proves.
    const std::string cartella = CartellaCollegamenti("Articoli", "Carta A4");
    EXPECT_EQ(cartella, support::CartellaCondivisaCorrente() + "Links/Articoli/Carta A4/");
    EXPECT_TRUE(fs::is_directory(cartella));
    // A name containing a slash, or equal to "..", throws, so a row name cannot point outside its
    // kind's folder.
    EXPECT_THROW(CartellaCollegamenti("Articoli", "A/B"), std::exception);
    EXPECT_THROW(CartellaCollegamenti("Clienti", ".."), std::exception);

    const std::string fuori = a.albero.dir.path() + "fuori/";
    fs::create_directories(fuori);
    Scrivi(fuori + "preventivo.txt", "originale");
    Scrivi(fuori + "foto.jpg", "jpg");
    // A subfolder and a dot-file are placed here only to show that the listing skips them; the
    // expected list below holds just the three plain entries.
    fs::create_directories(cartella + "sottocartella");
    Scrivi(cartella + ".nascosto", "x");
    Scrivi(cartella + "Vecchio.lnk", "windows");

    // A link made here is a symbolic link bearing the target's own name. A second link with the
    // same name fails and reports through a message.
    EXPECT_TRUE(CreaCollegamentoFile(cartella, fuori + "preventivo.txt"));
    EXPECT_TRUE(fs::is_symlink(cartella + "preventivo.txt"));
    EXPECT_FALSE(CreaCollegamentoFile(cartella, fuori + "preventivo.txt")) << "the name is taken";
    EXPECT_EQ(UltimoMessaggio(a.dialoghi).find("Could not create shortcut") != std::string::npos, true);
    // A copy whose name already exists fails with the copy-error message. The earlier copy keeps
    // its old bytes even though the source has since changed.
    EXPECT_TRUE(CopiaFileCollegato(cartella, fuori + "foto.jpg"));
    Scrivi(fuori + "foto.jpg", "nuova");
    EXPECT_FALSE(CopiaFileCollegato(cartella, fuori + "foto.jpg"));
    EXPECT_EQ(UltimoMessaggio(a.dialoghi),
              "Pennaverde - Errore copia file|Non è stato possibile copiare il file indicato. Potrebbe essere in uso o protetto.");
    EXPECT_EQ(Leggi(cartella + "foto.jpg"), "jpg") << "the copy there stays as it was";
    EXPECT_EQ(ElencaFileCollegati(cartella), (std::vector<std::string>{"Vecchio.lnk", "foto.jpg", "preventivo.txt"}));

    // Opening: a link opens its file; a Windows link and a gone file are explained.
    EXPECT_TRUE(ApriCollegamento(cartella, "preventivo.txt"));
    // The scripted dialogs record the shell open with its path. Reading that path yields
    // "originale", so the open went through the link to the original file.
    EXPECT_EQ(a.dialoghi.calls.back().kind, "shell");
    EXPECT_EQ(Leggi(a.dialoghi.calls.back().text), "originale");
    // A ".lnk" file is listed but refused on opening, with a message explaining where it was made.
    EXPECT_FALSE(ApriCollegamento(cartella, "Vecchio.lnk"));
    EXPECT_NE(UltimoMessaggio(a.dialoghi).find("creato in Windows"), std::string::npos);
    // Renaming the target leaves a dangling link. It is still listed, but opening it names the
    // missing target path and starts no shell open.
    fs::rename(fuori + "preventivo.txt", fuori + "spostato.txt");
    EXPECT_EQ(ElencaFileCollegati(cartella).size(), 3u) << "a link whose file has gone is still listed";
    EXPECT_FALSE(ApriCollegamento(cartella, "preventivo.txt"));
    EXPECT_NE(UltimoMessaggio(a.dialoghi).find("Il file collegato non esiste più: " + fuori + "preventivo.txt"),
              std::string::npos);
    EXPECT_NE(a.dialoghi.calls.back().kind, "shell");

    // Deleting asks by kind (a link made here is a link too); No keeps, Yes
    // deletes the link and never its file.
    a.dialoghi.Answer(support::IDNO);
    // The question wording depends on the entry. A ".lnk" counts as a link, and answering No
    // leaves it on disk.
    EXPECT_FALSE(EliminaCollegamento(cartella, "Vecchio.lnk"));
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "Pennaverde - Conferma eliminazione|Eliminare il collegamento indicato?");
    EXPECT_TRUE(fs::exists(cartella + "Vecchio.lnk"));
    a.dialoghi.Answer(support::IDYES);
    EXPECT_TRUE(EliminaCollegamento(cartella, "Vecchio.lnk"));
    fs::rename(fuori + "spostato.txt", fuori + "preventivo.txt");
    a.dialoghi.Answer(support::IDYES);
    // With the target restored, deleting the symbolic link removes only the link; the original
    // still reads "originale".
    EXPECT_TRUE(EliminaCollegamento(cartella, "preventivo.txt"));
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "Pennaverde - Conferma eliminazione|Eliminare il collegamento indicato?");
    EXPECT_EQ(Leggi(fuori + "preventivo.txt"), "originale");
    a.dialoghi.Answer(support::IDYES);
    // A copy is asked about as a file, not a link. After this deletion the folder lists nothing.
    EXPECT_TRUE(EliminaCollegamento(cartella, "foto.jpg"));
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "Pennaverde - Conferma eliminazione|Eliminare il file indicato?");
    EXPECT_TRUE(ElencaFileCollegati(cartella).empty());
    // A folder that does not exist lists as empty instead of failing.
    EXPECT_TRUE(ElencaFileCollegati(cartella + "manca/").empty());
}

TEST(PaginaCollegamenti, CustomerLinksFromTheCommandsAndDroppedFiles)
{
    Ambiente a;
    auto& clienti = a.DC().TabellaClienti;
    QPointer<TFormDatiClienti> f = TFormDatiClienti::Create();
    Mostra(f);
    TPaginaCollegamenti* pagina = f->PageCollegamenti;
    // An empty registry: the tool bar is off and nothing is listed.
    f->Pages->setCurrentWidget(pagina);
    // With no customer rows, the page's tool bar is disabled and no Clienti folder is created.
    EXPECT_FALSE(pagina->BarraPulsanteCollegamenti->isEnabled());
    EXPECT_FALSE(fs::exists(support::CartellaCondivisaCorrente() + "Links/Clienti"));

    f->Pages->setCurrentIndex(0);
    f->EditS_Denominazione->setText("Rossi & C.");
    f->BtnAggiungi->click();
    ASSERT_EQ(clienti.RecordCount(), 1);
    // The folder name keeps the spaces and the "&" exactly as typed.
    const std::string cartella = support::CartellaCondivisaCorrente() + "Links/Clienti/Rossi & C./";
    EXPECT_FALSE(fs::exists(cartella)) << "made when the page is first shown";
    QTabBar* schede = f->Pages->tabBar();
    // A real click on the tab is used here; per the expectation above, the folder is made only
    // when the page is first shown for this row.
    QTest::mouseClick(schede, Qt::LeftButton, {}, schede->tabRect(f->Pages->indexOf(pagina)).center());
    ASSERT_EQ(f->Pages->currentWidget(), pagina);
    EXPECT_TRUE(pagina->BarraPulsanteCollegamenti->isEnabled());
    EXPECT_TRUE(fs::is_directory(cartella));

    const std::string fuori = a.albero.dir.path() + "documenti/";
    fs::create_directories(fuori);
    for (const char* nome : {"contratto.pdf", "a.txt", "b.txt", "c.txt"}) Scrivi(fuori + nome, nome);
    a.dialoghi.Answer(fuori + "contratto.pdf");
    pagina->PopCreaCollegamento->trigger();
    // QTRY_COMPARE retries while events are processed, so a list refreshed later still passes.
    QTRY_COMPARE(Voci(pagina->ElencoCollegamenti), QStringList{"contratto.pdf"});
    EXPECT_TRUE(fs::is_symlink(cartella + "contratto.pdf"));

    // Dropping three files: Cancel does nothing, No copies them all.
    QMimeData dati;
    dati.setUrls({QUrl::fromLocalFile(QString::fromStdString(fuori + "a.txt")),
                  QUrl::fromLocalFile(QString::fromStdString(fuori + "b.txt")),
                  QUrl::fromLocalFile(QString::fromStdString(fuori + "c.txt"))});
    // A drop is preceded by a drag-enter that must be accepted, as the desktop would do; without
    // it the drop has no effect.
    const auto rilascia = [&] {
        // The desktop enters the window before it drops there.
        QDragEnterEvent entra(QPoint(10, 10), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &entra);
        ASSERT_TRUE(entra.isAccepted());
        QDropEvent evento(QPointF(10, 10), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &evento);
    };
    // Cancel adds nothing. Answering No to "create a link?" copies all three files instead of
    // linking them.
    a.dialoghi.Answer(support::IDCANCEL);
    rilascia();
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "Pennaverde - Conferma creazione|Creare un collegamento ai file indicati?");
    EXPECT_EQ(ElencaFileCollegati(cartella).size(), 1u);
    a.dialoghi.Answer(support::IDNO);
    rilascia();
    QTRY_COMPARE(Voci(pagina->ElencoCollegamenti), (QStringList{"a.txt", "b.txt", "c.txt", "contratto.pdf"}));
    // b.txt is a plain copy holding its source's bytes, not a link.
    EXPECT_FALSE(fs::is_symlink(cartella + "b.txt"));
    EXPECT_EQ(Leggi(cartella + "b.txt"), "b.txt");

    // Opening with a double click, deleting the selected copy.
    QTreeWidgetItem* contratto = pagina->ElencoCollegamenti->topLevelItem(3);
    // Index 3 is contratto.pdf, last in the sorted list.
    pagina->ElencoCollegamenti->setCurrentItem(contratto);
    const QPoint punto = pagina->ElencoCollegamenti->visualItemRect(contratto).center();
    // A single click comes before the double click, as a user's would, so the item is current when
    // the double click opens it.
    QTest::mouseClick(pagina->ElencoCollegamenti->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(pagina->ElencoCollegamenti->viewport(), Qt::LeftButton, {}, punto);
    ASSERT_EQ(a.dialoghi.calls.back().kind, "shell") << UltimoMessaggio(a.dialoghi);
    EXPECT_EQ(a.dialoghi.calls.back().text, cartella + "contratto.pdf");
    // Index 0 is the copy a.txt, so the question asks about a file; the source in the documents
    // folder stays.
    pagina->ElencoCollegamenti->setCurrentItem(pagina->ElencoCollegamenti->topLevelItem(0));
    a.dialoghi.Answer(support::IDYES);
    pagina->BtnEliminaCollegamento->click();
    QTRY_COMPARE(Voci(pagina->ElencoCollegamenti), (QStringList{"b.txt", "c.txt", "contratto.pdf"}));
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "Pennaverde - Conferma eliminazione|Eliminare il file indicato?");
    EXPECT_TRUE(fs::exists(fuori + "a.txt"));
    // After that deletion, index 2 is contratto.pdf, the symbolic link.
    pagina->ElencoCollegamenti->setCurrentItem(pagina->ElencoCollegamenti->topLevelItem(2));
    a.dialoghi.Answer(support::IDYES);
    pagina->BtnEliminaCollegamento->click();
    QTRY_COMPARE(Voci(pagina->ElencoCollegamenti), (QStringList{"b.txt", "c.txt"}));
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "Pennaverde - Conferma eliminazione|Eliminare il collegamento indicato?");
    EXPECT_EQ(Leggi(fuori + "contratto.pdf"), "contratto.pdf") << "the linked file stays";
    f->close();
}

TEST(PaginaCollegamenti, ArticlesHaveTheirOwnFolders)
{
    Ambiente a;
    auto& articoli = a.DC().TabellaArticoli;
    for (const char* nome : {"Carta", "Toner"}) {
        articoli.Append();
        articoli.FieldByName("Nome")->SetAsString(nome);
        articoli.Post();
    }
    // The cursor starts on "Carta", so the window opens on that article's folder.
    articoli.First();
    QPointer<TFormDatiArticoli> f = TFormDatiArticoli::Create();
    Mostra(f);
    f->Pages->setCurrentWidget(f->PageCollegamenti);
    const std::string fuori = a.albero.dir.path() + "scheda.pdf";
    Scrivi(fuori, "pdf");
    a.dialoghi.Answer(fuori);
    // PopDuplicaFile copies the chosen file into the current article's folder rather than linking
    // to it.
    f->PageCollegamenti->PopDuplicaFile->trigger();
    QTRY_COMPARE(Voci(f->PageCollegamenti->ElencoCollegamenti), QStringList{"scheda.pdf"});
    EXPECT_EQ(Leggi(support::CartellaCondivisaCorrente() + "Links/Articoli/Carta/scheda.pdf"), "pdf");
    // Another article shows its own, empty, folder.
    articoli.Next();
    // Moving the table cursor alone makes the page switch to Toner's folder. QTRY waits until the
    // list shows it empty.
    QTRY_VERIFY(Voci(f->PageCollegamenti->ElencoCollegamenti).isEmpty());
    EXPECT_TRUE(fs::is_directory(support::CartellaCondivisaCorrente() + "Links/Articoli/Toner/"));
    f->close();
}
