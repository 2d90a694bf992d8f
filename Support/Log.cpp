// The log writer. Each call opens the file for appending, writes its lines with
// one write call under a process-wide lock, and closes the file, so several TLog
// objects and several threads can write in turn without mixing lines.
#include "Support/Log.h"

#include "Support/FileHelpers.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SystemErrorText.h"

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
    const int fd = rtl::OpenCreating(nomeFile_, O_WRONLY | O_APPEND);
    if (fd < 0)
        throw rtl::EFOpenError("Impossibile aprire il file \"" + nomeFile_ + "\": " + rtl::FileErrorText(nomeFile_, errno));
    const auto dimensione = static_cast<std::int64_t>(blocco.size());
    const bool scritto = rtl::THandleStream(fd).Write(blocco.data(), dimensione) == dimensione;
    const int errore = errno;
    ::close(fd);
    if (!scritto)
        throw rtl::EWriteError("Impossibile scrivere nel file \"" + nomeFile_ + "\": " + rtl::FileErrorText(nomeFile_, errore));
}

} // namespace support
