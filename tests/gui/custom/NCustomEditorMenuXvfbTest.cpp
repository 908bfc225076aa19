// The product's context menu for real: zn-host embeds the built product bundle's editor in its
// X11 window under the program's private Xvfb; an xdotool right click on the editor opens the
// menu (a window of its own), a click on "Oversampling 2x" chooses it, and the host hears of
// the new latency (VST3 restartComponent with kLatencyChanged).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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
} // namespace

TEST(NCustomEditorMenuXvfbTest, ARightClickOpensTheMenuAndOversampling2xTellsTheHostTheLatency)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool", "xwininfo"}));
    // The product's own bundle lies beside the editor-test bundle in the build folder.
    std::string const bundle = std::filesystem::path(ZN_EDITOR_TEST_BUNDLE).parent_path().string() + "/Zentrave.vst3";
    ASSERT_TRUE(std::filesystem::is_directory(bundle)) << bundle << " is built with the product";
    tooltest::TempFolder dir("zn_editor_menu");
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    std::string const log = dir.File("host.log");
    std::string const script = dir.File("script.txt");
    // The last move keeps the host's loop running while the menu is used.
    tooltest::WriteText(script, "300 move 3 4\n60000 move 3 4\n");
    Host running({ZN_HOST_TOOL, "screenshot", dir.File("out.png"), "--vst3", bundle, "--script", script, "--log", log},
                 dir.File("host.out"));
    ASSERT_TRUE(running.spawned);
    std::string const parent = "0x" + WaitForLogWord(log, " parent 0x", running);
    ASSERT_GT(parent.size(), 2u) << tooltest::ReadText(log) << tooltest::ReadText(dir.File("host.out"));
    std::string const editor = "0x" + WaitForLogWord(log, " embedded 0x", running);
    ASSERT_GT(editor.size(), 2u) << tooltest::ReadText(log);
    ASSERT_FALSE(WaitForLogWord(log, " dispatch type=9 ", running).empty()) << tooltest::ReadText(log);
    ASSERT_EQ(tooltest::ReadText(log).find(" host restartComponent 8"), std::string::npos) << "no latency news yet";

    auto xdo = [](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return tooltest::RunOnXvfb(args).status;
    };
    EXPECT_EQ(xdo({"mousemove", "--window", editor, "100", "60", "click", "3"}), 0);
    std::string const menu = WaitForMenuWindow(parent, running);
    ASSERT_FALSE(menu.empty()) << "the right click opened the menu\n" << tooltest::ReadText(log);
    // Rows of 23 pixels at DPI factor 1: the names of macro controls 7 and 11, "Oversampling
    // OFF", then "Oversampling 2x" as the fourth row.
    EXPECT_EQ(xdo({"mousemove", "--window", menu, "50", std::to_string(3 * 23 + 12), "click", "1"}), 0);
    EXPECT_FALSE(WaitForLogWord(log, " host restartComponent 8", running).empty()) << "the host is told the new latency\n"
                                                                            << tooltest::ReadText(log);
}
