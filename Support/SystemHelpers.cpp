// Processes and shell open through platform/os, with the warning box of a failed
// start; special folders through the runtime layer's XDG folders.
#include "Support/SystemHelpers.h"

#include "Support/UserDialogs.h"
#include "platform/os/Processes.h"
#include "platform/os/ShellOpen.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/rtl/SystemErrorText.h"

#include <cerrno>

namespace support {

namespace {

bool VerboApri(const std::string& verbo)
{
    // Any other verb, such as "print", gets EINVAL and is shown like a system error.
    return verbo.empty() || verbo == "open";
}

// Starts (and with attendi waits for) the file; the process id or 0 with the error.
HandleProcesso Avvia(const std::string& verbo, const std::string& file, const std::vector<std::string>& parametri,
                     const std::string& cartella, const std::string& titoloErrore, bool attendi)
{
    int errore = 0;
    HandleProcesso processo = 0;
    if (!VerboApri(verbo)) {
        errore = EINVAL;
    } else if (os::IsExecutableFile(file)) {
        const os::ProcessResult r = attendi ? os::RunProgramAndWait(file, parametri, cartella)
                                            : os::StartProgram(file, parametri, cartella);
        errore = r.error;
        processo = r.pid;
    } else {
        errore = os::OpenDocument(file);
    }
    if (errore != 0) {
        MostraErroreEsecuzione(titoloErrore, file, errore);
        // On an error the box is shown and 0 returned, even if r carried a process id.
        return 0;
    }
    return processo;
}

} // namespace

HandleProcesso Esegui(const std::string& verbo, const std::string& file, const std::vector<std::string>& parametri,
                      const std::string& cartella, const std::string& titoloErrore)
{
    return Avvia(verbo, file, parametri, cartella, titoloErrore, false);
}

void EseguiEAttendi(const std::string& verbo, const std::string& file, const std::vector<std::string>& parametri,
                    const std::string& cartella, const std::string& titoloErrore)
{
    // The result is dropped; any failure was already shown inside Avvia.
    Avvia(verbo, file, parametri, cartella, titoloErrore, true);
}

HandleProcesso AvviaProcesso(const std::string& programma, const std::vector<std::string>& argomenti)
{
    // No verb, executable check or working folder here, unlike Esegui.
    const os::ProcessResult r = os::StartProgram(programma, argomenti);
    if (!r.Ok()) {
        // The joined line only labels the error box; the program itself got the arguments as a
        // list.
        std::string riga = programma;
        for (const std::string& a : argomenti)
            riga += " " + a;
        MostraErroreEsecuzione("Error executing command", riga, r.error);
        return 0;
    }
    return r.pid;
}

void MostraErroreEsecuzione(const std::string& titolo, const std::string& file, int codiceErrore)
{
    UserDialogs::Current().Warning(titolo, "Trying to open \"" + file + "\"\r\n" + rtl::SystemErrorText(codiceErrore));
}

StructSysPathInfo::StructSysPathInfo(int numeroCartella)
{
    std::string cartella;
    switch (numeroCartella) {
    // Both desktop numbers map to the same folder.
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        cartella = rtl::SpecialFolderPath(rtl::SpecialFolder::Desktop);
        break;
    case CSIDL_PERSONAL:
        cartella = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
        break;
    case CSIDL_APPDATA:
        cartella = rtl::SpecialFolderPath(rtl::SpecialFolder::AppData);
        break;
    case CSIDL_COMMON_APPDATA:
        cartella = rtl::SpecialFolderPath(rtl::SpecialFolder::CommonAppData);
        break;
    // An unknown number leaves cartella empty, which gives an empty Path.
    default:
        break;
    }
    // The trailing separator is removed, so callers add their own before a file name.
    Path = rtl::ExcludeTrailingPathDelimiter(cartella);
}

} // namespace support
