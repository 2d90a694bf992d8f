// Two users of one shared data folder, each a real process with a HOME and a
// user data folder of its own: the owner, whose shared folder lies in their
// user data folder, and a colleague whose "SharedDir" points at it. Each
// one's backups ("Esporta Archivio" and the background backup) hold the
// companies they work on, in one layout, so that an archive of either one
// restores for the other, into the shared folder they use and with the
// companies' new identities, under the locks of the companies they replace;
// the question counts what the user sees. A save
// of one user killed before its rename is left out of the other's backups and
// cleared by either one's clean-up.
#include "tests/services/AlberoBackup.h"

#include "platform/os/IdentitaCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/RecordFolders.h"
#include "tests/helpers/SalvataggioInterrotto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

// A program of one of the two users, in a child process of its own.
struct Sessione {
    data::TDC& dc;
    support::ScriptedDialogs dialoghi;

    // "Esporta Archivio" into the file.
    void Esporta(const std::string& archivio)
    {
        dialoghi.Answer(archivio);
        services::CreaBackup();
        dialoghi.answers.clear();
    }

    // "Importa Archivio" of the file, the question answered: the question's
    // text, then "ripristinato" or "non ripristinato".
    std::string Importa(const std::string& archivio, int risposta)
    {
        dialoghi.Answer(archivio);
        dialoghi.Answer(risposta);
        const bool fatto = services::ImportaBackup();
        dialoghi.answers.clear();
        // The question, and any message after it.
        std::string testo;
        for (const auto& c : dialoghi.calls)
            if (c.kind == "message") testo += c.text + "\n";
        return testo + (fatto ? "ripristinato" : "non ripristinato");
    }
};

struct DueUtenti : ::testing::Test {
    testsupport::TempDir dir;
    // The owner's user data folder, which holds the shared data.
    const std::string proprietario = dir.path() + "A/";
    const std::string collega = dir.path() + "B/";
    const std::string condivisa = proprietario + "Shared/";
    const std::string ditta = condivisa + "Data/Esempio/";

    DueUtenti()
    {
        dir.write("progA/Config/Ventoblu/Pennaverde3.ini", "[Avvio]\r\nUserDir=" + proprietario + "\r\n");
        dir.write("progB/Config/Ventoblu/Pennaverde3.ini",
                  "[Avvio]\r\nUserDir=" + collega + "\r\nSharedDir=" + condivisa + "\r\n");
        for (const char* programma : {"progA/libs/", "progB/libs/"}) {
            fs::create_directories(dir.path() + programma);
            fs::copy_file(Librerie + "Serbolino.so", dir.path() + programma + "Serbolino.so");
        }
        EXPECT_EQ(Come('A', [](Sessione& s) {
                      services::InstallaAziendaEsempio(s.dc, PV_SOURCE_DIR "/resources/Esempio/");
                      return std::string("installata");
                  }),
                  "installata");
    }

    // Runs the work as the user ('A' the owner, 'B' the colleague): a child
    // process with the user's HOME and program, its data module made as at a
    // start. Gives what the work gave.
    std::string Come(char utente, const std::function<std::string(Sessione&)>& lavoro) const
    {
        int tubo[2];
        if (::pipe(tubo) != 0) return "pipe";
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            ::close(tubo[0]);
            const std::string home = dir.path() + "home" + utente + "/";
            fs::create_directories(home);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home + ".local/share").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home + ".config").c_str(), 1);
            std::string esito;
            try {
                data::TDC dc(dir.path() + "prog" + utente + "/");
                Sessione sessione{dc, {}};
                esito = lavoro(sessione);
            } catch (const std::exception& e) {
                esito = std::string("eccezione: ") + e.what();
            }
            (void)!::write(tubo[1], esito.data(), esito.size());
            ::_exit(0);
        }
        ::close(tubo[1]);
        std::string esito;
        char blocco[4096];
        for (ssize_t n; (n = ::read(tubo[0], blocco, sizeof blocco)) > 0;)
            esito.append(blocco, std::size_t(n));
        ::close(tubo[0]);
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        return WIFEXITED(stato) && WEXITSTATUS(stato) == 0 ? esito : "terminato: " + esito;
    }

    static std::size_t Documenti(const std::string& cartella)
    {
        std::size_t n = 0;
        for (const auto& voce : fs::recursive_directory_iterator(cartella))
            n += voce.is_regular_file() && voce.path().extension() == ".pnt";
        return n;
    }

    // The entries of an archive (unzip, an independent reader).
    static std::vector<std::string> Voci(const std::string& archivio)
    {
        const auto elenco = RunCommand("unzip -Z1 " + ShellQuoted(archivio));
        EXPECT_EQ(elenco.exitCode, 0) << elenco.output;
        std::vector<std::string> voci;
        std::istringstream righe(elenco.output);
        for (std::string riga; std::getline(righe, riga);)
            voci.push_back(riga);
        return voci;
    }

    static std::size_t DocumentiNellArchivio(const std::vector<std::string>& voci)
    {
        return std::size_t(std::count_if(voci.begin(), voci.end(), [](const std::string& v) {
            return v.rfind("Shared/Data/Esempio/", 0) == 0 && v.size() > 4 && v.compare(v.size() - 4, 4, ".pnt") == 0;
        }));
    }

    // A document more in the company, as a save of one would leave it.
    std::string DocumentoInPiu() const
    {
        for (const auto& voce : fs::directory_iterator(ditta + "FT"))
            if (voce.path().extension() == ".pnt") {
                const std::string nuovo = ditta + "FT/Documento in piu.pnt";
                fs::copy_file(voce.path(), nuovo);
                return nuovo;
            }
        return {};
    }
};

bool Contiene(const std::string& testo, const std::string& parte)
{
    return testo.find(parte) != std::string::npos;
}

std::string Conteggio(std::size_t documenti)
{
    return "1 azienda e " + std::to_string(documenti) + " documenti";
}

} // namespace

TEST_F(DueUtenti, LArchivioDelProprietarioSiRipristinaPerIlCollegaNelleDitteCheUsa)
{
    const std::size_t documenti = Documenti(ditta);
    ASSERT_GT(documenti, 1u);
    const std::string archivio = dir.path() + "prova.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  s.Esporta(archivio);
                  return std::string("esportato");
              }),
              "esportato");
    ASSERT_EQ(DocumentiNellArchivio(Voci(archivio)), documenti);
    // The owner stores one document more; the company's identity as the
    // programs know it.
    const std::string inPiu = DocumentoInPiu();
    ASSERT_FALSE(inPiu.empty());
    const std::string identita = os::IdentitaCartella(ditta);

    const std::string esito = Come('B', [&](Sessione& s) { return s.Importa(archivio, 6); });
    EXPECT_TRUE(Contiene(esito, "Il backup contiene: " + Conteggio(documenti) + ".\n")) << esito;
    EXPECT_TRUE(Contiene(esito, "Dati attuali: " + Conteggio(documenti + 1) + ".\n")) << esito;
    ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;

    // The shared data the colleague uses is the archive's, under a new
    // identity; nothing went into a folder of the colleague's own.
    EXPECT_FALSE(fs::exists(inPiu));
    EXPECT_EQ(Documenti(ditta), documenti);
    EXPECT_FALSE(fs::exists(collega + "Shared"));
    EXPECT_NE(os::IdentitaCartella(ditta), identita);
    EXPECT_FALSE(os::IdentitaCartella(ditta).empty());
    // The colleague's program, started again, sees the restored data.
    const std::string dopo = Come('B', [&](Sessione& s) { return s.Importa(archivio, 7); });
    EXPECT_TRUE(Contiene(dopo, "Dati attuali: " + Conteggio(documenti) + ".\n")) << dopo;
    EXPECT_TRUE(Contiene(dopo, "\nnon ripristinato")) << dopo;
}

TEST_F(DueUtenti, IBackupDelCollegaTengonoLeDitteCondiviseEIlProprietarioLiRipristina)
{
    const std::size_t documenti = Documenti(ditta);
    const std::string esportato = dir.path() + "collega.bkp";
    const std::string automatico = dir.path() + "automatico.bkp";
    ASSERT_EQ(Come('B', [&](Sessione& s) {
                  s.Esporta(esportato);
                  return BackupAutomatico(support::CartellaUtente(), automatico).back().first;
              }),
              "Backup automatico concluso con successo");
    for (const std::string& archivio : {esportato, automatico}) {
        SCOPED_TRACE(archivio);
        const auto voci = Voci(archivio);
        EXPECT_EQ(DocumentiNellArchivio(voci), documenti);
        EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Shared/Data/Esempio/Clienti.DAT")) << "the shared company";
        EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Config/Ventoblu/Pennaverde3.ini")) << "the colleague's settings";
        for (const std::string& voce : voci)
            EXPECT_FALSE(Contiene(voce, rtl::RecordFolderName) || Contiene(voce, "Esempio/.blocco")) << voce;
    }

    // The owner stores one document more, then restores the colleague's archive.
    const std::string inPiu = DocumentoInPiu();
    const std::string esito = Come('A', [&](Sessione& s) { return s.Importa(esportato, 6); });
    EXPECT_TRUE(Contiene(esito, "Il backup contiene: " + Conteggio(documenti) + ".\n")) << esito;
    EXPECT_TRUE(Contiene(esito, "Dati attuali: " + Conteggio(documenti + 1) + ".\n")) << esito;
    ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;
    EXPECT_FALSE(fs::exists(inPiu));
    EXPECT_EQ(Documenti(ditta), documenti);
}

TEST_F(DueUtenti, UnSalvataggioUccisoDiUnoNonEntraNeiBackupDellAltroEOgnunoLoToglie)
{
    const std::string nota = ditta + "Nota.DAT";
    const auto uccidi = [&] {
        return Come('A', [&](Sessione&) {
            return std::string(testsupport::UccidiDuranteIlSalvataggio(
                                   testsupport::Momento::Nominato,
                                   [&](int i) { rtl::AtomicSave(nota, std::string(100, char('a' + i))); })
                                   ? "ucciso"
                                   : "non ucciso");
        });
    };
    const auto temporanei = [&] {
        std::vector<std::string> trovati;
        for (const auto& voce : fs::recursive_directory_iterator(condivisa))
            if (voce.path().filename().string().rfind(".Nota.DAT.", 0) == 0) trovati.push_back(voce.path().string());
        return trovati;
    };

    // The colleague's clean-up removes what the owner's killed save left.
    ASSERT_EQ(uccidi(), "ucciso");
    ASSERT_EQ(temporanei().size(), 1u);
    EXPECT_EQ(Come('B', [](Sessione&) {
                  rtl::RemoveAtomicSaveLeftovers();
                  return std::string("pulito");
              }),
              "pulito");
    EXPECT_TRUE(temporanei().empty());

    // The colleague's backups leave it out, and so the restore of one does
    // not bring it back; the owner's clean-up then finds nothing left.
    ASSERT_EQ(uccidi(), "ucciso");
    ASSERT_EQ(temporanei().size(), 1u);
    const std::string esportato = dir.path() + "collega.bkp";
    const std::string automatico = dir.path() + "automatico.bkp";
    ASSERT_EQ(Come('B', [&](Sessione& s) {
                  s.Esporta(esportato);
                  return BackupAutomatico(support::CartellaUtente(), automatico).back().first;
              }),
              "Backup automatico concluso con successo");
    for (const std::string& archivio : {esportato, automatico}) {
        const auto voci = Voci(archivio);
        EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Shared/Data/Esempio/Nota.DAT")) << archivio;
        EXPECT_TRUE(std::none_of(voci.begin(), voci.end(), [](const std::string& v) { return Contiene(v, ".Nota.DAT."); }))
            << archivio;
    }
    EXPECT_TRUE(Contiene(Come('B', [&](Sessione& s) { return s.Importa(esportato, 6); }), "\nripristinato"));
    EXPECT_TRUE(temporanei().empty());
    EXPECT_EQ(Come('A', [](Sessione&) {
                  rtl::RemoveAtomicSaveLeftovers();
                  return std::string("pulito");
              }),
              "pulito");
    EXPECT_TRUE(temporanei().empty());
    for (const auto& registro : fs::directory_iterator(condivisa + rtl::RecordFolderName))
        EXPECT_FALSE(Contiene(testsupport::TempDir::read(registro.path().string()), ".Nota.DAT."))
            << "a record of an ended program is left: " << registro.path();
    EXPECT_EQ(testsupport::TempDir::read(nota), std::string(100, 'b'));
}

TEST_F(DueUtenti, IlRipristinoDelCollegaAspettaLaDittaAlLavoroDelProprietario)
{
    const std::string archivio = dir.path() + "prova.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  s.Esporta(archivio);
                  return std::string("esportato");
              }),
              "esportato");
    const std::string inPiu = DocumentoInPiu();
    // The owner's program at work on the company, as its saves hold it.
    testsupport::AltroProgramma alLavoro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(ditta, std::chrono::milliseconds(0));
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(alLavoro.Fermo());
    const std::string esito = Come('B', [&](Sessione& s) { return s.Importa(archivio, 6); });
    EXPECT_TRUE(alLavoro.Prosegui());
    EXPECT_TRUE(Contiene(esito, "La ditta \"Esempio\" è in uso da un altro programma: riprovare tra qualche istante.\n"
                                "Il backup non è stato ripristinato.\nnon ripristinato"))
        << esito;
    EXPECT_TRUE(fs::exists(inPiu));
    EXPECT_FALSE(fs::exists(collega + "BkgBackups") && !fs::is_empty(collega + "BkgBackups"))
        << "the refused restore keeps no copy";
}
