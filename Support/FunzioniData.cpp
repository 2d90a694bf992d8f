// Date helpers: thin wrappers over the calendar and the date text scanner.
#include "Support/FunzioniData.h"

#include "platform/rtl/DateText.h"

namespace support {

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

bool DataValida(std::string_view testo, const rtl::FormatSettings& impostazioni)
{
    rtl::TDateTime v;
    return rtl::TryStrToDate(testo, v, impostazioni);
}

bool OraValida(std::string_view testo, const rtl::FormatSettings& impostazioni)
{
    rtl::TDateTime v;
    return rtl::TryStrToTime(testo, v, impostazioni);
}

} // namespace support
