// The product's menus for real: zn-host embeds the built product bundle's editor in its X11
// window under the program's private Xvfb. A right click of xdotool opens the context menu or
// a knob's value menu (windows of their own) and a click on a row or Escape ends it, each
// told by what the host hears: a macro control's edit, the new latency of "Oversampling 2x"
// (VST3 restartComponent with kLatencyChanged), or nothing. zn-host's own script reaches the
// menus' loops the same way, and its picture is the headless run's of the same script.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/NBackgroundTool.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace
{
using Host = tooltest::BackgroundTool;
using tooltest::WaitForLogWord;

// The product's own bundle lies beside the editor-test bundle in the build folder.
std::string Bundle()
{
    return std::filesystem::path(ZN_EDITOR_TEST_BUNDLE).parent_path().string() + "/Zentrave.vst3";
}

// A top-level window of the server that is neither the host's nor a 1 x 1 helper: the menu.
// Its id ("0x...") once it is mapped; empty when none appears while the host runs.
std::string WaitForMenuWindow(std::string const& hostWindow, Host& host)
{
    for (int i = 0; i < 500 && host.Running(); ++i)
    {
        std::istringstream in(tooltest::RunOnXvfb({"xwininfo", "-root", "-children"}).output);
        for (std::string l; std::getline(in, l);)
        {
            std::istringstream words(l);
            std::string id;
            if (!(words >> id) || id.rfind("0x", 0) != 0 || id == hostWindow)
                continue;
            std::string const info = tooltest::RunOnXvfb({"xwininfo", "-id", id}).output;
            if (info.find("Map State: IsViewable") != std::string::npos &&
                info.find("Height: 1\n") == std::string::npos)
                return id;
        }
        ::usleep(20000);
    }
    return std::string();
}

int Count(std::string const& text, std::string const& marker)
{
    int found = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        ++found;
    return found;
}

// Waits until the log holds the marker n times; false when the host ends first.
bool WaitForCount(std::string const& log, std::string const& marker, int n, Host& host)
{
    for (int i = 0; i < 3000 && host.Running() && Count(tooltest::ReadText(log), marker) < n; ++i)
        ::usleep(10000);
    return Count(tooltest::ReadText(log), marker) >= n;
}

// What the host heard that changes the plug-in: its edits and restarts, in order.
std::vector<std::string> Changes(std::string const& log)
{
    std::vector<std::string> out;
    std::istringstream in(tooltest::ReadText(log));
    for (std::string l; std::getline(in, l);)
        for (char const* what : {" host performEdit ", " host restartComponent "})
            if (size_t const at = l.find(what); at != std::string::npos)
                out.push_back(l.substr(at + 6));
    return out;
}
} // namespace

// One host, the menus used one after another: an edit the host hears comes in the order of
// the uses, so the changes it heard, in order, are the uses' changes.
TEST(NCustomEditorMenuXvfbTest, XdotoolChoosesMenuRowsAndEscapeChangesNothing)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "xwininfo"}));
    ASSERT_TRUE(std::filesystem::is_directory(Bundle())) << Bundle() << " is built with the product";
    tooltest::TempFolder dir("zn_editor_menu");
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    tooltest::ScopedEnv forcedGL("ZN_GL", "force");
    std::string const log = dir.File("host.log");
    std::string const script = dir.File("script.txt");
    // The last move keeps the host's loop running while the menus are used.
    tooltest::WriteText(script, "300 move 3 4\n60000 move 3 4\n");
    Host running({ZN_HOST_TOOL, "screenshot", dir.File("out.png"), "--vst3", Bundle(), "--script", script, "--log", log},
                 dir.File("host.out"));
    ASSERT_TRUE(running.spawned);
    std::string const parent = "0x" + WaitForLogWord(log, " parent 0x", running);
    ASSERT_GT(parent.size(), 2u) << tooltest::ReadText(log) << tooltest::ReadText(dir.File("host.out"));
    std::string const editor = "0x" + WaitForLogWord(log, " embedded 0x", running);
    ASSERT_GT(editor.size(), 2u) << tooltest::ReadText(log);
    ASSERT_FALSE(WaitForLogWord(log, " dispatch type=9 ", running).empty()) << tooltest::ReadText(log);

    auto xdo = [](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return tooltest::RunOnXvfb(args).status;
    };
    struct Case
    {
        char const* name;
        // The right click on the editor, then the click in the menu (-1: Escape instead).
        int x, y, rowX, rowY;
        std::vector<std::string> changes;
    };
    // Context menu rows of 23 pixels at DPI factor 1: the names of macro controls 7 and 11
    // ("Limiter", on at first), "Oversampling OFF", then "Oversampling 2x". The knob's
    // value menu: "Default value", "Help" (its macro control has help), then "Close" as its
    // last row.
    std::vector<Case> const cases = {
        {"Escape", 100, 60, -1, -1, {}},
        {"knob menu, Close", 147, 166, 138, 103, {}},
        {"Limiter", 100, 60, 50, 23 + 12, {"performEdit 10 0"}},
        {"Oversampling 2x", 100, 60, 50, 3 * 23 + 12, {"restartComponent 8"}},
    };
    std::vector<std::string> wanted;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Case const& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xdo({"mousemove", "--window", editor, std::to_string(c.x), std::to_string(c.y), "click", "3"}), 0);
        std::string const menu = WaitForMenuWindow(parent, running);
        ASSERT_FALSE(menu.empty()) << "the right click opened a menu\n" << tooltest::ReadText(log);
        if (c.rowX < 0)
            EXPECT_EQ(xdo({"key", "Escape"}), 0);
        else
            EXPECT_EQ(xdo({"mousemove", "--window", menu, std::to_string(c.rowX), std::to_string(c.rowY), "click", "1"}),
                      0);
        ASSERT_TRUE(WaitForCount(log, " modal end", int(i) + 1, running)) << "the menu's loop ended\n"
                                                                         << tooltest::ReadText(log);
        wanted.insert(wanted.end(), c.changes.begin(), c.changes.end());
    }
    ASSERT_FALSE(WaitForLogWord(log, " host restartComponent 8", running).empty()) << tooltest::ReadText(log);
    EXPECT_EQ(Changes(log), wanted) << tooltest::ReadText(log);
}

// zn-host's script in the same window: each run ends by itself with 0 (a menu still open is
// pictured and then closed by Escape), what it chose reaches the host, and its picture is the
// headless run's on a screen of the server's size (the editor drawn through OpenGL, as the
// built plug-in draws it).
TEST(NCustomEditorMenuXvfbTest, ScriptsReachTheMenusAndPictureThemAsTheHeadlessRunDoes)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ASSERT_TRUE(tooltest::XvfbWith({"xwininfo"}));
    ASSERT_TRUE(std::filesystem::is_directory(Bundle())) << Bundle() << " is built with the product";
    tooltest::TempFolder dir("zn_editor_menu_script");
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    tooltest::ScopedEnv forcedGL("ZN_GL", "force");
    std::string const screen = std::to_string(tooltest::Xvfb::kWidth) + "x" + std::to_string(tooltest::Xvfb::kHeight);
    // As the headless scripts' table: the context menu fitted to the screen has "Limiter"
    // at y 9 and "Oversampling 2x" at 55 of the editor's pixels; the knob's menu opens at the
    // pointer.
    std::string const context = "100 press R 100 60\n150 release R 100 60\n";
    std::string const knob = "100 press R 147 166\n150 release R 147 166\n";
    std::vector<std::string> const changes = {" host performEdit", " host restartComponent"};
    // On this screen the preset window opens higher: its left "New" at 476 135, the naming
    // dialog's "Cancel" at 788 129.
    std::string const presets =
        "100 press L 825 108\n150 release L 825 108\n400 press L 476 135\n450 release L 476 135\n";
    struct Case
    {
        char const* name;
        std::string script;
        std::vector<std::string> present, absent;
    };
    std::vector<Case> const cases = {
        {"Oversampling 2x", context + "300 press L 150 55\n350 release L 150 55\n", {" host restartComponent 8"},
         {" escape closes", " host performEdit"}},
        {"Limiter", context + "300 press L 150 9\n350 release L 150 9\n", {" host performEdit 10 0"},
         {" escape closes", " host restartComponent"}},
        {"Escape", context + "300 key escape\n", {}, {" escape closes", changes[0], changes[1]}},
        {"knob menu, Escape", knob + "300 key escape\n", {}, {" escape closes", changes[0], changes[1]}},
        {"knob menu left open", knob, {" escape closes a modal loop, 1 window of"}, changes},
        {"context menu left open", context, {" escape closes a modal loop, 1 window of"}, changes},
        {"naming dialog, Cancel", presets + "700 press L 788 129\n750 release L 788 129\n", {},
         {" escape closes", changes[0], changes[1]}},
        // Over the preset window, which is no loop.
        {"naming dialog left open", presets, {" escape closes a modal loop, 2 windows of"}, changes},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Case const& c = cases[i];
        SCOPED_TRACE(c.name);
        std::string const script = dir.File("s" + std::to_string(i) + ".txt");
        std::string const log = dir.File("x11-" + std::to_string(i) + ".log");
        std::string const x11 = dir.File("x11-" + std::to_string(i) + ".png");
        std::string const headless = dir.File("headless-" + std::to_string(i) + ".png");
        tooltest::WriteText(script, c.script);
        // Each run starts from no saved window places (the preset window's is kept).
        auto const userData = [&](char const* run) {
            return std::make_unique<tooltest::ScopedEnv>("TESSARYN_USER_DATA",
                                                         dir.File(run + std::to_string(i)).c_str());
        };
        {
            auto const fresh = userData("x11-user-");
            Host running({ZN_HOST_TOOL, "screenshot", x11, "--vst3", Bundle(), "--script", script, "--log", log},
                         dir.File("x11.out"));
            ASSERT_TRUE(running.spawned);
            // No timing: a guard against a hang only.
            for (int wait = 0; wait < 12000 && running.Running(); ++wait)
                ::usleep(10000);
            ASSERT_FALSE(running.Running()) << "the run ended\n" << tooltest::ReadText(log);
            int const status = running.Wait();
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tooltest::ReadText(dir.File("x11.out"));
        }
        std::string const text = tooltest::ReadText(log);
        EXPECT_EQ(Count(text, " modal start"), 1) << text;
        EXPECT_EQ(Count(text, " modal end"), 1) << text;
        for (std::string const& word : c.present)
            EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
        for (std::string const& word : c.absent)
            EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
        EXPECT_NE(text.find(" closed, 0 windows left"), std::string::npos) << text;
        {
            auto const fresh = userData("headless-user-");
            tooltest::ScopedEnv headlessOnly("DISPLAY", nullptr);
            tooltest::ToolResult const r =
                tooltest::CaptureTool({ZN_HOST_TOOL, "screenshot", headless, "--gpu", "--screen", screen, "--script", script});
            ASSERT_EQ(r.status, 0) << r.output;
        }
        EXPECT_EQ(tooltest::PictureDifference(x11, headless), "");
    }
}
