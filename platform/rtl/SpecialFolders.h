// The system folders the program uses, resolved from the XDG variables and HOME
// in one place. Every result ends with "/". Nothing here creates a folder.
#pragma once

#include <string>

namespace rtl {

enum class SpecialFolder {
    AppData,       // per-user application data: $XDG_DATA_HOME or ~/.local/share
    CommonAppData, // data "for all users": the folder "CommonAppData" under AppData
    Documents,     // XDG_DOCUMENTS_DIR (environment or user-dirs.dirs), else ~/Documents
    Desktop,       // XDG_DESKTOP_DIR (environment or user-dirs.dirs), else ~/Desktop
    Temp,          // $TMPDIR, else /tmp
};

std::string SpecialFolderPath(SpecialFolder folder);

// The user's home folder: $HOME, else the password database; ends with "/".
std::string HomeFolder();

} // namespace rtl
