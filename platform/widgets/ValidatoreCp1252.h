// A validator for edits bound to table text fields: the tables hold
// Windows-1252, so a character outside it never enters the edit. What is typed
// or pasted keeps every other character, and the window's information line
// names the characters that were left out; what is stored is what the edit shows.
#pragma once

#include <QValidator>

namespace widgets {

class TValidatoreCp1252 : public QValidator {
    Q_OBJECT
public:
    explicit TValidatoreCp1252(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// The text without the characters Windows-1252 cannot hold; the position (a
// cursor in the text) moves back by those removed before it. The removed
// characters, each once, in the order met.
QString TogliCaratteriNonCp1252(QString& testo, int& posizione);

// The notice for characters left out: "Il carattere "Ł" non può essere
// memorizzato e non è stato inserito." (the plural for more than one).
QString AvvisoCaratteriNonCp1252(const QString& caratteri);

} // namespace widgets
