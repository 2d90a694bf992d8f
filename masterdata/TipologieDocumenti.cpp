// Seeding and reading the document kinds table.
#include "masterdata/TipologieDocumenti.h"

#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"

namespace masterdata {

const std::vector<TipologiaDocumento>& TipologieDocumenti()
{
    // Built once, on the first call, as a function-local static. The order here is the order the
    // rows are appended when seeding, and so the order of every list read from the table. The "FT"
    // archive holds three document codes: FT, NA and AC.
    static const std::vector<TipologiaDocumento> tipologie = {
        {"FT", "FT", "Fattura", "Fatture"},
        {"FT", "NA", "Nota d'accredito", "Note d'accredito"},
        {"FT", "AC", "Fattura accompagnatoria", "Fatture accompagnatorie"},
        {"PV", "PV", "Preventivo", "Preventivi"},
        {"DT", "DT", "Documento di trasporto", "Documenti di trasporto"},
    };
    return tipologie;
}

void InizializzaTipologieDocumenti(memtable::TnuvMemTable& tabella)
{
    // Any row at all, even one not built in, skips the seeding. A table holding only added kinds
    // therefore never receives the five built-ins.
    if (tabella.RecordCount() > 0)
        return;
    for (const TipologiaDocumento& t : TipologieDocumenti())
        AggiungiTipologiaDocumento(tabella, t.tipoArchivio, t.tipoDocumento, t.descrizione, t.descrizionePlurale);
}

void AggiungiTipologiaDocumento(memtable::TnuvMemTable& tabella, const std::string& tipoArchivio,
                                const std::string& tipoDocumento, const std::string& descrizione,
                                const std::string& descrizionePlurale)
{
    // Each row is filled between Append and Post, so all four fields are set before it is stored.
    tabella.Append();
    tabella.FieldByName("TipoArchivio")->SetAsString(tipoArchivio);
    tabella.FieldByName("TipoDocumento")->SetAsString(tipoDocumento);
    tabella.FieldByName("Descrizione")->SetAsString(descrizione);
    tabella.FieldByName("DescrizionePlurale")->SetAsString(descrizionePlurale);
    tabella.Post();
}

std::unique_ptr<rtl::TStringList> ElencoTipiDocumento(memtable::TnuvMemTable& tabella)
{
    InizializzaTipologieDocumenti(tabella);
    auto elenco = std::make_unique<rtl::TStringList>();
    tabella.First();
    while (!tabella.Eof()) {
        const std::string tipo = tabella.FieldByName("TipoDocumento")->AsString();
        // A code is added only the first time it appears. The built-in codes are all distinct, so
        // duplicates can come only from rows added later.
        if (elenco->IndexOf(tipo) < 0)
            elenco->Add(tipo);
        tabella.Next();
    }
    return elenco;
}

std::string DescrizioneTipoDocumento(memtable::TnuvMemTable& tabella, const std::string& tipoDocumento,
                                     bool plurale)
{
    InizializzaTipologieDocumenti(tabella);
    // Rows are read by position, 1 to RecordCount, through DisplayTextAt rather than by moving the
    // cursor. The first row whose displayed code matches wins.
    for (int riga = 1; riga <= tabella.RecordCount(); ++riga)
        if (tabella.DisplayTextAt(riga, tabella.FieldByName("TipoDocumento").Get()) == tipoDocumento)
            return tabella.DisplayTextAt(riga, tabella.FieldByName(plurale ? "DescrizionePlurale" : "Descrizione").Get());
    return {};
}

std::vector<std::string> VociTipologie(memtable::TnuvMemTable& tabella)
{
    std::vector<std::string> voci;
    const std::unique_ptr<rtl::TStringList> tipi = ElencoTipiDocumento(tabella);
    for (int i = 0; i < tipi->Count(); ++i)
        voci.push_back(tipi->Strings(i) + " - " + DescrizioneTipoDocumento(tabella, tipi->Strings(i), true));
    return voci;
}

} // namespace masterdata
