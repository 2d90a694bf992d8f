// TZipThread, the background backup: zips the root folder's files selected by
// the inclusion masks and not matching the exclusion masks into the archive,
// with the comment "<application title>_<stored-data version>", from the
// picture of the root (IstantaneaBackup: each company locked only while its
// files are fixed), then records [Backup] UltimoBackupBackground. Its
// temporary folders are recorded while they live (RimasugliBackup). Its status (yellow while running, green
// once the archive is on disk, red otherwise) and the setting's write reach
// the GUI thread through synchronised calls; it touches no table. Created
// suspended, it frees itself when it ends.
#pragma once

#include "platform/rtl/Thread.h"

#include <functional>
#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

namespace services {

// The status display of the main window: a text and a colour code.
using MostraStatoServiziFn = std::function<void(const std::string& testo, int colore)>;

class TZipThread : public rtl::TThread {
public:
    // Copies the texts and both mask lists; the caller keeps its own.
    TZipThread(const std::string& cartellaLibrerie, const rtl::TStringList& esclusioni,
               const rtl::TStringList& inclusioni, const std::string& radice, const std::string& archivio);

    MostraStatoServiziFn MostraStatoServizi;

protected:
    void Execute() override;

private:
    void MostraStato(const std::string& testo, int colore);

    std::string radice_;
    std::string archivio_;
    std::string cartellaLibrerie_;
    std::vector<std::string> inclusioni_;
    std::vector<std::string> esclusioni_;
};

// The main window's background backup: the inclusion ".\" and the exclusion
// "*.bkp", the user data folder as root and PercorsoBackupBackground(today);
// the thread is started and frees itself.
void AvviaBackupBackground(MostraStatoServiziFn mostraStato);

} // namespace services
