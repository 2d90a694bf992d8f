// Picture conversion: a bitmap file becomes a PNG file, so that the screenshot
// of an error report is small enough to attach. Errors are not reported: the
// result tells, and the caller decides (the error report keeps the bitmap).
#pragma once

#include <string>

namespace support {

// Writes the bitmap as PNG with the zlib compression level clamped to 0..9,
// replacing an existing file. False when the bitmap cannot be read or the PNG
// cannot be written; a failed write leaves no PNG file behind.
bool ConvertiBmpInPngLivello(const std::string& bmp, const std::string& png, int livello);
// The highest compression.
bool ConvertiBmpInPng(const std::string& bmp, const std::string& png);

} // namespace support
