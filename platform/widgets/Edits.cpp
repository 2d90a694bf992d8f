// Numeric and date edits.
#include "platform/widgets/Edits.h"

#include "platform/widgets/Avviso.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace widgets {

TCustomNumEdit::TCustomNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    // A sign, digits grouped or not, one decimal comma: what a number can begin with.
    static const QRegularExpression numero(QStringLiteral("[-+]?[0-9.]*(,[0-9]*)?"));
    setValidator(new QRegularExpressionValidator(numero, this));
}

QString TCustomNumEdit::PlainText() const
{
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    const QString t = text().trimmed();
    if (!grouped.match(t).hasMatch()) return t;
    return QString(t).remove(QLatin1Char('.'));
}

double TCustomNumEdit::Value() const
{
    QString t = text().trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

void TCustomNumEdit::SetDisplayFormat(const QString& format)
{
    const double value = Value();
    displayFormat_ = format;
    if (!text().trimmed().isEmpty()) SetValue(value);
}

void TCustomNumEdit::SetValue(double value)
{
    // Decimals after the format's point: '0' always shown, '#' only when not zero.
    const int point = displayFormat_.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : displayFormat_.mid(point + 1);
    const int fixed = displayFormat_.isEmpty() ? 2 : int(decimals.count(QLatin1Char('0')));
    const int most = displayFormat_.isEmpty() ? 2 : fixed + int(decimals.count(QLatin1Char('#')));
    QString digits = QString::number(value, 'f', most);
    if (most > fixed) {
        int end = digits.size();
        while (end > 0 && digits[end - 1] == QLatin1Char('0') && digits.size() - end < most - fixed) --end;
        digits.truncate(end);
        if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
    }
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    const QString fraction = digits.contains(QLatin1Char('.')) ? digits.section(QLatin1Char('.'), 1) : QString();
    if (displayFormat_.startsWith(QLatin1Char(','))) {
        const bool negative = whole.startsWith(QLatin1Char('-'));
        if (negative) whole.remove(0, 1);
        for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
        if (negative) whole.prepend(QLatin1Char('-'));
    }
    if (whole == QLatin1String("-0") && fraction.isEmpty()) whole = QStringLiteral("0");
    setText(fraction.isEmpty() ? whole : whole + QLatin1Char(',') + fraction);
}

TRxSpinEdit::TRxSpinEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
}

namespace {

// The forms a date is typed in: gg/mm/aaaa (day and month of one or two
// digits), gg/mm/aa and ggmmaaaa.
const QRegularExpression& FormeData()
{
    static const QRegularExpression forme(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$|^(\\d{2})(\\d{2})(\\d{4})$"));
    return forme;
}

} // namespace

QDate LeggiDataDigitata(const QString& testo, int annoRiferimento)
{
    const QRegularExpressionMatch m = FormeData().match(testo.trimmed());
    if (!m.hasMatch()) return {};
    const int primo = m.capturedLength(4) > 0 ? 4 : 1;
    const int giorno = m.captured(primo).toInt();
    const int mese = m.captured(primo + 1).toInt();
    const QString cifreAnno = m.captured(primo + 2);
    int anno = cifreAnno.toInt();
    if (cifreAnno.size() == 2) {
        const int inizio = annoRiferimento - 50;
        anno = inizio + ((anno - inizio) % 100 + 100) % 100;
    }
    const QDate data(anno, mese, giorno);
    return data.isValid() ? data : QDate();
}

QString AvvisoDataNonValida(const QString& testo)
{
    // A text in one of the forms whose day or month the calendar lacks is told
    // apart from a text in no form at all.
    if (FormeData().match(testo.trimmed()).hasMatch())
        return QStringLiteral("La data \"%1\" non esiste nel calendario: correggere il giorno o il mese.").arg(testo);
    return QStringLiteral("La data \"%1\" non è valida: scriverla come gg/mm/aaaa, ggmmaaaa o gg/mm/aa.").arg(testo);
}

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
}

QDate TDateEdit::Date() const
{
    return LeggiDataDigitata(text(), QDate::currentDate().year());
}

QDate TDateEdit::DataIntera() const
{
    static const QRegularExpression annoBreve(QStringLiteral("/\\d{2}$"));
    return annoBreve.match(text().trimmed()).hasMatch() ? QDate() : Date();
}

bool TDateEdit::DataNonValida() const
{
    return !text().trimmed().isEmpty() && !Date().isValid();
}

void TDateEdit::SetDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool TDateEdit::Completa()
{
    if (text().trimmed().isEmpty()) {
        if (!text().isEmpty()) clear();
        return true;
    }
    if (DataNonValida()) {
        MostraAvviso(this, AvvisoDataNonValida(text().trimmed()));
        return false;
    }
    const QString intera = Date().toString(QStringLiteral("dd/MM/yyyy"));
    if (intera != text()) setText(intera);
    return true;
}

void TDateEdit::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    // Another window taking the focus (a message box, another program) leaves the edit alone.
    if (evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason) return;
    if (Completa()) return;
    // The focus comes back once the control that took it has it; then the
    // notice, which the help line of the control entered must not cover.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !DataNonValida()) return;
        setFocus(Qt::OtherFocusReason);
        MostraAvviso(this, AvvisoDataNonValida(text().trimmed()));
    });
}

void TDateEdit::keyPressEvent(QKeyEvent* evento)
{
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && !Completa()) {
        // Enter does not go on to the window's default button with a date that is none.
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

} // namespace widgets
