/*
 * Swaps the window manager's forced cursor for -1 while a guard lives and swaps the saved value
 * back at its end, so nested guards must end in reverse order.
 */
#include "gui/core/NNormalCursor.h"

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
// Sets the forced cursor and lets the active window show it at once; the old value.
int Force(int cursor)
{
    NWindowManager* const manager = NWindowManager::Get();
    // Without a manager the result is the same as for no forced cursor.
    if (manager == nullptr)
        return -1;
    int const old = manager->cursor;
    manager->cursor = cursor;
    if (NWindowSystem* const system = manager->GetWindowSystem())
        if (NControl* const active = system->GetActiveWindow())
            active->UpdateCursor();
    return old;
}
} // namespace

NNormalCursor::NNormalCursor(NControl& forControl) : control(&forControl), savedCursor(Force(-1))
{
}

NNormalCursor::NNormalCursor() : control(nullptr), savedCursor(Force(-1))
{
}

NNormalCursor::~NNormalCursor()
{
    // An exception leaving a destructor would end the program, so whatever the refresh throws
    // stops here.
    try
    {
        Force(savedCursor);
    }
    catch (NException&)
    {
    }
    catch (...)
    {
    }
}
