/*
 * Reports the hardware thread count, reading an unknown count as 1.
 */
#include "base/core/NSystemInformation.h"

#include <thread>

int NSystemInformation::GetCPUCount() noexcept
{
    unsigned const n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}
