// The detail page of a stored document, from the template and a list row.
#include "archive/DettaglioDocumento.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/NomiTipologia.h"
#include "Support/FileHelpers.h"
#include "Support/Supportstring.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <cmath>
#include <utility>
#include <vector>

namespace archive {

namespace {

std::string DataBreve(double data)
{
    // Dates are written with the Italian format settings, whatever the system locale.
    return rtl::DateToStr(data, rtl::FormatSettings::Italian());
}

long double Totale(const db::TDataSet& riga, const char* campo)
{
    // Each total passes through documents::ArrotondaTotale before it is added up or formatted, so
    // the sums below work on the adjusted values.
    return documents::ArrotondaTotale(riga.FieldByName(campo)->AsFloat());
}

} // namespace

std::string PercorsoModelloDettaglio()
{
    // The template is looked up under the application's "Html" folder, not next to the data.
    return support::CartellaApplicazione("Html") + "DettaglioFattura.html";
}

void CompilaDettaglio(rtl::TStringList& pagina, const db::TDataSet& riga, TArchivioDocumenti& archivio)
{
    // The shown identifier is the number followed by the suffix, so 12 with "bis" gives "12bis".
    const int numero = riga.FieldByName("Fattura")->AsInteger();
    const std::string modificatore = riga.FieldByName("Modificatore")->AsString();
    const std::string parte = riga.FieldByName("Tipologia")->AsString();
    const double data = riga.FieldByName("Data")->AsDateTime();
    int anno = 0, mese = 0, giorno = 0;
    // Only the year is used: it picks the mailing-date row and the bank-receipt row of this
    // document.
    rtl::DecodeDate(data, anno, mese, giorno);

    // A missing field name here fails through FieldByName before any placeholder is replaced.
    const long double imponibile = Totale(riga, "ImportoTotale"), sconto = Totale(riga, "ScontoTotale"),
                      contributi = Totale(riga, "AliquotaTotale"), iva = Totale(riga, "IVATotale"),
                      ritenuta = Totale(riga, "RitenutaTotale"), enasarco = Totale(riga, "RitenutaEnasarcoTotale");

    // "-" stays on the page when the lookup finds no row; otherwise the date comes from the linked
    // table's current row.
    std::string invioMail = "-", riba = "-";
    if (archivio.TrovaAltroFattura(numero, modificatore, parte, anno))
        invioMail = DataBreve(data::DC->TabellaAltroFatture.FieldByName("DataInvioMail")->AsDateTime());
    if (archivio.TrovaRiba(numero, modificatore, parte, anno))
        riba = "Riba del " + DataBreve(data::DC->TabellaRiba.FieldByName("DataRiba")->AsDateTime());

    // The discount is added back for [ImportoTotale] (100 and 10 give 110), but it is left out of
    // the [ImportoComplessivo] sum.
    const std::vector<std::pair<const char*, std::string>> valori = {
        {"[AppDirectory]", support::PercorsoEseguibile()},
        {"[TipoDocumento]", NomeTipologia(parte)},
        {"[IdDocumento]", std::to_string(numero) + modificatore},
        {"[DataDocumento]", DataBreve(data)},
        {"[Denominazione]", riga.FieldByName("Denominazione")->AsString()},
        {"[DataScadenza]", riga.FieldByName("DataScadenza")->AsString()},
        {"[DataPagamento]",
         riga.FieldByName("Pagato")->AsBoolean() ? riga.FieldByName("DataPagamento")->AsString() : "-"},
        {"[ImportoTotale]", documents::FormattaTotale(imponibile + sconto)},
        {"[Contributi]", documents::FormattaTotale(contributi)},
        {"[ScontoTotale]", documents::FormattaTotale(sconto)},
        {"[IvaTotale]", documents::FormattaTotale(iva)},
        {"[RitenutaTotale]", documents::FormattaTotale(ritenuta)},
        {"[RitenutaEnasarcoTotale]", documents::FormattaTotale(enasarco)},
        {"[ImportoComplessivo]", documents::FormattaTotale(imponibile + contributi + iva + ritenuta + enasarco)},
        {"[InvioMail]", invioMail},
        {"[Riba]", riba}};
    // Replacements run in the order listed, and each value is HTML-escaped before it goes into the
    // lines, so a name holding "<" or "&" does not turn into markup.
    for (const auto& [segnaposto, valore] : valori)
        support::SostituisciTestoInLista(pagina, segnaposto, report::EscapeHtml(valore));
}

std::string PaginaDettaglio(const db::TDataSet& riga, TArchivioDocumenti& archivio)
{
    rtl::TStringList pagina;
    // The template is read again on each call, so an edited file applies to the next page.
    pagina.LoadFromFile(PercorsoModelloDettaglio());
    CompilaDettaglio(pagina, riga, archivio);
    return pagina.Text();
}

} // namespace archive
