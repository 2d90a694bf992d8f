// Reading the tips and the user's choices.
#include "outside/Suggerella/Suggerimenti.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace suggerella {
namespace {

// Decodes the whole file as UTF-8 first. When the decoder reports any error, the same bytes are
// decoded again from the start as Windows-1252, or as Latin-1 when Qt offers no such codec, so a
// file is never read in two encodings at once.
QString Testo(const QByteArray& byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    if (!utf8.hasError()) return testo;
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi(byte)) : QString::fromLatin1(byte);
}

QString FileImpostazioni()
{
    // Reading and writing use this same file in the user's generic config folder, so
    // LeggiPreferenze gets back what ScriviPreferenze stored last.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Ventoblu/Suggerella.ini";
}

} // namespace

QStringList LeggiSuggerimenti(const QString& cartella)
{
    QStringList suggerimenti;
    const QDir dir(cartella);
    // Files are taken in name order without case, so "b.txt" comes before "C.txt". A file that
    // cannot be opened is skipped.
    for (const QString& nome : dir.entryList({"*.txt"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        QFile file(dir.filePath(nome));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString paragrafo;
        const QStringList righe = Testo(file.readAll()).split(QLatin1Char('\n'));
        // Each line is trimmed, which also drops a '\r' left by "\r\n" endings. For example, "a\n
        // b \n\n\nc" gives the two tips "a b" and "c", and the run of blank lines adds no empty
        // tip.
        for (QString riga : righe) {
            riga = riga.trimmed();
            if (riga.isEmpty()) {
                if (!paragrafo.isEmpty()) suggerimenti << paragrafo;
                paragrafo.clear();
            } else {
                paragrafo += (paragrafo.isEmpty() ? QString() : QStringLiteral(" ")) + riga;
            }
        }
        // The last paragraph of a file counts even without a closing empty line.
        if (!paragrafo.isEmpty()) suggerimenti << paragrafo;
    }
    return suggerimenti;
}

Preferenze LeggiPreferenze()
{
    QSettings s(FileImpostazioni(), QSettings::IniFormat);
    // A missing file or key gives true and -1. With -1, Casuale has no tip to avoid.
    return {s.value("Suggerimenti/AllAvvio", true).toBool(), s.value("Suggerimenti/Ultimo", -1).toInt()};
}

void ScriviPreferenze(const Preferenze& p)
{
    QSettings s(FileImpostazioni(), QSettings::IniFormat);
    s.setValue("Suggerimenti/AllAvvio", p.allAvvio);
    s.setValue("Suggerimenti/Ultimo", p.ultimo);
}

} // namespace suggerella
