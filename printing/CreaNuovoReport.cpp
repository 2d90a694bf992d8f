// The new print style: checks and the copy of the base layout.
#include "printing/CreaNuovoReport.h"

#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "documents/FormatiStampa.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace printing {

// Copies the names that ElencoFormatiStampa puts in the list into a vector, in list order.
std::vector<std::string> StiliBase(const std::string& tipo)
{
    rtl::TStringList elenco;
    documents::ElencoFormatiStampa(elenco, tipo);
    std::vector<std::string> r;
    for (int i = 0; i < elenco.Count(); ++i)
        r.push_back(elenco[i]);
    return r;
}

bool ConfermaNuovoFormato(const std::string& tipo, const std::string& base, const std::string& nuovo)
{
    // An empty base name means no base was chosen; the keyed error box is shown and nothing is
    // copied.
    if (base.empty()) {
        support::MessaggioErroreChiaveTitolo("MsgErr.SelectBaseFormat", "Selezionare un formato base", "Errore");
        return false;
    }
    // Names made only of blanks are refused, and so is a dot anywhere, e.g. "Fattura.v2".
    if (rtl::Trim(nuovo).empty() || nuovo.find('.') != std::string::npos) {
        support::MessaggioErroreChiaveTitolo("MsgErr.NameFormat", "Indicare un nome per il nuovo formato", "Errore");
        return false;
    }
    bool copiato = false;
    try {
        // The source is the base style's layout path and the target is the path PercorsoFormato
        // builds for the new name.
        copiato = support::CopiaFile(documents::PercorsoFormatoStampa(tipo, base),
                                     documents::PercorsoFormato(false, tipo, nuovo), true);
    } catch (const rtl::Exception&) {
        // An rtl::Exception from building the path or copying is treated like a failed copy, so
        // the user gets the same message.
        copiato = false; // a name that cannot name a file
    }
    if (!copiato) {
        support::MessaggioErroreChiave("MsgErr.CantCreateFormat", "Non è stato possibile creare il formato indicato");
        return false;
    }
    return true;
}

} // namespace printing
