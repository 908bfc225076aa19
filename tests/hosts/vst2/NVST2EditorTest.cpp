/*
 * Drives the editor opcodes of the VST2 adapter through the effect's dispatcher, as a host would,
 * and watches both sides. The window layer logs what the adapter does to the window, while the
 * host callback logs the sizes the adapter asks for. Tests set the fake window's geometry or hooks
 * first, then dispatch, then compare the logs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/vst2/NVST2EditorFixture.h"

using namespace Vst2;

namespace
{

// The host records its size-window requests.
struct Host
{
    std::vector<std::string> sizes;
    // Runs inside the size request, as a host that resizes its window before returning would. Left
    // empty, it is skipped.
    std::function<void()> duringResize;
};
Host* gHost = nullptr;

VstIntPtr Master(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion: return 2400;
    // The width travels in index and the height in value. The request is logged before the hook
    // runs, so a nested request would show up as an entry after it.
    case audioMasterSizeWindow:
        gHost->sizes.push_back(std::to_string(index) + "x" + std::to_string(value));
        if (gHost->duringResize)
            gHost->duringResize();
        return 1;
    default: return 0;
    }
}

class NVST2EditorTest : public NVST2EditorFixture<Host, gHost, Master>
{
protected:
};

} // namespace

// Pixels of the window, whatever the DPI factor: a Linux host sizes its window to them.
TEST_F(NVST2EditorTest, RectangleIsTheDisplayedSizeInPixels)
{
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    struct Row
    {
        int w, h;
        double factor;
        bool collapsed;
        int right, bottom;
    };
    // Sizes pass through unscaled at factors 1.0, 1.5 and 2.0, and a collapsed window reports 420
    // x 40 instead of its full 300 x 500. A width of 4 is expected as 0 while 5 stays 5. ERect
    // holds 16-bit values, so 40000 is limited to 32767.
    Row const rows[] = {
        {1200, 800, 2.0, false, 1200, 800}, {1440, 810, 1.5, false, 1440, 810}, {4, 8, 2.0, false, 0, 8},
        {5, 5, 2.0, false, 5, 5},           {300, 500, 1.0, true, 420, 40},     {40000, 540, 1.0, false, 32767, 540},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " @ " + std::to_string(row.factor));
        // Starts each row from default geometry, so that nothing carries over from the row before.
        windows.geometry = NPluginWindowGeometry();
        windows.geometry.width = row.w;
        windows.geometry.height = row.h;
        windows.geometry.collapsed = row.collapsed;
        windows.geometry.collapsedWidth = 420;
        windows.geometry.collapsedHeight = 40;
        windows.windowFactor = row.factor;
        ERect* rect = nullptr;
        // The opcode hands back a pointer to a rectangle, so it is given the address of the
        // pointer.
        ASSERT_EQ(Dispatch(effEditGetRect, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->top, 0);
        EXPECT_EQ(rect->left, 0);
        EXPECT_EQ(rect->right, row.right);
        EXPECT_EQ(rect->bottom, row.bottom);
    }
}

TEST_F(NVST2EditorTest, WithoutAWindowThereIsNoRectangleAndNoOpening)
{
    windows.available = false;
    // A non-null start value that is never dereferenced; only the returned 0 counts.
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(Dispatch(effEditGetRect, 0, &rect), 0);
    EXPECT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x42)), 0);
    EXPECT_FALSE(plugin->editorDisplayed);
}

TEST_F(NVST2EditorTest, OpenShowsInTheNewestParentAndCloseHides)
{
    ASSERT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x42)), 1);
    EXPECT_EQ(windows.parentView, reinterpret_cast<void*>(0x42));
    EXPECT_TRUE(plugin->editorDisplayed);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"Attach", "Fit now", "Show"}));
    // The guard against nested resizing must be released after opening, or later size requests
    // would be dropped.
    EXPECT_EQ(adapter->resizeInProgress.load(), 0);
    // Open again without close: attached to the newer parent and shown again.
    windows.calls.clear();
    ASSERT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x43)), 1);
    EXPECT_EQ(windows.parentView, reinterpret_cast<void*>(0x43));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"Attach", "Fit now", "Show"}));
    Dispatch(effEditIdle);
    Dispatch(effEditClose);
    EXPECT_FALSE(plugin->editorDisplayed);
    EXPECT_EQ(windows.parentView, nullptr);
    // Keys stay with the editor's own window.
    EXPECT_EQ(Dispatch(effEditKeyDown, 0, nullptr, 'a'), 0);
    EXPECT_EQ(Dispatch(effEditKeyUp, 0, nullptr, 'a'), 0);
}

TEST_F(NVST2EditorTest, ResizeRequestsOnlyWhileOpenAndNeverNested)
{
    // At factor 2 a wrongly scaled request would show: 1201x803 must not arrive doubled or halved.
    windows.windowFactor = 2.0;
    // Closed: the host is not asked.
    EXPECT_EQ(adapter->ChangeEditorSize(800, 600), 0);
    // A window that exists but is not open in a host must not cause a request either.
    ASSERT_TRUE(plugin->CreatePluginWindow());
    EXPECT_EQ(adapter->ChangeEditorSize(800, 600), 0);
    EXPECT_TRUE(host.sizes.empty());

    // Opening fits the window; what that changes is not sent back.
    windows.onResize = [&](int w, int h) { adapter->ChangeEditorSize(w, h); };
    ASSERT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(1)), 1);
    EXPECT_TRUE(host.sizes.empty());

    EXPECT_EQ(adapter->ChangeEditorSize(1201, 803), 1);
    EXPECT_EQ(host.sizes, (std::vector<std::string>{"1201x803"})) << "pixels, as the rectangle";
    // The host's resize makes the window call back: dropped.
    char nested = -1;
    // Starting from -1, a result of 0 proves that the nested call was made and refused.
    host.duringResize = [&] { nested = adapter->ChangeEditorSize(10, 10); };
    EXPECT_EQ(adapter->ChangeEditorSize(800, 600), 1);
    EXPECT_EQ(nested, 0);
    // The two entries are 1201x803 and 800x600; the nested 10x10 left none.
    EXPECT_EQ(host.sizes.size(), 2u);
    EXPECT_EQ(adapter->resizeInProgress.load(), 0);
}
