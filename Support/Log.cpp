// The log writer. Each call opens the file for appending, writes its lines with
// one write call under a process-wide lock, and closes the file, so several TLog
// objects and several threads can write in turn without mixing lines.
#include "Support/Log.h"

#include "Support/FileHelpers.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace support {

namespace {

std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}

std::string Timbro()
{
    const rtl::TDateTime adesso = rtl::Now();
    const rtl::FormatSettings& italiano = rtl::FormatSettings::Italian();
    return rtl::DateToStr(adesso, italiano) + " " + rtl::TimeToStr(adesso, italiano) + ": ";
}

} // namespace

TLog::TLog(const std::string& cartella)
{
    const std::string percorso = rtl::IncludeTrailingPathDelimiter(cartella);
    CreaCartella(percorso);
    nomeFile_ = percorso + "Log_" + DataPerNomeFile(rtl::Date(), true) + ".log";
}

void TLog::Scrivi(const std::string& testo)
{
    Aggiungi(Timbro() + testo + "\r\n");
}

void TLog::ScriviLista(const rtl::TStringList& righe)
{
    const std::string timbro = Timbro();
    std::string blocco;
    for (int i = 0; i < righe.Count(); ++i)
        blocco += timbro + righe[i] + "\r\n";
    Aggiungi(blocco);
}

void TLog::Aggiungi(const std::string& blocco)
{
    std::lock_guard guard(LogLock());
    const int fd = ::open(nomeFile_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw rtl::EFOpenError("Cannot open file \"" + nomeFile_ + "\". " + std::strerror(errno));
    std::size_t scritti = 0;
    while (scritti < blocco.size()) {
        const ssize_t n = ::write(fd, blocco.data() + scritti, blocco.size() - scritti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int errore = errno;
            ::close(fd);
            throw rtl::EWriteError("Impossibile scrivere nel file \"" + nomeFile_ + "\". " + std::strerror(errore));
        }
        scritti += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

} // namespace support
