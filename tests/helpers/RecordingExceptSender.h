// A report sender for tests: it records what it is asked to send and sends
// nothing. Header-only.
#pragma once

#include "Support/IExceptSender.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <vector>

namespace testsupport {

// Records each call to the three send methods as one Invio, appended to invii in call order;
// nothing is sent anywhere, so a test makes the program report and then reads invii to check what
// would have gone out.
class RecordingExceptSender : public support::IExceptSender {
public:
    struct Invio {
        // Each call fills only the fields it receives: "rapporto" leaves indirizzo and oggetto
        // empty, and "rapportoA" leaves oggetto empty.
        std::string operazione; // "rapportoA", "rapporto", "richiesta"
        std::string indirizzo;
        std::string oggetto;
        std::vector<std::string> righe;
        std::vector<std::string> allegati;
    };

    void InviaRapportoA(const std::string& indirizzo, const rtl::TStringList& righe,
                        const rtl::TStringList& allegati) override
    {
        invii.push_back({"rapportoA", indirizzo, "", Testi(righe), Testi(allegati)});
    }
    void InviaRapporto(const rtl::TStringList& righe, const rtl::TStringList& allegati) override
    {
        invii.push_back({"rapporto", "", "", Testi(righe), Testi(allegati)});
    }
    void InviaRichiesta(const std::string& indirizzo, const std::string& oggetto, const rtl::TStringList& righe,
                        const rtl::TStringList& allegati) override
    {
        invii.push_back({"richiesta", indirizzo, oggetto, Testi(righe), Testi(allegati)});
    }

    // Public so tests read it directly; the class never clears it, so one object gathers every
    // send of its life.
    std::vector<Invio> invii;

private:
    // Copies the list by index from 0 to Count() - 1, so an empty list gives an empty vector.
    static std::vector<std::string> Testi(const rtl::TStringList& lista)
    {
        std::vector<std::string> testi;
        for (int i = 0; i < lista.Count(); ++i) testi.push_back(lista[i]);
        return testi;
    }
};

} // namespace testsupport
