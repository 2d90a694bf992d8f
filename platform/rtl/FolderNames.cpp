// File stamps and the kept listing of a folder's names.
#include "platform/rtl/FolderNames.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace rtl {

FileStamp StampOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::string FolderNames::Resolve(const std::string& folder, const std::string& name)
{
    const std::string given = folder + name;
    struct stat info {};
    if (::lstat(given.c_str(), &info) == 0)
        return given;
    if (!Current(folder))
        List(folder);
    const auto found = names_.find(FoldFileNameCase(name));
    return found == names_.end() || found->second.empty() ? given : folder + *found->second.begin();
}

void FolderNames::Created(const std::string& folder, const std::string& name)
{
    if (folder != folder_)
        return;
    names_[FoldFileNameCase(name)].insert(name);
    stamp_ = StampOf(folder);
}

void FolderNames::Removed(const std::string& folder, const std::string& name)
{
    if (folder != folder_)
        return;
    const auto found = names_.find(FoldFileNameCase(name));
    if (found != names_.end())
        found->second.erase(name);
    stamp_ = StampOf(folder);
}

bool FolderNames::Current(const std::string& folder) const
{
    return folder == folder_ && stamp_.exists && StampOf(folder) == stamp_;
}

void FolderNames::List(const std::string& folder)
{
    folder_ = folder;
    names_.clear();
    // The stamp first: a change made while listing is seen at the next lookup.
    stamp_ = StampOf(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        names_[FoldFileNameCase(entry)].insert(std::move(entry));
    }
}

} // namespace rtl
