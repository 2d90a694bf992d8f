// The linked files of customers and articles, on disk.
#include "masterdata/FileCollegati.h"

#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextCompare.h"
#include "Support/FileHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace masterdata {

namespace fs = std::filesystem;

namespace {

std::string NomeFile(const std::string& percorso)
{
    // The last path component. A path ending in a separator gives "", which the callers refuse.
    return fs::path(percorso).filename().string();
}

bool CollegamentoWindows(const std::string& nome)
{
    // The extension includes its dot and is upper-cased, so ".lnk" and ".LNK" both count.
    return rtl::UpperCase(fs::path(nome).extension().string()) == ".LNK";
}

} // namespace

std::string CartellaCollegamenti(const std::string& registro, const std::string& nome)
{
    // SafeFilePath joins the registry folder and the row's name. A final "/" is added so that file
    // names can be appended directly.
    const std::string cartella = rtl::SafeFilePath(support::SottocartellaCondivisa("Links/" + registro), nome) + "/";
    return support::CreaCartella(cartella);
}

std::vector<std::string> ElencaFileCollegati(const std::string& cartella)
{
    std::vector<std::string> nomi;
    std::error_code errore;
    // Any error ends the loop quietly: a folder that cannot be opened gives no names, and a failed
    // step keeps the names read so far.
    for (fs::directory_iterator i(cartella, errore), fine; !errore && i != fine; i.increment(errore)) {
        const std::string nome = i->path().filename().string();
        // Names starting with "." are taken as hidden and skipped.
        if (nome.empty() || nome[0] == '.') continue;
        std::error_code e;
        // A link counts as a file whatever it leads to, a folder never.
        const bool collegamento = i->is_symlink(e);
        // is_directory follows the link, so a link to a folder is dropped. A broken link fails
        // that test and is kept. An error on is_regular_file counts as not a file.
        if (collegamento ? fs::is_directory(i->path(), e) : !i->is_regular_file(e)) continue;
        nomi.push_back(nome);
    }
    // Directory order is unspecified, hence the sort. It is byte-wise, so "Zeta" comes before
    // "alfa".
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

bool CreaCollegamentoFile(const std::string& cartella, const std::string& percorso)
{
    const fs::path collegamento = fs::path(cartella) / NomeFile(percorso);
    std::error_code errore;
    // symlink_status does not follow links, so even a broken link of the same name blocks the new
    // one.
    if (!NomeFile(percorso).empty() && !fs::exists(fs::symlink_status(collegamento, errore))) {
        // The target is made absolute so the link does not depend on the current folder. Each
        // failure path ends in the error message below.
        fs::create_symlink(fs::absolute(percorso, errore), collegamento, errore);
        if (!errore) return true;
    }
    support::MessaggioErroreChiave("MsgErr.CantCreateShortcut", "Could not create shortcut");
    return false;
}

bool CopiaFileCollegato(const std::string& cartella, const std::string& percorso)
{
    std::error_code errore;
    // With copy_options::none an existing destination is an error, so a file in the folder is
    // never overwritten.
    const bool copiato = !NomeFile(percorso).empty() &&
                         fs::copy_file(percorso, fs::path(cartella) / NomeFile(percorso),
                                       fs::copy_options::none, errore);
    if (!copiato)
        support::MessaggioErroreChiaveTitolo(
            "MsgErr.CantCopyFile",
            "Non è stato possibile copiare il file indicato. Potrebbe essere in uso o protetto.", "Errore copia file");
    return copiato;
}

bool EliminaCollegamento(const std::string& cartella, const std::string& nome)
{
    // A link (ours is a symbolic link, a migrated Windows one a ".lnk" file)
    // goes alone, so it gets the link question; a copy gets the file question.
    std::error_code stato;
    // symlink_status counts a broken link as a link too, so it gets the link question.
    const bool collegamento =
        CollegamentoWindows(nome) || fs::is_symlink(fs::symlink_status(fs::path(cartella) / nome, stato));
    const int risposta =
        collegamento
            ? support::MessaggioDomandaChiaveTitolo("MsgQst.DeleteShortcut", "Eliminare il collegamento indicato?",
                                                    "Conferma eliminazione", support::MB_DEFBUTTON2)
            : support::MessaggioDomandaChiaveTitolo("MsgQst.DeleteFile", "Eliminare il file indicato?",
                                                    "Conferma eliminazione", support::MB_DEFBUTTON2);
    // Any answer but Yes deletes nothing.
    if (risposta != support::IDYES) return false;
    std::error_code errore;
    // remove() deletes a link itself, never the file it leads to.
    if (fs::remove(fs::path(cartella) / nome, errore)) return true;
    // remove also returns false when the name is already gone, and that case reaches this message
    // as well.
    support::MessaggioErroreChiaveTitolo(
        "MsgErr.CantDeleteFile",
        "Non è stato possibile eliminare il file indicato. Potrebbe essere in uso o protetto.",
        "Errore eliminazione file");
    return false;
}

bool ApriCollegamento(const std::string& cartella, const std::string& nome)
{
    const fs::path percorso = fs::path(cartella) / nome;
    // A Windows link is recognised by its name alone, before the folder is looked at.
    if (CollegamentoWindows(nome)) {
        support::MessaggioAvvisoChiaveTitolo(
            "MsgWng.WindowsShortcut",
            "Il collegamento indicato è stato creato in Windows e non può essere aperto. "
            "Eliminarlo e collegare di nuovo il file.",
            "Collegamento non apribile");
        return false;
    }
    std::error_code errore;
    // exists follows links, so a link whose file has gone lands here. An error checking the path
    // counts as missing too.
    if (!fs::exists(percorso, errore)) {
        std::string destinazione;
        // Only a symbolic link has a target to show; for a missing plain file the message names
        // none.
        if (fs::is_symlink(fs::symlink_status(percorso, errore)))
            destinazione = fs::read_symlink(percorso, errore).string();
        support::MessaggioErroreChiaveTitolo(
            "MsgErr.LinkedFileMissing",
            "Il file collegato non esiste più" + (destinazione.empty() ? std::string() : ": " + destinazione) +
                ". Potrebbe essere stato spostato o eliminato.",
            "File non trovato");
        return false;
    }
    return support::UserDialogs::Current().ShellOpen(percorso.string());
}

} // namespace masterdata
