// Path texts, the case-tolerant resolver and the name sanitiser. Names are
// compared without case for ASCII and the Latin-1 letters written in UTF-8
// (À..Þ against à..þ), which covers the names an Italian user gives files.
#include "platform/rtl/Paths.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/OpenFolder.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace rtl {

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    // An empty path stays empty, so appending a name gives a relative path, not one under the
    // root.
    if (!result.empty() && result.back() != PathDelim)
        result += PathDelim;
    return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    // The size test keeps the root: "///" gives "/".
    while (path.size() > 1 && path.back() == PathDelim)
        path.remove_suffix(1);
    return std::string(path);
}

std::string TranslateWindowsPath(std::string_view path)
{
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', PathDelim);
    return result;
}

std::string AbsolutePath(std::string_view path)
{
    if (!path.empty() && path[0] == PathDelim)
        return std::string(path);
    char cwd[4096];
    // When the current folder cannot be read, the relative path comes back unchanged.
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + PathDelim + std::string(path) : std::string(path);
}

std::string ExtractFilePath(std::string_view path)
{
    const auto slash = path.rfind(PathDelim);
    // "a/b/c.txt" gives "a/b/"; "c.txt" gives "".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path)
{
    const auto slash = path.rfind(PathDelim);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path)
{
    const auto slash = path.rfind(PathDelim);
    const auto dot = path.rfind('.');
    // A dot in a folder name is not an extension: "dir.d/file" gives "", while "a/.profile" gives
    // ".profile".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const std::string current = ExtractFileExt(path);
    // An empty ext strips the extension; a path with none gets ext appended: "a.txt" with ".bak"
    // gives "a.bak".
    return std::string(path.substr(0, path.size() - current.size())) + std::string(ext);
}

// Lower case for ASCII and for the UTF-8 Latin-1 capitals U+00C0..U+00DE (not U+00D7).
std::string FoldFileNameCase(std::string_view text)
{
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < folded.size()) {
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                folded[i + 1] = static_cast<char>(next + 0x20);
            // The second byte is skipped either way, so it is never read as a lead byte.
            ++i;
        }
    }
    return folded;
}

namespace {

// The status of the path (of a link itself when nofollow); false when there is none.
bool Status(std::string_view path, struct stat& info, bool nofollow)
{
    const AtPath at = At(path);
    return ::fstatat(at.dir, at.c_str(), &info, nofollow ? AT_SYMLINK_NOFOLLOW : 0) == 0;
}

bool Exists(std::string_view path)
{
    struct stat info {};
    // Not following links means a link whose target is gone still counts as present, so no case
    // variant is looked for.
    return Status(path, info, true);
}

// The entry of folder whose name matches name without case, if any.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name)
{
    const std::string wanted = FoldFileNameCase(name);
    std::optional<std::string> best;
    const AtPath at = At(folder.empty() ? "." : folder);
    const int fd = ::openat(at.dir, at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success fdopendir owns fd and closedir closes it; only on failure is fd closed here.
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return best;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string found = entry->d_name;
        // Among several names that fold alike the smallest in byte order wins, so the answer does
        // not depend on the order readdir lists them.
        if (found != "." && found != ".." && FoldFileNameCase(found) == wanted && (!best || found < *best))
            best = std::move(found);
    }
    ::closedir(dir);
    return best;
}

} // namespace

std::string ResolvePathCase(std::string_view path)
{
    const std::string given(path);
    // A path that exists as spelled is returned without listing any folder.
    if (given.empty() || Exists(given))
        return given;
    // A new file in a folder that exists as spelled (the usual case): only
    // the last name is looked for, instead of every folder from the root,
    // each a round trip on a network share.
    const std::size_t slash = given.rfind(PathDelim);
    // Paths with "//", or whose only slash is the first character, go to the full walk below.
    if (slash != std::string::npos && slash > 0 && given.find("//") == std::string::npos) {
        const std::string last = given.substr(slash + 1);
        const std::string folder = given.substr(0, slash + 1);
        if (!last.empty() && last != "." && last != ".." && Exists(folder.substr(0, slash))) {
            const auto entry = FindEntry(folder, last);
            // If the folder exists but holds no match, the path comes back as given, so a new file
            // keeps the program's spelling.
            return entry ? folder + *entry : given;
        }
    }

    std::string resolved = given.front() == PathDelim ? "/" : "";
    std::size_t start = 0;
    // Empty parts from "//" or a final "/" are skipped and a "/" is added only before a following
    // part, so "a//b" resolves as "a/b" while "a/" keeps its slash.
    while (start <= given.size()) {
        auto end = given.find(PathDelim, start);
        if (end == std::string::npos)
            end = given.size();
        const std::string part = given.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = resolved + part;
            // "." and ".." stay as written; the first component with no match anywhere ends the
            // walk and the given path comes back.
            if (part != "." && part != ".." && !Exists(candidate)) {
                const auto entry = FindEntry(resolved, part);
                if (!entry)
                    return given;
                candidate = resolved + *entry;
            }
            resolved = candidate;
            if (end < given.size())
                resolved += PathDelim;
        }
        start = end + 1;
    }
    return resolved;
}

bool FileExists(std::string_view path)
{
    struct stat info {};
    // The status follows links, so a link to a regular file counts as a file.
    return Status(ResolvePathCase(path), info, false) && S_ISREG(info.st_mode);
}

bool DirectoryExists(std::string_view path)
{
    struct stat info {};
    return Status(ResolvePathCase(path), info, false) && S_ISDIR(info.st_mode);
}

std::string FileNameError(std::string_view name)
{
    const std::string shown(name);
    if (name.empty())
        return "Il nome non può essere vuoto.";
    if (name == "." || name == "..")
        return "Il nome \"" + shown + "\" non è ammesso.";
    // Each byte is checked in turn and the first offending one is named; bytes from 0x80 up pass,
    // so UTF-8 letters are allowed.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "Il nome \"" + shown + "\" contiene un carattere di controllo, che non è ammesso.";
        if (InvalidFileNameChars.find(c) != std::string_view::npos)
            return "Il nome \"" + shown + "\" contiene il carattere " + std::string(1, c) +
                   ", che non è ammesso nei nomi di file e cartelle (\\ / : * ? \" < > |).";
    }
    return {};
}

std::string SafeFilePath(std::string_view folder, std::string_view name)
{
    if (const std::string error = FileNameError(name); !error.empty())
        throw Exception(error);
    const std::string base = IncludeTrailingPathDelimiter(folder);
    const std::string result = base + std::string(name);
    // The checks above already keep the name to one component; this states the
    // promise once more on the normalised paths.
    const fs::path normalBase = fs::path(base.empty() ? "./" : base).lexically_normal();
    const fs::path normalResult = fs::path(base.empty() ? "./" + result : result).lexically_normal();
    if (normalResult.parent_path() != normalBase.parent_path() || normalResult.filename().empty())
        throw Exception("Il percorso \"" + result + "\" uscirebbe dalla cartella \"" + base + "\".");
    return result;
}

} // namespace rtl
