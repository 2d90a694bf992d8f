// The program folder in place of the executable's: a test's own copy of it, so
// that what the program keeps beside itself (help lines, page templates) is
// written there and never beside the test program.
#pragma once

#include <string>

namespace support {

// Makes the folder the program folder of PercorsoEseguibile and of every
// folder below it; "" goes back to the executable's folder.
void ImpostaCartellaProgramma(const std::string& cartella);

} // namespace support
