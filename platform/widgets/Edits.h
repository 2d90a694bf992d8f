// One-line edit controls: the plain edit and its masked, file and folder
// variants, the numeric edits (calculator, currency, spin) and the date edit,
// which may be empty. All are QLineEdits, so a binding reads and writes text().
#pragma once

#include <QDate>
#include <QLineEdit>

namespace widgets {

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TFileNameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFileNameEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

// The numeric edits: a number shown with the program's decimal comma.
class TCustomNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomNumEdit(QWidget* parent = nullptr);
    double Value() const; // 0 when the text is no number
    // The text as a field takes it: thousands separators dropped when they
    // group the digits rightly ("1.234,5" gives "1234,5"); any other text as typed.
    QString PlainText() const;
    // Shown by the display format: "" gives two fixed decimals; a format such
    // as ",0.#####" (thousands separated, at most five decimals) or "0.00"
    // (two fixed decimals) follows the class library's number formats.
    void SetValue(double value);
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);

private:
    QString displayFormat_;
};

class TRxCalcEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    explicit TRxCalcEdit(QWidget* parent = nullptr) : TCustomNumEdit(parent) {}
};

class TCurrencyEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget* parent = nullptr) : TCustomNumEdit(parent) {}
};

class TRxSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRxSpinEdit(QWidget* parent = nullptr);
};

// A date "dd/mm/yyyy", or nothing: an empty or incomplete text is no date.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    QDate Date() const; // null when the text is no valid date
    void SetDate(const QDate& date); // a null date empties the edit
};

} // namespace widgets
