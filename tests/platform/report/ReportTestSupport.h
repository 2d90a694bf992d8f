// Shared by the report engine's tests: a cursor over rows held in memory, the
// Qt application the font metrics need, a rounding stand-in for the program's
// RoundNormalD, the invoice data of the shipped layout, and a way to run the
// independent Debian readers (qpdf, poppler, xmllint).
#pragma once

#include "platform/report/TrpReport.h"
#include "platform/report/prepare/TrpRounding.h"
#include "tests/helpers/CartelleDiBuild.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace reporttest {

using Row = std::map<std::string, report::TrpValue>;

class VectorCursor : public report::TrpDataCursor {
public:
    std::vector<Row> rows;
    size_t pos = 0;
    int firstCalls = 0;

    void First() override { pos = 0; ++firstCalls; }
    void Next() override { if (pos < rows.size()) ++pos; }
    bool Eof() const override { return pos >= rows.size(); }
    std::optional<report::TrpValue> FieldValue(const std::string& field) const override
    {
        if (rows.empty()) return std::nullopt;
        const Row& r = rows[std::min(pos, rows.size() - 1)]; // at the end the last row stays current
        auto it = r.find(field);
        if (it == r.end()) return std::nullopt;
        return it->second;
    }
};

inline report::TrpValue T(const std::string& s) { return report::TrpValue::FromText(s); }
inline report::TrpValue N(long double n) { return report::TrpValue::FromNumber(n); }

inline void EnsureGuiApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// Stand-in for the program's RoundNormalD: halves away from zero once the
// scaled fraction has been fixed to 9 decimals.
inline void InstallTestRounding()
{
    report::TrpRoundingFunctions f;
    f.RoundNormalD = [](long double x, int d) {
        const long double p = std::pow(10.0L, d);
        const long double fixed = std::nearbyint(x * p * 1e9L) / 1e9L;
        return std::round(fixed) / p;
    };
    f.RoundUp = [](long double x) { return x < 0 ? std::floor(x) : std::ceil(x); };
    f.RoundDown = [](long double x) { return std::trunc(x); };
    report::SetRoundingFunctions(f);
}

// The data an invoice is printed from: lines, header, company and the values
// the main window answers (totals and VAT summary, already formatted).
struct InvoiceData {
    VectorCursor lines, header, company;
    report::TrpDBDataSet dsLines{"ReportArticoliInFattura", &lines};
    report::TrpDBDataSet dsHeader{"ReportClienteInFattura", &header};
    report::TrpDBDataSet dsCompany{"ReportDitta", &company};
    report::TrpDataSetList module;
    std::map<std::string, report::TrpValue> values;
    long double netTotal = 0;

    explicit InvoiceData(int lineCount)
    {
        module.Add(&dsLines);
        module.Add(&dsHeader);
        module.Add(&dsCompany);
        for (int i = 1; i <= lineCount; ++i) {
            const long double qty = i % 3 + 1, price = 10 + i * 0.5L;
            lines.rows.push_back({{"Nome", T("ART" + std::to_string(i))},
                                  {"Descrizione", T("Articolo numero " + std::to_string(i))},
                                  {"Quantita", N(qty)}, {"Misura", T("pz")}, {"Prezzo", N(price)},
                                  {"Sconto", N(0)}, {"ImportoTotale", N(qty * price)}, {"CodiceIva", T("22")}});
            netTotal += qty * price;
        }
        header.rows.push_back({{"Denominazione", T("Rossi & Figli S.r.l.")}, {"Indirizzo", T("Via Roma 1")},
                               {"CAP", T("20100")}, {"Citta", T("Milano")}, {"Provincia", T("MI")},
                               {"PartitaIVA", T("01234567890")}, {"CodiceFiscale", T("")},
                               {"Numero", N(12)}, {"Modificatore", T("")},
                               {"Data", report::TrpValue::FromDate(40544)}, // 01/01/2011
                               {"Commenti", T("Consegna <urgente>")}, {"ModalitaPagamento", T("Bonifico 30 gg")}});
        company.rows.push_back({{"Denominazione", T("Pennaverde Forniture")}, {"PartitaIVA", T("09876543210")},
                                {"CodiceFiscale", T("")}, {"Indirizzo", T("Corso Italia 5")}, {"CAP", T("10100")},
                                {"Citta", T("Torino")}, {"Provincia", T("TO")}});
        values["Dicitura1"] = T("Totale");
        values["Importo1"] = T("1.234,50");
        values["Dicitura2"] = T("Iva Totale");
        values["Importo2"] = T("271,59");
        values["Dicitura8"] = T("Totale a Pagare");
        values["Importo8"] = T("1.506,09");
        values["CodiceIva1"] = T("22");
        values["AliquotaIva1"] = T("Iva 22%");
        values["ImponibileIva1"] = T("1.234,50");
        values["ImpostaIva1"] = T("271,59");
        values["PIVADitta"] = report::TrpValue::FromBool(true);
        values["CFDitta"] = report::TrpValue::FromBool(false);
        values["PIVACliente"] = report::TrpValue::FromBool(true);
        values["CFCliente"] = report::TrpValue::FromBool(false);
    }

    void Bind(report::TrpReport& r)
    {
        r.DataSetScopes = {&module};
        r.OnGetValue = [this](const std::string& name, report::TrpValue& v) {
            auto it = values.find(name);
            if (it != values.end()) v = it->second;
        };
    }
};

inline std::string ShippedLayout(const std::string& name)
{
    return testsupport::CartellaSorgenti() + "resources/Default/" + name;
}

// The invoice layout the engine's tests are written against (60 lines on two
// pages, four custom-formatted amounts), kept apart from the shipped layouts
// so that their design can change.
inline std::string InvoiceTestLayout()
{
    return testsupport::CartellaSorgenti() + "tests/fixtures/report/FatturaDiProva.frf";
}

} // namespace reporttest
