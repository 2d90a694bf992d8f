// Items and icons of the message list viewer.
#include "Support/ElencoMessaggi.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace support {

// Lines are read once each, in list order, so entry i of the result belongs to line i; an empty
// list gives an empty vector.
std::vector<std::string> VociElencoMessaggi(const rtl::TStringList& righe)
{
    std::vector<std::string> voci;
    for (int i = 0; i < righe.Count(); ++i) {
        const std::string& riga = righe[i];
        const std::size_t uguale = riga.find('=');
        // Only the first "=" splits ("Avviso=3=x" gives "Avviso"), and a line without one still
        // adds an empty entry, so positions stay aligned with the lines.
        voci.push_back(uguale == std::string::npos ? std::string() : riga.substr(0, uguale));
    }
    return voci;
}

int IconaVoceMessaggio(const rtl::TStringList& righe, const std::string& voce)
{
    for (int i = 0; i < righe.Count(); ++i) {
        const std::string& riga = righe[i];
        const std::size_t uguale = riga.find('=');
        // The first matching line wins; a later line with the same text is never read.
        if (uguale != std::string::npos && rtl::SameText(riga.substr(0, uguale), voce))
            return rtl::StrToIntDef(rtl::Trim(riga.substr(uguale + 1)), 0);
    }
    return 0;
}

} // namespace support
