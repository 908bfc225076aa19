#pragma once

// Facts about the machine.
class NSystemInformation
{
public:
    // Any thread; no allocation. The number of hardware threads (at least 1).
    static int GetCPUCount() noexcept;
};
