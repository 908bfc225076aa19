#pragma once

// The busy cursor over every window: forced through the window manager, so each window's
// cursor follows it until it is cleared. A message box lifts it while it is open and puts
// it back afterwards. Main thread; allocates nothing.

class NWaitCursor
{
public:
    static constexpr int kWaitCursor = 1;

    NWaitCursor() = default;
    // Clears the forced cursor as SetNormal does, so a scope that raised still ends busy.
    ~NWaitCursor();
    NWaitCursor(NWaitCursor const&) = delete;
    NWaitCursor& operator=(NWaitCursor const&) = delete;

    // Forces the busy cursor (SetWait) or clears it (SetNormal), then refreshes the active
    // window's cursor; without an active window only the forced cursor changes.
    static void SetWait();
    static void SetNormal();
};
