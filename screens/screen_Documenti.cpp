// Pictures of the document view: the first page of each kind's sample document
// through its default layout ("Documento_FT.png" ...), and the second page of a
// 150-line invoice with its carried totals ("Documento_FT_pagina2.png"), drawn
// by the report renderer as the preview and the printer draw them; and the
// invoice through the shipped common style, with a long code and VAT wording
// ("Documento_FT_Elegante.png"); the invoice whose first code is one word
// wider than its cell ("Documento_FT_CodiceLungo.png"); and the accompanying
// invoice to a recipient whose name fills its 128 characters, with a place
// of delivery of five lines and a unit of five characters
// ("Documento_AC_NomeLungo.png") with its second page
// ("Documento_AC_NomeLungo_pagina2.png").
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "tests/helpers/DocumentiDiProva.h"

#include <QDir>

#include <filesystem>

namespace {

bool SalvaPagina(const documents::TVistaDocumento& vista, int pagina, const std::string& nome)
{
    if (vista.Report.PageCount() <= pagina)
        return false;
    return schermate::SalvaPagina(vista.Report.PreparedPages()[pagina], nome);
}

// The first line's code.
void ConCodice(data::TDC& dc, const std::string& codice)
{
    auto& righe = dc.TabellaArticoliInFattura;
    righe.First();
    righe.Edit();
    righe.FieldByName("Nome")->SetAsString(codice);
    righe.Post();
}

// A code that needs two lines and the legal wording of an exempt line, which
// wrap in their cells.
void ConDicitureLunghe(data::TDC& dc)
{
    ConCodice(dc, "Biglietti da visita");
    auto& righe = dc.TabellaArticoliInFattura;
    for (; !righe.Eof(); righe.Next())
        if (righe.FieldByName("CodiceIva")->AsString() == "E15") {
            righe.Edit();
            righe.FieldByName("CodiceIva")->SetAsString("E10");
            righe.FieldByName("DicituraIva")->SetAsString("Operazione esente art. 10 n. 1 D.P.R. 633/72");
            righe.Post();
        }
}

// The recipient's name as long as the field holds, a long place of delivery
// and a unit as long as a line holds.
void ConNomeLungo(data::TDC& dc)
{
    auto& testata = dc.TabellaClienteInFattura;
    testata.Edit();
    testata.FieldByName("Denominazione")
        ->SetAsString("Società Cooperativa Sociale «Più Libri» – Servizi Educativi, Culturali e di Inserimento "
                      "Lavorativo nella Provincia di Bergamo SC");
    testata.FieldByName("Destinazione")
        ->SetAsString("Cantiere Rossi Impianti S.r.l. - Magazzino Nord\r\nVia dell'Artigianato 112, capannone B\r\n"
                      "Piano terra, ingresso merci dal cortile\r\n24047 Treviglio (BG)\r\n"
                      "Consegna dalle 8:00 alle 12:00");
    testata.Post();
    auto& righe = dc.TabellaArticoliInFattura;
    righe.First();
    righe.Edit();
    righe.FieldByName("Misura")->SetAsString("Pacch");
    righe.Post();
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    const std::string programma = QDir::tempPath().toStdString() + "/pv_schermate_documenti/";
    std::filesystem::create_directories(programma + "Config");
    data::TDC dc(programma);
    documents::ImpostaDecimali(2, 2, 2, 2);
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/",
                           documents::CartellaFormatiPredefiniti(), false);
    testsupport::CompilaDitta(dc);

    documents::TVistaDocumento vista;
    bool ok = true;
    for (const char* tipo : {"FT", "NA", "AC", "DT", "PV"}) {
        testsupport::CompilaDocumento(dc, tipo);
        vista.MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
        ok = SalvaPagina(vista, 0, std::string("Documento_") + tipo) && ok;
    }
    // The common style every company may import, on the invoice.
    documents::InstallaFormatiComuni(testsupport::CartellaSorgenti() + "resources/Report/");
    documents::ImportaFormatiComuni();
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Elegante");
    testsupport::CompilaDocumento(dc, "FT");
    ConDicitureLunghe(dc);
    vista.MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    ok = SalvaPagina(vista, 0, "Documento_FT_Elegante") && ok;
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Predefinito");
    vista.SvuotaTipoFormato();

    testsupport::CompilaDocumento(dc, "FT");
    ConCodice(dc, "Rif.PREVENTIVO"); // one word wider than its cell
    vista.MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    ok = SalvaPagina(vista, 0, "Documento_FT_CodiceLungo") && ok;

    testsupport::CompilaDocumento(dc, "AC");
    ConNomeLungo(dc);
    vista.MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    ok = SalvaPagina(vista, 0, "Documento_AC_NomeLungo") && ok;
    // Its second page, with three more lines of delivery place: "Riporto"
    // right above the lines, wherever they start.
    testsupport::CompilaDocumento(dc, "AC", 150);
    ConNomeLungo(dc);
    auto& testata = dc.TabellaClienteInFattura;
    testata.Edit();
    testata.FieldByName("Destinazione")
        ->SetAsString(testata.FieldByName("Destinazione")->AsString() +
                      "\r\nChiedere del sig. Bianchi\r\nTel. 0363 123456\r\nScarico con muletto");
    testata.Post();
    vista.MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    ok = SalvaPagina(vista, 1, "Documento_AC_NomeLungo_pagina2") && ok;

    testsupport::CompilaDocumento(dc, "FT", 150);
    vista.MostraDocumento(28, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    ok = SalvaPagina(vista, 1, "Documento_FT_pagina2") && ok;
    ok = SalvaPagina(vista, vista.Report.PageCount() - 1, "Documento_FT_ultima") && ok;
    return ok ? 0 : 1;
}
