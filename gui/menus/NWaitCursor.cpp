#include "gui/menus/NWaitCursor.h"

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
void Force(int cursor)
{
    NWindowManager* const manager = NWindowManager::Get();
    if (manager == nullptr)
        return;
    manager->cursor = cursor;
    if (NWindowSystem* const system = manager->GetWindowSystem())
        if (NControl* const active = system->GetActiveWindow())
            active->UpdateCursor();
}
} // namespace

void NWaitCursor::SetWait()
{
    Force(kWaitCursor);
}

void NWaitCursor::SetNormal()
{
    Force(-1);
}

NWaitCursor::~NWaitCursor()
{
    // Destructors do not raise: a cursor the window system could not show stays cleared.
    try
    {
        SetNormal();
    }
    catch (...)
    {
    }
}
