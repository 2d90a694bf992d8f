// The table of document kinds and the conversions between their names and codes.
#include "documents/TipiDocumento.h"

#include "Support/Supportstring.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <algorithm>
#include <cctype>

namespace documents {

namespace {

std::string Maiuscolo(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return r;
}

} // namespace

const std::array<TipoDocumento, 5>& TipiDocumento()
{
    static const std::array<TipoDocumento, 5> tipi{{
        {"Fattura", "Fattura", "FT.FT", "FT", "FT"},
        {"Nota d'accredito", "Nota d'accredito", "FT.NA", "FT", "NA"},
        {"Fattura accompagnatoria", "Accompagnatoria", "FT.AC", "FT", "AC"},
        {"Documento di trasporto", "DDT", "DT.DT", "DT", "DT"},
        {"Preventivo", "Preventivo", "PV.PV", "PV", "PV"},
    }};
    return tipi;
}

std::string CodiceDaNomeTipo(std::string_view nome)
{
    const std::string n = Maiuscolo(nome);
    if (n == "ACCOMPAGNATORIE" || n == "ACCOMPAGNATORIA" || n == "FATTURA ACCOMPAGNATORIA") return "FT.AC";
    if (n == "NOTA D'ACCREDITO" || n == "NOTE D'ACCREDITO") return "FT.NA";
    if (n == "PREVENTIVI" || n == "PREVENTIVO") return "PV.PV";
    if (n == "DDT" || n == "DOCUMENTO DI TRASPORTO") return "DT.DT";
    return "FT.FT";
}

std::string ArchivioDaCodice(std::string_view codice)
{
    return support::TestoPrimaDiOIntero(codice, ".");
}

std::string NomeTipoDaTipologia(std::string_view tipologia)
{
    const std::string t = Maiuscolo(tipologia);
    if (t == "FT") return "Fattura";
    if (t == "AC") return "Fattura Accompagnatoria";
    if (t == "NA") return "Nota d'accredito";
    if (t == "PV") return "Preventivo";
    if (t == "DT") return "DDT";
    return {};
}

std::string TipologiaCorrente(const db::TDataSet& testata)
{
    auto campo = testata.FindField("Tipologia");
    const std::string t = campo ? campo->AsString() : std::string();
    return t.empty() ? "FT" : t;
}

bool RichiedeDatiTrasporto(std::string_view tipologia)
{
    const std::string t = Maiuscolo(tipologia);
    return t == "AC" || t == "DT";
}

} // namespace documents
