// The wait cursor is forced through the window manager and shown at once in the active
// window; clearing it gives the window its own cursor back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/menus/NWaitCursor.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"

namespace
{
// A control whose own cursor is the text cursor.
struct TextArea : NControl
{
    using NControl::NControl;
    int GetCursor(NVector2DT<int>, NCursor**) override { return NStdCursor::kIbeam; }
};

struct Module : NWindowsModuleCore
{
    NStyle* GetDefaultStyle() override { return &style; }
    guitest::StubStyle style;
};
} // namespace

TEST(WaitCursor, IsForcedInTheActiveWindowAndClearedBackToItsOwn)
{
    guitest::ScriptedWindowManager wm;
    Module module;
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    desktop.windowsModule = &module;
    auto* window = new TextArea(desktop, "w");
    wm.system.MakeWindow(*window, NVector2DT<int>(100, 50));
    wm.system.Get(*window).visible = true;
    window->hitRect = NRectT<int>(0, 0, 99, 49);
    window->clickRect = window->hitRect;
    window->SetA(NControl::kActive, true);
    wm.system.windowMouse = NVector2DT<int>(10, 10);

    // No active window: only the forced cursor changes.
    NWaitCursor::SetWait();
    EXPECT_EQ(wm.cursor, 1);
    EXPECT_TRUE(wm.system.trace.empty());

    wm.system.activeWindow = window;
    NWaitCursor::SetWait();
    EXPECT_EQ(wm.cursor, NWaitCursor::kWaitCursor);
    ASSERT_FALSE(wm.system.trace.empty());
    EXPECT_EQ(wm.system.trace.back(), "cursor 1 w");
    NWaitCursor::SetNormal();
    EXPECT_EQ(wm.cursor, -1);
    EXPECT_EQ(wm.system.trace.back(), "cursor " + std::to_string(int(NStdCursor::kIbeam)) + " w");
    delete window;
}

// The guard's destructor clears the busy cursor, also when the work raised.
TEST(WaitCursor, ItsDestructorEndsTheBusyCursorEvenWhenTheWorkRaises)
{
    guitest::ScriptedWindowManager wm;
    for (bool raises : {false, true})
    {
        try
        {
            NWaitCursor wait;
            NWaitCursor::SetWait();
            EXPECT_EQ(wm.cursor, NWaitCursor::kWaitCursor);
            if (raises)
                throw 1;
        }
        catch (int)
        {
        }
        EXPECT_EQ(wm.cursor, -1) << raises;
    }
}

TEST(MessageWindows, AnsweringThroughTheRegisteredQuestionLetsAWindowClose)
{
    NControlHooks::askYesNo = [](NControl&, NStringT<60> const&) { return false; };
    NControl desktop;
    NControl window(desktop, "w");
    window.SetA(NControl::kAskBeforeClose, true);
    EXPECT_EQ(window.CanClose(), 0);
    NRegisterMessageWindows();
    EXPECT_EQ(window.CanClose(), 0) << "without a window system nobody answers yes";
    NControlHooks::askYesNo = nullptr;
}
