// What the program tells about the system it runs on (error reports, support requests).
#pragma once

#include <string>

namespace os {

// The operating system's name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
std::string SystemProductName();

} // namespace os
