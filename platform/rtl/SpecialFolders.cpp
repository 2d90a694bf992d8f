// System folders on XDG. The documents and desktop folders follow the user's
// "user-dirs.dirs" (lines such as XDG_DOCUMENTS_DIR="$HOME/Documenti") when the
// variable itself is not set, as desktop environments write that file.
#include "platform/rtl/SpecialFolders.h"

#include "platform/rtl/Paths.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace rtl {

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// XDG base folders must be absolute; a relative value is ignored.
std::string AbsoluteEnv(const char* name)
{
    std::string value = Env(name);
    return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string ConfigHome()
{
    const std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    return config.empty() ? HomeFolder() + ".config/" : IncludeTrailingPathDelimiter(config);
}

// A user folder: the variable, else its line in user-dirs.dirs, else ~/fallback.
std::string UserDir(const char* variable, const char* fallback)
{
    std::string value = AbsoluteEnv(variable);
    if (value.empty()) {
        std::ifstream dirs(ConfigHome() + "user-dirs.dirs");
        const std::string prefix = std::string(variable) + "=\"";
        for (std::string line; std::getline(dirs, line);) {
            if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
                continue;
            std::string path = line.substr(prefix.size(), line.size() - prefix.size() - 1);
            if (path.rfind("$HOME/", 0) == 0)
                path = HomeFolder() + path.substr(6);
            if (!path.empty() && path.front() == '/')
                value = path;
        }
    }
    return value.empty() ? HomeFolder() + fallback + "/" : IncludeTrailingPathDelimiter(value);
}

} // namespace

std::string HomeFolder()
{
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return home.empty() ? std::string("/") : IncludeTrailingPathDelimiter(home);
}

std::string SpecialFolderPath(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::AppData: {
        const std::string data = AbsoluteEnv("XDG_DATA_HOME");
        return data.empty() ? HomeFolder() + ".local/share/" : IncludeTrailingPathDelimiter(data);
    }
    case SpecialFolder::CommonAppData:
        return SpecialFolderPath(SpecialFolder::AppData) + "CommonAppData/";
    case SpecialFolder::Documents:
        return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case SpecialFolder::Desktop:
        return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case SpecialFolder::Temp: {
        const std::string temp = AbsoluteEnv("TMPDIR");
        return temp.empty() ? std::string("/tmp/") : IncludeTrailingPathDelimiter(temp);
    }
    }
    return {};
}

} // namespace rtl
