// The help viewer: it opens the page it is given, follows a link between help
// pages as a user does with the keyboard, says when a page is missing, and
// refuses paths that leave its folder; the program's placeholder page shows as
// a browser shows it.
#include "outside/Guidarello/FormGuidarello.h"

#include "Support/Supporto.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QAction>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace guidarello;

namespace {

struct Guida : ::testing::Test {
    void SetUp() override
    {
        // A widget application has to exist before any window or QTextBrowser is built, so every
        // test of the fixture starts with it.
        testsupport::EnsureWidgetApp();
        // The index links to FormDatiClienti.htm; that link is the first focusable item of the
        // page, which the keyboard test relies on.
        tmp.write("Help/index.htm", "<html><head><title>Indice</title></head><body>"
                                    "<a href=\"FormDatiClienti.htm\">Clienti</a></body></html>");
        // This page links upward with "../", so following that link checks the folder limit from
        // inside a page rather than through ApriPagina.
        tmp.write("Help/FormDatiClienti.htm", "<html><head><title>Clienti</title></head><body>"
                                              "<p>Anagrafica dei clienti.</p><a href=\"../segreto.htm\">x</a></body></html>");
        // Written beside the Help folder, not in it: any path that reaches it has left the help
        // folder, and its word "fuori" shows whether it was ever displayed.
        tmp.write("segreto.htm", "<html><body>fuori</body></html>");
        // A page of an older version, in Windows-1252.
        tmp.write("Help/Vecchia.htm", std::string("<html><head><title>Qualit\xE0</title></head><body>Citt\xE0</body></html>"));
    }
    // tmp.path() ends with a separator, as the concatenation needs; the result has none, so tests
    // append "/name.htm".
    QString Help() const { return QString::fromStdString(tmp.path() + "Help"); }
    testsupport::TempDir tmp;
};

} // namespace

TEST_F(Guida, OpensAPageAndFollowsALinkFromTheKeyboard)
{
    TFormGuidarello finestra(Help());
    finestra.show();
    ASSERT_EQ(finestra.ApriPagina(Help() + "/index.htm"), Pagina::Esito::Letta);
    EXPECT_EQ(finestra.windowTitle(), "Guida - Indice");
    EXPECT_FALSE(finestra.AzIndietro->isEnabled());

    // Tab moves focus to the page's first link and Return activates it, the way a keyboard user
    // follows a link.
    finestra.Pagina_->setFocus();
    QTest::keyClick(finestra.Pagina_, Qt::Key_Tab);
    QTest::keyClick(finestra.Pagina_, Qt::Key_Return);
    EXPECT_EQ(finestra.PaginaCorrente(), Help() + "/FormDatiClienti.htm");
    EXPECT_TRUE(finestra.Pagina_->toPlainText().contains("Anagrafica dei clienti."));
    // Back becomes enabled only once a second page has joined the history; after the index alone
    // it was off.
    EXPECT_TRUE(finestra.AzIndietro->isEnabled());

    // Back then forward walks the history both ways, ending again on the linked page.
    finestra.AzIndietro->trigger();
    EXPECT_EQ(finestra.PaginaCorrente(), Help() + "/index.htm");
    finestra.AzAvanti->trigger();
    EXPECT_EQ(finestra.PaginaCorrente(), Help() + "/FormDatiClienti.htm");
}

TEST_F(Guida, MissingAndForeignPagesAreSaidAndRefused)
{
    TFormGuidarello finestra(Help());
    EXPECT_EQ(finestra.ApriPagina(Help() + "/FormManca.htm"), Pagina::Esito::Mancante);
    EXPECT_TRUE(finestra.Pagina_->toPlainText().contains("non esiste")) << finestra.Pagina_->toPlainText().toStdString();
    EXPECT_EQ(finestra.windowTitle(), "Guida - Pagina mancante");

    // Both the ".." path and the absolute path name a file that exists, so Rifiutata here comes
    // from the folder check, not from a missing file.
    EXPECT_EQ(finestra.ApriPagina(Help() + "/../segreto.htm"), Pagina::Esito::Rifiutata);
    EXPECT_FALSE(finestra.Pagina_->toPlainText().contains("fuori"));
    EXPECT_EQ(finestra.ApriPagina(QString::fromStdString(tmp.path() + "segreto.htm")), Pagina::Esito::Rifiutata);

    // A link that climbs out of the folder is refused as well.
    finestra.ApriPagina(Help() + "/FormDatiClienti.htm");
    // The refusal shows a message page in place of the target, so the target's text must never
    // appear.
    finestra.SeguiCollegamento(QUrl("../segreto.htm"));
    EXPECT_TRUE(finestra.Pagina_->toPlainText().contains("Pagina non consentita"));
    EXPECT_FALSE(finestra.Pagina_->toPlainText().contains("fuori"));

    // An empty path is reported as missing, with its own message rather than the missing-page one.
    EXPECT_EQ(finestra.ApriPagina(QString()), Pagina::Esito::Mancante);
    EXPECT_TRUE(finestra.Pagina_->toPlainText().contains("Non è stata indicata"));
}

TEST_F(Guida, OlderPagesInWindows1252AreRead)
{
    TFormGuidarello finestra(Help());
    // The file's bytes are Windows-1252, not UTF-8; reading it right gives both the body and the
    // title their accented letter.
    ASSERT_EQ(finestra.ApriPagina(Help() + "/Vecchia.htm"), Pagina::Esito::Letta);
    EXPECT_EQ(finestra.Pagina_->toPlainText().trimmed(), QString::fromUtf8("Città"));
    EXPECT_EQ(finestra.windowTitle(), QString::fromUtf8("Guida - Qualità"));
}

TEST_F(Guida, PlaceholderPageShowsItsHeadingAsABrowserDoes)
{
    // The placeholder page is written as the program writes it, with "&nbsp" lacking its
    // semicolon, which the next check confirms.
    ASSERT_TRUE(support::GeneraPaginaHelp("FormElencoClienti", "Elenco Clienti", Help().toStdString()));
    const std::string scritta = tmp.read(tmp.file("Help/FormElencoClienti.htm"));
    ASSERT_NE(scritta.find("&nbsp Elenco Clienti"), std::string::npos) << "the page stays as the program writes it";

    TFormGuidarello finestra(Help());
    finestra.show();
    ASSERT_EQ(finestra.ApriPagina(Help() + "/FormElencoClienti.htm"), Pagina::Esito::Letta);
    // The raw text keeps the no-break space that the plain text turns into a blank.
    const QString testo = finestra.Pagina_->document()->toRawText();
    // No literal "&nbsp" is left: the viewer resolved it to U+00A0 as a browser would.
    EXPECT_FALSE(testo.contains("&nbsp")) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QChar(0xA0) + QStringLiteral(" Elenco Clienti"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Help In Costruzione."));
    EXPECT_EQ(finestra.windowTitle(), "Guida - Elenco Clienti");
}

TEST(EntitaSenzaPuntoEVirgola, CompletedWhereABrowserReadsThem)
{
    // Each pair is a page text and what CompletaEntitaSenzaPuntoEVirgola must return: a semicolon
    // is added only where the entity ends the word, and text inside an address's query, a longer
    // word or an entity browsers do not complete stays as written.
    const struct {
        const char* pagina;
        const char* attesa;
    } casi[] = {
        {"&nbsp Clienti", "&nbsp; Clienti"},
        {"Qualit&agrave e prezzo", "Qualit&agrave; e prezzo"},
        {"&lt&gt&amp&quot", "&lt;&gt;&amp;&quot;"},
        {"fine&nbsp", "fine&nbsp;"},
        {"&nbsp;gi&agrave;", "&nbsp;gi&agrave;"},      // already whole
        {"&nbspx &copyright", "&nbspx &copyright"},     // part of a longer word
        {"<a href=\"p.htm?a=1&copy=2\">", "<a href=\"p.htm?a=1&copy=2\">"}, // a query of an address
        {"&euro 5 &ecirc & &&", "&euro 5 &ecirc & &&"}, // browsers want their ";"
    };
    // The input is printed on failure, so the failing case is named.
    for (const auto& c : casi)
        EXPECT_EQ(CompletaEntitaSenzaPuntoEVirgola(QString::fromUtf8(c.pagina)), QString::fromUtf8(c.attesa))
            << c.pagina;
}
