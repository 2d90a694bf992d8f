// The tick of a file system's clock, as file stamps are trusted by it.
#include "platform/rtl/FileTick.h"

#include <time.h>

namespace rtl {

std::int64_t NowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

bool TimesSettled(std::int64_t changedNs, std::int64_t takenNs)
{
    // Whole seconds: a tick of up to 2 s, and 1 s more; finer times: the
    // system clock's tick, 10 ms at the most, twice.
    constexpr std::int64_t Second = 1000000000;
    const std::int64_t tick = changedNs % Second == 0 ? 3 * Second : Second / 50;
    return takenNs - changedNs >= tick;
}

} // namespace rtl
