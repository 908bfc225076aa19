// A window's renderer is told its window module and keeps it, and nothing else: the
// repaint path it hands windows stays as it was.
#include <gtest/gtest.h>

#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NWindowManager.h"

TEST(Renderer, InitializeOnlyRemembersTheWindowModule)
{
    NWindowsModuleCore first, second;
    NRenderer_ToWindow renderer;
    EXPECT_EQ(renderer.GetModule(), nullptr);
    renderer.Initialize(first);
    EXPECT_EQ(renderer.GetModule(), &first);
    EXPECT_EQ(renderer.propagateToWindow, 1);
    EXPECT_EQ(first.desktop, nullptr);
    EXPECT_EQ(first.currentPopup, nullptr);
    renderer.Initialize(second);
    EXPECT_EQ(renderer.GetModule(), &second);

    // Repaint requests still collect as before.
    NControl desktop;
    NControl control(desktop, NStringT<60>("c"));
    control.size = NVector2DT<int>(10, 10);
    EXPECT_TRUE(renderer.InvalidateControl(control, NRectT<int>(0, 0, 4, 4)));
    EXPECT_FALSE(renderer.InvalidateControl(control, NRectT<int>(1, 1, 2, 2)));
}
