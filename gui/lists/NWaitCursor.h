#pragma once

// The wait cursor over every window: forced through the window manager, so each
// window's cursor follows it until it is cleared. Main thread.

struct NWaitCursor
{
    static constexpr int kWaitCursor = 1;

    static void SetWait();
    static void SetNormal();
};
