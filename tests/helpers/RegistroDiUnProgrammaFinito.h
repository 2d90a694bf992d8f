// The name of the record of work folders that a program which ended on this
// machine left ("<host>.<pid>.cartelle"). Its process number is never this
// process's own: the record under this process's number is its own record,
// which a clean-up passes over. Header-only.
#pragma once

#include <unistd.h>

#include <string>

namespace testsupport {

inline std::string RegistroDiUnProgrammaFinito()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::string(host) + (::getpid() == 4321 ? ".4322" : ".4321") + ".cartelle";
}

} // namespace testsupport
