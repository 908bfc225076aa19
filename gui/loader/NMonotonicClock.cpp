/*
 * Joins the monotonic clock's seconds and nanoseconds into milliseconds: 2 s and 1999999 ns give
 * 2001.
 */
#include "gui/loader/NMonotonicClock.h"

#include <time.h>

int64_t NMonotonicMilliseconds() noexcept
{
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000 + int64_t(now.tv_nsec / 1000000);
}
