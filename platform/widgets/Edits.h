// One-line edit controls: the plain edit and its masked, file and folder
// variants, the numeric edits (calculator, currency, spin), which take only
// what can be part of a number, and the date edit, which may be empty and
// takes the forms an Italian user types. All are QLineEdits, so a binding
// reads and writes text().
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

// The numeric edits: a number shown with the program's decimal comma. Typing
// anything that cannot be part of a number (a letter, a second comma) is refused.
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

// A date, or nothing. The user may type "gg/mm/aaaa" (day and month of one or
// two digits), "ggmmaaaa" or "gg/mm/aa"; leaving the edit or pressing Enter
// shows the date as "gg/mm/aaaa". A text that is no date is not taken: the
// window's information line says so and the edit keeps the focus.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    QDate Date() const; // null when the text is empty or no valid date
    // The date only once its year has four digits: while "12/01/20" is typed
    // on its way to "12/01/2027" it is no date yet. For handlers of each change.
    QDate DataIntera() const;
    void SetDate(const QDate& date); // a null date empties the edit
    // True when the edit holds a text that is no date.
    bool DataNonValida() const;
    // Shows a date in its whole form "gg/mm/aaaa"; false, with the notice on
    // the information line, for a text that is no date. Leaving the edit and
    // Enter run it; a command that reads the edit without its focus leaving runs it too.
    bool Completa();

protected:
    void focusOutEvent(QFocusEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
};

// The date of a text as an Italian user types it (see TDateEdit); a year of
// two digits falls within fifty years of the reference year. Null when the
// text is none of those forms or no day of the calendar.
QDate LeggiDataDigitata(const QString& testo, int annoRiferimento);

// The notice for a text that is no date: "La data "31/02/2027" non esiste nel
// calendario: ..." for a text in one of the forms that names no day of the
// calendar, "La data "3 marzo" non è valida: scriverla come ..." otherwise.
QString AvvisoDataNonValida(const QString& testo);

} // namespace widgets
