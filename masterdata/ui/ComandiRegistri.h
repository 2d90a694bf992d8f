// The main window's commands of the registries, connected by the items' and
// buttons' names: VAT rates, contributions, units, comments, print wordings,
// transport, print styles, customer and article groups, customers, articles,
// the user fields of customers and articles. Each window opens modally over
// the main window and frees itself. What follows a window in the main window
// (a new document for a customer, the company renamed, the next document's
// style) comes back through the callbacks given.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace support {
class TSimpleDictionary;
}

namespace masterdata {

struct SeguitiRegistri {
    // A new-document request made from the customer registry's card.
    std::function<void(const support::TSimpleDictionary& richiesta)> NuovoDocumentoPerCliente;
    // After the print-style table closed: a preferred style just chosen
    // applies to the next document shown.
    std::function<void()> FormatiCambiati;
};

void CollegaComandiRegistri(QWidget& finestraPrincipale, SeguitiRegistri seguiti);

// The company table window, modal over `genitore`; a company renamed in it is
// told to `rinominata` (old and new short name).
void ApriTabellaDitte(QWidget* genitore,
                      const std::function<void(const std::string& vecchio, const std::string& nuovo)>& rinominata);

} // namespace masterdata
