// Starting programs with an argument list: arguments arrive as given, never
// read by a shell; a missing or non-executable program is reported with its reason.
#include "platform/os/Processes.h"

#include "tests/helpers/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace os;

TEST(Processes, ArgumentsArriveUnchangedAndNothingIsInterpreted)
{
    testsupport::TempDir dir;
    // The script writes each argument it receives on its own line into args.txt in its working
    // folder and exits with 3, so the file shows the arguments as they arrived and the exit code
    // shows what is passed back.
    const std::string script = dir.write("Echo.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PWD/args.txt\"\nexit 3\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::vector<std::string> args = {"a b", "$(touch pwned)", "; touch pwned2", "\"q\"", "*"};

    // The program is asked for as "ECHO.SH" while the file on disk is "Echo.sh", so the run must
    // find it whatever the case; dir.path() as working folder puts args.txt in the temporary
    // folder.
    const ProcessResult r = RunProgramAndWait(dir.file("ECHO.SH"), args, dir.path());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_GT(r.pid, 0);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(testsupport::TempDir::read(dir.file("args.txt")), "a b\n$(touch pwned)\n; touch pwned2\n\"q\"\n*\n");
    // Either file would exist only if a shell had read "$(touch pwned)" or "; touch pwned2" as
    // commands.
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
    EXPECT_FALSE(fs::exists(dir.file("pwned2")));
}

TEST(Processes, FailuresCarryTheSystemReason)
{
    testsupport::TempDir dir;
    const std::string plain = dir.write("notes.txt", "not a program");

    // Program, working folder ("" for none) and the errno value expected for it.
    struct Case { std::string program; std::string folder; int error; };
    const Case cases[] = {
        {dir.file("Help/Guidarello"), "", ENOENT},
        {"no-such-program-anywhere", "", ENOENT},
        {"", "", ENOENT},
        {plain, "", EACCES},
        {dir.path(), "", EACCES},
        {"true", dir.file("missing-folder"), ENOENT},
    };
    for (const Case& c : cases) {
        // The detached start and the waiting run must give the same reason.
        EXPECT_EQ(StartProgram(c.program, {}, c.folder).error, c.error) << c.program;
        EXPECT_EQ(RunProgramAndWait(c.program, {}, c.folder).error, c.error) << c.program;
    }

    const ProcessResult started = StartProgram("true", {});
    EXPECT_TRUE(started.Ok());
    EXPECT_GT(started.pid, 0);
    // Names are matched whatever the case here too; either usual location of true will do.
    EXPECT_TRUE(IsExecutableFile("/bin/TRUE") || IsExecutableFile("/usr/bin/TRUE"));
}
