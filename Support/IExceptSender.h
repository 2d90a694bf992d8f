// The service that can send an error report or a support request: the main
// window creates the program's one implementation, registers it with the error
// entry and frees it. The error-report dialog uses it without owning it.
#pragma once

#include <string>

namespace rtl {
class TStringList;
}

namespace support {

class IExceptSender {
public:
    virtual ~IExceptSender() = default;
    // Sends an error report (lines, attachment paths) to the given address.
    virtual void InviaRapportoA(const std::string& indirizzo, const rtl::TStringList& righe,
                                const rtl::TStringList& allegati) = 0;
    // Sends an error report to the support address.
    virtual void InviaRapporto(const rtl::TStringList& righe, const rtl::TStringList& allegati) = 0;
    // Sends a request: address, subject, text lines and attachments.
    virtual void InviaRichiesta(const std::string& indirizzo, const std::string& oggetto,
                                const rtl::TStringList& righe, const rtl::TStringList& allegati) = 0;
};

} // namespace support
