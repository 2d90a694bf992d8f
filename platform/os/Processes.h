// Starting outside programs: always a program and a list of arguments handed to
// QProcess, never a command line for a shell, so that no argument can change
// what is run. Failures come back as a system error code with its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct ProcessResult {
    std::int64_t pid = 0; // the started process, 0 when none
    int error = 0;        // 0, or a system error code (ENOENT, EACCES...) explaining the failure
    int exitCode = 0;     // for RunProgramAndWait: the program's exit code
    bool Ok() const { return error == 0; }
};

// Starts the program without waiting. A program name without "/" is looked for on PATH.
ProcessResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder = {});
// Starts the program and waits, without a time limit, until it ends.
ProcessResult RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& workingFolder = {});

// True when the path names an executable file (whatever the case of its name).
bool IsExecutableFile(const std::string& path);

} // namespace os
