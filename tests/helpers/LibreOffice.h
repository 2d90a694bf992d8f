// LibreOffice as an independent reader of our exports: files converted in a
// profile of the test's own folder. Its first start in a new profile can die
// while it sets the profile up ("WrappedTargetRuntimeException" /
// "Unspecified Application Error", exit 1), more often on a busy machine; so
// the profile is made by a start of its own before the first conversion, and a
// conversion that still meets that failure runs once more.
#pragma once

#include "tests/helpers/Command.h"

#include <filesystem>
#include <string>

namespace testsupport {

inline bool HaLibreOffice() { return RunCommand("command -v soffice").exitCode == 0; }

// Runs "soffice --headless" with the arguments (already quoted for the shell)
// in the profile folder, made first when missing.
inline CommandResult ConvertiConLibreOffice(const std::string& profilo, const std::string& argomenti)
{
    const std::string soffice = "soffice -env:UserInstallation=file://" + profilo + " --headless";
    if (!std::filesystem::exists(profilo))
        RunCommand(soffice + " --terminate_after_init");
    CommandResult r = RunCommand(soffice + " " + argomenti);
    const auto primoAvvio = [](const CommandResult& c) {
        return c.exitCode != 0 && (c.output.find("WrappedTargetRuntimeException") != std::string::npos ||
                                   c.output.find("Unspecified Application Error") != std::string::npos);
    };
    if (primoAvvio(r))
        r = RunCommand(soffice + " " + argomenti);
    return r;
}

} // namespace testsupport
