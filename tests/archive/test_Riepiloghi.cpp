// Summaries, customer ledger and statistics on the sample company's year:
// their totals against sums made here from the stored document files, the
// shipped layouts printed to PDF and read back by pdftotext, and the bad
// inputs (no documents, an unknown customer, a damaged index).
#include "archive/ArchivioDocumenti.h"
#include "archive/FiltriElenco.h"
#include "archive/MastrinoCliente.h"
#include "archive/Riepilogo.h"
#include "archive/Statistiche.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TestiTagliati.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "data/Contesto.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/DocumentoFile.h"
#include "platform/report/TrpReport.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/rtl/Exceptions.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using datatest::DataTree;

namespace {

// Wraps rtl::EncodeDate with year, month and day in that order. The statistics checks subtract two
// such values to get a zero-based day index, so one unit of difference is one day.
rtl::TDateTime Giorno(int a, int m, int g) { return rtl::EncodeDate(a, m, g); }

// One stored document as its own file tells it.
struct Documento {
    // Filled from the "Numero" field of the customer table once the file has been read.
    int numero = 0;
    std::string cliente;
    rtl::TDateTime data = 0, dataPagamento = 0;
    bool pagato = false;
    // Each part is rounded by ArrotondaTotale before any sum is made. The expected totals are
    // therefore sums of rounded parts, which is what the summaries are compared with.
    long double imponibile = 0, iva = 0, totale = 0;
};

// "1.234,56" as the layouts print an amount.
std::string Importo(long double x) { return documents::FormattaImporto(x, 2); }

// Every test gets a fresh DataTree with the sample company installed into it, and a document
// manager built on that data.
struct Riepiloghi : ::testing::Test {
    DataTree albero;
    // Bound to albero's dc. This works only because albero is declared first, since members are
    // initialised in declaration order; moving this line above albero would dereference an unbuilt
    // tree.
    data::TDC& dc = *albero.dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;

    // Qt requires argc and argv to stay valid for as long as the application lives, so both are
    // static. An application is created only when none exists yet, so a second suite in the same
    // process reuses the first one.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nome[] = "test";
        static char* argv[] = {nome, nullptr};
        if (!QCoreApplication::instance())
            new QGuiApplication(argc, argv);
    }

    // The rounding functions and the global DC pointer are set before the sample company is
    // installed. The document manager is built last, on the installed data.
    void SetUp() override
    {
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        data::DC = &dc;
        services::InstallaAziendaEsempio(dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", support::SottocartellaCondivisa("Default"), false);
        archivio = std::make_unique<archive::TArchivioDocumenti>(dc);
    }
    // Clears the global pointer so nothing reaches this fixture's dc after the fixture, and with
    // it the tree, is destroyed.
    void TearDown() override { data::DC = nullptr; }

    // Every document file of an archive, read here without any index.
    std::vector<Documento> DocumentiSalvati(const std::string& codice)
    {
        // The order follows std::filesystem::directory_iterator, which the standard leaves
        // unspecified. It need not match document numbers.
        std::vector<Documento> documenti;
        for (const auto& voce : std::filesystem::directory_iterator(archivio->CartellaArchivio(codice))) {
            // Only files with the .pnt extension count as stored documents; anything else in the
            // folder is skipped.
            if (voce.path().extension() != ".pnt")
                continue;
            // Each read overwrites the shared customer and article tables of dc. The fields must
            // therefore be copied out before the loop moves to the next file.
            documents::LeggiDocumentoFile(voce.path().string(), dc.TabellaArticoliInFattura,
                                          dc.TabellaClienteInFattura, dc.SaveFormat);
            auto& t = dc.TabellaClienteInFattura;
            Documento d;
            d.numero = t.FieldByName("Numero")->AsInteger();
            d.cliente = t.FieldByName("Denominazione")->AsString();
            d.data = t.FieldByName("Data")->AsDateTime();
            d.pagato = t.FieldByName("Pagato")->AsBoolean();
            d.dataPagamento = t.FieldByName("DataPagamento")->AsDateTime();
            const auto a = [&](const char* campo) { return documents::ArrotondaTotale(t.FieldByName(campo)->AsFloat()); };
            d.imponibile = a("ImportoTotale");
            d.iva = a("IVATotale");
            // The total adds five rounded fields as stored: taxable amount, the "AliquotaTotale"
            // field, VAT and both withholding fields.
            d.totale = d.imponibile + a("AliquotaTotale") + d.iva + a("RitenutaTotale") + a("RitenutaEnasarcoTotale");
            documenti.push_back(d);
        }
        return documenti;
    }

    // The layout prepared as the preview window prepares it, its context
    // answering the "ContestoStampa." variables.
    void Prepara(report::TrpReport& report, const std::string& layout, const data::TContesto* contesto)
    {
        // The layout is loaded and then given dc's report data sets as its only scope before
        // preparation, as in the preview.
        report.LoadFromFile(layout);
        report.DataSetScopes = {&dc.ReportDataSets()};
        // The lambda copies only the pointer. When it is null, or ValoreVariabileContesto finds no
        // answer, valore is left as the report had it. The context must outlive PrepareReport,
        // which runs within this call.
        report.OnGetValue = [contesto](const std::string& nome, report::TrpValue& valore) {
            std::string testo;
            if (contesto && data::ValoreVariabileContesto(*contesto, nome, testo))
                valore = report::TrpValue::FromText(testo);
        };
        report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    }
    // The text of that layout prepared and exported to PDF.
    std::string TestoPdf(const std::string& layout, const data::TContesto* contesto = nullptr)
    {
        // Every export writes the same stampa.pdf in the tree's folder, so each call overwrites
        // the previous file.
        report::TrpReport report;
        Prepara(report, layout, contesto);
        const std::string pdf = albero.dir.path() + "stampa.pdf";
        report.ExportTo("TrpTNPDFExportFilter", pdf);
        // pdftotext's -layout keeps the printed columns on one line, and "-" sends the text to
        // standard output. The path is shell-quoted because the build folder may contain spaces.
        const auto testo = testsupport::RunCommand("pdftotext -layout " + testsupport::ShellQuoted(pdf) + " -");
        // EXPECT rather than ASSERT: the output is still returned, so the later substring checks
        // fail too and print whatever pdftotext wrote.
        EXPECT_EQ(testo.exitCode, 0) << testo.output;
        return testo.output;
    }

    // The whole calendar year 2025 for every customer. Only the archive can be chosen; Ordine
    // keeps its default.
    archive::ParametriRiepilogo Anno2025(const std::string& archivioScelto = "FATTURE")
    {
        archive::ParametriRiepilogo p;
        p.Anno = 2025;
        p.Da = Giorno(2025, 1, 1);
        p.A = Giorno(2025, 12, 31);
        p.Cliente = archive::TuttiIClienti;
        p.Archivio = archivioScelto;
        return p;
    }
};

// A plain, case-sensitive byte search; "müller" would not match "Müller".
bool Contiene(const std::string& testo, const std::string& parte) { return testo.find(parte) != std::string::npos; }

TEST_F(Riepiloghi, IlRiepilogoDellAnnoElencaOgniFatturaETotalizzaComeIFileSalvati)
{
    // "FT" is the code whose folder holds the sample year's twelve invoices. The expected sums are
    // built from those files alone.
    const std::vector<Documento> salvati = DocumentiSalvati("FT");
    ASSERT_EQ(salvati.size(), 12u);
    long double imponibile = 0, iva = 0, totale = 0;
    for (const Documento& d : salvati) {
        imponibile += d.imponibile;
        iva += d.iva;
        totale += d.totale;
    }

    // The manager was on the quotes; the summary of the invoices puts it back.
    archivio->SelezionaArchivio("PREVENTIVI");
    auto& report = dc.TabellaFattureReport;
    // The return value is the number of rows put into TabellaFattureReport.
    EXPECT_EQ(archive::RiempiRiepilogo(dc, *archivio, Anno2025()), 12);
    ASSERT_EQ(report.RecordCount(), 12);
    EXPECT_EQ(archivio->ArchivioCorrente(), "PREVENTIVI");
    EXPECT_EQ(dc.TabellaFatture.RecordCount(), 3) << "the quotes' index of 2025 is loaded again";

    // Ordered by customer, then number; the same totals as the files.
    std::string cliente;
    int numero = 0;
    long double somma = 0;
    // The pair starts as ("", 0), so the first row passes whenever its name is not empty. The
    // comparison is strict, so two rows with the same customer and number fail.
    for (report.First(); !report.Eof(); report.Next()) {
        const std::string c = report.FieldByName("Denominazione")->AsString();
        const int n = report.FieldByName("Fattura")->AsInteger();
        EXPECT_TRUE(cliente < c || (cliente == c && numero < n)) << c << " " << n;
        cliente = c;
        numero = n;
        // The row's total is computed by TotaliRigaDocumento from the report row, not read from
        // the file.
        somma += archive::TotaliRigaDocumento(report).totale;
    }
    EXPECT_NEAR(static_cast<double>(somma), static_cast<double>(totale), 0.001);

    // The name "ContestoStampa" matches the prefix of the variables the layouts ask for through
    // OnGetValue.
    data::TContesto contesto("ContestoStampa");
    archive::ImpostaContestoRiepilogo(contesto, "Fatture", archive::TuttiIClienti, "2025", archive::ValutaFatture());
    // Both orientations of the by-customer layout must print the same headings and totals.
    for (const char* orientamento : {"Orz", "Vrt"}) {
        const std::string testo = TestoPdf(archive::PercorsoRiepilogo("Cli", orientamento), &contesto);
        EXPECT_TRUE(Contiene(testo, "Riepilogo Fatture 2025")) << testo;
        EXPECT_TRUE(Contiene(testo, "Cliente: Tutti i clienti")) << testo;
        EXPECT_TRUE(Contiene(testo, "Totale generale")) << testo;
        // Importo uses the same formatter as the layouts, so "1.234,56" is looked for exactly as
        // printed.
        EXPECT_TRUE(Contiene(testo, Importo(imponibile))) << Importo(imponibile) << "\n" << testo;
        EXPECT_TRUE(Contiene(testo, Importo(iva))) << testo;
        EXPECT_TRUE(Contiene(testo, Importo(totale))) << testo;
        EXPECT_TRUE(Contiene(testo, "Totale cliente")) << testo;
        EXPECT_TRUE(Contiene(testo, "Müller Druck GmbH")) << testo;
    }

    // By number: 1 to 12 in order, the same totals.
    auto p = Anno2025();
    // Counting up from 0 with ++numero means the numbers must be exactly 1 to 12, with no gap and
    // no repeat.
    p.Ordine = archive::OrdineNumero;
    ASSERT_EQ(archive::RiempiRiepilogo(dc, *archivio, p), 12);
    numero = 0;
    for (report.First(); !report.Eof(); report.Next())
        EXPECT_EQ(report.FieldByName("Fattura")->AsInteger(), ++numero);
    for (const char* variante : {"Orz", "Vrt"}) {
        const std::string testo = TestoPdf(archive::PercorsoRiepilogo("Fat", variante), &contesto);
        EXPECT_TRUE(Contiene(testo, Importo(totale))) << testo;
        // Sorted by number, the layout has no per-customer subtotal line.
        EXPECT_FALSE(Contiene(testo, "Totale cliente")) << testo;
    }
}

TEST_F(Riepiloghi, ClienteDateETipologiaScelgonoLeRighe)
{
    auto& report = dc.TabellaFattureReport;
    // Each case gives a customer, a date range and the number of rows expected from both the
    // return value and the report table.
    struct Caso {
        const char* nome;
        std::string cliente;
        rtl::TDateTime da, a;
        int righe;
    } casi[] = {
        {"one customer", "Alfa Costruzioni S.p.A.", Giorno(2025, 1, 1), Giorno(2025, 12, 31), 3},
        {"the name in another case", "alfa costruzioni s.p.a.", Giorno(2025, 1, 1), Giorno(2025, 12, 31), 0},
        {"a customer without documents", "Nessuno S.r.l.", Giorno(2025, 1, 1), Giorno(2025, 12, 31), 0},
        {"from after to", "", Giorno(2025, 3, 15), Giorno(2025, 3, 10), 0},
        {"the to date included", "", Giorno(2025, 1, 1), Giorno(2025, 1, 15), 1},
        {"the from date included", "", Giorno(2025, 12, 15), Giorno(2025, 12, 31), 1},
    };
    // An empty customer name in these cases still yields rows, so the filter treats it as no
    // restriction on the customer.
    for (const Caso& c : casi) {
        auto p = Anno2025();
        p.Cliente = c.cliente;
        p.Da = c.da;
        p.A = c.a;
        // The "from after to" case expects 0 rows rather than an exception. The two "included"
        // cases expect 1 row each, so both ends of the range are inclusive.
        EXPECT_EQ(archive::RiempiRiepilogo(dc, *archivio, p), c.righe) << c.nome;
        EXPECT_EQ(report.RecordCount(), c.righe) << c.nome;
    }

    // The kinds choose their archives.
    EXPECT_EQ(archive::SceltaTipologia(0), "FATTURE");
    EXPECT_EQ(archive::SceltaTipologia(1), "PREVENTIVI");
    EXPECT_EQ(archive::SceltaTipologia(2), "DDT");
    // An index outside 0 to 2, such as 7, falls back to the invoices.
    EXPECT_EQ(archive::SceltaTipologia(7), "FATTURE");
    EXPECT_EQ(archive::RiempiRiepilogo(dc, *archivio, Anno2025(archive::SceltaTipologia(1))), 3);
    EXPECT_EQ(archive::RiempiRiepilogo(dc, *archivio, Anno2025(archive::SceltaTipologia(2))), 3);

    // A year without documents: an empty summary that still prints, at zero.
    auto p = Anno2025();
    p.Anno = 2024;
    p.Da = Giorno(2024, 1, 1);
    p.A = Giorno(2024, 12, 31);
    EXPECT_EQ(archive::RiempiRiepilogo(dc, *archivio, p), 0);
    data::TContesto contesto("ContestoStampa");
    // The context here gets literal strings instead of TuttiIClienti and ValutaFatture. Only the
    // title line is checked.
    archive::ImpostaContestoRiepilogo(contesto, "Fatture", "Tutti i clienti", "2024", "EUR");
    const std::string testo = TestoPdf(archive::PercorsoRiepilogo("Cli", "Orz"), &contesto);
    EXPECT_TRUE(Contiene(testo, "Riepilogo Fatture 2024")) << testo;
}

TEST_F(Riepiloghi, UnIndiceDanneggiatoDaUnErroreChiaroERimetteLArchivio)
{
    // The transport documents are selected first, so that the archive in use after the failure can
    // be checked.
    archivio->SelezionaArchivio("DDT");
    ASSERT_EQ(archive::RiempiRiepilogo(dc, *archivio, Anno2025()), 12);
    // The invoices' 2025 index path is asserted to exist before it is overwritten, so the failure
    // below comes from damaged content and not from a missing file.
    const std::string indice = archivio->PercorsoElencoDocumenti(2025, "FT");
    ASSERT_TRUE(std::filesystem::exists(indice)) << indice;
    // Truncates the index and writes plain text in binary mode, so the bytes reach the file
    // unchanged.
    std::ofstream(indice, std::ios::binary | std::ios::trunc) << "non è un indice";
    // try/catch is used instead of EXPECT_THROW so that the message can be checked. Any other
    // exception type escapes and fails the test.
    try {
        archive::RiempiRiepilogo(dc, *archivio, Anno2025());
        ADD_FAILURE() << "a damaged index must raise";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_TRUE(Contiene(e.what(), "Impossibile leggere l'elenco dei documenti dell'anno 2025")) << e.what();
    }
    // After the failure the report table is empty, and the manager is back on DDT with its own
    // index reloaded.
    EXPECT_EQ(dc.TabellaFattureReport.RecordCount(), 0);
    EXPECT_EQ(archivio->ArchivioCorrente(), "DDT");
    EXPECT_EQ(dc.TabellaFatture.RecordCount(), 3) << "the transport documents' index is back";

    // The ledger reads the same damaged index and must raise the same exception type, leaving its
    // table with no rows.
    EXPECT_THROW(archive::CalcolaMastrino(dc, *archivio, "Alfa Costruzioni S.p.A.", Giorno(2025, 1, 1),
                                          Giorno(2025, 12, 31)),
                 rtl::EDatabaseError);
    EXPECT_EQ(dc.TabellaMastrino.RecordCount(), 0);
}

// A customer's name as long as the field holds wraps in the heading of the
// ledger and of the summaries, and the column titles move down under it.
TEST_F(Riepiloghi, UnNomeLungoVaACapoNelleIntestazioni)
{
    // The name's non-ASCII letters, guillemets and dash all pass through the field and the
    // layouts.
    const std::string nome = "Società Cooperativa Sociale «Più Libri» – Servizi Educativi, Culturali e di "
                             "Inserimento Lavorativo nella Provincia di Bergamo SC";
    // The ledger is filled for a real customer. Each row's Cliente is then replaced, because the
    // ledger layout reads the name from the rows.
    archive::CalcolaMastrino(dc, *archivio, "Alfa Costruzioni S.p.A.", Giorno(2025, 1, 1), Giorno(2025, 12, 31));
    auto& m = dc.TabellaMastrino;
    for (m.First(); !m.Eof(); m.Next()) {
        m.Edit();
        m.FieldByName("Cliente")->SetAsString(nome);
        m.Post();
    }
    ASSERT_EQ(archive::RiempiRiepilogo(dc, *archivio, Anno2025()), 12);
    data::TContesto contesto("ContestoStampa");
    // The summaries take the customer name from the context rather than from the rows.
    archive::ImpostaContestoRiepilogo(contesto, "Fatture", nome, "2025", archive::ValutaFatture());
    const struct {
        std::string layout;
        const char* intestazione; // the heading's text that holds the name
        const char* titolo;       // a column title under it
    } casi[] = {
        {archive::PercorsoMastrino(), "Cliente: ", "Descrizione"},
        {archive::PercorsoRiepilogo("Cli", "Orz"), "Cliente: ", "Imponibile"},
        {archive::PercorsoRiepilogo("Fat", "Vrt"), "Cliente: ", "Imponibile"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.layout);
        report::TrpReport report;
        Prepara(report, c.layout, &contesto);
        // at(0) throws if preparation produced no page, failing this case instead of reading out
        // of range.
        const report::TrpPreparedPage& pagina = report.PreparedPages().at(0);
        // The first page must give no entry from TestiTagliati.
        EXPECT_EQ(testsupport::TestiTagliati(pagina), std::vector<std::string>{});
        const report::TrpPreparedObject *intestazione = nullptr, *titolo = nullptr;
        for (const auto& o : pagina.Objects) {
            // rfind with position 0 is a prefix test, so the heading may continue past the name.
            // If several objects match, the last one found wins.
            if (o.Text.rfind(c.intestazione + nome, 0) == 0)
                intestazione = &o;
            // The title must be in the page header band, so a matching text in the detail rows is
            // not taken.
            if (o.Text == c.titolo && o.Band == report::TrpBandType::btPageHeader)
                titolo = &o;
        }
        ASSERT_TRUE(intestazione && titolo);
        // For example, a heading at Top 20 with Height 12 requires the title's Top to be at least
        // 32.
        EXPECT_GE(titolo->Top, intestazione->Top + intestazione->Height);
    }
}

TEST_F(Riepiloghi, IlMastrinoAddebitaOgniFatturaEAccreditaLePagate)
{
    // Alfa Costruzioni: invoice 1 and accompanying invoice 9 paid, invoice 12 not.
    std::vector<Documento> alfa;
    // Matches the exact stored name, including its case.
    for (const Documento& d : DocumentiSalvati("FT"))
        if (d.cliente == "Alfa Costruzioni S.p.A.")
            alfa.push_back(d);
    ASSERT_EQ(alfa.size(), 3u);
    long double dare = 0, avere = 0;
    int pagati = 0;
    for (const Documento& d : alfa) {
        dare += d.totale;
        if (d.pagato) {
            avere += d.totale;
            ++pagati;
        }
    }
    // Two of the three invoices are paid, so Avere is the sum of two totals and Dare the sum of
    // all three.
    ASSERT_EQ(pagati, 2);

    const archive::TotaliMastrino t = archive::CalcolaMastrino(dc, *archivio, "Alfa Costruzioni S.p.A.",
                                                               Giorno(2025, 1, 1), Giorno(2025, 12, 31));
    EXPECT_NEAR(static_cast<double>(t.Dare), static_cast<double>(dare), 0.001);
    EXPECT_NEAR(static_cast<double>(t.Avere), static_cast<double>(avere), 0.001);
    // The expected balance equals dare − avere here, because that difference is the one unpaid
    // invoice.
    EXPECT_NEAR(static_cast<double>(t.Saldo()), static_cast<double>(alfa.back().totale), 0.001)
        << "the balance is the unpaid invoice";
    // After the ledger, the manager's current archive code is "FT".
    EXPECT_EQ(archivio->CodiceArchivioCorrente(), "FT");

    auto& m = dc.TabellaMastrino;
    // Five rows: one debit for each of the three invoices and one credit for each of the two paid
    // ones.
    ASSERT_EQ(m.RecordCount(), 5);
    // Starting from 0, the first date always passes; equal dates on consecutive rows are allowed.
    rtl::TDateTime prima = 0;
    int debiti = 0;
    for (m.First(); !m.Eof(); m.Next()) {
        const rtl::TDateTime data = m.FieldByName("Data")->AsDateTime();
        EXPECT_LE(prima, data) << "ordered on the date";
        prima = data;
        EXPECT_EQ(m.FieldByName("Cliente")->AsString(), "Alfa Costruzioni S.p.A.");
        EXPECT_EQ(m.FieldByName("Valuta")->AsString(), archive::ValutaFatture());
        const std::string descrizione = m.FieldByName("Descrizione")->AsString();
        // A row with a non-zero Dare is a debit with Avere 0. Every other row must be a credit
        // line.
        if (m.FieldByName("Dare")->AsFloat() != 0) {
            ++debiti;
            EXPECT_EQ(descrizione.rfind("Fattura n.", 0), 0u) << descrizione;
            EXPECT_EQ(m.FieldByName("Avere")->AsFloat(), 0);
        } else {
            EXPECT_EQ(descrizione.rfind("Saldo fattura n.", 0), 0u) << descrizione;
        }
    }
    EXPECT_EQ(debiti, 3);
    for (const Documento& d : alfa) {
        // The description has no space after "n.", e.g. "Fattura n.9". Locate moves the cursor, so
        // the fields read next belong to the row it found.
        ASSERT_TRUE(m.Locate("Descrizione", db::Variant("Fattura n." + std::to_string(d.numero)), {}));
        EXPECT_EQ(m.FieldByName("Data")->AsDateTime(), d.data);
        if (d.pagato) {
            ASSERT_TRUE(m.Locate("Descrizione", db::Variant("Saldo fattura n." + std::to_string(d.numero)), {}));
            EXPECT_EQ(m.FieldByName("Data")->AsDateTime(), d.dataPagamento) << "dated on the payment";
        }
    }

    // The printed ledger shows the same totals and the balance.
    const std::string testo = TestoPdf(archive::PercorsoMastrino());
    EXPECT_TRUE(Contiene(testo, "Mastrino Cliente")) << testo;
    EXPECT_TRUE(Contiene(testo, "Alfa Costruzioni S.p.A.")) << testo;
    EXPECT_TRUE(Contiene(testo, Importo(dare))) << testo;
    EXPECT_TRUE(Contiene(testo, Importo(avere))) << testo;
    // dare − avere is the balance expected in the printed text.
    EXPECT_TRUE(Contiene(testo, Importo(dare - avere))) << testo;

    // The range selects documents by their date: invoice 1 of 15 January alone
    // still gets its credit line, whenever it was paid.
    archive::CalcolaMastrino(dc, *archivio, "Alfa Costruzioni S.p.A.", Giorno(2025, 1, 1), Giorno(2025, 1, 15));
    // Two rows: invoice 1's debit and its credit.
    EXPECT_EQ(m.RecordCount(), 2);

    // A name in another case, or a customer without documents: empty, at zero.
    for (const char* nome : {"ALFA COSTRUZIONI S.P.A.", "Nessuno S.r.l."}) {
        const archive::TotaliMastrino vuoto =
            archive::CalcolaMastrino(dc, *archivio, nome, Giorno(2025, 1, 1), Giorno(2025, 12, 31));
        EXPECT_EQ(m.RecordCount(), 0) << nome;
        EXPECT_EQ(vuoto.Dare, 0);
        EXPECT_EQ(vuoto.Saldo(), 0);
    }

    // An empty string means the range is accepted. Any other string is the message to show.
    EXPECT_EQ(archive::VerificaIntervalloMastrino(Giorno(2025, 1, 1), Giorno(2025, 12, 31)), "");
    EXPECT_EQ(archive::VerificaIntervalloMastrino(Giorno(2024, 12, 1), Giorno(2025, 1, 31)),
              "E' possibile selezionare solo intervalli nello stesso anno.");
}

TEST_F(Riepiloghi, LeStatisticheSommanoGiornoPerGiorno)
{
    // The invoices of the sample year (each on a day of its own): the sums of
    // the "Importo" tab are the files' taxable amounts.
    archivio->SelezionaArchivio("FATTURE");
    // Loads the 2025 invoice index into TabellaFatture, the table that CreaGrafico is given below.
    archivio->CaricaElencoDocumenti(2025);
    archive::FiltroStatistiche filtro;
    filtro.Anno = 2025;
    archive::SerieStatistica serie;
    ASSERT_TRUE(archive::SerieDaScheda("Importo", serie));
    auto g = archive::CreaGrafico(dc.TabellaFatture, filtro, serie.Campo, serie.Nome);
    // 2025 is not a leap year, so there are 365 daily values and Ultimo is 365.
    ASSERT_EQ(g.Valori.size(), 365u);
    EXPECT_EQ(g.Ultimo, 365);
    EXPECT_EQ(g.NomeSerie, "Importo");
    // filtro.Cliente is left unset, and the title still reads "Tutti i clienti".
    EXPECT_EQ(g.Titolo, "Tutti i clienti");
    EXPECT_EQ(g.DidascaliaX, "Giorni");
    long double atteso = 0;
    for (const Documento& d : DocumentiSalvati("FT")) {
        atteso += d.imponibile;
        // Day index = date − 1 January, e.g. 15 January → 14. Valori[0] is 1 January.
        const auto giorno = static_cast<size_t>(d.data - Giorno(2025, 1, 1));
        EXPECT_NEAR(g.Valori[giorno], static_cast<double>(d.imponibile), 0.001) << d.numero;
    }
    long double somma = 0;
    for (double v : g.Valori)
        somma += v;
    // The tolerance is ten times wider than for a single day, since the 365 values are summed
    // again here.
    EXPECT_NEAR(static_cast<double>(somma), static_cast<double>(atteso), 0.01);

    // "Iva" reads the index field IVATotale; other captions draw nothing.
    ASSERT_TRUE(archive::SerieDaScheda("Iva", serie));
    // The series field is spelled "IvaTotale", and CreaGrafico must accept that spelling without
    // throwing.
    EXPECT_EQ(serie.Campo, "IvaTotale");
    EXPECT_NO_THROW(archive::CreaGrafico(dc.TabellaFatture, filtro, serie.Campo, serie.Nome));
    // Captions match case-sensitively, and "Totale" is not a tab.
    EXPECT_FALSE(archive::SerieDaScheda("iva", serie));
    EXPECT_FALSE(archive::SerieDaScheda("Totale", serie));

    // A customer without documents: a flat chart at 0.
    filtro.Cliente = "Nessuno S.r.l.";
    g = archive::CreaGrafico(dc.TabellaFatture, filtro, "ImportoTotale", "Importo");
    EXPECT_TRUE(std::all_of(g.Valori.begin(), g.Valori.end(), [](double v) { return v == 0; }));
    EXPECT_EQ(g.Massimo, 0);
    EXPECT_EQ(g.Minimo, 0);
    // PassoY stays at 1 even when every value is 0.
    EXPECT_EQ(g.PassoY, 1);
}

// Rows of an index made up for the statistics' edge cases.
struct Statistiche : ::testing::Test {
    DataTree albero;
    // Bound to albero's table, which is valid only because albero is declared first.
    memtable::TnuvMemTable& elenco = albero.dc->TabellaFatture;

    // Only number, date, customer and taxable amount are set; every other field keeps its default.
    void Riga(rtl::TDateTime data, double importo, const std::string& cliente = "Alfa")
    {
        elenco.Append();
        elenco.FieldByName("Fattura")->SetAsInteger(elenco.RecordCount() + 1);
        elenco.FieldByName("Data")->SetAsDateTime(data);
        elenco.FieldByName("Denominazione")->SetAsString(cliente);
        elenco.FieldByName("ImportoTotale")->SetAsFloat(importo);
        elenco.Post();
    }
    // A month of 0 means the whole year. The default customer is the all-customers value, which is
    // recognised in any case: "TUTTI I CLIENTI" still gives Alfa's 150.
    archive::GraficoStatistiche Grafico(int anno, int mese = 0, const std::string& cliente = "Tutti i clienti")
    {
        archive::FiltroStatistiche f;
        f.Anno = anno;
        f.Mese = mese;
        f.Cliente = cliente;
        return archive::CreaGrafico(elenco, f, "ImportoTotale", "Importo");
    }
};

TEST_F(Statistiche, GiorniDelPeriodoESomme)
{
    // 2008 is a leap year (366 days, and 29 in February); 2010 has 365 days, and 28 in February.
    EXPECT_EQ(Grafico(2008).Valori.size(), 366u);
    EXPECT_EQ(Grafico(2010).Valori.size(), 365u);
    EXPECT_EQ(Grafico(2008, 2).Valori.size(), 29u);
    EXPECT_EQ(Grafico(2010, 2).Ultimo, 28);

    // Both rows on 1 January 2010 add into Valori[0], giving 100 + 50 = 150.
    Riga(Giorno(2010, 1, 1), 100);
    Riga(Giorno(2010, 1, 1), 50);
    Riga(Giorno(2010, 3, 5), 30, "Beta");
    Riga(Giorno(2011, 1, 1), 999);
    auto g = Grafico(2010);
    EXPECT_EQ(g.Valori[0], 150) << "position 1 of the year";
    // 5 March 2010 is day 31 + 28 + 5 = 64, i.e. index 63.
    EXPECT_EQ(g.Valori[63], 30);
    // The 2011 row falls outside the year, so 31 December stays at 0.
    EXPECT_EQ(g.Valori[364], 0);
    g = Grafico(2010, 3);
    // Within March the index restarts, so day 5 is index 4.
    EXPECT_EQ(g.Valori[4], 30) << "5 March is day 5 of March";
    EXPECT_EQ(g.Valori[0], 0);
    // Filtering on Beta drops Alfa's 1 January rows.
    g = Grafico(2010, 0, "Beta");
    EXPECT_EQ(g.Valori[0], 0);
    EXPECT_EQ(g.Titolo, "Beta");
    EXPECT_EQ(Grafico(2010, 0, "TUTTI I CLIENTI").Valori[0], 150);
}

TEST_F(Statistiche, Scala)
{
    struct Caso {
        const char* nome;
        std::vector<double> importi;
        // The expected steps are 15% of Massimo − Minimo, truncated, with 1 as the least: 1000 →
        // 150, 350 → 52, 40 → 6, 9 → 1.
        long long massimo, minimo, passoY;
    } casi[] = {
        {"no points", {}, 0, 0, 1},
        {"values under 10", {3, 9.9}, 9, 0, 1},
        {"1000", {1000}, 1000, 0, 150},
        {"a credit note below 0", {100, -250.7}, 100, -250, 52},
        {"all equal", {40, 40, 40}, 40, 0, 6},
        {"a huge range", {1e300, -1e300}, 1000000000000000, -1000000000000000, 300000000000000},
    };
    for (const Caso& c : casi) {
        // The index is emptied before each case so amounts from earlier cases do not add in.
        elenco.EmptyTable();
        int giorno = 1;
        // Each amount goes on its own consecutive day from 1 January 2010, so no two amounts are
        // summed.
        for (double importo : c.importi)
            Riga(Giorno(2010, 1, giorno++), importo);
        const auto g = Grafico(2010);
        // The scale always spans the whole year, from day 1 to day 365, however few rows there
        // are.
        EXPECT_EQ(g.Primo, 1) << c.nome;
        EXPECT_EQ(g.Ultimo, 365) << c.nome;
        EXPECT_EQ(g.Massimo, c.massimo) << c.nome;
        EXPECT_EQ(g.Minimo, c.minimo) << c.nome;
        EXPECT_EQ(g.PassoY, c.passoY) << c.nome;
    }
}

} // namespace
