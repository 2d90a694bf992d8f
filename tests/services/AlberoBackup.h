// The fixtures of the backup tests: the sample company in a user data folder
// that also holds the shared data, the backup library where the program looks
// for it, "Importa backup" run with a script of answers, the background backup
// run to its end, and a child process killed at a moment the test watches for.
#pragma once

#include "services/AziendaEsempio.h"
#include "services/ComandiBackup.h"
#include "services/Serbolino.h"
#include "services/ZipThread.h"
#include "archive/ArchivioDocumenti.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "data/DataModule.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace backuptest {

namespace fs = std::filesystem;

inline const std::string Librerie = testsupport::CartellaProgramma() + "libs/";

// The sample company in a user data folder that also holds the shared data.
struct AlberoUtente {
    testsupport::TempDir dir;
    std::string utente = dir.path() + "Utente/";
    std::unique_ptr<data::TDC> dc;

    AlberoUtente()
    {
        dir.write("prog/Config/Ventoblu/Pennaverde3.ini",
                  "[Avvio]\r\nUserDir=" + utente + "\r\nSharedDir=" + utente + "Shared/\r\n");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        services::InstallaAziendaEsempio(*dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
    }

    std::unique_ptr<services::TSerbolino> Backup(const std::string& librerie = Librerie) const
    {
        rtl::TStringList esclusioni;
        esclusioni.Add("*.bkp");
        return std::make_unique<services::TSerbolino>("Pennaverde", librerie, dir.path(), utente, "Pennaverde",
                                                      "bkp", esclusioni);
    }

    // Every file of the user data folder but the archives, the library's own
    // note, the settings' lock file, the companies' lock files and the
    // records of the programs at work.
    std::map<std::string, std::string> Istantanea() const
    {
        std::map<std::string, std::string> file;
        const std::string bloccoImpostazioni = support::ConfigurazioneUtente()->FileIni() + ".lock";
        for (const auto& voce : fs::recursive_directory_iterator(utente)) {
            const std::string relativo = fs::relative(voce.path(), utente).generic_string();
            if (voce.is_regular_file() && voce.path().extension() != ".bkp" && relativo != "Config/Serbolino.ini" &&
                voce.path().parent_path().filename() != rtl::RecordFolderName &&
                voce.path().filename() != os::BloccoCartella::NomeFile && voce.path() != bloccoImpostazioni)
                file[relativo] = testsupport::TempDir::read(voce.path().string());
        }
        return file;
    }

    // A folder of a restore's own beside the data: ".Utente.ripristino-" and
    // the number of the process.
    bool AvanziRipristino() const
    {
        const std::string inizio = ".Utente.ripristino-";
        for (const auto& voce : fs::directory_iterator(dir.path())) {
            const std::string nome = voce.path().filename().string();
            if (nome.rfind(inizio, 0) == 0 && nome.size() > inizio.size() &&
                nome.find_first_not_of("0123456789", inizio.size()) == std::string::npos)
                return true;
        }
        return false;
    }
};

inline std::string Python(const std::string& codice)
{
    testsupport::TempDir cartella;
    const std::string script = cartella.write("script.py", codice);
    return testsupport::RunCommand("/usr/bin/python3 " + testsupport::ShellQuoted(script)).output;
}


// The sample company with the program's backup library where the program
// looks for it, for "Importa backup" as the user runs it.
struct Importazione : AlberoUtente {
    support::ScriptedDialogs dialoghi;
    // The user-level settings file as the archives name it.
    const std::string impostazioni =
        fs::path(support::ConfigurazioneUtente()->FileIni()).lexically_relative(utente).generic_string();

    Importazione()
    {
        support::CopiaFile(Librerie + "Serbolino.so", support::CartellaApplicazione("libs") + "Serbolino.so", false);
    }

    // Runs the command with the archive chosen and the question answered.
    bool Importa(const std::string& archivio, int risposta)
    {
        dialoghi.calls.clear();
        dialoghi.Answer(archivio);
        dialoghi.Answer(risposta);
        const bool ripristinato = services::ImportaBackup();
        dialoghi.answers.clear();
        return ripristinato;
    }

    const support::ScriptedDialogs::Call* Domanda() const
    {
        for (const auto& c : dialoghi.calls)
            if (c.text.rfind("Ripristinare il backup", 0) == 0) return &c;
        return nullptr;
    }

    // Writes archives with Python's zipfile; the script sees d (the test
    // folder, "/" at the end) and ini (the settings file's entry name).
    void CreaArchivi(const std::string& script) const
    {
        const std::string risultato = Python("import zipfile,struct,stat\nd='" + dir.path() + "'\nini='" +
                                             impostazioni + "'\n" + script);
        ASSERT_TRUE(risultato.find("Traceback") == std::string::npos) << risultato;
    }

    std::vector<std::string> CopieDiSicurezza() const
    {
        std::vector<std::string> copie;
        if (!fs::exists(utente + "BkgBackups")) return copie;
        for (const auto& voce : fs::directory_iterator(utente + "BkgBackups"))
            if (voce.path().filename().string().rfind("PrimaDelRipristino_", 0) == 0)
                copie.push_back(voce.path().string());
        return copie;
    }
};

inline bool ContieneParte(const std::string& testo, const std::string& parte)
{
    return testo.find(parte) != std::string::npos;
}

// Runs the work in a child process and kills it as soon as the condition
// holds, after fermo ran with the child stopped (SIGSTOP); true when the
// condition held while the child was still at work.
inline bool UccisoQuando(const std::function<void()>& lavoro, const std::function<bool()>& condizione,
                         const std::function<void()>& fermo = {})
{
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        lavoro();
        ::_exit(0);
    }
    bool vista = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!vista && std::chrono::steady_clock::now() < limite) {
        vista = condizione();
        if (!vista && ::waitpid(figlio, nullptr, WNOHANG) == figlio) return false;
        std::this_thread::yield();
    }
    if (vista && fermo) {
        ::kill(figlio, SIGSTOP);
        ::waitpid(figlio, nullptr, WUNTRACED);
        fermo();
    }
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    return vista;
}

inline std::vector<std::string> Nomi(const std::string& cartella)
{
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}


// True once an archive whose name begins so is being written in the folder:
// the folder of its run there holds the zip library's file in the making.
inline bool StaImpacchettando(const std::string& cartella, const std::string& nome)
{
    const std::string inizio = "." + nome;
    std::error_code ec;
    for (const auto& voce : fs::directory_iterator(cartella, ec)) {
        const std::string nome = voce.path().filename().string();
        if (nome.rfind(inizio, 0) == 0 && voce.is_directory(ec) && !fs::is_empty(voce.path(), ec)) return true;
    }
    return false;
}

// Waits (for at most two minutes) until the condition holds.
inline bool Aspetta(const std::function<bool()>& condizione)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condizione())
        if (std::chrono::steady_clock::now() > limite) return false;
        else std::this_thread::yield();
    return true;
}

// Runs the background backup and returns the statuses it showed, in order.
inline std::vector<std::pair<std::string, int>> BackupAutomatico(const std::string& radice, const std::string& archivio)
{
    std::vector<std::pair<std::string, int>> stati;
    std::promise<void> fine;
    rtl::TStringList inclusioni, esclusioni;
    inclusioni.Add(".\\");
    esclusioni.Add("*.bkp");
    auto* thread = new services::TZipThread(Librerie, esclusioni, inclusioni, radice, archivio);
    thread->MostraStatoServizi = [&](const std::string& testo, int colore) {
        stati.emplace_back(testo, colore);
        if (colore != 0xFFFF) fine.set_value();
    };
    thread->Start();
    fine.get_future().wait();
    return stati;
}


// The sample company and another program at work on it, a real child
// process stopped at a step of its operation (on pipes).
struct DitteAlLavoro : Importazione {
    archive::TArchivioDocumenti archivio{*dc};
    // Invoice 4 of 2025 of the sample company.
    const std::string documento = "Shared/Data/Esempio/FT/" +
                                  data::TDC::NomeDocumento(4, "", "Dottoressa Elena Neri", rtl::EncodeDate(2025, 3, 14)) +
                                  ".pnt";

    // Another program that opens the invoices of 2025 and deletes invoice 4,
    // stopping at the step passo of the delete.
    std::unique_ptr<testsupport::AltroProgramma> Elimina(const std::string& passo)
    {
        return std::make_unique<testsupport::AltroProgramma>([this, passo](const std::function<void()>& fermati) {
            archivio.OnPasso = [&](const std::string& nome) {
                if (nome == passo) fermati();
            };
            archivio.SelezionaArchivio("Fatture");
            archivio.CaricaElencoDocumenti(2025);
            return archivio.EliminaFattura(4, "", false);
        });
    }

    // Opens the invoices of 2025 and marks the invoice paid.
    bool Paga(int numero)
    {
        archivio.SelezionaArchivio("Fatture");
        archivio.CaricaElencoDocumenti(2025);
        return archivio.RegistraPagamento(numero, "", true, rtl::Date());
    }

    // Another program that, once the condition holds, pays invoice 4 and
    // stops; its result is the payment's.
    std::unique_ptr<testsupport::AltroProgramma> PagaQuando(const std::function<bool()>& condizione)
    {
        return std::make_unique<testsupport::AltroProgramma>([this, condizione](const std::function<void()>& fermati) {
            bool pagato = false;
            try {
                pagato = Aspetta(condizione) && Paga(4);
            } catch (...) {
            }
            fermati();
            return pagato;
        });
    }

    // A file large enough that packing it takes longer than a save waits
    // for a company in use.
    void FileGrande(const std::string& relativo) const
    {
        testsupport::RunCommand("head -c 256M /dev/urandom > " + testsupport::ShellQuoted(utente + relativo));
    }
};

} // namespace backuptest
