// Numeric and date edits.
#include "platform/widgets/Edits.h"

#include <QRegularExpression>

namespace widgets {

TCustomNumEdit::TCustomNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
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

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
}

QDate TDateEdit::Date() const
{
    return QDate::fromString(text().trimmed(), QStringLiteral("d/M/yyyy"));
}

void TDateEdit::SetDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

} // namespace widgets
