// The file-list helpers over TZip and TUnZip. The components' own diagnostics
// are not shown: a failure goes to the error entry at level 1 with no text
// (which shows nothing), callers act on the result, and the keyed box appears
// only when they ask for it.
#include "Support/ZipFiles.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/zip/UnZip.h"
#include "platform/zip/Zip.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace support {
namespace {

// What the component said while it worked, as the message of the reported error.
std::string Diagnosi(const std::vector<std::string>& messaggi, const std::string& archivio)
{
    std::string testo;
    for (const std::string& m : messaggi) testo += (testo.empty() ? "" : " ") + m;
    return testo.empty() ? "Archivio \"" + archivio + "\" non elaborato." : testo;
}

bool Fallito(bool mostraErrore, const char* chiave, const char* predefinito)
{
    if (mostraErrore)
        MessaggioErroreChiave(chiave, predefinito);
    return false;
}

bool TraIEstratti(const std::string& file, const zip::TUnZip& unzip)
{
    std::error_code ec;
    for (const std::string& estratto : unzip.Extracted())
        if (std::filesystem::equivalent(file, estratto, ec))
            return true;
    return false;
}

} // namespace

bool ComprimiFiles(const std::string& archivio, const rtl::TStringList& files, const std::string& /*cartella*/,
                   bool cancellaSorgenti, bool mostraErrore)
{
    std::vector<std::string> messaggi;
    try {
        zip::TZip zip;
        zip.OnMessage = [&messaggi](const std::string& m) { messaggi.push_back(m); };
        zip.SetArchiveName(archivio);
        for (int i = 0; i < files.Count(); ++i)
            zip.FileList().push_back(files[i]);
        zip.SetOverwrite(true);
        if (zip.Run()) {
            if (cancellaSorgenti)
                for (int i = 0; i < files.Count(); ++i)
                    std::remove(files[i].c_str());
            return true;
        }
        throw rtl::Exception(Diagnosi(messaggi, archivio));
    } catch (...) {
        GestisciEccezioneCorrente("", "ComprimiFiles", __LINE__, __FILE__, 1);
    }
    return Fallito(mostraErrore, "MsgErr.CantZip", "Errore compressione: impossibile comprimere il file.");
}

bool EstraiFiles(const std::string& archivio, const rtl::TStringList& files, const std::string& cartella,
                 bool mostraErrore)
{
    std::vector<std::string> messaggi;
    try {
        zip::TUnZip unzip;
        unzip.OnMessage = [&messaggi](const std::string& m) { messaggi.push_back(m); };
        unzip.SetArchiveName(archivio);
        unzip.SetExtractPath(cartella);
        unzip.SetOverwrite(true);
        if (unzip.Run()) {
            // A listed name finds its file whatever the case of either.
            for (int i = 0; i < files.Count(); ++i) {
                const std::string file = rtl::ResolvePathCase(files[i]);
                if (!TraIEstratti(file, unzip))
                    std::remove(file.c_str());
            }
            return true;
        }
        throw rtl::Exception(Diagnosi(messaggi, archivio));
    } catch (...) {
        GestisciEccezioneCorrente("", "EstraiFiles", __LINE__, __FILE__, 1);
    }
    return Fallito(mostraErrore, "MsgErr.CantUnzip", "Errore estrazione: impossibile estrarre il file.");
}

} // namespace support
