// The error entry's levels, the sender registry, the log line from any thread,
// and the report lines and files written without a window.
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/RapportoErrore.h"
#include "Support/ScriptedDialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/DateText.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/RecordingExceptSender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace support;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary, so "\r\n" endings stay for counting. A missing file gives an
// empty string.
std::string Leggi(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string LogDiOggi()
{
    // The day's log file is named "Log_" plus year_month_day, in the report folder.
    return Leggi(CartellaRapportoErrore() + "Log_" + DataPerNomeFile(rtl::Date(), true) + ".log");
}

int Conta(const std::string& testo, const std::string& parte)
{
    int n = 0;
    // The next search starts one character after the last match, so overlapping matches are
    // counted too.
    for (auto p = testo.find(parte); p != std::string::npos; p = testo.find(parte, p + 1)) ++n;
    return n;
}

struct Entrata : ::testing::Test {
    void TearDown() override
    {
        // Clears every hook after each test. Otherwise a lambda capturing a finished test's locals
        // could be called by a later test.
        ImpostaMostraEccezione(nullptr);
        ImpostaMostraRapportoErrore(nullptr);
        ImpostaExceptSender(nullptr);
    }
    // Records each message box requested during the test, with its text, caption and flags.
    ScriptedDialogs dialoghi;
};

void Segnala(const std::string& testo, std::int8_t livello)
{
    try {
        throw rtl::EFOpenError("Cannot open file \"Clienti.DAT\".");
    } catch (const std::exception& e) {
        GestisciEccezione(testo, e, "CaricaTabelle", 120, "/src/data/TabelleFile.cpp", livello);
    }
}

} // namespace

TEST_F(Entrata, LevelsShowWhatTheyRule)
{
    int rapporti = 0;
    // Counts the calls that would open the report window.
    ImpostaMostraRapportoErrore([&](const DatiEccezione&, IExceptSender*) { ++rapporti; });

    Segnala("", 1);
    EXPECT_TRUE(dialoghi.calls.empty()) << "level 1 without a text shows nothing";
    Segnala("Impossibile aprire le tabelle.", 1);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "Impossibile aprire le tabelle.");
    EXPECT_EQ(dialoghi.calls[0].flags & MB_ICONERROR, MB_ICONERROR);
    Segnala("Impossibile aprire le tabelle.", 2);
    Segnala("Impossibile aprire le tabelle.", 7);
    // Only the level 1 call with text opened a box, and no level at 1 or above asked for the
    // report.
    EXPECT_EQ(dialoghi.calls.size(), 1u) << "level 2 and above show nothing";
    EXPECT_EQ(rapporti, 0);

    Segnala("", 0);
    EXPECT_EQ(rapporti, 1);
    EXPECT_EQ(dialoghi.calls.size(), 1u) << "level 0 without a text: the report only";
    // A negative level both asks for the report and, given a text, shows a box.
    Segnala("Errore grave.", -3);
    EXPECT_EQ(rapporti, 2);
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    // The caption names the source file without its folder, and the line.
    EXPECT_EQ(dialoghi.calls[1].caption, "Errore nell'applicazione - (TabelleFile.cpp,120)");

    const std::string log = LogDiOggi();
    EXPECT_EQ(Conta(log, "Errore livello 2 in CaricaTabelle (TabelleFile.cpp, 120): EFOpenError"), 1) << log;
    // Both level-1 calls are logged, the one without text as well. Only one line reads level 2, so
    // the level 7 call is not written as level 2.
    EXPECT_EQ(Conta(log, "Errore livello 1 in CaricaTabelle"), 2) << log;
}

TEST_F(Entrata, TheEntryPassesTheRegisteredSenderAndTheThrowPoint)
{
    std::vector<std::pair<DatiEccezione, IExceptSender*>> visti;
    // The display hook receives the error's data and the sender registered at the time of the
    // call.
    ImpostaMostraEccezione([&](const DatiEccezione& d, IExceptSender* s) { visti.push_back({d, s}); });
    Segnala("", 1);
    testsupport::RecordingExceptSender sender;
    ImpostaExceptSender(&sender);
    EXPECT_EQ(LeggiExceptSender(), &sender);
    try {
        throw std::out_of_range("indice");
    } catch (...) {
        // GestisciEccezioneCorrente is called from catch(...), and takes the message of the
        // exception in flight ("indice").
        GestisciEccezioneCorrente("Testo", "Prova", 9, "Prova.cpp", 1);
    }
    ASSERT_EQ(visti.size(), 2u);
    EXPECT_EQ(visti[0].second, nullptr) << "before the main window registers its sender";
    const DatiEccezione& d = visti[0].first;
    // The type, file and line of the throw come from the exception itself, here Segnala's throw in
    // this file. fileSorgente is the name passed to the handler, without its folder.
    EXPECT_EQ(d.tipoLanciato, "EFOpenError");
    EXPECT_EQ(d.fileLancio, "test_GestioneEccezioni.cpp");
    EXPECT_GT(d.rigaLancio, 0);
    EXPECT_EQ(d.fileSorgente, "TabelleFile.cpp");
    EXPECT_EQ(visti[1].second, &sender);
    EXPECT_EQ(visti[1].first.messaggio, "indice");
}

TEST_F(Entrata, AHandlerErrorNamesTheHandlerAndTheLineThatRanIt)
{
    std::vector<DatiEccezione> visti;
    ImpostaMostraEccezione([&](const DatiEccezione& d, IExceptSender* s) {
        visti.push_back(d);
        // Forwards to the default display by level, so the message boxes below are the ones the
        // levels would show.
        MostraEccezionePerLivello(d, s);
    });
    // Taken just before the first EseguiGestore, so that call is expected on riga and the second
    // on riga + 1.
    const int riga = __LINE__ + 1;
    EseguiGestore("BtnStampaClick", [] { throw rtl::EFOpenError("Cannot open file \"FT.frf\"."); });
    EseguiGestore("BtnEsportaClick", [] { throw rtl::Exception("Disco pieno"); }, AvvisoErrore::Messaggio);
    bool eseguito = false;
    EseguiGestore("BtnNuovoClick", [&] { eseguito = true; });

    EXPECT_TRUE(eseguito);
    ASSERT_EQ(visti.size(), 2u) << "a handler that ends well reports nothing";
    EXPECT_EQ(visti[0].funzione, "BtnStampaClick");
    EXPECT_EQ(visti[0].riga, riga);
    EXPECT_EQ(visti[0].fileSorgente, "test_GestioneEccezioni.cpp");
    // By default an escaping error is level 0: no box, only the report. AvvisoErrore::Messaggio
    // gives level 1, whose text shows in a box.
    EXPECT_EQ(visti[0].livello, 0) << "an error the handler does not catch is one no handler caught";
    EXPECT_EQ(visti[0].tipoLanciato, "EFOpenError");
    EXPECT_EQ(visti[1].funzione, "BtnEsportaClick");
    EXPECT_EQ(visti[1].riga, riga + 1);
    EXPECT_EQ(visti[1].livello, 1);
    ASSERT_EQ(dialoghi.calls.size(), 1u) << "only the second handler shows its error";
    EXPECT_EQ(dialoghi.calls[0].text, "Disco pieno");
    EXPECT_EQ(Conta(LogDiOggi(), "Catch: Modulo test_GestioneEccezioni.cpp, riga " + std::to_string(riga) +
                                     ", funzione BtnStampaClick."),
              1) << "the report of level 0 is written to the log";
}

// A file that cannot be created or written is no anomaly of the program:
// from a handler bound for the report, or from the application-wide entry, it
// is shown as a plain error, its message (the file and the reason) after any
// text of the handler; any other error still opens the report.
TEST_F(Entrata, UnFileCheNonSiScriveEUnErroreComune)
{
    int rapporti = 0;
    ImpostaMostraRapportoErrore([&](const DatiEccezione&, IExceptSender*) { ++rapporti; });
    const std::string creare = "Impossibile creare il file \"/home/anna/x/FT 1.pdf\": file o cartella inesistente.";
    const std::string scrivere = "Impossibile scrivere \"/media/chiavetta/sera.bkp\": spazio esaurito.";
    // A file that cannot be created, escaping a handler whose default is the report, is shown as a
    // plain error instead.
    EseguiGestore("PopupPdfStandardClick", [&] { throw rtl::EFCreateError(creare); });
    try {
        throw rtl::EWriteError(scrivere);
    } catch (...) {
        // At the application-wide entry at level 0, a write error is shown as the handler's text,
        // a blank line, then the error's message.
        GestisciEccezioneCorrente("Backup non riuscito.", "AppEventsException", 58, "Applicazione.cpp", 0);
    }
    // A cast error is not a file's error, so it still asks for the report.
    EseguiGestore("PopupBMPClick", [] { throw rtl::EInvalidCast("conversione non valida"); });

    EXPECT_EQ(rapporti, 1) << "only the error that is not a file's opens the report";
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(dialoghi.calls[0].text, creare);
    EXPECT_EQ(dialoghi.calls[0].flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(dialoghi.calls[1].text, "Backup non riuscito.\n\n" + scrivere);
    // The file error is logged as level 1, not the handler's default of 0.
    EXPECT_EQ(Conta(LogDiOggi(), "Errore livello 1 in PopupPdfStandardClick"), 1);
}

TEST_F(Entrata, WorkerThreadsWriteTheLogLineWhole)
{
    std::vector<std::thread> lavoratori;
    // Four threads each log 25 errors at level 2, so 100 lines are expected, none of them with a
    // dialog.
    for (int t = 0; t < 4; ++t)
        lavoratori.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                try {
                    throw rtl::Exception("controllo aggiornamenti " + std::to_string(t));
                } catch (const std::exception& e) {
                    GestisciEccezione("", e, "Execute", 50, "VersionChecker.cpp", 2);
                }
            }
        });
    for (auto& l : lavoratori) l.join();
    const std::string log = LogDiOggi();
    EXPECT_EQ(Conta(log, "Errore livello 2 in Execute (VersionChecker.cpp, 50): Exception 'controllo aggiornamenti "),
              100);
    int intere = 0;
    for (int t = 0; t < 4; ++t)
        intere += Conta(log, "(VersionChecker.cpp, 50): Exception 'controllo aggiornamenti " + std::to_string(t) + "'\r\n");
    EXPECT_EQ(intere, 100) << "each line whole";
    EXPECT_TRUE(dialoghi.calls.empty());
}

TEST_F(Entrata, ReportWithoutAWindowWritesItsFilesAndLog)
{
    // The log of the day may hold the reports of earlier tests.
    const std::string trattini(80, '-');
    // The day's log builds up across tests, so the counts taken before the report are the baseline
    // for the checks after it.
    const int reportPrima = Conta(LogDiOggi(), ": Errore livello 0 in Pennaverde(Pennaverde 3.3)\r\n");
    const int trattiniPrima = Conta(LogDiOggi(), trattini);
    Segnala("", 0);
    const std::string cartella = CartellaRapportoErrore();
    const std::string testo = Leggi(cartella + "ExcpText.txt");
    // Eleven CRLF lines, the eleventh the Map line, because Segnala's throw point lies inside this
    // program.
    EXPECT_EQ(Conta(testo, "\r\n"), 11) << testo;
    EXPECT_NE(testo.find("\r\nMap: /"), std::string::npos) << "our exceptions carry the code address that raised them";
    EXPECT_NE(testo.find("Throw: EFOpenError, modulo test_GestioneEccezioni.cpp, riga "), std::string::npos);
    EXPECT_NE(testo.find("Catch: Modulo TabelleFile.cpp, riga 120, funzione CaricaTabelle.\r\n"), std::string::npos);
    EXPECT_NE(testo.find("AppUserDir: '" + CartellaDatiApplicazione() + "'\r\n"), std::string::npos);
    const std::string log = LogDiOggi();
    // Each report adds one header line and one line of 80 dashes to the day's log.
    EXPECT_EQ(Conta(log, ": Errore livello 0 in Pennaverde(Pennaverde 3.3)\r\n"), reportPrima + 1);
    EXPECT_EQ(Conta(log, trattini), trattiniPrima + 1);

    // The next report removes the previous files; the archive only changes on request.
    std::ofstream(cartella + "ExcpScreen.bmp") << "BM";
    std::ofstream(cartella + "Excp.exc") << "vecchio";
    // The new report deletes the earlier screenshot but leaves the Excp.exc archive as it was.
    Segnala("", 0);
    EXPECT_FALSE(fs::exists(cartella + "ExcpScreen.bmp"));
    EXPECT_EQ(Leggi(cartella + "Excp.exc"), "vecchio");
    EXPECT_EQ(Conta(LogDiOggi(), trattini), trattiniPrima + 2);
}

TEST(RapportoErrore, LinesInTheirOrder)
{
    rtl::EConvertError errore("'x' is not a valid integer value");
    DatiEccezione d = DatiDaEccezione("Valore non valido.", &errore, "Calcola", 77, "Calcolo.cpp", 1);
    // The address is shown as uppercase hex, so 0x1234ABCD gives "1234ABCD".
    d.indirizzo = reinterpret_cast<const void*>(0x1234ABCDu);
    const rtl::TDateTime quando = rtl::EncodeDate(2011, 5, 3) + rtl::EncodeTime(9, 4, 5, 0);
    // The time is shown as dd/mm/yyyy - hh:nn:ss: 3 May 2011 at 9:04:05 gives "03/05/2011 -
    // 09:04:05".
    const rtl::TStringList righe = TestoRapportoErrore(d, quando);
    ASSERT_EQ(righe.Count(), 10) << "no Map line outside a module";
    EXPECT_EQ(righe[0], "Errore livello 1 in Pennaverde(Pennaverde 3.3)");
    EXPECT_EQ(righe[1], "03/05/2011 - 09:04:05: ''x' is not a valid integer value'.");
    EXPECT_EQ(righe[2], "Messaggio visualizzato: 'Valore non valido.'.");
    EXPECT_EQ(righe[3], "Eccezione: ''x' is not a valid integer value'.");
    EXPECT_EQ(righe[4], "Indirizzo: '1234ABCD'.");
    EXPECT_EQ(righe[5].rfind("Eccezione estesa: 'Exception EConvertError in module ", 0), 0u) << righe[5];
    EXPECT_EQ(righe[6].rfind("Throw: EConvertError, modulo test_GestioneEccezioni.cpp, riga ", 0), 0u);
    EXPECT_EQ(righe[7], "Catch: Modulo Calcolo.cpp, riga 77, funzione Calcola.");
    EXPECT_EQ(righe[9].rfind("App: 3.3.2 Arc:3.4.13 OS: ", 0), 0u);

    d.eccezione = nullptr;
    // With no exception attached, the extended message reads "No message".
    EXPECT_EQ(TestoRapportoErrore(d, quando)[5], "Eccezione estesa: 'No message'.");
    d.eccezione = &errore;
    d.messaggio = std::string(3000, 'm');
    // A 3000-character message is cut to 2048 characters.
    EXPECT_EQ(MessaggioEstesoEccezione(d).size(), 2048u);
}

TEST(RapportoErrore, AnAddressInTheProgramGivesAMapLine)
{
    // The address of a function in this test program must map to the test executable and to a
    // section number.
    const ModuloIndirizzo codice = ModuloDaIndirizzo(reinterpret_cast<const void*>(&TestoRapportoErrore));
    ASSERT_TRUE(codice.trovato);
    EXPECT_NE(codice.file.find("Support_test_GestioneEccezioni"), std::string::npos) << codice.file;
    EXPECT_GT(codice.sezione, 0);
    const auto sezioni = testsupport::RunCommand("readelf -S -W " + testsupport::ShellQuoted(fs::read_symlink("/proc/self/exe")), false);
    // readelf pads a section number below 10 with a space inside the brackets, so the expected
    // text for section 9 is "[ 9] .text".
    EXPECT_NE(sezioni.output.find("[" + std::string(codice.sezione < 10 ? " " : "") + std::to_string(codice.sezione) + "] .text"),
              std::string::npos) << codice.sezione << "\n" << sezioni.output;

    DatiEccezione d;
    d.indirizzo = reinterpret_cast<const void*>(&TestoRapportoErrore);
    const rtl::TStringList righe = TestoRapportoErrore(d, rtl::Now());
    // An address inside the program adds the Map line as an eleventh line, at index 10.
    ASSERT_EQ(righe.Count(), 11);
    EXPECT_EQ(righe[10].rfind("Map: /", 0), 0u) << righe[10];

    const auto heap = std::make_unique<int>(5);
    // Neither a heap address nor null lies in any loaded module.
    EXPECT_FALSE(ModuloDaIndirizzo(heap.get()).trovato);
    EXPECT_FALSE(ModuloDaIndirizzo(nullptr).trovato);
}
