// Reading help pages for the viewer, with the path checks.
#include "outside/Guidarello/PagineHelp.h"

#include "platform/rtl/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

namespace guidarello {

namespace {

// Backslashes count as separators too, so "a\..\b" is caught; only a whole ".." part counts, and
// "..x" is a plain name.
bool HaPuntiPunti(const QString& percorso)
{
    const QStringList parti = QString(percorso).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parti.contains(QStringLiteral(".."));
}

QString Decodifica(const QByteArray& byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    // Bytes that are not valid UTF-8 are decoded whole as Windows-1252 instead.
    if (!utf8.hasError()) return testo;
    return QString::fromStdString(rtl::Cp1252ToUtf8(std::string_view(byte.constData(), byte.size())));
}

} // namespace

QString CompletaEntitaSenzaPuntoEVirgola(const QString& html)
{
    // Names browsers still read without ";" (their legacy list): the markup
    // characters and what Italian pages use.
    static const QStringList senzaPuntoEVirgola = {
        "nbsp", "amp", "lt", "gt", "quot", "copy", "reg", "deg", "laquo", "raquo", "middot",
        "agrave", "aacute", "egrave", "eacute", "igrave", "iacute", "ograve", "oacute", "ugrave", "uacute",
        "Agrave", "Aacute", "Egrave", "Eacute", "Igrave", "Iacute", "Ograve", "Oacute", "Ugrave", "Uacute"};
    QString testo;
    testo.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        // Text between ampersands is copied as is; each ampersand and its name are copied, then
        // ";" is added when the name is in the list and is followed by neither ";" nor "=": "&nbsp
        // Clienti" becomes "&nbsp; Clienti", while "&nbspx", "&amp;" and "&copy=2" stay as they
        // are.
        const qsizetype e = html.indexOf(QLatin1Char('&'), i);
        if (e < 0) {
            testo += QStringView(html).mid(i);
            break;
        }
        qsizetype fine = e + 1;
        // Only ASCII letters and digits make up a name, so a non-ASCII letter ends it.
        while (fine < html.size() && html[fine].isLetterOrNumber() && html[fine].unicode() < 128)
            ++fine;
        testo += QStringView(html).mid(i, fine - i);
        // As browsers do inside attribute values, "&copy=2" of an address stays as it is.
        const QChar dopo = fine < html.size() ? html[fine] : QChar();
        if (dopo != QLatin1Char(';') && dopo != QLatin1Char('=') &&
            senzaPuntoEVirgola.contains(QStringView(html).mid(e + 1, fine - e - 1)))
            testo += QLatin1Char(';');
        i = fine;
    }
    return testo;
}

QString PaginaMessaggio(const QString& titolo, const QString& testo)
{
    // Both parts are escaped, so a path or error text holding < or & shows as written; the title
    // fills both the window title and the heading.
    return QStringLiteral("<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p></body></html>")
        .arg(titolo.toHtmlEscaped(), testo.toHtmlEscaped());
}

Pagina LeggiPagina(const QString& percorso, const QString& cartellaRadice)
{
    Pagina p;
    // An empty path keeps the default outcome Mancante and an empty percorso.
    if (percorso.isEmpty()) {
        p.html = PaginaMessaggio("Pagina non indicata", "Non è stata indicata alcuna pagina della guida.");
        return p;
    }
    // Checked on the path as given, before cleaning could fold the ".." away.
    if (HaPuntiPunti(percorso)) {
        p.esito = Pagina::Esito::Rifiutata;
        p.html = PaginaMessaggio("Pagina non consentita",
                                 "Il percorso \"" + percorso + "\" esce dalla cartella della guida e non viene aperto.");
        return p;
    }
    const QString radice = QDir::cleanPath(QFileInfo(cartellaRadice).absoluteFilePath());
    p.percorso = QDir::cleanPath(QDir(radice).absoluteFilePath(percorso));
    // Requiring the root plus "/" refuses the root folder itself and sibling folders that share
    // its prefix, such as /help2 next to /help.
    if (!p.percorso.startsWith(radice + QLatin1Char('/'))) {
        p.esito = Pagina::Esito::Rifiutata;
        p.html = PaginaMessaggio("Pagina non consentita",
                                 "La pagina \"" + percorso + "\" non si trova nella cartella della guida.");
        return p;
    }
    QFile file(p.percorso);
    // Checked before opening, so a missing file or a folder is told apart from a file that exists
    // but cannot be read.
    if (!QFileInfo(p.percorso).isFile()) {
        p.esito = Pagina::Esito::Mancante;
        p.html = PaginaMessaggio("Pagina mancante",
                                 "La pagina \"" + p.percorso + "\" non esiste. La guida di questa finestra non è "
                                 "ancora disponibile.");
        return p;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        p.esito = Pagina::Esito::Illeggibile;
        p.html = PaginaMessaggio("Pagina non leggibile", "La pagina \"" + p.percorso + "\" non può essere letta: " +
                                                             file.errorString());
        return p;
    }
    p.esito = Pagina::Esito::Letta;
    // The entity fix runs on the decoded text, after the choice between UTF-8 and Windows-1252.
    p.html = CompletaEntitaSenzaPuntoEVirgola(Decodifica(file.readAll()));
    return p;
}

} // namespace guidarello
