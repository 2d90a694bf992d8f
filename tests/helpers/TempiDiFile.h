// A file's or folder's times put a minute back, as if nothing had changed it
// since: a reading of it now is past the tick of its last change.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>

namespace testsupport {

inline bool CambiatoUnMinutoFa(const std::string& percorso)
{
    struct timespec tempi[2] {};
    ::clock_gettime(CLOCK_REALTIME, &tempi[0]);
    tempi[0].tv_sec -= 60;
    tempi[1] = tempi[0];
    return ::utimensat(AT_FDCWD, percorso.c_str(), tempi, 0) == 0;
}

} // namespace testsupport
