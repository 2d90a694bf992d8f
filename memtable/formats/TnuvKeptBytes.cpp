// The one room of a large table file kept between readings, for any thread.
#include "memtable/formats/TnuvKeptBytes.h"

#include <mutex>

namespace memtable::keptroom {

namespace {

struct Kept {
    std::mutex lock;
    std::unique_ptr<char[]> bytes;
    std::size_t room = 0;
};

Kept& TheKept()
{
    // Never freed: rooms let go while the program ends still find it.
    static Kept* const kept = new Kept;
    return *kept;
}

} // namespace

std::unique_ptr<char[]> Take(std::size_t n, std::size_t& room)
{
    Kept& kept = TheKept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.bytes || kept.room < n)
        return nullptr;
    room = std::exchange(kept.room, 0);
    return std::move(kept.bytes);
}

void GiveBack(std::unique_ptr<char[]> bytes, std::size_t room) noexcept
{
    if (!bytes)
        return;
    Kept& kept = TheKept();
    std::unique_ptr<char[]> smaller;
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (room > kept.room) {
        smaller = std::exchange(kept.bytes, std::move(bytes));
        kept.room = room;
    } else {
        smaller = std::move(bytes);
    }
}

} // namespace memtable::keptroom
