// Path texts of the program: "/" as the delimiter, the one translation of the
// Windows-style literals ("Config\Ventoblu"), the parts of a file name, the
// resolver that finds a file whatever the case of its name (data copied from
// Windows), and the one sanitiser for names that become part of a path.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

inline constexpr char PathDelim = '/';
// The nine characters Windows forbids in file and folder names.
inline constexpr std::string_view InvalidFileNameChars = "\\/:*?\"<>|";

// The path with a final "/" (an empty path stays empty).
std::string IncludeTrailingPathDelimiter(std::string_view path);
// The path without its final "/"s (the root "/" stays as it is).
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// A Windows-style literal with "\" turned into this system's path: every "\" becomes "/".
std::string TranslateWindowsPath(std::string_view path);

// The path from the root: a relative one is taken from the current folder.
std::string AbsolutePath(std::string_view path);
// The folder part up to and including the last "/" ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// The name after the last "/".
std::string ExtractFileName(std::string_view path);
// The extension of the name with its dot, from the last dot of the name ("" when none).
std::string ExtractFileExt(std::string_view path);
// The path with its extension replaced by ext (which carries its own dot, or is empty).
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The existing path that matches the given one when every component is compared
// without case ("Ditta.DAT" finds "ditta.dat"). An exact match wins; among other
// matches the first in byte order. When no such path exists, the given path is
// returned unchanged, so that a new file gets the spelling the program chose.
std::string ResolvePathCase(std::string_view path);
// True when a regular file (or a folder) exists under that name, whatever its case.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// Checks a name (company short name, customer, article, style...) that becomes
// one component of a path. Returns "" when it may be used, else the reason as a
// message for the user: an empty name, "." and "..", the characters
// \ / : * ? " < > | and control characters are refused.
std::string FileNameError(std::string_view name);
// folder + name after the checks above, also making sure the result stays inside
// the folder. Raises rtl::Exception with the message when the name is refused.
std::string SafeFilePath(std::string_view folder, std::string_view name);

} // namespace rtl
