// The refusals of a company's data to this program: another program holds it,
// or a restore replaced its folder (or the folder of the data the companies
// share) since this program first met it; a restore at work is told apart. The user reads their messages as
// they are; whoever catches a company in use catches a replaced one too.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <string>

namespace data {

// Another program holds the company; the message is the user's to read.
class EDittaInUso : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    const char* ClassName() const noexcept override { return "EDittaInUso"; }
};

// A restore replaced the folder since this program first met it: what this
// program holds of it belongs to the old folder. Reported as a company in use
// is, with its own message.
class ECartellaSostituita : public EDittaInUso {
public:
    using EDittaInUso::EDittaInUso;
    const char* ClassName() const noexcept override { return "ECartellaSostituita"; }
};

// Another program renamed the company: its folder stays where it was, a copy
// that nobody reads any more, and nothing goes into it. Reported as a company
// in use is, with the new name.
class EDittaRinominata : public EDittaInUso {
public:
    using EDittaInUso::EDittaInUso;
    const char* ClassName() const noexcept override { return "EDittaRinominata"; }
};

// Under the company folder's lock, once the folder was copied to the new
// name's and the company saved under it: the old folder says so to every
// program that comes to write into it (RifiutaSeRinominata).
void SegnaDittaRinominata(const std::string& cartella, const std::string& nuovoNome);
// Forgets the word in a folder a company is copied into.
void TogliSegnoRinominata(const std::string& cartella);
// The new name the word in a renamed company's old folder gives, "" when the
// folder has no word.
std::string NomeDittaRinominata(const std::string& cartella);
// Under the folder's lock, before a write into it: raises EDittaRinominata,
// naming the company (ditta) and its new name, when another program renamed it
// (a rename of it left half done is finished or undone first).
void RifiutaSeRinominata(const std::string& cartella, const std::string& ditta);

// "La ditta "<ditta>" è in uso da un altro programma: ...": the refusal when
// another program holds the company.
std::string TestoDittaInUso(const std::string& ditta);
// "I dati comuni alle ditte sono in uso da un altro programma: ...": the
// refusal when another program holds the data every company shares.
std::string TestoDatiComuniInUso();

// The refusal when another program holds the folder of the company's data
// (ditta; the data every company shares when empty): TestoDittaInUso or
// TestoDatiComuniInUso, or, while another program is restoring a backup over
// that folder, the text that says so. The one text of every save refused so.
std::string TestoInUso(const std::string& cartella, const std::string& ditta);

// "La ditta "<ditta>" è stata sostituita dal ripristino di un backup: ...":
// the refusal when a restore replaced the company's folder.
std::string TestoDittaSostituita(const std::string& ditta);

} // namespace data
