// The VST3 bundle's and the plain VST2 build of the library loaded into one process, each
// editor embedded in a window of its own host under the program's private Xvfb: both answer
// a click of xdotool (their traces) at the pixel clicked, the two hosts' windows as the server
// holds them are the same picture, and both close without leaving a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testhost/NTestHostEmbed.h"
#include "tests/support/NXvfb.h"

namespace
{
std::string Hex(unsigned long w)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", w);
    return text;
}

// Generous: a loaded machine is slow, and the waits end at their events.
constexpr int64_t kEventGuardMs = 120000;

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The host's window clears to magenta, a colour no editor frame has: a grab without it shows
// an editor frame over the whole window.
bool Presented(Picture const& p)
{
    if (p.width <= 0 || p.rgba.size() != size_t(p.width) * size_t(p.height) * 4)
        return false;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (p.rgba[i] == 0xFF && p.rgba[i + 1] == 0 && p.rgba[i + 2] == 0xFF)
            return false;
    return true;
}

std::string Read(std::string const& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

TEST(NTestHostEmbedTest, TheVST3AndVST2BuildsEachOpenAnEditorInOneProcess)
{
#if defined(ZN_TEST_SANITIZED)
    // The product's window system, started by each loaded copy's first editor, lives for the
    // process and is lost when the host unloads the library: the release build runs this.
    GTEST_SKIP() << "two whole products unloaded; the release build runs it";
#endif
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    std::map<std::string, Picture> pictures;
    auto keep = [&pictures](std::string const& path, int w, int h, std::vector<uint8_t> const& rgba) {
        pictures[path] = Picture{w, h, rgba};
        return true;
    };
    NTestHostEmbedOptions vst3;
    vst3.writePng = keep;
    vst3.vst3 = ZN_PLUGIN_BUNDLE_LIBRARY;
    vst3.logPath = testing::TempDir() + "/both-vst3.log";
    NTestHostEmbedOptions vst2;
    vst2.vst2 = ZN_PLUGIN_PLAIN_LIBRARY;
    vst2.logPath = testing::TempDir() + "/both-vst2.log";
    vst2.writePng = keep;
    // The whole editor on the screen (the product's background at DPI factor 1 is 960 x 540),
    // the second down and to the right of the first: two of them overlap on this screen, so
    // each click is placed where only its own editor is, and the first is grabbed before the
    // second covers part of it.
    vst3.parentY = 0;
    vst2.parentX = tooltest::Xvfb::kWidth - 970;
    vst2.parentY = tooltest::Xvfb::kHeight - 550;
    struct Case
    {
        NTestHostEmbedOptions const& options;
        int x, y;
    };
    Case const cases[] = {{vst3, 11, 13}, {vst2, 7, 9}};
    {
        NTestHostEmbeddedEditor first(vst3);
        NTestHostEmbeddedEditor second(vst2);
        NTestHostEmbeddedEditor* const editors[] = {&first, &second};
        std::string error;
        int opened = 0;
        // Runs the open hosts' loops until the event, however slow the machine; the bound only
        // keeps a lost event from hanging the run.
        auto pumpUntil = [&](auto&& happened) {
            int64_t const guard = first.Now() + kEventGuardMs;
            while (!happened() && first.Now() < guard)
                for (int i = 0; i < opened; ++i)
                    editors[i]->RunUntil(editors[i]->Now() + 10);
            return happened();
        };
        // Before any click: the host's window grabbed from the server once the editor has
        // presented a frame over all of it, the same editor in both.
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(editors[i]->Open(error)) << error;
            ++opened;
            char const* const name = i == 0 ? "vst3" : "vst2";
            bool shot = true;
            EXPECT_TRUE(pumpUntil([&] {
                shot = editors[i]->Shot(name, error);
                return !shot || Presented(pictures[name]);
            })) << name
                << ": the editor never covered the host's window";
            ASSERT_TRUE(shot) << error;
        }
        ASSERT_EQ(pictures.size(), 2u);
        Picture const& a = pictures["vst3"];
        Picture const& b = pictures["vst2"];
        EXPECT_GT(a.width, 0);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_TRUE(a.rgba == b.rgba) << "the VST3 and the VST2 host show the same editor";
        for (int i = 0; i < 2; ++i)
        {
            tooltest::ToolResult const click =
                tooltest::RunOnXvfb({"xdotool", "mousemove", "--window", Hex(editors[i]->EditorWindow()),
                                     std::to_string(cases[i].x), std::to_string(cases[i].y), "click", "1"});
            ASSERT_EQ(click.status, 0) << click.output;
        }
        // Each library traces into its own host's log: the click at its own place.
        for (int i = 0; i < 2; ++i)
        {
            std::string const wanted =
                "dispatch type=0 x=" + std::to_string(cases[i].x) + " y=" + std::to_string(cases[i].y) + " ";
            EXPECT_TRUE(pumpUntil([&] { return Read(cases[i].options.logPath).find(wanted) != std::string::npos; }))
                << i << ": " << Read(cases[i].options.logPath);
            EXPECT_EQ(Read(cases[1 - i].options.logPath).find(wanted), std::string::npos) << "no clash: " << i;
        }
        for (NTestHostEmbeddedEditor* e : editors)
        {
            e->CloseEditor();
            EXPECT_EQ(e->WindowsLeft(), 0u);
        }
        EXPECT_GT(first.DescriptorCalls() + first.TimerCalls(), 0);
        EXPECT_GT(second.IdleCalls(), 0);
    }
    std::remove(vst3.logPath.c_str());
    std::remove(vst2.logPath.c_str());
}

// As a VST2 host does, zn-host sizes its window from effEditGetRect once the editor is open:
// the server then holds that window at exactly the size of the editor's own window in it,
// with no strip of the host's window left below or beside the editor.
TEST(NTestHostEmbedTest, TheVST2HostsWindowSizedFromTheRectangleIsTheEditorsWindow)
{
#if defined(ZN_TEST_SANITIZED)
    GTEST_SKIP() << "the whole product loaded and unloaded; the release build runs it";
#endif
    ASSERT_TRUE(tooltest::XvfbWith({"xwininfo"}));
    NTestHostEmbedOptions vst2;
    vst2.vst2 = ZN_PLUGIN_PLAIN_LIBRARY;
    vst2.logPath = testing::TempDir() + "/rect-vst2.log";
    vst2.parentY = 0;
    NTestHostEmbeddedEditor host(vst2);
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    auto size = [](unsigned long window) {
        std::istringstream in(tooltest::RunOnXvfb({"xwininfo", "-id", Hex(window)}).output);
        std::string w, h;
        for (std::string l; std::getline(in, l);)
        {
            if (l.find("  Width: ") == 0)
                w = l.substr(9);
            if (l.find("  Height: ") == 0)
                h = l.substr(10);
        }
        return w + "x" + h;
    };
    std::string const log = Read(vst2.logPath);
    EXPECT_NE(log.find(" rect 960x540\n"), std::string::npos) << log;
    EXPECT_EQ(size(host.ParentWindow()), "960x540");
    EXPECT_EQ(size(host.EditorWindow()), size(host.ParentWindow()));
    host.CloseEditor();
    std::remove(vst2.logPath.c_str());
}
