// Windows-1252 check of typed text.
#include "platform/widgets/ValidatoreCp1252.h"

#include "platform/rtl/Cp1252.h"

namespace widgets {

QValidator::State TValidatoreCp1252::validate(QString& input, int&) const
{
    return rtl::TryUtf8ToCp1252(input.toStdString()).Ok ? Acceptable : Invalid;
}

} // namespace widgets
