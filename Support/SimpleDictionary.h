// A small bag of named texts and named objects that one window hands to another
// (the new-document request of the customer registry). Names are matched
// without case; writers only append, so the first entry of a name stays in
// force. The dictionary owns its objects and frees them last to first.
#pragma once

#include "platform/rtl/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace support {

class TSimpleDictionary {
public:
    TSimpleDictionary() = default;
    ~TSimpleDictionary();
    TSimpleDictionary(const TSimpleDictionary&) = delete;
    TSimpleDictionary& operator=(const TSimpleDictionary&) = delete;

    // Appends name=value; true when the name had no value before (no entry, or
    // only an empty one).
    bool ImpostaValore(const std::string& nome, const std::string& valore);
    // The value of the first name=value entry of that name; empty when none.
    std::string LeggiValore(const std::string& nome) const;
    // Appends an entry holding just the name and carrying the object, which the
    // dictionary then owns; true when no entry equal to the name existed before.
    bool AggiungiOggetto(const std::string& nome, std::unique_ptr<rtl::TObject> oggetto);
    // The object of the first entry equal to the name, or null.
    rtl::TObject* LeggiOggetto(const std::string& nome) const;

private:
    struct Riga {
        std::string testo;
        std::unique_ptr<rtl::TObject> oggetto;
    };
    std::vector<Riga> righe_;
};

} // namespace support
