// Folders found holding nothing that asks for work, remembered by the stamp
// each had right before that listing. A stamp read past the tick of the
// folder's last change (FileTick.h) moves with any entry added or removed
// since: while the folder keeps it, its listing would find what it found,
// and is not read again. Once per process, safe from any thread.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace rtl {

class QuietFolders {
public:
    // Whether the folder, as the stamp shows it now, is as it was when found quiet.
    bool Quiet(const std::string& folder, const FileStamp& stamp) const;
    // The folder was listed after its stamp was read at takenNs: quiet when
    // the listing found nothing that asks for work, and nothing was changed by it.
    void Listed(const std::string& folder, const FileStamp& stamp, std::int64_t takenNs, bool quiet);

private:
    mutable std::mutex mutex_;
    std::map<std::string, FileStamp> quiet_;
};

} // namespace rtl
