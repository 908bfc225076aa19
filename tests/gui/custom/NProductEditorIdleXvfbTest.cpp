// The product's editor through the VST3 face, embedded by zn-host under the program's
// private Xvfb with no audio running, left alone: while the host's run loop beats the
// heartbeat for six seconds the library's trace in zn-host's log shows no paint pass and no
// presentation (swap or copy), through the software drawer and through OpenGL. The wheel over chain A's chorus mix knob then repaints that
// knob's rectangle (with the pixel the GL path spares around it) and presents once per pass,
// and a step up and back leaves on the server exactly the frame it showed before.
// Counted on the log, never timed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NRectT.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace nproducteditoridlexvfbtest
{
std::string Product()
{
    return std::filesystem::path(ZN_EDITOR_TEST_BUNDLE).parent_path().string() + "/Zentrave.vst3";
}

struct Line
{
    int64_t ms = 0;
    std::string what;
    std::string rest;
};

std::vector<Line> Read(std::string const& text)
{
    std::vector<Line> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
    {
        std::istringstream words(l);
        Line line;
        if (!(words >> line.ms >> line.what))
            continue;
        std::getline(words, line.rest);
        out.push_back(line);
    }
    return out;
}

// The log's time of the script's line n; -1 when it is missing.
int64_t EventAt(std::vector<Line> const& log, int n)
{
    std::string const tail = "(line " + std::to_string(n) + ")";
    for (Line const& l : log)
        if (l.what == "event" && l.rest.find(tail) != std::string::npos)
            return l.ms;
    return -1;
}

bool Presentation(Line const& l)
{
    return l.what == "swap" || l.what == "present";
}

// The two drawers a face's window can present with.
struct Route
{
    char const* name;
    char const* gl; // ZN_GL
};

class IdleProductEditor : public ::testing::TestWithParam<Route>
{
protected:
    void SetUp() override
    {
        if (zntest::kSanitized)
            GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
        ASSERT_TRUE(tooltest::XvfbWith({}));
        ASSERT_TRUE(std::filesystem::exists(Product())) << Product() << " is built with the product";
    }

    std::vector<Line> Play(std::string const& script)
    {
        std::string const s = dir.File("script.txt");
        std::string const log = dir.File("run.log");
        tooltest::WriteText(s, script);
        tooltest::ToolResult const r = tooltest::RunOnXvfb(
            {ZN_HOST_TOOL, "screenshot", dir.File("o.png"), "--vst3", Product(), "--script", s, "--log", log});
        EXPECT_EQ(r.status, 0) << r.output;
        text = tooltest::ReadText(log);
        return Read(text);
    }

    tooltest::TempFolder dir{"zn_idle_editor"};
    tooltest::ScopedEnv user{"TESSARYN_USER_DATA", dir.File("user").c_str()};
    tooltest::ScopedEnv home{"HOME", dir.File("home").c_str()};
    tooltest::ScopedEnv config{"XDG_CONFIG_HOME", dir.File("home/.config").c_str()};
    tooltest::ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    tooltest::ScopedEnv route{"ZN_GL", GetParam().gl};
    std::string text;
};

TEST_P(IdleProductEditor, SixSecondsOfHeartbeatsPaintAndPresentNothing)
{
    // Pointer moves in a corner no control takes, the second six seconds after the first.
    std::vector<Line> const log = Play("1000 move 1 1\n7000 move 2 1\n");
    int64_t const from = EventAt(log, 1), to = EventAt(log, 2);
    ASSERT_GE(from, 0) << text;
    ASSERT_GT(to, from) << text;
    int repaints = 0, presentations = 0, idle = 0;
    for (Line const& l : log)
    {
        repaints += l.what == "repaint";
        presentations += Presentation(l);
        if ((l.what == "repaint" || Presentation(l)) && l.ms >= from && l.ms < to)
            ++idle;
    }
    EXPECT_GE(repaints, 1) << "the first frame\n" << text;
    EXPECT_GE(presentations, 1) << "the first frame\n" << text;
    EXPECT_EQ(idle, 0) << "painted while nothing changed\n" << text;
    // The heartbeat did beat: the host's loop fired the view's timer all along.
    size_t const pumped = text.find("pumped descriptors");
    ASSERT_NE(pumped, std::string::npos) << text;
    std::istringstream counts(text.substr(text.find("timers", pumped) + 6));
    int timers = 0;
    counts >> timers;
    EXPECT_GE(timers, 100) << text;
}

TEST_P(IdleProductEditor, TheWheelOverAKnobRepaintsOnlyTheKnob)
{
    // Chain A's chorus mix knob: 25 x 25 at 136,155 at the editor's natural size.
    NRectT<int> const knob(136 - 1, 155 - 1, 160 + 1, 179 + 1);
    std::string const before = dir.File("before.png"), after = dir.File("after.png");
    // Up a step and back: the knob shows its first picture again.
    std::vector<Line> const log = Play("1000 move 1 1\n1500 shot " + before + "\n2000 wheel 148 167 1\n" +
                                       "3000 wheel 148 167 -1\n4000 shot " + after + "\n5000 move 1 1\n");
    int64_t const wheel = EventAt(log, 3), end = EventAt(log, 6);
    ASSERT_GE(wheel, 0) << text;
    ASSERT_GT(end, wheel) << text;
    int repaints = 0, presentations = 0;
    for (Line const& l : log)
    {
        if (l.ms < wheel || l.ms >= end)
            continue;
        presentations += Presentation(l);
        if (l.what != "repaint")
            continue;
        ++repaints;
        NRectT<int> r;
        std::istringstream(l.rest) >> r.left >> r.top >> r.right >> r.bottom;
        EXPECT_TRUE(r.left >= knob.left && r.top >= knob.top && r.right <= knob.right && r.bottom <= knob.bottom)
            << "repainted" << l.rest << " at " << l.ms;
    }
    EXPECT_GE(repaints, 2) << "a pass for each step\n" << text;
    EXPECT_LE(repaints, 4) << "each step and at most its host's echo\n" << text;
    EXPECT_EQ(presentations, repaints) << text;
    // What the server shows after the partial frames is the whole frame it showed before.
    EXPECT_EQ(tooltest::PictureDifference(after, before), "");
}

INSTANTIATE_TEST_SUITE_P(Routes, IdleProductEditor,
                         ::testing::Values(Route{"software", "off"}, Route{"opengl", "force"}),
                         [](::testing::TestParamInfo<Route> const& route) { return std::string(route.param.name); });
} // namespace nproducteditoridlexvfbtest
