// Field-type names and attribute escaping of the data-set files.
#include "printing/XMLDatasetUtils.h"

namespace printing {

namespace {

// Type names in the data-set layer's type order: the position of a name is the numeric value of
// its type, so a name can only be added at the end without shifting every other type.
constexpr const char* kNomiTipi[] = {
    "unknown", "string", "smallint", "integer", "word", "boolean", "float", "currency",
    "bcd", "date", "time", "datetime", "bytes", "varbytes", "autoinc", "blob", "memo",
    "graphic", "fmtmemo", "paradoxole", "dbaseole", "typedbinary", "cursor"};
// Counts the names above (23), so valid type values run from 0 to 22.
constexpr int kNumeroTipi = sizeof kNomiTipi / sizeof kNomiTipi[0];

struct Entita {
    char carattere;
    std::string_view testo;
};
constexpr Entita kEntita[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};

} // namespace

std::string DataTypeToString(db::TFieldType tipo)
{
    const int n = static_cast<int>(tipo);
    // Any value outside 0..22 (for example -1 or 23) falls back to the first name, "unknown".
    return n >= 0 && n < kNumeroTipi ? kNomiTipi[n] : kNomiTipi[0];
}

db::TFieldType StringToDataType(std::string_view nome)
{
    // A linear scan with an exact, case-sensitive match: "Integer" finds nothing and gives
    // ftUnknown.
    for (int n = 0; n < kNumeroTipi; ++n)
        if (nome == kNomiTipi[n]) return static_cast<db::TFieldType>(n);
    return db::ftUnknown;
}

std::string EscapeXml(std::string_view testo)
{
    std::string out;
    out.reserve(testo.size());
    for (const char c : testo) {
        bool sostituito = false;
        for (const auto& e : kEntita) {
            // The apostrophe is skipped here, so it is written as it is; only the other four
            // characters become entities, for example a<"b giving a&lt;&quot;b.
            if (c == e.carattere && c != '\'') {
                out += e.testo;
                sostituito = true;
                break;
            }
        }
        if (!sostituito) out += c;
    }
    return out;
}

std::string UnescapeXml(std::string_view testo)
{
    std::string out;
    out.reserve(testo.size());
    for (std::size_t i = 0; i < testo.size();) {
        bool sostituito = false;
        if (testo[i] == '&') {
            for (const auto& e : kEntita) {
                // A single left-to-right pass that steps over each replaced entity: "&amp;lt;"
                // gives "&lt;", not "<". Any other "&" sequence, such as "&#38;", is copied
                // unchanged.
                if (testo.substr(i, e.testo.size()) == e.testo) {
                    out += e.carattere;
                    i += e.testo.size();
                    sostituito = true;
                    break;
                }
            }
        }
        if (!sostituito) out += testo[i++];
    }
    return out;
}

} // namespace printing
