// The folders of this checkout and of its build that tests, window pictures
// and benchmarks read from. Only the source configured from
// CartelleDiBuild.cpp.in knows them, so every other compilation is the same
// in every clone and the compiler cache serves it to all of them. Paths end
// with "/" like every folder helper of the program.
#pragma once

#include <string>

namespace testsupport {

// The checkout: resources/, tests/ and the helper scripts below them.
std::string CartellaSorgenti();
// The program folder the build fills (build/dist/): the program, libs/, pics/.
std::string CartellaProgramma();
// The tests' own sample files (tests/fixtures/).
std::string CartellaFixture();

} // namespace testsupport
