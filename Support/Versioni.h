// The program's version texts, as error reports, support requests and the
// version checks quote them.
#pragma once

namespace support {

inline constexpr const char* VersioneProgramma = "3.3.2";
inline constexpr const char* VersioneArchivi = "3.4.13";
inline constexpr const char* TitoloProdotto = "Pennaverde 3.3";

} // namespace support
