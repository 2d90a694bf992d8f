// Numeric and date edits.
#include "platform/widgets/Edits.h"

namespace widgets {

TCustomNumEdit::TCustomNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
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

void TCustomNumEdit::SetValue(double value)
{
    setText(QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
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
