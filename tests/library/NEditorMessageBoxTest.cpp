// The editor's message box and text window. Headless the message box records the message
// and returns at once and the replacement log shows no window, so nothing ever waits for a
// user. Under the program's private Xvfb the message box opens the message window and
// returns when xdotool clicks its Ok, and a plug-in's non-empty replacement log opens the
// read-only text window with its caption, closed by a click on its Ok.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/windows/NHeadlessBackend.h"
#include "library/NEditorMessageBox.h"
#include "library/NLibraryWindowLayer.h"
#include "system/module/NMessageBox.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/library/NLibraryBoxSupport.h"
#include "tests/support/NXvfb.h"

namespace
{
class EditorMessageBox : public libtest::LibraryFixture
{
protected:
    void Start(NLibraryWindowLayer::DisplayUse use)
    {
        LibraryFixture::Start(use);
        NRegisterEditorMessageBox();
    }
};

using libtest::BoxWatcher;
using libtest::ClickButtonOf;
} // namespace

TEST_F(EditorMessageBox, HeadlessNothingWaitsAndNoWindowIsMade)
{
    Start(NLibraryWindowLayer::DisplayUse::kHeadless);
    ASSERT_TRUE(plugin.CreatePluginWindow());
    size_t const panels = NHeadlessBackend::Get().panels.size();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(NShowMessageBox(NStringT<60>("The preset could not be read.")), kMessageBoxFirstButtonReturn);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "The preset could not be read.\n");
    EXPECT_EQ(NRecordedMessageBoxes(), std::vector<std::string>{"The preset could not be read."});
    NStringT<60> const log("Cutoff replaced by Frequency\n");
    plugin.DisplayMappingChanges(true, &log);
    EXPECT_EQ(NHeadlessBackend::Get().panels.size(), panels) << "no window opened";
}

TEST_F(EditorMessageBox, OnTheDisplayTheMessageWindowWaitsForItsOk)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "timeout"}));
    Start(NLibraryWindowLayer::DisplayUse::kAuto);
    // The window system, which makes the message window, starts with the first editor; the
    // module alone has none, and the message would only be recorded.
    ASSERT_TRUE(plugin.CreatePluginWindow());
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay());
    NWindows* const windows = NLibraryWindowLayer::Get().GetWindows();
    ASSERT_NE(windows, nullptr);
    // The message window has no caption; its one button, Ok, is "Button0".
    BoxWatcher watcher(*windows, "", "Button0");
    std::string clicked;
    std::thread user([&] { clicked = ClickButtonOf(watcher); });
    ::testing::internal::CaptureStderr();
    NMessageBoxResponse const response = NShowMessageBox(NStringT<60>("Could not acquire lock."));
    ::testing::internal::GetCapturedStderr();
    user.join();
    EXPECT_EQ(response, kMessageBoxFirstButtonReturn);
    EXPECT_EQ(clicked.rfind("clicked", 0), 0u) << clicked;
    EXPECT_FALSE(watcher.TimedOut()) << "the window was ended at the bound, not by the click on Ok: " << clicked;
    EXPECT_EQ(NRecordedMessageBoxes(), std::vector<std::string>{"Could not acquire lock."});
}

TEST_F(EditorMessageBox, OnTheDisplayTheReplacementLogOpensTheReadOnlyTextWindow)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "timeout"}));
    Start(NLibraryWindowLayer::DisplayUse::kAuto);
    ASSERT_TRUE(plugin.CreatePluginWindow());
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay());
    NWindows* const windows = NLibraryWindowLayer::Get().GetWindows();
    ASSERT_NE(windows, nullptr);
    BoxWatcher watcher(*windows, "Parameter replacement log", "Ok");
    std::string clicked;
    std::thread user([&] { clicked = ClickButtonOf(watcher); });
    NStringT<60> const log("Cutoff replaced by Frequency\n");
    plugin.DisplayMappingChanges(true, &log);
    user.join();
    EXPECT_EQ(clicked.rfind("clicked", 0), 0u) << clicked;
    EXPECT_FALSE(watcher.TimedOut()) << "the window was ended at the bound, not by the click on Ok: " << clicked;
}
