// The decoders' output window: a ring of 64 KB sent on by halves, or the
// caller's whole buffer.
#include "platform/zip/OutputWindow.h"

#include <zlib.h>

namespace zip::detail {

OutputWindow::OutputWindow(std::size_t size, Sink sink)
    : ring_(new std::uint8_t[kWindow]), window_(ring_.get()), mask_(kMask), size_(size),
      crc_(static_cast<std::uint32_t>(crc32(0L, nullptr, 0))), sink_(std::move(sink))
{
}

OutputWindow::OutputWindow(std::uint8_t* destination, std::size_t size)
    : window_(destination), mask_(~std::size_t(0)), size_(size),
      crc_(static_cast<std::uint32_t>(crc32(0L, nullptr, 0)))
{
}

void OutputWindow::Copy(std::size_t distance, std::size_t length)
{
    for (std::size_t i = 0; i < length && count_ < size_; ++i)
        Put(distance <= count_ ? window_[(count_ - distance) & mask_] : 0);
}

void OutputWindow::Flush()
{
    // In a ring sent_ is a multiple of kHalf and at most kHalf bytes wait: one
    // piece. Straight into a buffer any count waits, all in one piece too.
    const std::size_t count = count_ - sent_;
    if (count == 0)
        return;
    const std::uint8_t* bytes = window_ + (sent_ & mask_);
    crc_ = static_cast<std::uint32_t>(crc32(crc_, bytes, static_cast<uInt>(count)));
    sent_ = count_;
    if (sink_)
        sink_(bytes, count);
}

} // namespace zip::detail
