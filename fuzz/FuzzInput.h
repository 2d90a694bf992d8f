// Shared by the harnesses: the fuzzer's bytes as a string, and a file holding
// them for the readers that take a path (one per process, in the temporary folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzinput {

inline std::string Text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes the bytes to this process's scratch file with the given extension.
inline std::string File(const std::uint8_t* data, std::size_t size, const std::string& extension)
{
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/pv-fuzz-" +
                             std::to_string(::getpid()) + extension;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace fuzzinput
