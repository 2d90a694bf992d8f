// The document view end to end: each kind's sample document shown through its
// shipped default layout, the empty layout, the style list of a company's
// layouts with the preferred style, and the fallback to "Predefinito" for a
// missing, empty or damaged company layout.
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/report/ui/TrpPrint.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/DocumentiDiProva.h"
#include "tests/helpers/ParolePdf.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"
#include "tests/helpers/TestiTagliati.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <regex>
#include <sstream>

using namespace documents;

namespace {

// Whether the text pdftotext -layout gives holds the wording whole: its words
// in order, on one line or wrapped over the lines below at the same column.
bool ParoleIntere(const std::string& testo, const std::string& dicitura)
{
    // Splits the pdftotext output into lines and the wording into words at whitespace. The code
    // reads parole[0] without checking, so the wording must hold at least one word.
    std::vector<std::string> righe, parole;
    std::istringstream r(testo), p(dicitura);
    for (std::string riga; std::getline(r, riga);)
        righe.push_back(riga);
    for (std::string parola; p >> parola;)
        parole.push_back(parola);
    // Every place where the first word occurs, on every line, is tried as a start. Its column
    // anchors the lines that continue the wording.
    for (std::size_t inizio = 0; inizio < righe.size(); ++inizio)
        for (std::size_t colonna = righe[inizio].find(parole[0]); colonna != std::string::npos;
             colonna = righe[inizio].find(parole[0], colonna + 1)) {
            // n counts the words matched so far, in order, across the starting line and the lines
            // under it.
            std::size_t n = 0;
            for (std::size_t i = inizio; i < righe.size() && n < parole.size(); ++i) {
                // A line continues the wording only if its text starts within two columns of the
                // anchor. The search begins two columns to the left, clamped at 0 so the unsigned
                // value cannot wrap. A first non-blank past colonna + 2 ends the attempt. For
                // example, with colonna 10, text starting at column 8 to 12 counts.
                const std::size_t da = righe[i].find_first_not_of(' ', colonna > 2 ? colonna - 2 : 0);
                if (da == std::string::npos || da > colonna + 2)
                    break;
                // Words are compared whole, so a line holding "Rif.PREVEN" does not match the
                // expected "Rif.PREVENTIVO".
                std::istringstream resto(righe[i].substr(da));
                const std::size_t prima = n;
                // Matching stops at the first word that differs, and the rest of that line is
                // ignored. The next line must then go on with the next expected word. For example,
                // "Via Roma" on one line and "4" under it matches "Via Roma 4": n goes from 0 to
                // 2, then to 3.
                for (std::string parola; n < parole.size() && resto >> parola && parola == parole[n];)
                    ++n;
                // A line that adds no word ends the attempt, so the wording must run over
                // consecutive lines with no gap.
                if (n == prima)
                    break;
            }
            // Succeeds at the first start that matched every word. The function gives false only
            // after every start on every line has failed.
            if (n == parole.size())
                return true;
        }
    return false;
}

class VistaDocumento : public ::testing::Test {
protected:
    // Prepares a fresh program folder for each test: a Config folder under the temporary dir, then
    // the data object rooted at "prog/", then the shipped default layouts copied from the sources.
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        // The report engine gets its normal, up and down rounding before any report is prepared.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        std::filesystem::create_directories(dir.path() + "prog/Config");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        // Two decimals for each of the four amount settings. TearDown puts all four back to 0, so
        // no later test inherits them.
        ImpostaDecimali(2, 2, 2, 2);
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", CartellaFormatiPredefiniti(),
                               false);
        // The company data must be filled before any document is shown, because documents and
        // layouts print it.
        testsupport::CompilaDitta(*dc);
        // The shared data folder lies in the test program's home: each test
        // starts without layouts of the company or common ones.
        std::filesystem::remove_all(CartellaReport(false));
        std::filesystem::remove_all(CartellaReport(true));
        // Clears the stored preferred style of each of the five kinds, so no test starts with a
        // choice left by an earlier one.
        for (const char* tipo : {"FT", "NA", "AC", "DT", "PV"})
            support::ConfigurazioneUtente()->WriteString("FormatiStampa", std::string("FormatoStampa") + tipo, "");
        // The view is built last, once folders, data and configuration are in place.
        vista = std::make_unique<TVistaDocumento>();
    }
    void TearDown() override
    {
        // The view goes first, before the decimal settings it may still read are reset.
        vista.reset();
        ImpostaDecimali(0, 0, 0, 0);
    }

    // Every text of the prepared pages, page by page.
    std::string Testi(int pagina) const
    {
        // Concatenates only the text objects of one prepared page, each followed by "\n". at()
        // throws if the page is missing, which fails the test.
        std::string testo;
        for (const auto& o : vista->Report.PreparedPages().at(pagina).Objects)
            if (o.kind == report::TrpPreparedObject::Kind::Text)
                testo += o.Text + "\n";
        return testo;
    }

    // Prints the prepared report through a PDF printer, as the print command
    // does on paper, and gives the text pdftotext reads back from it.
    std::string StampaInPdf(const std::string& nome)
    {
        // The "-" sends pdftotext's output to stdout, where RunCommand captures it. The -layout
        // option keeps text columns aligned, which ParoleIntere relies on.
        return testsupport::RunCommand("pdftotext -layout '" + PdfStampato(nome) + "' -").output;
    }
    std::string PdfStampato(const std::string& nome)
    {
        const std::string pdf = dir.file(nome + ".pdf");
        {
            // The printer lives only in this block, so the PDF is finished and closed before qpdf
            // reads it.
            QPrinter stampante(QPrinter::HighResolution);
            stampante.setOutputFormat(QPrinter::PdfFormat);
            stampante.setOutputFileName(QString::fromStdString(pdf));
            report::PrintReport(vista->Report, stampante);
        }
        // qpdf --check must exit 0 for a well-formed PDF. A failure is recorded without stopping,
        // and the path is still returned for reading.
        EXPECT_EQ(testsupport::RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
        return pdf;
    }

    // A company layout file written as given.
    void FormatoAzienda(const std::string& nome, const std::string& contenuto)
    {
        std::filesystem::create_directories(CartellaReport(false));
        // Written in binary mode, so the content reaches the file byte for byte, even when it is
        // empty or not a layout at all.
        std::FILE* f = std::fopen((CartellaReport(false) + nome).c_str(), "wb");
        std::fwrite(contenuto.data(), 1, contenuto.size(), f);
        std::fclose(f);
    }

    std::string Predefinito(const std::string& tipo)
    {
        // The shipped default layout text of a kind, as SetUp copied it into the default layouts
        // folder.
        return testsupport::TempDir::read(CartellaFormatiPredefiniti() + tipo + ".Predefinito.frf");
    }

    void Mostra(const std::string& tipo, int righe = 0)
    {
        // Fills the sample document of the kind, passing righe through, then shows it. Number 3 is
        // used for a credit note and 27 for every other kind.
        testsupport::CompilaDocumento(*dc, tipo, righe);
        vista->MostraDocumento(tipo == "NA" ? 3 : 27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    }

    // Temporary folder holding the program folder and the printed PDFs.
    testsupport::TempDir dir;
    // Records the archive calls the view makes, as names with their arguments.
    testsupport::ArchivioDiProva archivio;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<TVistaDocumento> vista;
};

TEST_F(VistaDocumento, ShowsADocumentAndThenTheEmptyLayout)
{
    int pronti = 0;
    // Counts OnReportPronto calls; each show below is expected to fire it exactly once.
    vista->OnReportPronto = [&] { ++pronti; };
    Mostra("FT");
    EXPECT_TRUE(vista->DocumentoMostrato());
    // The caption is built from the shown document's number, the customer and the date, with the
    // day and month written without leading zeros.
    EXPECT_EQ(vista->Didascalia(), "Pennaverde - Doc27 - Rossi Impianti S.r.l. (31-3-2025)");
    ASSERT_GE(vista->Report.PageCount(), 1);
    EXPECT_NE(Testi(0).find("Rossi Impianti S.r.l."), std::string::npos);
    EXPECT_EQ(pronti, 1);

    // The empty layout still prepares a single page, and that page holds no text.
    vista->MostraDocumentoVuoto();
    EXPECT_FALSE(vista->DocumentoMostrato());
    EXPECT_EQ(vista->Documento().Nome, "") << "nothing reads the closed document as shown";
    EXPECT_EQ(vista->Didascalia(), "Pennaverde");
    EXPECT_EQ(vista->Report.PageCount(), 1);
    EXPECT_EQ(Testi(0), "");
    EXPECT_EQ(pronti, 2);

    // Without the empty layout a blank page is shown and the user is not troubled.
    std::filesystem::remove(CartellaFormatiPredefiniti() + "Empty.frf");
    // ScriptedDialogs records every dialog shown while it lives, so an empty calls list proves
    // that no box appeared.
    support::ScriptedDialogs dialoghi;
    vista->MostraDocumentoVuoto();
    EXPECT_TRUE(dialoghi.calls.empty());
    EXPECT_EQ(vista->Report.PageCount(), 1);
    EXPECT_EQ(pronti, 3);
}

TEST_F(VistaDocumento, VersioneRegistrata)
{
    support::TConfigurazione& configurazione = *support::ConfigurazioneUtente();
    // An earlier value is stored first, so the check below proves that RegistraVersione replaces
    // it rather than keeping it.
    configurazione.WriteString("Generale", "Versione", "3.2.9");
    RegistraVersione();
    EXPECT_EQ(configurazione.ReadString("Generale", "Versione", ""), "3.3.2");
}

TEST_F(VistaDocumento, OgniTipoSiStampaConIlSuoFormatoPredefinito)
{
    // Each case gives a kind, the texts its printed PDF must contain and the texts it must not
    // contain.
    const struct {
        const char* tipo;
        std::vector<std::string> testi;
        std::vector<std::string> assenti;
    } casi[] = {
        {"FT", {"Fattura", "Rossi Impianti S.r.l.", "P.IVA 03456780162", "31/03/2025", "Consulenza tecnica",
                "330,00", "Contributo Inarcassa 4%", "17,70", "Riepilogo IVA", "Iva 22%", "460,30", "101,27",
                "Esente art. 15", "Totale Fattura", "613,49", "Rit. d'acconto (20% su", "-88,52",
                "Totale a Pagare", "524,97", "Bonifico bancario", "Scadenza: 30/04/2025", "Pagina 1 di 1",
                "IBAN IT60X0542811101000000123456"},
         {"A riportare", "Riporto"}},
        // A credit note prints its lines as entered and its totals negative, as stored.
        {"NA", {"Nota d'accredito", "Rossi Impianti S.r.l.", "330,00", "-101,27", "-613,49", "-524,97"}, {}},
        {"AC", {"Fattura accompagnatoria", "Quadro elettrico", "173,00", "Totale a Pagare", "414,02",
                "Luogo di destinazione", "Via Roma 4", "Dati del trasporto", "Vendita",
                "31/03/2025 ore 09:00", "42,5 kg", "Firma del destinatario"},
         {}},
        {"DT", {"Documento di trasporto", "Destinatario", "Quadro elettrico", "Quantit", "Trasporti Orobici",
                "Scatole di cartone", "Firma del conducente"},
         {"Totale a Pagare", "Riepilogo IVA", "86,50"}},
        {"PV", {"Preventivo", "Alla cortese attenzione di", "Totale Preventivo", "Per accettazione"}, {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.tipo);
        // No company layout exists and no style is stored, so every kind falls back to its shipped
        // default.
        Mostra(c.tipo);
        EXPECT_EQ(vista->StileCorrente(), "Predefinito");
        EXPECT_EQ(vista->Report.FileName(), CartellaFormatiPredefiniti() + c.tipo + ".Predefinito.frf");
        const std::string testo = StampaInPdf(c.tipo);
        // Plain substring search over the whole pdftotext text. On a failure the full text is
        // printed to show what was read.
        for (const auto& t : c.testi)
            EXPECT_NE(testo.find(t), std::string::npos) << t << "\n" << testo;
        for (const auto& t : c.assenti)
            EXPECT_EQ(testo.find(t), std::string::npos) << t;
    }
}

// The amounts of one page's lines, the carried total at its foot and the one
// brought forward at the top of the next, read from the prepared pages.
TEST_F(VistaDocumento, FatturaLungaConRiportiENumeriDiPagina)
{
    // 150 lines are enough to spread the invoice over at least three pages.
    Mostra("FT", 150);
    const int pagine = vista->Report.PageCount();
    ASSERT_GE(pagine, 3);
    const std::string testo = StampaInPdf("lunga");
    // progressivo holds the running sum of the line amounts up to the end of the page being
    // checked.
    long double progressivo = 0;
    for (int p = 0; p < pagine; ++p) {
        SCOPED_TRACE(p + 1);
        // -1 means the band held no number. If a band holds several numbers, the last one found is
        // kept.
        long double riporto = -1, aRiportare = -1;
        for (const auto& o : vista->Report.PreparedPages()[p].Objects) {
            if (!o.IsNumber)
                continue;
            if (o.Band == report::TrpBandType::btPageHeader)
                riporto = o.Number;
            else if (o.Band == report::TrpBandType::btPageFooter)
                aRiportare = o.Number;
        }
        // The first page brings nothing forward. Each later page's header must equal the sum of
        // every earlier page's lines.
        if (p > 0)
            EXPECT_NEAR(riporto, progressivo, 1e-6);
        else
            EXPECT_EQ(riporto, -1);
        // Line amounts are picked by their left edge between 500 and 600 page pixels, among the
        // numbers of the master data band.
        for (const auto& o : vista->Report.PreparedPages()[p].Objects)
            if (o.IsNumber && o.Band == report::TrpBandType::btMasterData && o.Left > 500 && o.Left < 600)
                progressivo += o.Number;
        // The footer of every page except the last carries the sum through the end of that page.
        if (p + 1 < pagine)
            EXPECT_NEAR(aRiportare, progressivo, 1e-6);
        else
            EXPECT_EQ(aRiportare, -1) << "nothing is carried from the last page";
        // Each page must print its own number and the total page count.
        const std::string pagina = "Pagina " + std::to_string(p + 1) + " di " + std::to_string(pagine);
        EXPECT_NE(testo.find(pagina), std::string::npos) << pagina;
    }
    // 150 lines of ART1001..ART1150, quantities 1-4, prices from 10.25 up by 0.25.
    long double atteso = 0;
    // The amount of line i is (i % 4 + 1) × (10 + 0.25·i). For example, i = 1 gives 2 × 10.25 =
    // 20.50, and i = 4 gives 1 × 11.00.
    for (int i = 1; i <= 150; ++i)
        atteso += (i % 4 + 1) * (10 + i * 0.25L);
    EXPECT_NEAR(progressivo, atteso, 1e-6);
    // The grand total must appear in the printed text exactly as FormattaImporto writes it with
    // two decimals.
    EXPECT_NE(testo.find(FormattaImporto(atteso, 2)), std::string::npos) << "Italian thousands and decimals";
    // A carried total must read as one digit, a dot, three digits, a comma and two digits, for
    // example "A riportare   1.234,56". This covers amounts from 1.000,00 to 9.999,99.
    EXPECT_TRUE(std::regex_search(testo, std::regex("A riportare +[0-9]\\.[0-9]{3},[0-9]{2}")));
}

// From the second page on, "Riporto" and its amount stand together right
// above the lines' column titles, however far a place of delivery of eight
// lines on an accompanying invoice pushed the grid down.
TEST_F(VistaDocumento, IlRiportoStaSopraLeRighe)
{
    for (const char* tipo : {"FT", "AC"}) {
        SCOPED_TRACE(tipo);
        // 150 lines are enough to force a second page on both kinds.
        testsupport::CompilaDocumento(*dc, tipo, 150);
        auto& testata = dc->TabellaClienteInFattura;
        testata.Edit();
        // Eight lines separated by CRLF, stored in the header's place of delivery.
        testata.FieldByName("Destinazione")
            ->SetAsString("Cantiere Nord\r\nVia dell'Artigianato 112\r\nCapannone B\r\nPiano terra\r\n"
                          "Ingresso merci dal cortile\r\n24047 Treviglio (BG)\r\nConsegna dalle 8:00 alle 12:00\r\n"
                          "Chiedere del sig. Bianchi");
        testata.Post();
        // The document is shown directly rather than through Mostra, which would call
        // CompilaDocumento again after this edit.
        vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
        ASSERT_GE(vista->Report.PageCount(), 2);
        const report::TrpPreparedObject *etichetta = nullptr, *importo = nullptr;
        // Starts very large, so that std::min keeps the top of the highest column title on the
        // second page.
        double titoli = 1e9;
        // Page index 1 is the second page, the first one that brings a total forward.
        for (const auto& o : vista->Report.PreparedPages()[1].Objects) {
            if (o.Band == report::TrpBandType::btPageHeader && o.Text == "Riporto")
                etichetta = &o;
            if (o.Band == report::TrpBandType::btPageHeader && o.IsNumber)
                importo = &o;
            if (o.Band == report::TrpBandType::btMasterHeader)
                titoli = std::min(titoli, o.Top);
        }
        ASSERT_TRUE(etichetta && importo);
        // The label and its amount share one top, so they print on one line.
        EXPECT_EQ(etichetta->Top, importo->Top);
        // The column titles must start between 1 pixel above and 6 pixels below the label's bottom
        // edge.
        EXPECT_GE(titoli, etichetta->Top + etichetta->Height - 1);
        EXPECT_LE(titoli, etichetta->Top + etichetta->Height + 6) << "Riporto stands away from the lines";
    }
}

// What a customer reads is never cut: a recipient's name as long as the field
// holds, wrapped with the address moved down under it, a place of delivery of
// five lines on the kinds that print it, with its box and what follows moved
// down, a unit of the 5 characters a line holds on one line, a code that needs
// two lines, the legal references of exempt and non-taxable lines in the VAT
// summary, on every kind's default layout and on the common style every
// company may import.
TEST_F(VistaDocumento, NessunTestoTagliatoNeiFormatiSpediti)
{
    // The common layouts are installed from the sources and imported for the company. The import
    // is expected to return 0.
    InstallaFormatiComuni(testsupport::CartellaSorgenti() + "resources/Report/");
    ASSERT_EQ(ImportaFormatiComuni(), 0);
    const std::string esente = "Operazione esente art. 10 n. 1 D.P.R. 633/72";
    const std::string nonImponibile = "Non imponibile art. 8 c.1 lett. a DPR 633/72";
    const std::string destinatario = "Società Cooperativa Sociale «Più Libri» – Servizi Educativi, Culturali e di "
                                     "Inserimento Lavorativo nella Provincia di Bergamo SC";
    const std::vector<std::string> destinazione = {"Cantiere Rossi Impianti S.r.l. - Magazzino Nord",
                                                   "Via dell'Artigianato 112, capannone B",
                                                   "Piano terra, ingresso merci dal cortile",
                                                   "24047 Treviglio (BG)", "Consegna dalle 8:00 alle 12:00"};
    // Ten runs: five kinds, each on its default layout and on the common "Elegante" style. The
    // sample document is filled again for every run.
    for (const char* tipo : {"FT", "NA", "AC", "DT", "PV"})
        for (const char* stile : {"Predefinito", "Elegante"}) {
            SCOPED_TRACE(std::string(tipo) + "." + stile);
            testsupport::CompilaDocumento(*dc, tipo);
            auto& testata = dc->TabellaClienteInFattura;
            testata.Edit();
            testata.FieldByName("Denominazione")->SetAsString(destinatario);
            std::string righeDestinazione;
            for (const std::string& r : destinazione)
                righeDestinazione += (righeDestinazione.empty() ? "" : "\r\n") + r;
            testata.FieldByName("Destinazione")->SetAsString(righeDestinazione);
            testata.Post();
            // Reading the name back proves that the field kept the whole name before any layout is
            // judged.
            ASSERT_EQ(testata.FieldByName("Denominazione")->AsString(), destinatario) << "128 characters, all kept";
            auto& righe = dc->TabellaArticoliInFattura;
            bool prima = true;
            // Only the first line gets the short name and the five-character unit "Pacch". On
            // every line, VAT code "E15" becomes "E10" with the exempt wording, and code "4"
            // becomes "NI8" at rate 0 with the non-taxable wording.
            for (righe.First(); !righe.Eof(); righe.Next()) {
                // The old code is read before Edit, so the choice is made on the value as the
                // sample stored it.
                const std::string iva = righe.FieldByName("CodiceIva")->AsString();
                righe.Edit();
                if (prima) {
                    righe.FieldByName("Nome")->SetAsString("Biglietti da visita");
                    righe.FieldByName("Misura")->SetAsString("Pacch");
                }
                prima = false;
                if (iva == "E15") {
                    righe.FieldByName("CodiceIva")->SetAsString("E10");
                    righe.FieldByName("DicituraIva")->SetAsString(esente);
                } else if (iva == "4") {
                    righe.FieldByName("CodiceIva")->SetAsString("NI8");
                    righe.FieldByName("IVA")->SetAsFloat(0);
                    righe.FieldByName("DicituraIva")->SetAsString(nonImponibile);
                }
                righe.Post();
            }
            // The style is stored as the kind's preference. SvuotaTipoFormato then makes the view
            // pick it again, instead of keeping the style chosen in the previous run.
            support::ConfigurazioneUtente()->WriteString("FormatiStampa", std::string("FormatoStampa") + tipo, stile);
            vista->SvuotaTipoFormato();
            vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
            ASSERT_EQ(vista->StileCorrente(), stile);
            // Every prepared page must have no cut text, according to TestiTagliati.
            for (const auto& pagina : vista->Report.PreparedPages()) {
                EXPECT_EQ(testsupport::TestiTagliati(pagina), std::vector<std::string>{});
                const report::TrpPreparedObject *nome = nullptr, *indirizzo = nullptr, *luogo = nullptr,
                                                *colonne = nullptr;
                for (const auto& o : pagina.Objects) {
                    if (o.Text == destinatario)
                        nome = &o;
                    // The address object is found by its prefix, since rfind(..., 0) == 0 means
                    // "starts with". The place of delivery is found the same way by its first
                    // line.
                    if (o.Text.rfind("Via dell'Industria 27/B", 0) == 0)
                        indirizzo = &o;
                    if (o.Text.rfind(destinazione[0], 0) == 0)
                        luogo = &o;
                    if (o.Text == "Codice")
                        colonne = &o;
                }
                ASSERT_TRUE(nome && indirizzo && colonne);
                // The address must start at or below the bottom of the whole wrapped name.
                EXPECT_GE(indirizzo->Top, nome->Top + nome->Height) << "the address under the whole name";
                // Only accompanying invoices and transport documents print a place of delivery, so
                // only those are checked for it.
                if (std::string(tipo) == "AC" || std::string(tipo) == "DT") {
                    ASSERT_TRUE(luogo);
                    EXPECT_GE(colonne->Top, luogo->Top + luogo->Height) << "the lines under the whole place";
                }
            }
            const std::string testo = StampaInPdf(std::string(tipo) + stile);
            std::vector<std::string> diciture = {"Biglietti da visita", destinatario, "Pacch"};
            // A transport document has no VAT summary, so the legal references are looked for
            // everywhere else.
            if (std::string(tipo) != "DT")
                diciture.insert(diciture.end(), {esente, nonImponibile});
            if (std::string(tipo) == "AC" || std::string(tipo) == "DT")
                diciture.insert(diciture.end(), destinazione.begin(), destinazione.end());
            for (const auto& d : diciture)
                EXPECT_TRUE(ParoleIntere(testo, d)) << d << "\n" << testo;
        }
}

// The reference lines' codes print whole in the code cell, each word on one
// line ("Rif.PREVENTIVO", never "Rif.PREVEN" and "TIVO"), read back from the
// printed PDF; a code of two words goes on two lines and its whole row grows
// with it; on the invoice's default layout and its common style.
TEST_F(VistaDocumento, IRiferimentiStannoInteriNellaCellaDelCodice)
{
    InstallaFormatiComuni(testsupport::CartellaSorgenti() + "resources/Report/");
    ASSERT_EQ(ImportaFormatiComuni(), 0);
    // The words of each code as they should print, one line per word; they are joined with spaces
    // below.
    const std::vector<std::vector<std::string>> codici = {
        {"Rif.PREVENTIVO"}, {"Rif.FATTURA", "ACCOMPAGNATORIA"}, {"Rif.NOTA", "D'ACCREDITO"}};
    for (const char* stile : {"Predefinito", "Elegante"}) {
        SCOPED_TRACE(stile);
        testsupport::CompilaDocumento(*dc, "FT");
        auto& righe = dc->TabellaArticoliInFattura;
        std::vector<std::string> descrizioni;
        righe.First();
        // The first three lines of the sample are renamed. Their descriptions are kept so that
        // each code's row can be found again.
        for (const auto& parole : codici) {
            // The sample invoice must hold at least three lines.
            ASSERT_FALSE(righe.Eof());
            std::string codice;
            for (const std::string& p : parole)
                codice += (codice.empty() ? "" : " ") + p;
            righe.Edit();
            righe.FieldByName("Nome")->SetAsString(codice);
            descrizioni.push_back(righe.FieldByName("Descrizione")->AsString());
            righe.Post();
            righe.Next();
        }
        // Stored as the invoice's preference, then made current by SvuotaTipoFormato, as in the
        // previous test.
        support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", stile);
        vista->SvuotaTipoFormato();
        vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
        ASSERT_EQ(vista->StileCorrente(), stile);

        const report::TrpPreparedPage& pagina = vista->Report.PreparedPages().at(0);
        EXPECT_EQ(testsupport::TestiTagliati(pagina), std::vector<std::string>{});
        // Word boxes read from the printed PDF of this style, compared with the prepared cells
        // below.
        const auto parolePdf = testsupport::ParolePdf(PdfStampato(std::string("codice_") + stile));
        for (std::size_t i = 0; i < codici.size(); ++i) {
            std::string testo;
            for (const std::string& p : codici[i])
                testo += (testo.empty() ? "" : " ") + p;
            SCOPED_TRACE(testo);
            const report::TrpPreparedObject *codice = nullptr, *accanto = nullptr;
            for (const auto& o : pagina.Objects) {
                if (o.Text == testo)
                    codice = &o;
                if (o.Text == descrizioni[i])
                    accanto = &o;
            }
            ASSERT_NE(codice, nullptr);
            ASSERT_NE(accanto, nullptr);
            // The code and the description share one top and one height, so they form one row that
            // grew as a whole.
            EXPECT_DOUBLE_EQ(accanto->Top, codice->Top) << "one row";
            EXPECT_DOUBLE_EQ(accanto->Height, codice->Height) << "the row grows as one";
            // Page pixels at 96 dpi, PDF points at 72.
            const double sinistra = codice->Left * 0.75, destra = (codice->Left + codice->Width) * 0.75;
            const double alto = codice->Top * 0.75, basso = (codice->Top + codice->Height) * 0.75;
            std::vector<std::string> lette;
            std::vector<double> righeLette;
            // A word belongs to the cell if its left edge and its vertical extent fall inside the
            // cell, with 0.5 pt of slack.
            for (const auto& w : parolePdf)
                if (w.pagina == 0 && w.sinistra > sinistra - 0.5 && w.sinistra < destra && w.alto > alto - 0.5 &&
                    w.basso < basso + 0.5) {
                    lette.push_back(w.testo);
                    righeLette.push_back(w.alto);
                    // A word that starts inside the cell must also end inside it, within 0.5 pt.
                    EXPECT_LE(w.destra, destra + 0.5) << w.testo << " leaves the cell";
                }
            // poppler writes the apostrophe as an entity.
            for (std::string& l : lette)
                if (auto e = l.find("&apos;"); e != std::string::npos)
                    l.replace(e, 6, "'");
            EXPECT_EQ(lette, codici[i]) << "each word whole";
            // The number of distinct word tops equals the number of words, so each word sits on
            // its own line. "Rif.PREVENTIVO" therefore gives one line, and the two-word codes give
            // two.
            EXPECT_EQ(std::set<double>(righeLette.begin(), righeLette.end()).size(), codici[i].size())
                << "a line for each word";
        }
    }
}

// A company and a recipient without a postcode: the town starts its line as
// the address above it does, no blank before it, in the recipient's box, the
// company's heading and the page footer, read back from the printed PDF.
TEST_F(VistaDocumento, SenzaCapLaCittaNonHaUnoSpazioDavanti)
{
    testsupport::CompilaDocumento(*dc, "FT");
    // The postcode is blanked in the first record of both the recipient table and the company
    // table.
    for (memtable::TnuvMemTable* tabella : {&dc->TabellaClienteInFattura, &dc->TabellaDitta}) {
        tabella->First();
        tabella->Edit();
        tabella->FieldByName("CAP")->SetAsString("");
        tabella->Post();
    }
    vista->MostraDocumento(27, "", "Rossi Impianti S.r.l.", rtl::EncodeDate(2025, 3, 31));
    const report::TrpPreparedPage& pagina = vista->Report.PreparedPages().at(0);
    const auto parole = testsupport::ParolePdf(PdfStampato("senza_cap"));
    int controllati = 0;
    for (const auto& o : pagina.Objects) {
        // Only text objects that name one of the two towns are checked.
        const bool citta = o.Text.find("Treviglio") != std::string::npos || o.Text.find("Bergamo") != std::string::npos;
        if (o.kind != report::TrpPreparedObject::Kind::Text || !citta)
            continue;
        SCOPED_TRACE(o.Text);
        ++controllati;
        // The left edge of each printed line of the object.
        std::map<double, double> inizi;
        for (const auto& w : parole)
            if (w.pagina == 0 && w.sinistra > o.Left * 0.75 - 0.5 && w.sinistra < (o.Left + o.Width) * 0.75 &&
                w.alto > o.Top * 0.75 - 0.5 && w.basso < (o.Top + o.Height) * 0.75 + 0.5) {
                // Rounding groups words of one line whose tops differ only by fractions of a
                // point.
                const double riga = std::round(w.alto);
                inizi[riga] = inizi.count(riga) ? std::min(inizi[riga], w.sinistra) : w.sinistra;
            }
        ASSERT_FALSE(inizi.empty());
        // The object text must not put a newline or a blank right before a town, which is what an
        // empty postcode would leave behind.
        for (const char* prima : {"\n", " "})
            for (const char* citta : {" Treviglio", " Bergamo"})
                EXPECT_EQ(o.Text.find(prima + std::string(citta)), std::string::npos) << "a blank before the town";
        // Every line must start within 0.3 pt of the start of the topmost line, which the map
        // orders first.
        for (const auto& [riga, inizio] : inizi)
            EXPECT_NEAR(inizio, inizi.begin()->second, 0.3) << "line at " << riga;
    }
    // At least the recipient's box, the company's heading and the footer must be found and
    // checked.
    EXPECT_GE(controllati, 3) << Testi(0);
}

TEST_F(VistaDocumento, StiliDellaDittaEStilePreferito)
{
    // Five company files, all holding the invoice default. "fT.Sobrio" has a lowercase prefix,
    // "FT.frf" has no style part, and "FT.Predefinito.frf" repeats the shared name.
    for (const char* nome : {"FT.Elegante.frf", "fT.Sobrio.frf", "NA.Elegante.frf", "FT.frf", "FT.Predefinito.frf"})
        FormatoAzienda(nome, Predefinito("FT"));
    std::vector<std::string> stili = ElencoStili("FT");
    // Five entries: "Predefinito" first, "Crea nuovo" last, and three company styles between. The
    // company's own "FT.Predefinito.frf" adds no entry, and "NA.Elegante.frf" belongs only to
    // credit notes.
    ASSERT_EQ(stili.size(), 5u);
    EXPECT_EQ(stili.front(), "Predefinito");
    EXPECT_EQ(stili.back(), "Crea nuovo");
    std::vector<std::string> ditta(stili.begin() + 1, stili.end() - 1);
    // Only the entries between first and last are sorted, so the company styles are compared
    // regardless of their order.
    std::sort(ditta.begin(), ditta.end());
    EXPECT_EQ(ditta, (std::vector<std::string>{"Elegante", "Sobrio", "frf"}));
    EXPECT_EQ(ElencoStili("NA"), (std::vector<std::string>{"Predefinito", "Elegante", "Crea nuovo"}));
    // "Predefinito" always means the shared default, whatever the company holds.
    EXPECT_EQ(PercorsoFormatoStampa("FT", "Predefinito"), CartellaFormatiPredefiniti() + "FT.Predefinito.frf");
    // Style names are matched without regard to case, and the path keeps the file's own spelling.
    EXPECT_EQ(PercorsoFormatoStampa("FT", "sobrio"), CartellaReport(false) + "fT.Sobrio.frf");

    // Position of a style in the list; a missing style gives stili.size().
    auto indice = [&](const char* stile) {
        return static_cast<int>(std::find(stili.begin(), stili.end(), stile) - stili.begin());
    };
    // With nothing stored, the preferred index is 0, which is "Predefinito".
    EXPECT_EQ(IndiceFormatoPreferito(stili, "FT"), 0);
    // The stored "SOBRIO" finds "Sobrio" regardless of case.
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "SOBRIO");
    EXPECT_EQ(IndiceFormatoPreferito(stili, "FT"), indice("Sobrio"));
    auto& formati = dc->TabellaFormati;
    // A row for the kind in the company's formats table takes precedence over the stored
    // preference.
    formati.Append();
    formati.FieldByName("Tipologia")->SetAsString("FT");
    formati.FieldByName("Formato")->SetAsString("Elegante");
    formati.Post();
    EXPECT_EQ(IndiceFormatoPreferito(stili, "FT"), indice("Elegante"));
    // Once the row names a style that is not in the list, the stored preference applies again.
    formati.Edit();
    formati.FieldByName("Formato")->SetAsString("Cancellato");
    formati.Post();
    EXPECT_EQ(IndiceFormatoPreferito(stili, "FT"), indice("Sobrio")) << "a style no longer there gives way";

    // The first document of a kind takes the preferred style; the next keeps the one chosen.
    Mostra("FT");
    EXPECT_EQ(vista->StileCorrente(), "Sobrio");
    EXPECT_EQ(vista->Report.FileName(), CartellaReport(false) + "fT.Sobrio.frf");
    // Changing the style reopens the document: the archive is selected by kind, then document 27
    // is opened.
    vista->EditStileChange(indice("Elegante"));
    EXPECT_EQ(archivio.chiamate, (std::vector<std::string>{"SelezionaArchivioDaTipologia FT", "ApriDocumento 27"}))
        << "the document is opened again from its file";
    EXPECT_EQ(vista->StileCorrente(), "Elegante");
    EXPECT_EQ(vista->Report.FileName(), CartellaReport(false) + "FT.Elegante.frf");
    // A later invoice keeps the style chosen by hand over the preferred one.
    Mostra("FT");
    EXPECT_EQ(vista->StileCorrente(), "Elegante");
    // SvuotaTipoFormato forgets the choice, so the next invoice takes the preferred style again.
    vista->SvuotaTipoFormato();
    Mostra("FT");
    EXPECT_EQ(vista->StileCorrente(), "Sobrio");
}

TEST_F(VistaDocumento, FormatoDellaDittaGuastoRipiegaSulPredefinito)
{
    // A copy of the default in which the recipient's name field is replaced by a field the tables
    // lack. The quotes are escaped as they appear in the layout text.
    std::string senzaCampo = Predefinito("FT");
    const std::string destinatario = "ReportClienteInFattura.\\\"Denominazione\\\"";
    senzaCampo.replace(senzaCampo.find(destinatario), destinatario.size(),
                       "ReportClienteInFattura.\\\"Inesistente\\\"");
    const struct {
        const char* caso;
        // For the "deleted" case, a valid file is written first so the style can be chosen, and it
        // is removed afterwards.
        std::optional<std::string> contenuto; // none: deleted after it was chosen
        // Whether the view must offer the shared default and fall back to it.
        bool ripiega;
    } casi[] = {
        {"deleted", std::nullopt, true},
        {"empty", std::string(), true},
        {"not a layout", std::string("{ rotto"), true},
        {"bad expression", Predefinito("FT").replace(Predefinito("FT").find("[PAGE#] di"), 10, "[IF(] di"), true},
        {"unknown data set", Predefinito("FT").replace(Predefinito("FT").find("\"ReportArticoliInFattura\""), 25,
                                                         "\"ReportInesistente\""), true},
        {"field the tables lack", senzaCampo, false},
    };
    // Every case below wants the company's "Elegante" style.
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Elegante");
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        FormatoAzienda("FT.Elegante.frf", c.contenuto.value_or(Predefinito("FT")));
        vista->SvuotaTipoFormato();
        support::ScriptedDialogs dialoghi;
        // Answers are used in order: OK closes the error box, Yes accepts the retry with the
        // default layout.
        dialoghi.Answer(support::IDOK); // the error box
        dialoghi.Answer(support::IDYES);
        if (c.contenuto) {
            Mostra("FT");
        } else {
            // The valid file is shown first, with no dialog, so the style is chosen. Deleting the
            // file and refreshing the preview then hits a missing file.
            Mostra("FT");
            ASSERT_TRUE(dialoghi.calls.empty());
            std::filesystem::remove(CartellaReport(false) + "FT.Elegante.frf");
            vista->AggiornaAnteprima();
        }
        if (c.ripiega) {
            // Exactly two dialogs: an error whose text starts with the fixed prefix, then the
            // question.
            ASSERT_EQ(dialoghi.calls.size(), 2u);
            EXPECT_EQ(dialoghi.calls[0].text.rfind("Errore nella generazione dell'anteprima.\n", 0), 0u)
                << dialoghi.calls[0].text;
            EXPECT_EQ(dialoghi.calls[1].text, "Si desidera provare a generare l'anteprima con il modulo predefinito?");
            EXPECT_EQ(vista->StileCorrente(), "Predefinito");
            EXPECT_EQ(vista->Report.FileName(), CartellaFormatiPredefiniti() + "FT.Predefinito.frf");
        } else {
            // A field the tables lack does not fail: the preview is built, the name prints empty,
            // and the style is kept without any dialog.
            EXPECT_TRUE(dialoghi.calls.empty());
            EXPECT_EQ(vista->StileCorrente(), "Elegante");
            EXPECT_EQ(Testi(0).find("Rossi Impianti S.r.l.\n"), std::string::npos) << "printed empty";
        }
        // The line items print in every case, whether the view fell back or not.
        EXPECT_NE(Testi(0).find("Consulenza tecnica"), std::string::npos);
    }

    // Answered No, the style stays and nothing else is tried.
    FormatoAzienda("FT.Elegante.frf", "");
    support::ScriptedDialogs dialoghi;
    dialoghi.Answer(support::IDOK);
    dialoghi.Answer(support::IDNO);
    vista->SvuotaTipoFormato();
    Mostra("FT");
    EXPECT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(vista->StileCorrente(), "Elegante");

    // Without the default layout either, the failure is reported once.
    std::filesystem::remove(CartellaFormatiPredefiniti() + "FT.Predefinito.frf");
    support::ScriptedDialogs ancora;
    ancora.Answer(support::IDOK);
    ancora.Answer(support::IDYES);
    vista->SvuotaTipoFormato();
    Mostra("FT");
    // The default layout's own failure is reported, and no further retry is offered.
    EXPECT_EQ(ancora.calls.size(), 3u); // error, question, the default's error
}

TEST_F(VistaDocumento, LogoIlleggibileLasciatoFuori)
{
    // The default is loaded, its logo is given data that is not an image, and it is saved as a
    // company style named "Logo".
    report::TrpReport formato;
    formato.LoadFromFile(CartellaFormatiPredefiniti() + "FT.Predefinito.frf");
    formato.FindObject("ImgLogo")->Picture = "non un'immagine";
    std::filesystem::create_directories(CartellaReport(false));
    formato.SaveToFile(CartellaReport(false) + "FT.Logo.frf");
    support::ConfigurazioneUtente()->WriteString("FormatiStampa", "FormatoStampaFT", "Logo");
    Mostra("FT");
    ASSERT_EQ(vista->StileCorrente(), "Logo");
    // Rendering the page must still produce an image, and printing must still produce the text.
    const QImage pagina = report::RenderPageImage(vista->Report.PreparedPages()[0]);
    EXPECT_FALSE(pagina.isNull());
    EXPECT_NE(StampaInPdf("logo").find("Rossi Impianti S.r.l."), std::string::npos);
}

TEST_F(VistaDocumento, FormatiComuniOffertiAllaDittaSenzaFormati)
{
    // A layout in the shared folder only, while the company has no layouts of its own.
    const std::string comune = CartellaReport(true) + "FT.Comune.frf";
    std::FILE* f = std::fopen(comune.c_str(), "wb");
    std::fputs(Predefinito("FT").c_str(), f);
    std::fclose(f);
    {
        support::ScriptedDialogs dialoghi;
        // When No is answered, the single question is asked and nothing is imported, so only
        // "Predefinito" and "Crea nuovo" are listed.
        dialoghi.Answer(support::IDNO);
        VerificaFormatiAzienda();
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_NE(dialoghi.calls[0].text.find("Vuoi importare ulteriori formati di stampa"), std::string::npos);
        EXPECT_EQ(ElencoStili("FT").size(), 2u);
    }
    {
        support::ScriptedDialogs dialoghi;
        // When Yes is answered, the common style is imported and becomes one of the company's
        // styles.
        dialoghi.Answer(support::IDYES);
        VerificaFormatiAzienda();
        EXPECT_EQ(ElencoStili("FT"), (std::vector<std::string>{"Predefinito", "Comune", "Crea nuovo"}));
    }
    support::ScriptedDialogs dialoghi;
    // The company now holds a layout, so it is not asked again and no dialog appears.
    VerificaFormatiAzienda();
    EXPECT_TRUE(dialoghi.calls.empty()) << "a company with layouts is asked nothing";
}

TEST_F(VistaDocumento, RipristinoDeiFormatiPredefiniti)
{
    const std::string archivio = testsupport::CartellaProgramma() + "Restore/Reports.rep";
    // unzip -t must find the restore archive intact before anything is restored from it.
    ASSERT_EQ(testsupport::RunCommand("unzip -t '" + archivio + "'").exitCode, 0);
    const std::string spedito = testsupport::TempDir::read(testsupport::CartellaSorgenti() + "resources/Default/FT.Predefinito.frf");
    // The shipped default is overwritten with junk, and a company style is added alongside it.
    std::FILE* f = std::fopen((CartellaFormatiPredefiniti() + "FT.Predefinito.frf").c_str(), "wb");
    std::fputs("rovinato", f);
    std::fclose(f);
    FormatoAzienda("FT.Mio.frf", "mio");
    // Restoring brings back the shipped default and leaves the company's own style untouched.
    EXPECT_TRUE(RipristinaFormati(archivio));
    EXPECT_EQ(Predefinito("FT"), spedito);
    EXPECT_EQ(testsupport::TempDir::read(CartellaReport(false) + "FT.Mio.frf"), "mio") << "the user's own styles stay";

    {
        support::ScriptedDialogs dialoghi;
        dialoghi.Answer(support::IDNO);
        // The relative path goes out of the company folder and reaches the shared default file, as
        // the check below shows.
        FormatoAzienda("../../Default/FT.Predefinito.frf", "rovinato");
        // When No is answered, the function gives false and the damaged default stays as it is.
        EXPECT_FALSE(ConfermaRipristinoFormati(archivio));
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].caption.find("Conferma ripristino") != std::string::npos, true);
        EXPECT_EQ(Predefinito("FT"), "rovinato");
        dialoghi.Answer(support::IDYES);
        // When Yes is answered, the restore runs and the shipped text is back.
        EXPECT_TRUE(ConfermaRipristinoFormati(archivio));
        EXPECT_EQ(Predefinito("FT"), spedito);
        // A missing archive gives false, and the last dialog reports it.
        EXPECT_FALSE(ConfermaRipristinoFormati(dir.file("manca.rep")));
        EXPECT_NE(dialoghi.calls.back().text.find("Il file di riprisino non"), std::string::npos);
    }
    support::ScriptedDialogs dialoghi;
    // Without confirmation, a missing archive and a file that only starts like a zip both give
    // false, and both leave the defaults as shipped.
    EXPECT_FALSE(RipristinaFormati(dir.file("manca.rep")));
    EXPECT_FALSE(RipristinaFormati(dir.write("rotto.rep", "PK\x03\x04 non un archivio")));
    EXPECT_EQ(Predefinito("FT"), spedito);
}

TEST_F(VistaDocumento, ComandiDelFormato)
{
    std::vector<std::string> editor;
    // Collects each style name handed to the layout editor.
    vista->OnEditorFormato = [&](const std::string& stile) { editor.push_back(stile); };
    FormatoAzienda("FT.Elegante.frf", Predefinito("FT"));
    // A company style exists, but nothing is stored as preferred, so the invoice shows with
    // "Predefinito".
    Mostra("FT");
    {
        support::ScriptedDialogs dialoghi;
        // Editing the shared default is refused with one message, and the editor is never called.
        EXPECT_FALSE(vista->ModificaFormatoCorrente());
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text, "Il report predefinito non \xC3\xA8 modificabile. Per poter personalizzare il "
                                          "layout di stampa, selezionare un report differente.");
        EXPECT_TRUE(editor.empty());
    }
    // "Crea nuovo" cancelled changes nothing.
    vista->OnCreaNuovoReport = [] { return std::string(); };
    vista->EditStileChange(static_cast<int>(vista->Stili().size()) - 1);
    EXPECT_EQ(vista->StileCorrente(), "Predefinito");
    EXPECT_TRUE(editor.empty());
    // A new style goes to the editor, then into the list, selected.
    vista->OnCreaNuovoReport = [&] {
        FormatoAzienda("FT.Nuovo.frf", Predefinito("FT"));
        return std::string("Nuovo");
    };
    vista->EditStileChange(static_cast<int>(vista->Stili().size()) - 1);
    EXPECT_EQ(editor, std::vector<std::string>{"Nuovo"});
    EXPECT_EQ(vista->StileCorrente(), "Nuovo");
    // Four entries: "Predefinito", "Elegante", "Nuovo" and "Crea nuovo".
    EXPECT_EQ(vista->Stili().size(), 4u);
    // "Formato" on a company style opens it, then shows the document again with it.
    int pronti = 0;
    vista->OnReportPronto = [&] { ++pronti; };
    // On a company style, the edit opens the editor, then shows the document again once with that
    // style's file.
    EXPECT_TRUE(vista->ModificaFormatoCorrente());
    EXPECT_EQ(editor.back(), "Nuovo");
    EXPECT_EQ(pronti, 1);
    EXPECT_EQ(vista->Report.FileName(), CartellaReport(false) + "FT.Nuovo.frf");
}

} // namespace
