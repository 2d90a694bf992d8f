// The notice box's markup: lines cut into segments.
#include "components/HintBoxMarkup.h"

#include "fuzz/FuzzInput.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::istringstream text(fuzzinput::Text(data, size));
    // The text is split at each newline; a trailing newline adds no empty last line.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    (void)components::Parse(lines);
    return 0;
}
