// Entry names of an archive: the text of a stored name (UTF-8 when the entry
// says so, else code page 437 as the old DOS tools wrote it) and the check that
// keeps every extracted file inside the extraction folder.
#pragma once

#include <string>
#include <string_view>

namespace zip {

// The stored name as UTF-8.
std::string EntryNameText(std::string_view stored, bool utf8);

// The relative path an entry may be extracted to, with "/" between folders
// ("\" is read as a folder separator too, and "." parts are dropped); empty when
// the name is refused: empty, absolute, with a drive, a ".." part or a control
// character. A name for a folder keeps its final "/".
std::string SafeRelativePath(std::string_view name);

} // namespace zip
