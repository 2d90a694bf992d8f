// The message list's lines ("text=icon number") without its window: the
// item text of each line and the icon of an item, as the list viewer shows them.
#pragma once

#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

namespace support {

// The text before the first "=" of each line; a line without "=" gives "".
std::vector<std::string> VociElencoMessaggi(const rtl::TStringList& righe);
// The number after "=" of the first line whose text equals the item's without
// regard to case; 0 when it is no number or no line matches.
int IconaVoceMessaggio(const rtl::TStringList& righe, const std::string& voce);

} // namespace support
