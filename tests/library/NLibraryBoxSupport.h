#pragma once

// Shared by the tests of the library's message boxes: a fixture that starts the library for
// one display use and takes the editor and the library down after the test, and a real
// click on the button row of a box under the program's private Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "library/NLibraryWindowLayer.h"
#include "system/module/NMessageBox.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NXvfb.h"

namespace libtest
{
class LibraryFixture : public ::testing::Test
{
protected:
    void Start(NLibraryWindowLayer::DisplayUse use)
    {
        StartLibrary(use);
        NClearRecordedMessageBoxes();
        started = true;
    }
    void TearDown() override
    {
        if (!started)
            return;
        plugin.DestroyPluginWindow();
        StopLibrary();
    }

    EditorPlugin plugin;
    bool started = false;
};

// Waits (at most 20 s) for a visible window of that name, then clicks the middle of its
// bottom 6 pixels, where a box's button row is. The output of each step.
inline std::string ClickBottomOf(std::string const& name)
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
} // namespace libtest
