// What the help viewer may open: a page inside its help folder, named by a path
// without ".." parts, read as UTF-8 when it is valid UTF-8 and as Windows-1252
// otherwise (pages written by older versions), with the entities a browser reads
// without ";" made whole. No Qt Widgets here.
#pragma once

#include <QString>

namespace guidarello {

// The outcome of reading a page.
struct Pagina {
    enum class Esito { Letta, Rifiutata, Mancante, Illeggibile };
    Esito esito = Esito::Mancante;
    QString percorso; // the clean absolute path
    QString html;     // the page, or the Italian message that says why it is not shown
};

// Reads the page at the path (absolute, or relative to the folder); the page
// must lie inside the root folder. A path holding ".." is refused outright.
Pagina LeggiPagina(const QString& percorso, const QString& cartellaRadice);

// The page with ";" added after the named entities that browsers read without
// it ("&nbsp Clienti" of the placeholder pages), which the text browser would
// show as written.
QString CompletaEntitaSenzaPuntoEVirgola(const QString& html);

// The message page shown in place of a page that cannot be shown.
QString PaginaMessaggio(const QString& titolo, const QString& testo);

} // namespace guidarello
