// The designer's project on every shipped layout: an object moved, a field of
// a dump added, the layout saved; the engine prepares the saved file over the
// dumps and its PDF shows the change; a save without edits keeps the bytes.
// Also the grid, undo and redo, and the bad files it must refuse unharmed.
#include "outside/Modulista/DatiCampione.h"
#include "outside/Modulista/ProgettoModulo.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/outside/Modulista/DatiDiProva.h"

#include "Support/Arrotondamento.h"
#include "memtable/TnuvMemTable.h"
#include "platform/report/TrpReport.h"
#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using modulista::TDatiCampione;
using modulista::TProgettoModulo;
using report::TrpBandType;
using testsupport::TempDir;

namespace {

// Fixture shared by every test here: each test gets its own `dir`, and the suite-wide setup below
// runs once before the first test of the suite.
class ProgettoModulo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A widget application has to exist before any designer or report object is built, so it
        // is created once here rather than in each test.
        testsupport::EnsureWidgetApp();
        // Installs the normal, up and down rounding routines once for the suite, so every later
        // `PrepareReport` call, including the `rmNormalRound` one in `Prepara`, rounds through
        // these functions.
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    }
    // Per-test scratch folder: the layouts, dumps and PDFs each test writes go here, so the
    // shipped resources are only ever read.
    TempDir dir;
};

// The prepared pages of a layout over the sample data.
report::TrpPreparedPages Prepara(const report::TrpLayout& layout, const TDatiCampione& dati)
{
    // Builds a throwaway report so the original layout can be prepared without going through a
    // file, and compared with the one prepared from the saved file.
    report::TrpReport r;
    r.Layout() = layout;
    r.DataSetScopes = {&dati.Elenco()};
    r.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    // The return type is a value, so the pages are copied out and stay usable after the local
    // report `r` is destroyed.
    return r.PreparedPages();
}

// Walks the pages in order and returns the first text object whose text matches exactly, or
// nullptr when none does; the pointer aims into `pagine` and is valid only as long as `pagine` is.
const report::TrpPreparedObject* TestoPreparato(const report::TrpPreparedPages& pagine, const std::string& testo)
{
    for (const auto& p : pagine)
        for (const auto& o : p.Objects)
            if (o.kind == report::TrpPreparedObject::Kind::Text && o.Text == testo)
                return &o;
    return nullptr;
}

// Counts overlapping matches because each search restarts one character after the last hit: "aa"
// in "aaaa" is found at 0, 1 and 2, so 3.
int Conta(const std::string& testo, const std::string& cosa)
{
    int n = 0;
    for (auto p = testo.find(cosa); p != std::string::npos; p = testo.find(cosa, p + 1))
        ++n;
    return n;
}

// Runs the same test once for each shipped layout name listed in `INSTANTIATE_TEST_SUITE_P` below.
class FormatiPredefiniti : public ProgettoModulo, public ::testing::WithParamInterface<std::string> {};

TEST_P(FormatiPredefiniti, AMovedObjectAndAFieldFromADumpReachThePdfAndASecondSaveKeepsTheBytes)
{
    // The project opens and saves the copy placed in `dir`, so repeated saves never touch the
    // shipped file.
    const std::string formato = modulistatest::CopiaFormato(dir, GetParam());
    TDatiCampione dati;
    dati.Carica(modulistatest::ScriviDump(dir), {});
    // Without clean dumps the fax value checked in the PDF further down could not appear.
    ASSERT_TRUE(dati.Errori().empty());

    TProgettoModulo progetto;
    progetto.Apri(formato);
    // A copy taken before any edit: it seeds the expected layout and the "before" preparation.
    const report::TrpLayout originale = progetto.Layout();

    // The field goes to the first band that prints once; a layout without one gets a title band.
    int banda = -1;
    // Bands are tried in the project's own order; the first page header, report title or report
    // summary wins.
    for (int i : progetto.OrdineBande()) {
        const auto t = progetto.Pagina().Bands[i].Type;
        if (t == TrpBandType::btPageHeader || t == TrpBandType::btReportTitle || t == TrpBandType::btReportSummary) {
            banda = i;
            break;
        }
    }
    if (banda < 0) {
        progetto.AggiungiBanda(TrpBandType::btReportTitle);
        // The index of the new band is read from the selection, so the check relies on
        // `AggiungiBanda` selecting what it adds.
        banda = progetto.Selezionato.Banda;
    }
    // After adding, the selection is the new field, which is how its generated name is read on the
    // next line.
    progetto.AggiungiCampo(banda, "ReportDitta", "NumeroFax", 40, 0);
    const std::string nomeCampo = progetto.OggettoSelezionato()->Name;

    // The object moved: the band's first fixed label, else the field just added.
    const auto& viste = progetto.Pagina().Bands[banda].Views;
    // The default is the last view, the field just added; the loop prefers a one-line memo with
    // text and no '[', so a fixed label and not a data expression like the field's own text.
    int oggetto = static_cast<int>(viste.size()) - 1;
    for (int i = 0; i < static_cast<int>(viste.size()); ++i)
        if (viste[i].Kind == report::TrpViewKind::Memo && !viste[i].Text().empty() &&
            viste[i].Text().find('[') == std::string::npos && viste[i].Memo.size() == 1) {
            oggetto = i;
            break;
        }
    // A moved label prints its own text, while the moved field prints the dump's fax value, which
    // is what the prepared pages and the PDF will contain.
    const std::string testoSpostato =
        oggetto == static_cast<int>(viste.size()) - 1 ? modulistatest::kFaxDiProva : viste[oggetto].Text();
    const double sinistraPrima = viste[oggetto].Left;
    progetto.Selezionato = {banda, oggetto};
    progetto.Sposta(8, 0);
    // A move of 8 is snapped through `Aggancia`, so a label that started off the grid lands on it
    // and the real shift may differ from 8.
    EXPECT_EQ(progetto.OggettoSelezionato()->Left, TProgettoModulo::Aggancia(sinistraPrima + 8));
    const double spostamento = progetto.OggettoSelezionato()->Left - sinistraPrima;
    // A zero shift would make every "moved" check below pass trivially.
    ASSERT_NE(spostamento, 0);
    EXPECT_TRUE(progetto.Modificato());
    progetto.Salva();
    EXPECT_TRUE(progetto.Salvato());
    EXPECT_FALSE(progetto.Modificato());

    // Every property not edited is as the file had it.
    report::TrpLayout salvato;
    report::LoadLayoutFromFile(salvato, formato);
    report::TrpLayout atteso = originale;
    // If the band was added just now, its index equals the original band count, so it is appended;
    // otherwise the edited band replaces its old self.
    if (atteso.Pages.front().Bands.size() == static_cast<std::size_t>(banda)) {
        atteso.Pages.front().Bands.push_back(progetto.Pagina().Bands[banda]);
    } else {
        atteso.Pages.front().Bands[banda] = progetto.Pagina().Bands[banda];
    }
    // The whole layout is compared, so any property changed outside the edited band fails here.
    EXPECT_TRUE(salvato == atteso);
    {
        auto& b = salvato.Pages.front().Bands[banda];
        ASSERT_EQ(b.Views.size(), atteso.Pages.front().Bands[banda].Views.size());
        EXPECT_EQ(b.Views[oggetto].Left - sinistraPrima, spostamento);
        // The saved field text names the data set and the quoted field.
        EXPECT_EQ(salvato.FindObject(nomeCampo)->Text(), "[ReportDitta.\"NumeroFax\"]");
    }

    // The engine prepares the saved file: the field shows the dump's value, the label moved.
    report::TrpReport stampa;
    // Prepared from the saved file rather than from `progetto`, so what is checked is what was
    // written to disk.
    stampa.LoadFromFile(formato);
    stampa.DataSetScopes = {&dati.Elenco()};
    stampa.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    const auto prima = Prepara(originale, dati);
    const auto* primaOggetto = TestoPreparato(prima, testoSpostato);
    const auto* dopoOggetto = TestoPreparato(stampa.PreparedPages(), testoSpostato);
    ASSERT_NE(dopoOggetto, nullptr) << testoSpostato;
    // The added field has no counterpart in the original preparation, so the left-edge shift is
    // only compared for a moved label.
    if (testoSpostato != modulistatest::kFaxDiProva) {
        ASSERT_NE(primaOggetto, nullptr);
        EXPECT_DOUBLE_EQ(dopoOggetto->Left - primaOggetto->Left, spostamento);
    }
    stampa.ExportTo("TrpTNPDFExportFilter", dir.file("dopo.pdf"));
    // `pdftotext` with "-" writes the extracted text to standard output, which `RunCommand`
    // collects.
    const auto testo = testsupport::RunCommand("pdftotext " + testsupport::ShellQuoted(dir.file("dopo.pdf")) + " -");
    ASSERT_EQ(testo.exitCode, 0) << testo.output;
    // Exactly one occurrence: the field sits in a band that prints once.
    EXPECT_EQ(Conta(testo.output, modulistatest::kFaxDiProva), 1) << testo.output;

    // Saving again without edits gives the same bytes.
    const std::string byte = TempDir::read(formato);
    progetto.Salva();
    EXPECT_EQ(TempDir::read(formato), byte);
    TProgettoModulo riaperto;
    riaperto.Apri(formato);
    riaperto.Salva();
    EXPECT_EQ(TempDir::read(formato), byte);
}

INSTANTIATE_TEST_SUITE_P(Tutti, FormatiPredefiniti,
                         ::testing::Values("FT.Predefinito.frf", "NA.Predefinito.frf", "AC.Predefinito.frf",
                                           "DT.Predefinito.frf", "PV.Predefinito.frf", "Riba Cartaceo.frf",
                                           "Empty.frf", "Report/FT.Elegante.frf", "Report/DT.Elegante.frf"),
                         [](const auto& info) {
                             // Test names may only hold letters, digits and underscores, so the
                             // part before the first '.' is kept with spaces and '/' removed:
                             // "Riba Cartaceo.frf" gives "RibaCartaceo" and
                             // "Report/FT.Elegante.frf" gives "ReportFT".
                             std::string nome = info.param.substr(0, info.param.find('.'));
                             std::erase(nome, ' ');
                             std::erase(nome, '/');
                             return nome;
                         });

TEST_F(ProgettoModulo, MovesSnapToTheGridAndEveryEditUndoesAndRedoes)
{
    TProgettoModulo progetto;
    progetto.Apri(modulistatest::CopiaFormato(dir, "Empty.frf"));
    EXPECT_FALSE(progetto.PuoAnnullare());
    progetto.AggiungiBanda(TrpBandType::btMasterData);
    // The object is asked at 37,9 and, as the next checks show, lands snapped at 36,8.
    progetto.AggiungiOggetto(modulista::TipoOggetto::Testo, 0, 37, 9);
    const auto* v = progetto.OggettoSelezionato();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Left, 36);
    EXPECT_EQ(v->Top, 8);

    const struct {
        double dx, dy;
        bool aggancia;
        double sinistra, alto;
    } casi[] = {{4, 0, true, 40, 8}, {3, 0, true, 44, 8}, {1, 1, false, 45, 9}, {4, 0, true, 48, 9},
                {-100, -100, true, 0, 0}};
    for (const auto& c : casi) {
        progetto.Sposta(c.dx, c.dy, c.aggancia);
        EXPECT_EQ(progetto.OggettoSelezionato()->Left, c.sinistra) << c.dx;
        EXPECT_EQ(progetto.OggettoSelezionato()->Top, c.alto) << c.dy;
    }
    // The width cannot shrink below one grid step however large the shrink.
    progetto.Ridimensiona(-500, 5);
    EXPECT_EQ(progetto.OggettoSelezionato()->Width, TProgettoModulo::Griglia);
    EXPECT_EQ(progetto.OggettoSelezionato()->Height, 24);

    // Undo walks back through each step to the empty layout, redo forward again.
    const report::TrpLayout fine = progetto.Layout();
    int passi = 0;
    while (progetto.PuoAnnullare()) {
        progetto.Annulla();
        ++passi;
    }
    // Eight steps: the band, the object, five moves and one resize.
    EXPECT_EQ(passi, 8);
    EXPECT_TRUE(progetto.Pagina().Bands.empty());
    // Undoing back to the state read from the file clears the modified flag.
    EXPECT_FALSE(progetto.Modificato());
    while (progetto.PuoRipetere())
        progetto.Ripeti();
    EXPECT_TRUE(progetto.Layout() == fine);
    // Redo also restores the selection, here the first object of the first band.
    EXPECT_EQ(progetto.Selezionato, (modulista::Selezione{0, 0}));

    // A new edit drops the redo steps; removing the band takes its objects.
    progetto.Annulla();
    // An object index of -1 selects the band itself, so the deletion removes the band with its
    // object.
    progetto.Selezionato = {0, -1};
    progetto.EliminaSelezione();
    EXPECT_FALSE(progetto.PuoRipetere());
    EXPECT_TRUE(progetto.Pagina().Bands.empty());
    // An edit that changes nothing is no step.
    progetto.Annulla();
    progetto.Selezionato = {0, 0};
    // Whether undo was available before the move that changes nothing.
    const int prima = static_cast<int>(progetto.PuoAnnullare());
    progetto.Sposta(0, 0);
    progetto.Annulla();
    EXPECT_EQ(static_cast<int>(progetto.PuoAnnullare()), prima);
}

TEST_F(ProgettoModulo, DamagedMissingOrNewerLayoutsAreRefusedWithAMessageAndLeftAlone)
{
    // The unchanged empty layout is the base for the newer-version case.
    const std::string buono = TempDir::read(testsupport::CartellaSorgenti() + "resources/Default/Empty.frf");
    std::string nuovo = buono;
    // The 12 characters replaced are exactly "\"version\": 1", so only the version number changes.
    nuovo.replace(nuovo.find("\"version\": 1"), 12, "\"version\": 7");
    const struct {
        const char* file;
        std::string contenuto;
        const char* messaggio;
    } casi[] = {
        {"troncato.frf", TempDir::read(testsupport::CartellaSorgenti() + "resources/Default/FT.Predefinito.frf").substr(0, 900),
         "danneggiato"},
        {"nuovo.frf", nuovo, "più recente"},
        {"altro.frf", "{\"format\": \"Altro\", \"version\": 1}", "non è un file di layout"},
        {"vuoto.frf", "", "danneggiato"},
    };
    for (const auto& c : casi) {
        // Each bad file is written fresh, and after the refusal it must still hold exactly these
        // bytes.
        const std::string file = dir.write(c.file, c.contenuto);
        TProgettoModulo progetto;
        try {
            progetto.Apri(file);
            ADD_FAILURE() << c.file;
        } catch (const rtl::EReadError& e) {
            EXPECT_NE(e.Message().find(c.messaggio), std::string::npos) << e.Message();
            // The message has to name the file as well as the kind of fault.
            EXPECT_NE(e.Message().find(file), std::string::npos);
        }
        EXPECT_EQ(TempDir::read(file), c.contenuto);
    }
    TProgettoModulo progetto;
    try {
        // A missing file raises a different exception type from a damaged one, and opening must
        // not create it.
        progetto.Apri(dir.file("manca.frf"));
        ADD_FAILURE();
    } catch (const rtl::EFOpenError& e) {
        EXPECT_NE(e.Message().find("non esiste"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("manca.frf")));
}

TEST_F(ProgettoModulo, AReadOnlyLayoutIsNotOverwrittenAndTheEditsStay)
{
    namespace fs = std::filesystem;
    const std::string formato = modulistatest::CopiaFormato(dir, "FT.Predefinito.frf");
    const std::string originale = TempDir::read(formato);
    // Sets read-only for owner, group and others, replacing every other permission bit, write
    // included.
    fs::permissions(formato, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TProgettoModulo progetto;
    progetto.Apri(formato);
    progetto.AggiungiBanda(TrpBandType::btReportTitle);
    try {
        progetto.Salva();
        ADD_FAILURE();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("sola lettura"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(TempDir::read(formato), originale);
    // After the failed save the edit is still in the project and still pending.
    EXPECT_TRUE(progetto.Modificato());
    EXPECT_FALSE(progetto.Salvato());

    // Gives the owner write permission back, so the same pending edit can now be saved.
    fs::permissions(formato, fs::perms::owner_write, fs::perm_options::add);
    progetto.Salva();
    EXPECT_NE(TempDir::read(formato), originale);
    EXPECT_TRUE(progetto.Salvato());
}

TEST_F(ProgettoModulo, DumpsGiveTheFieldsAndRowsAndADamagedOneIsNamedAndLeftAlone)
{
    const std::string cartella = modulistatest::ScriviDump(dir);
    // Truncated XML in place of one dump, so it cannot be read as a data set.
    const std::string rotto = dir.write("DataSets/TabellaStampaArticoli.dst",
                                        "<?xml version=\"1.0\"?>\r\n<datapacket version=\"2.000\">\r\n<metadata");
    TDatiCampione dati;
    dati.Carica(cartella, {"ReportDitta", "ReportArticoliInFattura", "ReportClienti", "NonEsiste"});
    // Four names are asked for and three data sets come back, with one error that names the
    // damaged dump file.
    ASSERT_EQ(dati.DataSets().size(), 3u);
    ASSERT_EQ(dati.Errori().size(), 1u);
    EXPECT_NE(dati.Errori().front().find("TabellaStampaArticoli.dst"), std::string::npos);
    EXPECT_EQ(TempDir::read(rotto),
              "<?xml version=\"1.0\"?>\r\n<datapacket version=\"2.000\">\r\n<metadata");

    const auto& ditta = dati.DataSets()[0];
    EXPECT_EQ(ditta.Nome, "ReportDitta");
    EXPECT_EQ(ditta.Tabella, "TabellaDitta");
    EXPECT_NE(std::find(ditta.Campi.begin(), ditta.Campi.end(), "NumeroFax"), ditta.Campi.end());
    // The company dump holds a single record.
    EXPECT_EQ(ditta.Dati->RecordCount(), 1);
    // The damaged dump and the missing one leave empty data sets that still list their fields.
    for (int i : {1, 2}) {
        EXPECT_EQ(dati.DataSets()[i].Dati->RecordCount(), 0);
        EXPECT_FALSE(dati.DataSets()[i].Campi.empty());
    }
    // The lookup uses the all-lowercase name and must still find the data set.
    EXPECT_NE(dati.Elenco().Find("reportarticoliinfattura"), nullptr);
}

} // namespace
