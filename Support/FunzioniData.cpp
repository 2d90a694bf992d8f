// Date helpers: thin wrappers over the calendar and the date text scanner.
#include "Support/FunzioniData.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cctype>

namespace support {

// The month comes first here, while EncodeDate takes the year first.
rtl::TDateTime PrimoGiornoMese(int mese, int anno)
{
    return rtl::EncodeDate(anno, mese, 1);
}

rtl::TDateTime UltimoGiornoMese(int mese, int anno)
{
    // An invalid month gives day 0, which EncodeDate refuses like the month.
    return rtl::EncodeDate(anno, mese, rtl::DaysInAMonth(anno, mese));
}

int AnnoData(rtl::TDateTime data)
{
    int y, m, d;
    rtl::DecodeDate(data, y, m, d);
    return y;
}

int MeseData(rtl::TDateTime data)
{
    int y, m, d;
    rtl::DecodeDate(data, y, m, d);
    return m;
}

int GiornoData(rtl::TDateTime data)
{
    int y, m, d;
    rtl::DecodeDate(data, y, m, d);
    return d;
}

const char* const FormeOra = "hh:mm, hh.mm, hhmm o hh";

std::string OraDigitata(std::string_view testo)
{
    // Trimming only decides the check; text that is not digits comes back untrimmed.
    const std::string_view cifre = rtl::Trim(testo);
    if (cifre.empty() || cifre.size() > 4 ||
        !std::all_of(cifre.begin(), cifre.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::string(testo);
    const std::string tutte(cifre);
    // The last two digits are minutes when there are three or four: "930" gives ore "9" and minuti
    // "30". One or two digits are hours with "00".
    const std::string ore = tutte.size() <= 2 ? tutte : tutte.substr(0, tutte.size() - 2);
    const std::string minuti = tutte.size() <= 2 ? "00" : tutte.substr(tutte.size() - 2);
    // A single hour digit gets a leading zero, so "930" becomes "09:30" and "5" becomes "05:00".
    return (ore.size() == 1 ? "0" : "") + ore + ":" + minuti;
}

bool DataValida(std::string_view testo, const rtl::FormatSettings& impostazioni)
{
    rtl::TDateTime v;
    // The parsed value is discarded; only whether the text reads matters.
    return rtl::TryStrToDate(testo, v, impostazioni);
}

bool OraValida(std::string_view testo, const rtl::FormatSettings& impostazioni)
{
    rtl::TDateTime v;
    // As with dates, only success counts and the value is thrown away.
    return rtl::TryStrToTime(testo, v, impostazioni);
}

} // namespace support
