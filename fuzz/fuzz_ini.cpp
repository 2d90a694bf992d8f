// An INI file: every section, every key and value read.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        // The bytes are read back from this process's scratch file.
        rtl::TIniFile ini(fuzzinput::File(data, size, ".ini"));
        for (const std::string& section : ini.ReadSections())
            for (const auto& [key, value] : ini.ReadSectionValues(section))
                (void)ini.ReadString(section, key, value);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
