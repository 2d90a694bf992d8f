// The file-list helpers over TZip and TUnZip. The components' own diagnostics
// are not shown: callers act on the result, and the keyed box appears only
// when they ask for it.
#include "Support/ZipFiles.h"

#include "Support/MessaggiChiave.h"
#include "platform/rtl/StringList.h"
#include "platform/zip/UnZip.h"
#include "platform/zip/Zip.h"

#include <cstdio>
#include <filesystem>

namespace support {
namespace {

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
    try {
        zip::TZip zip;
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
    } catch (...) {
    }
    return Fallito(mostraErrore, "MsgErr.CantZip", "Errore compressione: impossibile comprimere il file.");
}

bool EstraiFiles(const std::string& archivio, const rtl::TStringList& files, const std::string& cartella,
                 bool mostraErrore)
{
    try {
        zip::TUnZip unzip;
        unzip.SetArchiveName(archivio);
        unzip.SetExtractPath(cartella);
        unzip.SetOverwrite(true);
        if (unzip.Run()) {
            for (int i = 0; i < files.Count(); ++i)
                if (!TraIEstratti(files[i], unzip))
                    std::remove(files[i].c_str());
            return true;
        }
    } catch (...) {
    }
    return Fallito(mostraErrore, "MsgErr.CantUnzip", "Errore estrazione: impossibile estrarre il file.");
}

} // namespace support
