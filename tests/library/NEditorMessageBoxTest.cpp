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
#include "tests/support/NXvfb.h"

namespace
{
class EditorMessageBox : public ::testing::Test
{
protected:
    void Start(NLibraryWindowLayer::DisplayUse use)
    {
        libtest::StartLibrary(use);
        NRegisterEditorMessageBox();
        NClearRecordedMessageBoxes();
        started = true;
    }
    void TearDown() override
    {
        if (!started)
            return;
        plugin.DestroyPluginWindow();
        libtest::StopLibrary();
    }

    libtest::EditorPlugin plugin;
    bool started = false;
};

// Waits (at most 20 s) for a visible window of that name, then clicks the middle of its
// bottom 6 pixels, where its button row is. The output of each step.
std::string ClickBottomOf(std::string const& name)
{
    tooltest::ToolResult const found =
        tooltest::RunOnXvfb({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", name});
    std::istringstream ids(found.output);
    std::string id;
    ids >> id;
    if (found.status != 0 || id.empty())
        return "not found: " + found.output;
    std::string const shell = tooltest::RunOnXvfb({"xdotool", "getwindowgeometry", "--shell", id}).output;
    int width = 0, height = 0;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::stoi(line.substr(7));
    }
    // The window has drawn itself once before the click reaches it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tooltest::ToolResult const click = tooltest::RunOnXvfb(
        {"xdotool", "mousemove", "--window", id, std::to_string(width / 2), std::to_string(height - 6), "click", "1"});
    return "clicked " + std::to_string(width) + "x" + std::to_string(height) + " " + click.output;
}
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
    NLibraryWindowLayer::Get().StartModule();
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay());
    std::string clicked;
    // The message window has no caption: the only window on the server with an empty name.
    std::thread user([&] { clicked = ClickBottomOf("^$"); });
    ::testing::internal::CaptureStderr();
    NMessageBoxResponse const response = NShowMessageBox(NStringT<60>("Could not acquire lock."));
    ::testing::internal::GetCapturedStderr();
    user.join();
    EXPECT_EQ(response, kMessageBoxFirstButtonReturn);
    EXPECT_EQ(clicked.rfind("clicked", 0), 0u) << clicked;
    EXPECT_EQ(NRecordedMessageBoxes(), std::vector<std::string>{"Could not acquire lock."});
}

TEST_F(EditorMessageBox, OnTheDisplayTheReplacementLogOpensTheReadOnlyTextWindow)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "timeout"}));
    Start(NLibraryWindowLayer::DisplayUse::kAuto);
    ASSERT_TRUE(plugin.CreatePluginWindow());
    ASSERT_TRUE(NLibraryWindowLayer::Get().UsesDisplay());
    std::string clicked;
    std::thread user([&] { clicked = ClickBottomOf("^Parameter replacement log$"); });
    NStringT<60> const log("Cutoff replaced by Frequency\n");
    plugin.DisplayMappingChanges(true, &log);
    user.join();
    EXPECT_EQ(clicked.rfind("clicked", 0), 0u) << clicked;
}
