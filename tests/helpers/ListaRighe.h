// A string list of the program made from the lines written in a test, for the
// checks that feed request, mail and zip helpers with a few lines.
#pragma once

#include "platform/rtl/StringList.h"

#include <initializer_list>
#include <string>

namespace testsupport {

inline rtl::TStringList Lista(std::initializer_list<std::string> righe)
{
    rtl::TStringList lista;
    for (const std::string& riga : righe)
        lista.Add(riga);
    return lista;
}

} // namespace testsupport
