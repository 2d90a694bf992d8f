// Folders found quiet, by the stamp they had then.
#include "platform/rtl/QuietFolders.h"

#include "platform/rtl/FileTick.h"

namespace rtl {

bool QuietFolders::Quiet(const std::string& folder, const FileStamp& stamp) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = quiet_.find(folder);
    // A stamp of a folder that does not exist is never quiet, whatever was remembered.
    return stamp.exists && found != quiet_.end() && found->second == stamp;
}

void QuietFolders::Listed(const std::string& folder, const FileStamp& stamp, std::int64_t takenNs, bool quiet)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Kept only when the listing was quiet and StampSettled accepts the stamp; otherwise any
    // earlier entry is dropped, so Quiet answers false.
    if (quiet && StampSettled(stamp, takenNs))
        quiet_[folder] = stamp;
    else
        quiet_.erase(folder);
}

} // namespace rtl
