// The one room of a large table file kept between readings, for any thread.
#include "memtable/formats/TnuvKeptBytes.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace memtable::keptroom {

namespace {

struct Kept {
    std::mutex lock;
    Room bytes;
    std::size_t room = 0;
};

Kept& TheKept()
{
    // Never freed: rooms let go while the program ends still find it.
    static Kept* const kept = new Kept;
    return *kept;
}

} // namespace

void Free::operator()(char* bytes) const noexcept
{
    std::free(bytes);
}

Room New(std::size_t n, bool onLargePage)
{
    void* bytes = nullptr;
    if (onLargePage && n >= LargePage) {
        if (::posix_memalign(&bytes, LargePage, n) != 0)
            throw std::bad_alloc();
    } else if ((bytes = std::malloc(n)) == nullptr && n > 0) {
        throw std::bad_alloc();
    }
    return Room(static_cast<char*>(bytes));
}

Room Take(std::size_t n, std::size_t& room)
{
    Kept& kept = TheKept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.bytes || kept.room < n)
        return nullptr;
    room = std::exchange(kept.room, 0);
    return std::move(kept.bytes);
}

void GiveBack(Room bytes, std::size_t room) noexcept
{
    if (!bytes)
        return;
    Kept& kept = TheKept();
    Room smaller;
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (room > kept.room) {
        smaller = std::exchange(kept.bytes, std::move(bytes));
        kept.room = room;
    } else {
        smaller = std::move(bytes);
    }
}

} // namespace memtable::keptroom
