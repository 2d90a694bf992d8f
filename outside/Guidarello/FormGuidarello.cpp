// The help viewer's window.
#include "outside/Guidarello/FormGuidarello.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

namespace guidarello {

// radice_ is made absolute and clean once, in the same form that LeggiPagina compares page paths
// against.
TFormGuidarello::TFormGuidarello(const QString& cartellaRadice, QWidget* parent)
    : QMainWindow(parent), radice_(QDir::cleanPath(QFileInfo(cartellaRadice).absoluteFilePath()))
{
    setObjectName("FormGuidarello");
    setWindowTitle("Guida");
    resize(720, 560);
    Pagina_ = new QTextBrowser(this);
    Pagina_->setObjectName("Pagina");
    // The browser does not follow links itself; anchorClicked goes to SeguiCollegamento, which
    // keeps them inside the help.
    Pagina_->setOpenLinks(false);
    setCentralWidget(Pagina_);

    QToolBar* barra = addToolBar("Navigazione");
    barra->setObjectName("BarraNavigazione");
    barra->setMovable(false);
    AzIndietro = barra->addAction("Indietro", this, &TFormGuidarello::Indietro);
    AzIndietro->setObjectName("AzIndietro");
    AzIndietro->setShortcut(QKeySequence::Back);
    AzAvanti = barra->addAction("Avanti", this, &TFormGuidarello::Avanti);
    AzAvanti->setObjectName("AzAvanti");
    AzAvanti->setShortcut(QKeySequence::Forward);
    AzIndice = barra->addAction("Indice", this, &TFormGuidarello::Indice);
    AzIndice->setObjectName("AzIndice");

    connect(Pagina_, &QTextBrowser::anchorClicked, this, &TFormGuidarello::SeguiCollegamento);
    // With posizione_ at -1 and an empty history, both Indietro and Avanti start disabled.
    AggiornaAzioni();
}

Pagina::Esito TFormGuidarello::Mostra(const QString& percorso)
{
    const Pagina p = LeggiPagina(percorso, radice_);
    // A refused page leaves no current path, so it is not added to the history and relative links
    // resolve against the root; a missing or unreadable page keeps its path.
    corrente_ = p.esito == Pagina::Esito::Rifiutata ? QString() : p.percorso;
    if (!corrente_.isEmpty())
        Pagina_->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(corrente_).absolutePath() + "/"));
    Pagina_->setHtml(p.html);
    const QString titolo = Pagina_->documentTitle().trimmed();
    setWindowTitle(titolo.isEmpty() ? QStringLiteral("Guida") : "Guida - " + titolo);
    return p.esito;
}

Pagina::Esito TFormGuidarello::ApriPagina(const QString& percorso)
{
    const Pagina::Esito esito = Mostra(percorso);
    if (!corrente_.isEmpty()) {
        // Pages ahead of the position are dropped before appending: with history a, b, c at
        // position 0, opening d gives a, d at position 1.
        cronologia_ = cronologia_.mid(0, posizione_ + 1);
        cronologia_ << corrente_;
        posizione_ = static_cast<int>(cronologia_.size()) - 1;
    }
    AggiornaAzioni();
    return esito;
}

void TFormGuidarello::Indietro()
{
    if (posizione_ <= 0) return;
    // Mostra rather than ApriPagina is used, so moving through the history does not change it.
    Mostra(cronologia_[--posizione_]);
    AggiornaAzioni();
}

void TFormGuidarello::Avanti()
{
    if (posizione_ + 1 >= cronologia_.size()) return;
    Mostra(cronologia_[++posizione_]);
    AggiornaAzioni();
}

void TFormGuidarello::Indice()
{
    ApriPagina(radice_ + "/index.htm");
}

void TFormGuidarello::SeguiCollegamento(const QUrl& indirizzo)
{
    const QString schema = indirizzo.scheme().toLower();
    if (schema == "http" || schema == "https" || schema == "mailto") {
        QDesktopServices::openUrl(indirizzo);
        return;
    }
    if (!schema.isEmpty() && schema != "file") return; // nothing else leaves the help
    // A link that is only a fragment scrolls the current page without reloading it or adding to
    // the history.
    if (indirizzo.path().isEmpty() && indirizzo.hasFragment()) {
        Pagina_->scrollToAnchor(indirizzo.fragment());
        return;
    }
    // A link is read as written, so that ".." in it is seen and refused.
    const QString percorso = schema == "file" ? indirizzo.toLocalFile() : indirizzo.path();
    // Relative paths resolve against the current page's folder, or against the root when no page
    // is current.
    const QString base = corrente_.isEmpty() ? radice_ : QFileInfo(corrente_).absolutePath();
    ApriPagina(QDir::isAbsolutePath(percorso) ? percorso : base + "/" + percorso);
    // Scrolling happens after the new page is set, so the anchor is looked up in that page.
    if (indirizzo.hasFragment()) Pagina_->scrollToAnchor(indirizzo.fragment());
}

void TFormGuidarello::AggiornaAzioni()
{
    AzIndietro->setEnabled(posizione_ > 0);
    AzAvanti->setEnabled(posizione_ + 1 < cronologia_.size());
}

} // namespace guidarello
