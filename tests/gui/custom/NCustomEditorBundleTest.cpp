// The editor of a bundle whose product carries a test definition, for real: zn-host
// screenshot --vst3 embeds it in its X11 window under the program's private Xvfb, where
// import grabs exactly the headless picture of the same definition (made here through the
// same CreatePluginWindowObject path); an xdotool drag on the first knob moves its macro
// control, and zn-host's log shows the host gesture (begin, perform, end) for it; the
// editor's XY pad, dragged after it, is a gesture on both of its macro controls, which end
// where the pad's relative drag puts them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gui/core/NWindowManager.h"
#include "gui/custom/NCustomXYPad.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NBackgroundTool.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace ncustomeditorbundletest
{
std::vector<std::string> Lines(std::string const& path)
{
    std::vector<std::string> lines;
    std::istringstream in(tooltest::ReadText(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using Host = tooltest::BackgroundTool;
using tooltest::WaitForLogWord;

// "<time> host <call> <id> [<value>]" split into its words; false for any other line.
bool ParseCall(std::string const& line, std::string& call, std::string& id, std::string& value)
{
    std::istringstream in(line);
    std::string time, host;
    if (!(in >> time >> host >> call >> id) || host != "host" ||
        time.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (call != "beginEdit" && call != "performEdit" && call != "endEdit")
        return false;
    if (id.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value.clear();
    in >> value;
    std::string extra;
    return !(in >> extra);
}

// The host's index of a macro control's value (-1 when it has none).
int HostIndex(NCustomPlugin& plugin, int macro)
{
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        if (auto const* e = plugin.GetEntry(i); e != nullptr && e->parameter == &plugin.multiParameters[macro]->value)
            return i;
    return -1;
}

class NCustomEditorBundleTest : public customfixture::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        gpu = NWindowSwitches::EnableGPU;
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        NWindowSwitches::EnableGPU = gpu;
    }
    int32_t gpu = 0;
};

TEST_F(NCustomEditorBundleTest, ZnHostEmbedsTheBundlesEditorAsItsHeadlessPictureAndADragIsAHostGesture)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ASSERT_TRUE(tooltest::XvfbWith({"import", "compare", "xdotool"}));
    tooltest::TempFolder dir("zn_editor_bundle");
    std::string const headless = dir.File("headless.png");

    // The built library draws through OpenGL (its setting is on at start, and ZN_GL keeps it
    // on Mesa's software rasteriser): so does the headless picture here, as zn-host's run is
    // told to.
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    tooltest::ScopedEnv forcedGL("ZN_GL", "force");
    NWindowSwitches::EnableGPU = 2;
    customfixture::Options o;
    o.definition = customfixture::DataText("editor-host-definition.xml");
    // The bundle's product starts from the product's default graph, which sets its macro
    // controls' values.
    o.graph = customfixture::ReadText(zntest::SourceFile("resources/default-graph.xml"));
    o.screenWidth = tooltest::Xvfb::kWidth;
    o.screenHeight = tooltest::Xvfb::kHeight;
    ASSERT_TRUE(Open(o)) << error;
    ASSERT_TRUE(SavePicture(headless));
    // The host's index of the first macro control, which the knob's gesture must name.
    int macroIndex = -1;
    for (int i = 0; i < product->GetParameterCount() && macroIndex < 0; ++i)
        if (auto const* e = product->GetEntry(i); e != nullptr && e->parameter == &product->multiParameters[0]->value)
            macroIndex = i;
    ASSERT_GE(macroIndex, 0);
    double const before = product->multiParameters[0]->value.GetParameterEdited();
    // The pad over macro controls 14 and 17 (output level and trim): where its field lies in
    // the window, and the values a relative drag of 24 right and 12 up gives (one per
    // max(200, field) pixels).
    NCustomXYPad* pad = nullptr;
    for (NControlPlacement const& p : Editor()->placements)
        if (auto* c = dynamic_cast<NCustomXYPad*>(p.control); c != nullptr && pad == nullptr)
            pad = c;
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->GetValue(), product->multiParameters[13]->value.GetValue());
    NRectT<int> const field = pad->GetFieldRect();
    int const padX = pad->originInWindow.x + (field.left + field.right) / 2;
    int const padY = pad->originInWindow.y + (field.top + field.bottom) / 2;
    double const wantX =
        product->multiParameters[13]->value.GetParameterEdited() + 24.0 / std::max(200, field.right - field.left + 1);
    double const wantY =
        product->multiParameters[16]->value.GetParameterEdited() + 12.0 / std::max(200, field.bottom - field.top + 1);
    std::string const xId = std::to_string(HostIndex(*product, 13));
    std::string const yId = std::to_string(HostIndex(*product, 16));
    ASSERT_NE(xId, "-1");
    ASSERT_NE(yId, "-1");
    Close();
    // The bundle starts from no saved configuration, as a fresh install.
    std::remove(customfixture::GlobalConfigurationPath().c_str());

    std::string const log = dir.File("host.log");
    std::string const script = dir.File("script.txt");
    std::string const out = dir.File("out.png");
    // The first move tells when the editor has painted; the last keeps the host's loop going
    // until both gestures have ended (a second after the values rest).
    tooltest::WriteText(script, "300 move 3 4\n15000 move 3 4\n");
    Host running({ZN_HOST_TOOL, "screenshot", out, "--vst3", ZN_EDITOR_TEST_BUNDLE, "--script", script, "--log", log},
                 dir.File("host.out"));
    ASSERT_TRUE(running.spawned);
    // The window ids as the log writes them, "0x" and hexadecimal digits.
    std::string const parent = "0x" + WaitForLogWord(log, " parent 0x", running);
    ASSERT_GT(parent.size(), 2u) << tooltest::ReadText(log) << tooltest::ReadText(dir.File("host.out"));
    std::string const editor = "0x" + WaitForLogWord(log, " embedded 0x", running);
    ASSERT_GT(editor.size(), 2u) << tooltest::ReadText(log) << tooltest::ReadText(dir.File("host.out"));
    ASSERT_FALSE(WaitForLogWord(log, " dispatch type=9 ", running).empty()) << tooltest::ReadText(log);

    std::string const grab = dir.File("grab.png");
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", parent, "-depth", "8", "png:" + grab});
    ASSERT_EQ(shot.status, 0) << shot.output;
    EXPECT_EQ(tooltest::PictureDifference(grab, headless), "") << "import -window of zn-host's window";
    tooltest::ToolResult const ae = tooltest::RunOnXvfb({"compare", "-metric", "AE", grab, headless, "null:"});
    EXPECT_EQ(ae.status, 0) << ae.output;

    // A drag upwards on the first knob (its centre at 80, 108 background pixels, halved).
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return tooltest::RunOnXvfb(args).status;
    };
    EXPECT_EQ(xdo({"mousemove", "--window", editor, "40", "54", "mousedown", "1"}), 0);
    for (int y = 50; y >= 14; y -= 4)
        EXPECT_EQ(xdo({"mousemove", "--window", editor, "40", std::to_string(y)}), 0);
    EXPECT_EQ(xdo({"mouseup", "1"}), 0);
    std::string const id = std::to_string(macroIndex);
    EXPECT_FALSE(WaitForLogWord(log, " host endEdit " + id, running, true).empty()) << tooltest::ReadText(log);

    // The pad, dragged from its field's centre in steps of 4 right and 2 up.
    EXPECT_EQ(xdo({"mousemove", "--window", editor, std::to_string(padX), std::to_string(padY), "mousedown", "1"}), 0);
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(
            xdo({"mousemove", "--window", editor, std::to_string(padX + 4 * step), std::to_string(padY - 2 * step)}),
            0);
    EXPECT_EQ(xdo({"mouseup", "1"}), 0);
    EXPECT_FALSE(WaitForLogWord(log, " host endEdit " + xId, running, true).empty()) << tooltest::ReadText(log);
    EXPECT_FALSE(WaitForLogWord(log, " host endEdit " + yId, running, true).empty()) << tooltest::ReadText(log);
    int const status = running.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << " " << tooltest::ReadText(dir.File("host.out"));

    // The gestures in order, every call for the knob's macro control or the pad's two.
    std::map<std::string, std::vector<std::string>> calls;
    std::map<std::string, std::vector<double>> performed;
    for (std::string const& l : Lines(log))
    {
        std::string call, callId, value;
        if (!ParseCall(l, call, callId, value))
            continue;
        EXPECT_TRUE(callId == id || callId == xId || callId == yId) << l;
        calls[callId].push_back(call);
        if (call == "performEdit")
            performed[callId].push_back(std::stod(value));
    }
    std::vector<std::string> const& gesture = calls[id];
    std::vector<double> const& values = performed[id];
    ASSERT_GE(gesture.size(), 3u) << tooltest::ReadText(log);
    EXPECT_EQ(gesture.front(), "beginEdit");
    EXPECT_EQ(gesture.back(), "endEdit");
    ASSERT_FALSE(values.empty());
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]) << "an upward drag only raises the value";
    EXPECT_GT(values.back(), before) << "the drag moved the first macro control";
    // The pad's drag: begin, perform, end on both host parameters, each ending at the value
    // the relative drag gives.
    for (auto const& [padId, want] : {std::pair{xId, wantX}, std::pair{yId, wantY}})
    {
        SCOPED_TRACE("host parameter " + padId);
        std::vector<std::string> const& padGesture = calls[padId];
        ASSERT_GE(padGesture.size(), 3u) << tooltest::ReadText(log);
        EXPECT_EQ(padGesture.front(), "beginEdit");
        EXPECT_EQ(padGesture.back(), "endEdit");
        ASSERT_FALSE(performed[padId].empty());
        EXPECT_NEAR(performed[padId].back(), want, 1e-9);
    }
    // The knob moved on screen: zn-host's last picture is no longer the headless one.
    EXPECT_NE(tooltest::PictureDifference(out, headless), "") << "the drag repainted the knob";
}
} // namespace ncustomeditorbundletest
