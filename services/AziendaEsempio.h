// The sample company "Esempio": a small printing firm with its customers,
// articles, VAT rates, units, contributions, payment modes, comments, notes and
// a year of documents of every kind (invoices, accompanying invoices, a credit
// note, quotes and transport documents), shipped as plain text files in the program folder's "Esempio" folder and
// installed into the data tree on request (program argument, tests, pictures).
//
// In a test or a window picture program, after the data module exists:
//     services::InstallaAziendaEsempio(*data::DC, testsupport::CartellaSorgenti() + "resources/Esempio/");
// The company becomes the current one with its tables loaded; its tables lie in
// its own folder (every "Cnd" flag set), so the shared tables stay untouched.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace data {
class TDC;
}

namespace services {

// The short name (DenominazioneBreve) of the sample company.
inline constexpr const char* NomeAziendaEsempio = "Esempio";

// The program folder's "Esempio" folder, where the build ships the sample.
std::string CartellaAziendaEsempio();

// Adds the sample company to TabellaDitta, makes it current, writes each of its
// tables from the text file of the same name, stores its documents through the
// archive (the program's archive service, or one made for the while) and saves
// the company table last. Raises rtl::Exception with a readable message when
// the company already exists, a file is missing, or a value does not fit its
// field; the company table is then left as it was.
// With an install day, the documents and notes are moved into its year (the
// same numbers, days and months, the latest year of the documents becoming the
// install year, so a newcomer opens a year of work); documents of that year
// that would come after the install day are drawn back to it in proportion,
// keeping their date order, so the first invoice of the day follows the
// sample's numbers in date order. With 0 they keep the years written in the
// files.
void InstallaAziendaEsempio(data::TDC& dc, const std::string& cartella = CartellaAziendaEsempio(),
                            rtl::TDateTime giornoInstallazione = 0);

} // namespace services
