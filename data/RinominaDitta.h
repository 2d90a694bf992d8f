// A company's rename, one operation on its folders under the lock of its old
// folder, recorded before anything changes so that a program stopped at any
// step leaves, once the next program meets it, either the company as it was
// or the rename finished:
//  1. the old folder gets the journal ".rinomina" (the new name and the name
//     of its folder), written atomically;
//  2. the old folder's tree is copied into a fresh folder beside the new
//     one, which becomes the new name's folder in one move; whatever held
//     that name (a folder an earlier rename or delete left) is set aside
//     first under a hidden name, never merged; the company's print layouts
//     follow the same way;
//  3. the old folder says where the company went (".rinominata", the new
//     name): a program that comes to write into it is refused with the new
//     name (RifiutaSeRinominata);
//  4. the company table is saved under the new name (by the caller);
//  5. the journal goes.
// A journal found later, by the next rename of the company, by the next
// program that comes to write into the old folder, or at start, is acted on
// under the old folder's lock by what the company table on disk names: the
// new name, and the rename is finished (the old folder marked); else it is
// undone (the word goes from the old folder, which takes writes again, and the
// new name's folder is set aside).
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace os {
class BloccoCartella;
}

namespace data {

class RinominaDitta {
public:
    // Takes the lock of the company's folder (cartella), waiting at most
    // attesa, and acts on a rename of it left half done; a company without a
    // folder yet has none to take.
    RinominaDitta(const std::string& cartella, std::chrono::milliseconds attesa);
    // A rename prepared and not concluded is concluded as the table stands.
    ~RinominaDitta();
    RinominaDitta(const RinominaDitta&) = delete;
    RinominaDitta& operator=(const RinominaDitta&) = delete;

    // Whether the lock was taken: else another program holds the company.
    bool Preso() const;
    // Steps 1 to 3, before the company table is saved under the new name
    // (nome, whose folder is nuova): "" when the company's folders stand
    // under the new name, else the reason, and nothing is changed (a folder
    // that is another company's, its name in another case, is never set
    // aside). A new name that names the old folder by another path leaves it
    // where it is.
    std::string Prepara(const std::string& nuova, const std::string& nome);
    // After the save of the company table, however it went: the rename is
    // finished when the table on disk names the new name, else undone.
    void Concludi();

private:
    std::string cartella_;
    std::unique_ptr<os::BloccoCartella> blocco_;
    bool preparata_ = false;
};

// A folder a company added under nome is to take (cartella, the company's
// data folder): what a renamed or deleted company left there, and under its
// name among the print layouts, is set aside first. "" when the company can
// take it, else the reason (another program holds that folder, or it is the
// folder of a company of the table on disk, by its name in any case).
std::string LiberaCartellaDitta(const std::string& cartella, const std::string& nome,
                                std::chrono::milliseconds attesa);

// Under the company folder's lock: finishes or undoes a rename of it left
// half done; false when there was none (or it is this program's own at work).
// Raises when the company table cannot be read or a step cannot be redone.
bool RecuperaRinominaInterrotta(const std::string& cartella);
// At start, before the company table is read: acts on every rename left half
// done among the companies' folders of the shared data folder (dati), each
// under its folder's lock (waiting at most attesa).
void RecuperaRinomineInterrotte(const std::string& dati, std::chrono::milliseconds attesa);

// Whether a folder of the shared data folder named so is one a rename or a
// new company set aside, or a rename's copy under way: no company's.
bool CartellaMessaDaParte(const std::string& nome);

// Tests stop a rename between its own system calls (nullptr: none).
void ImpostaGancioRinomina(void (*gancio)());

} // namespace data
