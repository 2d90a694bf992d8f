// The built-in print wordings and their lookup.
#include "masterdata/Diciture.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"

#include <memory>

namespace masterdata {
namespace {

// Built on first use and kept until LiberaDicitureStandard. Empty means not built yet.
std::unique_ptr<rtl::TStringList> elenco;

} // namespace

const rtl::TStringList& DicitureStandard()
{
    if (elenco)
        return *elenco;
    elenco = std::make_unique<rtl::TStringList>();
    for (const char* parte : {"FT", "PV", "DT", "AC", "NA"}) {
        // Gives keys such as "Riep.PV.TotaleFattura", whose text is "Totale Preventivo"; the same
        // key for the other four parts reads "Totale Fattura".
        const std::string p = std::string("Riep.") + parte + ".";
        const bool preventivo = std::string(parte) == "PV";
        elenco->Add(p + "Totale=Totale");
        elenco->Add(p + "ScontoTotale=Sconto Totale");
        elenco->Add(p + "IvaTotale=Iva Totale");
        elenco->Add(p + "TotaleFattura=" + (preventivo ? "Totale Preventivo" : "Totale Fattura"));
        elenco->Add(p + "RitenutaAcconto=Rit. d'acconto (%s%% su %s)");
        elenco->Add(p + "RitenutaEnasarco=Rit. Enasarco (%s%% su %s)");
        elenco->Add(p + "TotalePagare=Totale a Pagare");
    }
    return *elenco;
}

std::string LeggiDicituraStandard(const std::string& chiave)
{
    const rtl::TStringList& l = DicitureStandard();
    // IndexOfName matches the text before "=". An unknown key comes back as itself, so a missing
    // wording prints its key.
    const int i = l.IndexOfName(chiave);
    return i < 0 ? chiave : l.ValueFromIndex(i);
}

void LiberaDicitureStandard()
{
    elenco.reset();
}

std::string LeggiDicitura(const std::string& chiave, db::TDataSet& diciture)
{
    // A table row wins over the built-in text, and Locate leaves that row current.
    if (diciture.Locate("IdDicitura", db::Variant(chiave), {}))
        return diciture.FieldByName("Dicitura")->AsString();
    return LeggiDicituraStandard(chiave);
}

void AggiungiDicitureStandard(db::TDataSet& diciture)
{
    const rtl::TStringList& standard = DicitureStandard();
    for (int i = 0; i < standard.Count(); ++i) {
        const std::string chiave = standard.Names(i);
        // A key already present is skipped, so a text the user changed is never overwritten by the
        // built-in one.
        if (diciture.Locate("IdDicitura", db::Variant(chiave), {}))
            continue;
        diciture.Append();
        diciture.FieldByName("IdDicitura")->SetAsString(chiave);
        diciture.FieldByName("Dicitura")->SetAsString(standard.ValueFromIndex(i));
        diciture.Post();
    }
    // Locate and Append move the cursor, so the first row is made current again at the end.
    diciture.First();
}

} // namespace masterdata
