// Runs an independent reader (qpdf, poppler, xlrd, xmllint, unzip, sha1sum...)
// or a system tool through the shell and hands back its exit code and output.
// Command lines are built by the tests from fixed words and paths inside their
// own temporary folders; ShellQuoted wraps such a path.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct CommandResult {
    int exitCode = -1; // -1 when the command could not run or did not exit normally
    std::string output;
};

// The output holds standard output and, with withErrors, the error output too;
// without it the error output is dropped.
inline CommandResult RunCommand(const std::string& commandLine, bool withErrors = true)
{
    CommandResult result;
    std::FILE* p = ::popen((commandLine + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!p)
        return result;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0;)
        result.output.append(buffer.data(), n);
    const int status = ::pclose(p);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

} // namespace testsupport
