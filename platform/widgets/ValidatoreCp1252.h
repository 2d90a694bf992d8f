// A validator for edits bound to table text fields: the tables hold
// Windows-1252, so a character outside it is refused as it is typed (or
// pasted) instead of failing later when the record is posted.
#pragma once

#include <QValidator>

namespace widgets {

class TValidatoreCp1252 : public QValidator {
    Q_OBJECT
public:
    explicit TValidatoreCp1252(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

} // namespace widgets
