// A company's rename, as it touches the company's folder: the folder's lock
// held from the copy of the folder under the new name until the old folder
// says where the company went, so that no other program writes into the old
// folder after the copy, and what one tries there is refused with the new name.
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
    // attesa; a company without a folder yet has none to take.
    RinominaDitta(const std::string& cartella, std::chrono::milliseconds attesa);
    ~RinominaDitta();
    RinominaDitta(const RinominaDitta&) = delete;
    RinominaDitta& operator=(const RinominaDitta&) = delete;

    // Whether the lock was taken: else another program holds the company.
    bool Preso() const;
    // Copies the folder's tree into the new name's folder (nuova): the copies that failed.
    int Copia(const std::string& nuova);
    // Once the company is saved under its new name (nome, whose folder is
    // nuova): the old folder, where there is one, says so, unless it is the
    // new one by another spelling of its path.
    void Concludi(const std::string& nuova, const std::string& nome);

private:
    std::string cartella_;
    std::unique_ptr<os::BloccoCartella> blocco_;
};

} // namespace data
