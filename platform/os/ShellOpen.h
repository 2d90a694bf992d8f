// Handing a file or a web link to the desktop (QDesktopServices). Web links are
// opened only for the http, https and mailto schemes; anything else is refused.
#pragma once

#include <string>

namespace os {

// Opens a local file with the desktop's handler for its type. Returns 0, ENOENT
// when the file does not exist, or EIO when the desktop could not open it.
int OpenDocument(const std::string& path);

// True when the address is an http, https or mailto link.
bool IsWebLink(const std::string& url);
// Opens such a link in the user's browser or mail program; false for any other
// address or when the desktop could not open it.
bool OpenWebLink(const std::string& url);

} // namespace os
