// Runs an independent checker (qpdf, poppler, xlrd, xmllint) on a file our
// writers produced, through popen, and hands back its exit code and output.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testprinting {

struct Esito {
    int codice = -1;
    std::string uscita;
};

// The command line is built by the tests from fixed words and paths inside the
// test's own temporary folder; stderr is merged into the output.
inline Esito Esegui(const std::string& comando)
{
    Esito e;
    std::FILE* p = ::popen((comando + " 2>&1").c_str(), "r");
    if (!p) return e;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) e.uscita.append(buf.data(), n);
    const int stato = ::pclose(p);
    e.codice = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
    return e;
}

inline std::string Tra(const std::string& percorso) { return "'" + percorso + "'"; }

} // namespace testprinting
