// Bank receipts on the sample company: the CBI file of ticked invoices of
// several customers and banks, read back by an independent checker written
// from the public record layout (verifica_cbi.py); field rules at their
// positions; refusals of documents that cannot be collected; the TabellaRiba
// rows after a good, a cancelled and a failed run; the paper run's tables and
// its receipts printed to PDF and read by pdftotext; the data dialog's values.
#include "archive/ArchivioDocumenti.h"
#include "archive/DatiRiba.h"
#include "archive/RibaCartacea.h"
#include "archive/RibaGenerator.h"
#include "archive/SelezioneRiba.h"
#include "archive/TracciatoRiba.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/Command.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "data/SupportDB.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include "platform/rtl/SpecialFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QGuiApplication>

#include <cmath>
#include <limits>
#include <optional>
#include <filesystem>
#include <fstream>

using datatest::DataTree;

namespace {

// Reads the whole file into a string; if the file cannot be opened the stream fails and the result
// is empty, so a later size check fails rather than crashing.
std::string Leggi(const std::string& percorso)
{
    // Binary mode keeps the line ends as written, so byte counts compare directly with the
    // 122-byte records.
    std::ifstream f(percorso, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Dates in the six-digit day-month-year form used in the file, e.g. 30 April 2025 gives "300425",
// the due date that FieldsAtTheirPositions reads back at position 22.
std::string Ddmmyy(rtl::TDateTime d) { return rtl::FormatDateTime("ddmmyy", d, rtl::FormatSettings::Italian()); }

// Each test gets a fresh data tree with the sample company, an archive bound to its data, and
// scripted dialogs: answers are queued with Answer and every dialog shown is recorded in calls.
struct Riba : ::testing::Test {
    DataTree albero;
    // A reference into albero; it is valid only because albero is declared, and so built, before
    // it.
    data::TDC& dc = *albero.dc;
    // Built in SetUp, after the sample company is installed into the same data.
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    support::ScriptedDialogs dialoghi;

    void SetUp() override
    {
        // The report engine's rounding functions are set first, before any amount is computed or
        // printed in the test.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        services::InstallaAziendaEsempio(dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        archivio = std::make_unique<archive::TArchivioDocumenti>(dc);
        // The invoices' index of the year with the documents that can be
        // collected ticked; each test ticks its own.
        EXPECT_EQ(archive::ScegliDocumentiRiba(dc, *archivio, 2025), 6);
        auto& lista = dc.TabellaDocumentiFiltrati;
        // Edit and Post around each change write the row back before the cursor moves on.
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName("Selezione")->SetAsBoolean(false);
            lista.Post();
        }
    }

    // Ticks one invoice of the filtered list by its number. An ASSERT inside a void helper only
    // leaves the helper, so the calling test goes on after a failed lookup.
    void Spunta(int numero)
    {
        ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaDocumentiFiltrati, "Fattura", std::to_string(numero)));
        dc.TabellaDocumentiFiltrati.Edit();
        dc.TabellaDocumentiFiltrati.FieldByName("Selezione")->SetAsBoolean(true);
        dc.TabellaDocumentiFiltrati.Post();
    }

    // Fixed run data, static so capture-less lambdas can return it; an empty optional stands for a
    // cancelled data dialog, as in CancelledDialogOrUnwritableFileRecordsNothing.
    static std::optional<archive::TDatiRibaCBI> Dati(bool salva = true)
    {
        archive::TDatiRibaCBI d;
        d.DataCreazione = rtl::EncodeDate(2026, 1, 31);
        d.NomeSupporto = "INVIO DEL 31/01/2026";
        d.ProvinciaFinanza = "Milano";
        d.NumeroAutorizzazione = 4711;
        d.DataAutorizzazione = rtl::EncodeDate(2020, 5, 4);
        d.SalvaInTabella = salva;
        return d;
    }

    // Reloads the table from storage before counting, so the count shows what a run saved rather
    // than rows left only in memory.
    int RigheRiba()
    {
        dc.RicaricaTabella(dc.TabellaRiba, "Data", "Riba");
        return dc.TabellaRiba.RecordCount();
    }

    // Runs the checker on a written file, with the expected values as an optional second argument;
    // only the output text is returned, so callers look for "ok" in it.
    std::string Python(const std::string& file, const std::string& attese = "")
    {
        const auto r = testsupport::RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/archive/verifica_cbi.py " +
                                               testsupport::ShellQuoted(file) +
                                               (attese.empty() ? "" : " " + testsupport::ShellQuoted(attese)));
        return r.output;
    }
};

} // namespace

TEST_F(Riba, FileOfSeveralCustomersAndBanksReadBackByTheIndependentChecker)
{
    // Invoices of three customers at three banks.
    const int numeri[] = {1, 2, 3, 9, 11, 12};
    // Tick all six before any run: the run collects the ticked rows of the list.
    for (int n : numeri)
        Spunta(n);

    // Expected values computed here from the list rows and the customers' data.
    std::string attese = "[";
    // Sum of the amounts in cents, compared with the trailer's total field.
    long long totale = 0;
    auto& lista = dc.TabellaDocumentiFiltrati;
    for (int n : numeri) {
        ASSERT_TRUE(data::LocalizzaRecord(lista, "Fattura", std::to_string(n)));
        const std::string nome = lista.FieldByName("Denominazione")->AsString();
        const double importo = lista.FieldByName("ImportoComplessivo")->AsFloat();
        ASSERT_GT(importo, 0) << n;
        // Amount to whole cents, rounding half away from zero, e.g. 1234.5 gives 123450.
        const long long centesimi = std::llround(std::round(importo * 100));
        totale += centesimi;
        // Both tables are positioned on the same name: ABI and CAB come from the fiscal data, town
        // and province from the customer record.
        ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaFiscaleClienti, "Denominazione", nome));
        ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaClienti, "Denominazione", nome));
        // The name in the file's character set; accented letters lose their accents, as "Caffè"
        // becomes "Caffe" in FieldsAtTheirPositions.
        const std::string ascii = archive::TestoCBI(nome);
        // attese starts as "[" (size 1), so the comma goes only before the second and later
        // objects.
        attese += std::string(attese.size() > 1 ? "," : "") + "{\"debitore\":\"" + ascii + "\",\"abi\":\"" +
                  dc.TabellaFiscaleClienti.FieldByName("Abi")->AsString() + "\",\"cab\":\"" +
                  dc.TabellaFiscaleClienti.FieldByName("Cab")->AsString() + "\",\"centesimi\":" +
                  std::to_string(centesimi) + ",\"scadenza\":\"" +
                  Ddmmyy(lista.FieldByName("DataScadenza")->AsDateTime()) + "\",\"comune\":\"" +
                  dc.TabellaClienti.FieldByName("Citta")->AsString() + "\",\"provincia\":\"" +
                  dc.TabellaClienti.FieldByName("Provincia")->AsString() + "\",\"riferimento\":\"Documento " +
                  std::to_string(n) + " Del " + lista.FieldByName("Data")->AsString().substr(0, 10) + "\"}";
    }
    attese += "]";
    // write returns the path of the written file, which is passed to the checker.
    const std::string fileAttese = albero.dir.write("attese.json", attese);

    // No extension given, so the export appends ".txt", the name read back just below.
    const std::string file = albero.dir.path() + "riba";
    // Queued as the answer to the save dialog the export opens.
    dialoghi.Answer(file);
    ASSERT_TRUE(archive::EsportaTracciatoRiba(dc, [] { return Dati(); }));
    const std::string scritto = file + ".txt";
    const std::string testo = Leggi(scritto);
    // Seven records for each of the six receipts plus header and trailer give 44 records, each 120
    // characters and two line-end bytes: 5368 bytes.
    ASSERT_EQ(testo.size(), (6 * 7 + 2) * 122u);

    const std::string esito = Python(scritto, fileAttese);
    EXPECT_NE(esito.find("ok"), std::string::npos) << esito;
    // The trailer carries the sum computed here.
    const std::string ef = testo.substr(testo.size() - 122, 120);
    // Total in cents, zero-padded to 15 digits at position 52.
    EXPECT_EQ(ef.substr(52, 15), std::string(15 - std::to_string(totale).size(), '0') + std::to_string(totale));
    // Number of receipts in 7 digits at position 45; the record count at 82 is 44, matching the
    // size above.
    EXPECT_EQ(ef.substr(45, 7), "0000006");
    EXPECT_EQ(ef.substr(82, 7), "0000044");
    EXPECT_EQ(dialoghi.calls.back().text, "Tracciato RI.BA. generato con successo.");

    // The save dialog opens in the documents folder; a name keeps what was
    // typed, and gets ".txt" unless it ends with an extension of the filter.
    const std::string documenti = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
    std::filesystem::create_directories(documenti);
    // "Distinta" has no extension and gets ".txt"; "Marzo.TXT" already ends with the filter's
    // extension in another case and is kept; ".cbi" is not the filter's, so ".txt" is added.
    const std::pair<const char*, const char*> nomi[] = {
        {"Distinta", "Distinta.txt"}, {"Marzo.TXT", "Marzo.TXT"}, {"Aprile.cbi", "Aprile.cbi.txt"}};
    for (const auto& [scelto, scritto] : nomi) {
        dialoghi.Answer(albero.dir.path() + scelto);
        ASSERT_TRUE(archive::EsportaTracciatoRiba(dc, [] { return Dati(); }));
        EXPECT_EQ(std::filesystem::file_size(albero.dir.path() + scritto), (6 * 7 + 2) * 122u) << scelto;
        // Searched from the end, since message dialogs follow the save dialog in calls.
        const auto salva = std::find_if(dialoghi.calls.rbegin(), dialoghi.calls.rend(),
                                        [](const auto& c) { return c.kind == "save"; });
        ASSERT_NE(salva, dialoghi.calls.rend());
        // rfind with position 0 returns 0 only when the dialog's text starts with the documents
        // folder path.
        EXPECT_EQ(salva->text.rfind(documenti, 0), 0u) << salva->text;
    }
    // The upper-case extension was not doubled.
    EXPECT_FALSE(std::filesystem::exists(albero.dir.path() + "Marzo.TXT.txt"));

    // Each document recorded once; a second run updates the same rows.
    EXPECT_EQ(RigheRiba(), 6);
    // Already ends in ".txt", so the name is kept as given.
    dialoghi.Answer(file + "2.txt");
    ASSERT_TRUE(archive::EsportaTracciatoRiba(dc, [] { return Dati(); }));
    EXPECT_EQ(RigheRiba(), 6);
    // The row of invoice 11 carries the run's authorisation and the run's creation date as its
    // receipt date.
    ASSERT_TRUE(archivio->TrovaRiba(11, "", "FT", 2025));
    EXPECT_EQ(dc.TabellaRiba.FieldByName("NumeroAutorizzazione")->AsInteger(), 4711);
    EXPECT_EQ(dc.TabellaRiba.FieldByName("DataRiba")->AsDateTime(), rtl::EncodeDate(2026, 1, 31));
    // Document 3 is found under another kind code, so the lookup keys on kind as well as number
    // and year.
    ASSERT_TRUE(archivio->TrovaRiba(3, "", "AC", 2025));
}

TEST_F(Riba, FieldsAtTheirPositions)
{
    // Creditor data read from the company table; the record builders below are called directly,
    // without a run.
    archive::TDatiAziendaCBI azienda(dc.TabellaDitta);
    archive::TDisposizioneCBI d;
    d.Debitore.Abi = 3069;
    d.Debitore.Cab = 1000;
    d.Debitore.Conto = "000012345678";
    // Accented letters, an apostrophe, guillemets and 80 more characters, longer than any field
    // the name goes into.
    d.Debitore.CodiceDebitore = d.Debitore.DescrizioneDebitore = "Caffè dell'Università «Sàn Nicolò» " + std::string(80, 'x');
    d.Debitore.Citta = "Reggio nell'Emilia e dintorni lontani";
    d.Debitore.Provincia = "RE";
    d.Ricevuta.Progressivo = 2;
    d.Ricevuta.Posizione = 1;
    d.Ricevuta.NumeroTesto = "12.bis";
    d.Ricevuta.DataDocumento = rtl::EncodeDate(2025, 3, 4);
    d.Ricevuta.DataScadenza = rtl::EncodeDate(2025, 4, 30);
    archive::TDatiRibaCBI run;

    const struct {
        double importo;
        const char* campo;
    } importi[] = {{0.53, "0000000000053"}, {0.29, "0000000000029"}, {1234.5, "0000000123450"}, {0.005, "0000000000001"}};
    for (const auto& i : importi) {
        d.Ricevuta.Importo = i.importo;
        EXPECT_EQ(archive::Record14(azienda, d, run).substr(33, 13), i.campo) << i.importo;
    }
    const std::string r14 = archive::Record14(azienda, d, run);
    // Record type " 14" then the receipt's progressive in 7 digits.
    EXPECT_EQ(r14.substr(0, 10), " 140000002");
    // The due date, 30 April 2025, in day-month-year form.
    EXPECT_EQ(r14.substr(22, 6), "300425");
    EXPECT_EQ(r14.substr(28, 5), "30000");
    EXPECT_EQ(r14.substr(46, 11), "-0542811101");
    EXPECT_EQ(r14.substr(57, 12), "000000123456");
    // ABI 3069 and CAB 1000 written as five digits each, zero-padded.
    EXPECT_EQ(r14.substr(69, 10), "0306901000");
    EXPECT_EQ(r14.substr(79, 12), std::string(12, ' ')) << "a filler in the current standard";
    EXPECT_EQ(r14.substr(91, 6), "A1B2C4");
    // Accents dropped and the name cut to the field's 16 characters.
    EXPECT_EQ(r14.substr(97, 16), "Caffe dell'Unive");
    EXPECT_EQ(r14[119], 'E');

    const std::string r30 = archive::Record30(d, run);
    // A character with no plain form, such as the guillemet, becomes a blank, so positions after
    // it do not shift; here it leaves two blanks.
    EXPECT_EQ(r30.substr(10, 30), "Caffe dell'Universita  San Nic");
    const std::string r40 = archive::Record40(d, run);
    // The town is cut to 23 characters, followed at once by the province.
    EXPECT_EQ(r40.substr(45, 25), "Reggio nell'Emilia e diRE");
    // The reference is longer than its 30 characters and is cut; with "12" it fits and is padded
    // with blanks.
    EXPECT_EQ(archive::Record50(azienda, d, run).substr(10, 30), "Documento 12.bis Del 04/03/202");
    d.Ricevuta.NumeroTesto = "12";
    EXPECT_EQ(archive::Record50(azienda, d, run).substr(10, 28), "Documento 12 Del 04/03/2025 ");

    // A name longer than the fields is cut; the authorisation writes blanks when absent.
    azienda.Denominazione = std::string(100, 'N');
    // A 100-character name keeps 96 characters across the record, then blanks.
    EXPECT_EQ(archive::Record20(azienda, d, run).substr(10, 110), std::string(96, 'N') + std::string(14, ' '));
    const std::string r51 = archive::Record51(azienda, d, run);
    EXPECT_EQ(r51.substr(10, 10), "0000000001");
    EXPECT_EQ(r51.substr(20, 20), std::string(20, 'N'));
    // No authorisation in the run: 16 blanks.
    EXPECT_EQ(r51.substr(55, 16), std::string(16, ' '));
    run.NumeroAutorizzazione = 4711;
    run.DataAutorizzazione = rtl::EncodeDate(2020, 5, 4);
    // Authorisation number in 10 digits followed by its date, 4 May 2020, as "040520".
    EXPECT_EQ(archive::Record51(azienda, d, run).substr(55, 16), "0000004711040520");

    // Every record is 120 characters; the line end is added only when the file is written.
    for (const std::string& r : {r14, r30, r40, r51})
        EXPECT_EQ(r.size(), 120u);
}

// With no row ticked the run yields only the header and the trailer.
TEST_F(Riba, NoTickedRowGivesHeaderAndTrailerOnly)
{
    archive::TRibaGenerator g(dc);
    g.CaricaDocumentiSelezionati();
    g.ChiediDatiRiba = [] { return Dati(); };
    const auto record = g.GeneraTracciato();
    ASSERT_EQ(record.size(), 2u);
    // Trailer: zero receipts, thirty zeros over the two 15-digit amount fields, and a count of 2
    // records.
    EXPECT_EQ(record[1].substr(45, 44), "0000000" + std::string(30, '0') + "0000002");
}

TEST_F(Riba, RefusedDocumentsAreListedInOneMessageAndNothingIsRecorded)
{
    // A credit note (negative), a customer without bank data, a good invoice.
    Spunta(5);
    Spunta(4);
    Spunta(1);
    bool chiesto = false;
    // The refusal comes before the run data are asked for, so the callback is never called.
    EXPECT_FALSE(archive::EsportaTracciatoRiba(dc, [&] {
        chiesto = true;
        return Dati();
    }));
    EXPECT_FALSE(chiesto);
    // Only the refusal message is shown: no save dialog follows.
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    const std::string& testo = dialoghi.calls[0].text;
    EXPECT_NE(testo.find("NA 5 del 28/03/2025 (Cartoleria Verdi S.n.c.): importo negativo"), std::string::npos) << testo;
    EXPECT_NE(testo.find("FT 4 del 14/03/2025 (Dottoressa Elena Neri): mancano le coordinate bancarie"),
              std::string::npos);
    // The good invoice is not listed, yet the run stops and records nothing for it either.
    EXPECT_EQ(testo.find("FT 1 "), std::string::npos);
    EXPECT_EQ(RigheRiba(), 0);

    // Without a due date.
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaDocumentiFiltrati, "Fattura", "1"));
    dc.TabellaDocumentiFiltrati.Edit();
    // A zero date counts as no due date.
    dc.TabellaDocumentiFiltrati.FieldByName("DataScadenza")->SetAsDateTime(0);
    dc.TabellaDocumentiFiltrati.Post();
    archive::TRibaGenerator g(dc);
    g.CaricaDocumentiSelezionati();
    // The two earlier refusals plus invoice 1's missing due date; front() is invoice 1 here.
    const auto rifiutati = g.DocumentiRifiutati();
    ASSERT_EQ(rifiutati.size(), 3u);
    EXPECT_NE(rifiutati.front().find("FT 1 del 15/01/2025 (Alfa Costruzioni S.p.A.): manca la data di scadenza"),
              std::string::npos) << rifiutati.front();
}

// The amount field holds 13 digits of cents: a larger amount, or one that is
// no number, is refused whole, never cut or negated, and nothing is written.
TEST(TracciatoRiba, AmountsTheFieldCannotHoldAreRefused)
{
    const double infinito = std::numeric_limits<double>::infinity();
    const struct {
        double importo;
        std::optional<long long> centesimi; // none: refused
    } casi[] = {
        {12.345, 1235},
        {-0.005, -1}, // half away from zero
        {99999999999.99, 9999999999999},
        {-99999999999.99, -9999999999999},
        {100000000000.0, std::nullopt},
        {1e12, std::nullopt},
        {1e300, std::nullopt},
        {-9.3e18, std::nullopt},
        {infinito, std::nullopt},
        {-infinito, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.importo);
        // A value expected means the conversion must return it; none means it must throw
        // ERangeError.
        if (c.centesimi)
            EXPECT_EQ(archive::CentesimiCBI(c.importo), *c.centesimi);
        else
            EXPECT_THROW(archive::CentesimiCBI(c.importo), rtl::ERangeError);
    }
}

TEST_F(Riba, AnAmountTooLargeForTheFileRecordsNothing)
{
    Spunta(1);
    Spunta(2);
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaDocumentiFiltrati, "Fattura", "2"));
    dc.TabellaDocumentiFiltrati.Edit();
    // 1e12 is 1e14 cents, beyond the 13-digit field.
    dc.TabellaDocumentiFiltrati.FieldByName("ImportoComplessivo")->SetAsFloat(1e12);
    dc.TabellaDocumentiFiltrati.Post();
    try {
        // The range error comes out of the export as an exception, not as a false return, and its
        // text starts with the document.
        archive::EsportaTracciatoRiba(dc, [] { return Dati(); });
        ADD_FAILURE() << "the file was made";
    } catch (const rtl::ERangeError& e) {
        const std::string testo = e.what();
        EXPECT_EQ(testo.rfind("FT 2 del ", 0), 0u) << testo;
        EXPECT_NE(testo.find("non può essere scritto nel tracciato CBI"), std::string::npos) << testo;
    }
    // The amount is checked before the save dialog would open.
    EXPECT_TRUE(dialoghi.calls.empty()) << "no file is asked for";
    EXPECT_EQ(RigheRiba(), 0);
}

TEST_F(Riba, CancelledDialogOrUnwritableFileRecordsNothing)
{
    Spunta(1);
    Spunta(2);
    // Cancelled data dialog.
    EXPECT_FALSE(archive::EsportaTracciatoRiba(dc, [] { return std::optional<archive::TDatiRibaCBI>(); }));
    ASSERT_FALSE(dialoghi.calls.empty());
    EXPECT_EQ(dialoghi.calls.back().text, "Non è stata prodotta alcuna riga per il tracciato RI.BA.");
    // A file that cannot be written.
    dialoghi.Answer(albero.dir.path() + "manca/riba.txt");
    EXPECT_FALSE(archive::EsportaTracciatoRiba(dc, [] { return Dati(); }));
    EXPECT_NE(dialoghi.calls.back().text.find("Impossibile scrivere il file"), std::string::npos);
    // The save dialog cancelled.
    EXPECT_FALSE(archive::EsportaTracciatoRiba(dc, [] { return Dati(); }));
    EXPECT_EQ(RigheRiba(), 0);
    // The failed write left no folder behind.
    EXPECT_FALSE(std::filesystem::exists(albero.dir.path() + "manca"));
}

TEST_F(Riba, PaperRunFillsTheTablesAndPrintsEachDebtorAndAmount)
{
    Spunta(1);
    Spunta(2);
    Spunta(11);
    archive::TRibaGenerator g(dc);
    g.CaricaDocumentiSelezionati();
    g.ChiediDatiRiba = [] { return Dati(); };
    // The paper run fills the debtor and creditor tables instead of writing a file.
    ASSERT_TRUE(g.GeneraDistinta());

    auto& debitori = dc.TabellaRibaDebitore;
    ASSERT_EQ(debitori.RecordCount(), 3);
    double somma = 0;
    int progressivo = 0;
    std::vector<std::pair<std::string, double>> attesi;
    for (debitori.First(); !debitori.Eof(); debitori.Next()) {
        // Progressives run from 1 with no gap, in the table's order.
        EXPECT_EQ(debitori.FieldByName("ProgressivoDisposizione")->AsInteger(), ++progressivo);
        somma += debitori.FieldByName("Importo")->AsFloat();
        attesi.emplace_back(debitori.FieldByName("DescrizioneDebitore")->AsString(),
                            debitori.FieldByName("Importo")->AsFloat());
    }
    ASSERT_TRUE(debitori.Locate("ProgressivoDisposizione", db::Variant(1), {}));
    // On paper the reference reads "del" in lower case, unlike the file's "Del".
    EXPECT_EQ(debitori.FieldByName("RiferimentoDebito")->AsString(), "Documento 1 del 15/01/2025");
    EXPECT_EQ(debitori.FieldByName("AbiDebitore")->AsInteger(), 3069);
    auto& creditore = dc.TabellaRibaCreditore;
    EXPECT_EQ(creditore.FieldByName("NumeroDisposizioni")->AsInteger(), 3);
    EXPECT_EQ(creditore.FieldByName("NumeroRecord")->AsInteger(), 0);
    // The creditor's total equals the sum of the debtor rows.
    EXPECT_DOUBLE_EQ(creditore.FieldByName("ImportoDisposizioni")->AsFloat(), somma);
    EXPECT_EQ(creditore.FieldByName("DescrizioneAzienda")->AsString(), "Tipografia Esempio S.r.l.");
    // Recorded only once the receipts' report is prepared (the caller's call).
    EXPECT_EQ(RigheRiba(), 0);
    g.RegistraRicevute();
    EXPECT_EQ(RigheRiba(), 3);

    // The shipped layout printed to PDF (the engine measures text through Qt Gui).
    static int argc = 1;
    static char nome[] = "test";
    static char* argv[] = {nome, nullptr};
    // Only one application object may exist per process; it is created once and left for later
    // tests.
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
    // The shipped report layouts copied to the shared folder the report preparation reads from.
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", support::SottocartellaCondivisa("Default"), false);
    report::TrpReport report;
    archive::TRibaCartacea cartacea(dc);
    cartacea.Prepara(report);
    ASSERT_GE(report.PageCount(), 1);
    const std::string pdf = albero.dir.path() + "riba.pdf";
    report.ExportTo("TrpTNPDFExportFilter", pdf);
    const auto testo = testsupport::RunCommand("pdftotext -layout " + testsupport::ShellQuoted(pdf) + " -");
    ASSERT_EQ(testo.exitCode, 0) << testo.output;
    for (const auto& [nome, importo] : attesi) {
        EXPECT_NE(testo.output.find(nome), std::string::npos) << nome << "\n" << testo.output;
        char cifra[64];
        // The amount in the Italian form the PDF shows, e.g. 1234.50 gives "1234,50", then
        // "1.234,50".
        std::snprintf(cifra, sizeof cifra, "%.2f", importo);
        std::string italiana = cifra;
        italiana[italiana.find('.')] = ',';
        if (italiana.size() > 6)
            italiana.insert(italiana.size() - 6, ".");
        EXPECT_NE(testo.output.find(italiana), std::string::npos) << italiana << "\n" << testo.output;
    }
    EXPECT_NE(testo.output.find("Tipografia Esempio S.r.l."), std::string::npos);

    // Cancelled: nothing changes.
    archive::TRibaGenerator annullato(dc);
    annullato.CaricaDocumentiSelezionati();
    EXPECT_FALSE(annullato.GeneraDistinta());
    EXPECT_EQ(debitori.RecordCount(), 3);
    EXPECT_EQ(creditore.RecordCount(), 1);
}

TEST_F(Riba, DialogValuesAndSettings)
{
    const rtl::TDateTime oggi = rtl::EncodeDate(2026, 2, 3);
    // Initial values for a given day: the default medium name carries that date.
    archive::ValoriDatiRiba v = archive::ValoriInizialiDatiRiba(oggi);
    EXPECT_EQ(v.NomeSupporto, "INVIO DEL 03/02/2026");
    EXPECT_EQ(v.NumeroAutorizzazione, 0);
    // A name in the default form follows the new day; any other name, even one close to it, is
    // kept.
    EXPECT_EQ(archive::RegolaNomeSupporto("INVIO DEL 03/02/2026", oggi + 1), "INVIO DEL 04/02/2026");
    EXPECT_EQ(archive::RegolaNomeSupporto("Distinta marzo", oggi + 1), "Distinta marzo");
    EXPECT_EQ(archive::RegolaNomeSupporto("invio del 3", oggi + 1), "invio del 3");

    v.NomeSupporto.clear();
    // The dialog's number is truncated on confirmation: 123.9 becomes 123.
    v.NumeroAutorizzazione = 123.9;
    v.ProvinciaFinanza = "Torino";
    v.DataAutorizzazione = rtl::EncodeDate(2021, 7, 1);
    const archive::TDatiRibaCBI d = archive::ConfermaDatiRiba(v);
    // An empty name is filled in the default form, here with 03/02/2026.
    EXPECT_EQ(d.NomeSupporto, "INVIO DEL 03/02/2026");
    EXPECT_EQ(d.NumeroAutorizzazione, 123);
    // Confirmed values are kept as settings and proposed the next time the dialog opens.
    const archive::ValoriDatiRiba dopo = archive::ValoriInizialiDatiRiba(oggi);
    EXPECT_EQ(dopo.ProvinciaFinanza, "Torino");
    EXPECT_EQ(dopo.NumeroAutorizzazione, 123);
    EXPECT_EQ(dopo.DataAutorizzazione, rtl::EncodeDate(2021, 7, 1));
}
