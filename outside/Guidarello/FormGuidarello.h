// The help viewer's window: a page in a QTextBrowser, the links between help
// pages followed inside the help folder, web and mail links handed to the
// desktop, and the pages seen kept for "Indietro" and "Avanti". A page that
// cannot be shown is replaced by a page that says why.
#pragma once

#include "outside/Guidarello/PagineHelp.h"

#include <QMainWindow>
#include <QStringList>

class QAction;
class QTextBrowser;
class QUrl;

namespace guidarello {

class TFormGuidarello : public QMainWindow {
    Q_OBJECT
public:
    // The pages must lie inside the root folder (the viewer's own folder).
    explicit TFormGuidarello(const QString& cartellaRadice, QWidget* parent = nullptr);

    // Shows the page and adds it to the pages seen; the outcome of reading it.
    Pagina::Esito ApriPagina(const QString& percorso);
    const QString& PaginaCorrente() const { return corrente_; }

    QTextBrowser* Pagina_;
    QAction* AzIndietro;
    QAction* AzAvanti;
    QAction* AzIndice;

public slots:
    void Indietro();
    void Avanti();
    void Indice();
    void SeguiCollegamento(const QUrl& indirizzo);

private:
    Pagina::Esito Mostra(const QString& percorso);
    void AggiornaAzioni();

    QString radice_;
    QString corrente_;
    QStringList cronologia_;
    int posizione_ = -1;
};

} // namespace guidarello
