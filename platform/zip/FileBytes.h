// Whole files in memory: the writer packs each listed file from memory.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zip::detail {

// The bytes of the file; false when it cannot be opened or read.
inline bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return false;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return !in.bad();
}

} // namespace zip::detail
