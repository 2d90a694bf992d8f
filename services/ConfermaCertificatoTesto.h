// The lines of the certificate question, with the notice box's bold markup:
// the certificate's name, issue and expiry, serial, a warning when it has
// expired, and how to answer. Shared by the program and Assist.
#pragma once

#include "platform/rtl/DateTime.h"
#include "services/InterfacciaPostino.h"

#include <string>
#include <vector>

namespace services {

// Issue and expiry as date-times (0 when the certificate's fields hold no date).
rtl::TDateTime DataRilascio(const StructCertificate& certificato);
rtl::TDateTime DataScadenza(const StructCertificate& certificato);
// Each byte as two upper-case hexadecimal digits, joined by " - ".
std::string SerialeCertificato(const StructCertificate& certificato);

std::vector<std::string> RigheConfermaCertificato(const StructCertificate& certificato, rtl::TDateTime adesso);

} // namespace services
