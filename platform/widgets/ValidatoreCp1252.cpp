// Windows-1252 check of typed and pasted text.
#include "platform/widgets/ValidatoreCp1252.h"

#include "platform/rtl/Cp1252.h"
#include "platform/widgets/Avviso.h"

#include <QLineEdit>

namespace widgets {

// Reads one code point at a time: a high surrogate with a unit after it is taken as a pair,
// anything else as a single unit, so a pair is kept or dropped whole.
QString TogliCaratteriNonCp1252(QString& testo, int& posizione)
{
    QString tenuto, tolti;
    tenuto.reserve(testo.size());
    const int cursore = posizione;
    for (qsizetype i = 0; i < testo.size();) {
        const char32_t codice = testo.at(i).isHighSurrogate() && i + 1 < testo.size()
                                    ? QChar::surrogateToUcs4(testo.at(i), testo.at(i + 1))
                                    : testo.at(i).unicode();
        const qsizetype unita = codice > 0xFFFF ? 2 : 1;
        const QString carattere = testo.mid(i, unita);
        if (rtl::UnicodeToCp1252(codice) >= 0) {
            tenuto += carattere;
        } else {
            if (!tolti.contains(carattere)) tolti += carattere;
            // Only characters that start before the cursor move it back, by their units: dropping
            // one unit at index 1 with the cursor at 3 leaves it at 2.
            if (i < cursore) posizione -= int(unita);
        }
        i += unita;
    }
    // The text is replaced only when something was dropped; otherwise the caller's string is left
    // untouched.
    if (!tolti.isEmpty()) testo = tenuto;
    return tolti;
}

QString AvvisoCaratteriNonCp1252(const QString& caratteri)
{
    QStringList elenco;
    for (qsizetype i = 0; i < caratteri.size(); ++i) {
        // A surrogate pair is quoted as one character, and the loop skips its second unit.
        const qsizetype unita = caratteri.at(i).isHighSurrogate() ? 2 : 1;
        elenco << QStringLiteral("\"%1\"").arg(caratteri.mid(i, unita));
        i += unita - 1;
    }
    if (elenco.size() == 1)
        return QStringLiteral("Il carattere %1 non può essere memorizzato e non è stato inserito.").arg(elenco[0]);
    return QStringLiteral("I caratteri %1 non possono essere memorizzati e non sono stati inseriti.")
        .arg(elenco.join(QStringLiteral(", ")));
}

// Always Acceptable: the input is stripped in place rather than refused, and the notice goes to
// the validator's parent when that parent is a widget.
QValidator::State TValidatoreCp1252::validate(QString& input, int& pos) const
{
    const QString tolti = TogliCaratteriNonCp1252(input, pos);
    if (!tolti.isEmpty()) MostraAvviso(qobject_cast<QWidget*>(parent()), AvvisoCaratteriNonCp1252(tolti));
    return Acceptable;
}

} // namespace widgets
