// The guard that lifts the forced (busy) cursor while a modal message is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/NNormalCursor.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
class NormalCursor : public widgettest::WindowFixture
{
protected:
    // The cursors come from the window's style.
    NormalCursor() { window->style = &style; }
    ~NormalCursor() override { window->style = nullptr; }
    std::string LastCursor() const
    {
        for (auto it = wm.system.trace.rbegin(); it != wm.system.trace.rend(); ++it)
            if (it->rfind("cursor ", 0) == 0)
                return *it;
        return std::string();
    }
    guitest::StubStyle style;
    size_t CursorUpdates() const
    {
        size_t n = 0;
        for (std::string const& t : wm.system.trace)
            n += t.find("cursor") != std::string::npos;
        return n;
    }
};

TEST_F(NormalCursor, LiftsTheForcedCursorAndPutsItBack)
{
    wm.system.activeWindow = window;
    wm.system.windowMouse = NVector2DT<int>(20, 20);
    wm.cursor = int32_t(NStdCursor::kWait);
    size_t const before = CursorUpdates();
    {
        NNormalCursor const guard(*window);
        EXPECT_EQ(guard.control, window);
        EXPECT_EQ(guard.savedCursor, int(NStdCursor::kWait));
        EXPECT_EQ(wm.cursor, -1);
        EXPECT_EQ(CursorUpdates(), before + 1) << "the active window shows it at once";
        EXPECT_EQ(LastCursor().rfind("cursor 0", 0), 0u) << LastCursor();
    }
    EXPECT_EQ(wm.cursor, int(NStdCursor::kWait));
    EXPECT_EQ(CursorUpdates(), before + 2);
    EXPECT_EQ(LastCursor().rfind("cursor 1", 0), 0u) << "the wait cursor is back: " << LastCursor();
}

// Guards nest: each puts back what it found.
TEST_F(NormalCursor, NestedGuardsRestoreInOrder)
{
    wm.cursor = 7;
    {
        NNormalCursor const outer(*window);
        wm.cursor = 3;
        {
            NNormalCursor const inner;
            EXPECT_EQ(inner.control, nullptr);
            EXPECT_EQ(inner.savedCursor, 3);
            EXPECT_EQ(wm.cursor, -1);
        }
        EXPECT_EQ(wm.cursor, 3);
    }
    EXPECT_EQ(wm.cursor, 7);
}

// No active window: nothing to update, the forced cursor still goes and comes back.
TEST_F(NormalCursor, WithoutAnActiveWindowOnlyTheForcedCursorChanges)
{
    wm.system.activeWindow = nullptr;
    wm.cursor = 1;
    size_t const before = CursorUpdates();
    {
        NNormalCursor const guard(*window);
        EXPECT_EQ(wm.cursor, -1);
    }
    EXPECT_EQ(wm.cursor, 1);
    EXPECT_EQ(CursorUpdates(), before);
}
} // namespace

// Without a window manager the guard does nothing and remembers no cursor.
TEST(NNormalCursorAlone, WithoutAWindowManagerNothingHappens)
{
    ASSERT_EQ(NWindowManager::Get(), nullptr);
    NControl control;
    NNormalCursor const guard(control);
    EXPECT_EQ(guard.savedCursor, -1);
}
