// The window layer's error report (what NShowPluginError reaches). Headless, before the
// window system started or with no editor, nothing waits: the message box records the text
// and returns. Under the program's private Xvfb the error box opens, captioned "Error", over
// the editor window and returns when xdotool clicks its Close button; before the GUI's first
// initialisation or after the last editor took it down, the text is recorded instead.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/windows/NHeadlessBackend.h"
#include "library/NLibraryWindowLayer.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NMessageBox.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/library/NLibraryBoxSupport.h"
#include "tests/support/NXvfb.h"

namespace
{
class LibraryShowError : public libtest::LibraryFixture
{
protected:
    // Reports the error as the plug-in core does, with stderr kept out of the test's log.
    static void Report(char const* text)
    {
        ::testing::internal::CaptureStderr();
        NShowPluginError(NStringT<60>(text));
        ::testing::internal::GetCapturedStderr();
    }
};

using libtest::BoxWatcher;
using libtest::ClickButtonOf;
} // namespace

TEST_F(LibraryShowError, HeadlessOrBeforeTheWindowSystemTheTextIsRecordedAndNothingWaits)
{
    struct Case
    {
        char const* name;
        bool editor;
    };
    Case const cases[] = {{"before the window system started", false}, {"headless editor", true}};
    for (Case const& c : cases)
    {
        Start(NLibraryWindowLayer::DisplayUse::kHeadless);
        if (c.editor)
            ASSERT_TRUE(plugin.CreatePluginWindow()) << c.name;
        else
            ASSERT_EQ(NLibraryWindowLayer::Get().GetModule(), nullptr) << c.name;
        size_t const panels = NHeadlessBackend::Get().panels.size();
        Report("Could not acquire lock.");
        EXPECT_EQ(NRecordedMessageBoxes(), std::vector<std::string>{"Could not acquire lock."}) << c.name;
        EXPECT_EQ(NHeadlessBackend::Get().panels.size(), panels) << c.name << ": no window opened";
        TearDown();
        started = false;
    }
}

TEST_F(LibraryShowError, OnTheDisplayTheErrorBoxOpensOverTheEditorAndWaitsForClose)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "timeout"}));
    Start(NLibraryWindowLayer::DisplayUse::kAuto);
    ASSERT_TRUE(plugin.CreatePluginWindow());
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay());
    NWindows* const windows = NLibraryWindowLayer::Get().GetWindows();
    ASSERT_NE(windows, nullptr);
    // The error box carries its default caption as its window's name; its Close button is
    // "Button0".
    BoxWatcher watcher(*windows, "Error", "Button0");
    std::string clicked;
    std::thread user([&] { clicked = ClickButtonOf(watcher); });
    Report("Error loading plugin settings for Zentrave.");
    user.join();
    EXPECT_EQ(clicked.rfind("clicked", 0), 0u) << clicked;
    EXPECT_FALSE(watcher.TimedOut()) << "the box was ended at the bound, not by the click on Close: " << clicked;
    EXPECT_TRUE(NRecordedMessageBoxes().empty()) << "shown in the error box, not the system alert";
}

// On the display but without a window system to show the box with: the text is recorded,
// not lost, and nothing waits.
TEST_F(LibraryShowError, OnTheDisplayWithoutTheGUITheTextIsRecorded)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    struct Case
    {
        char const* name;
        bool editorBefore;
    };
    Case const cases[] = {{"module started, GUI not yet", false}, {"after the last editor went", true}};
    for (Case const& c : cases)
    {
        Start(NLibraryWindowLayer::DisplayUse::kAuto);
        if (c.editorBefore)
        {
            ASSERT_TRUE(plugin.CreatePluginWindow()) << c.name;
            plugin.DestroyPluginWindow();
        }
        else
        {
            NLibraryWindowLayer::Get().StartModule();
            ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay()) << c.name;
        }
        Report("Could not acquire lock.");
        EXPECT_EQ(NRecordedMessageBoxes(), std::vector<std::string>{"Could not acquire lock."}) << c.name;
        TearDown();
        started = false;
    }
}
