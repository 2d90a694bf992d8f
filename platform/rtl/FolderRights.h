// The rights a data folder gives what is made in it, so that every user who
// may work in a folder of the data may work on what any of them makes there,
// whatever each one's umask: a new file or folder takes the group of the
// folder it is made in and that folder's read and write bits (a new folder
// its search and set-group-ID bits too); its maker keeps its own. Every maker
// of files and folders in the data passes here: atomic saves, MakeFolders,
// OpenCreating, the records of saves and a restore's new tree. Files that
// are there already keep their rights.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace rtl {

struct FolderRights {
    gid_t group = gid_t(-1); // -1: the group the new one got
    mode_t folders = 0700;
    mode_t files = 0600;
};

// What the folder gives; a folder that cannot be read gives its maker alone
// the rights.
FolderRights RightsGivenBy(const std::string& folder);

// Whether the maker must be able to give the group: a restore must (what it
// cannot give refuses it); a daily maker outside the folder's group keeps the
// group it got, and the folder's bits for the others still reach them.
enum class GroupChange { Required, WherePermitted };

// Gives what was just made, open as fd (O_PATH will do), at the path, the
// rights: the group first (a change of group may take bits away), then the
// mode. A file system with rights of its own (a share with fixed ones) that
// refuses the mode is passed over. "" when given, else why not, in Italian,
// naming the path, the group and the user at fault.
std::string GiveRights(int fd, const std::string& path, const FolderRights& rights,
                       GroupChange change = GroupChange::Required);

// Whether what is made at the path takes its folder's rights: it lies in a
// data folder (SetDataFolders). Elsewhere (exports, the private temporary
// folder) the maker's umask rules.
bool TakesFolderRights(const std::string& path);

// Gives the file or folder just made, open as fd, at the path, the rights of
// the folder it lies in where TakesFolderRights; "" or why not (GiveRights).
std::string GiveFolderRights(int fd, const std::string& path);

// Makes the folder, with each of its parents that is missing, each given the
// rights of the folder it is made in (GiveFolderRights). A folder there stays
// as it is. Raises EFCreateError naming the folder and the reason.
void MakeFolders(const std::string& folder);

// Opens the file at the path through open (by default OpenRegular), with
// O_CREAT: a file made by it takes its folder's rights (GiveFolderRights), a
// file there keeps its own. What open gives when the open fails (-1 with
// errno); EFCreateError when the rights cannot be given.
using FileOpener = std::function<int(const std::string& path, int flags)>;
int OpenCreating(const std::string& path, int flags, const FileOpener& open = {});

} // namespace rtl
