#pragma once

// A face plug-in whose editor is a real control tree on the library's window layer: a
// background, a knob bound to the plug-in's parameter and a marker square, each a solid
// colour, so pictures of it are known pixel by pixel. The editor counts the presses the
// window system hands its controls.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "library/NLibraryWindowLayer.h"
#include "library/NStartLibrary.h"
#include "system/module/NMessageBox.h"
#include "testhost/NTestHostGuiScript.h"
#include "testhost/NTestHostScreenshot.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NFacePluginSupport.h"

namespace libtest
{
// What the editor's picture needs: its client area.
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 120;
// The editor is a window, and the package's "window" painter frames windows with borderx =
// bordery = 4: the client area starts 4 pixels in and the window is 2 x 4 wider and higher.
constexpr int kFrame = 4;
// The editor's measured size, which is its window's: 208 x 128.
constexpr int kWidth = kClientWidth + 2 * kFrame;
constexpr int kHeight = kClientHeight + 2 * kFrame;
// The knob's and the mark's rectangles in window pixels; the editor places them kFrame less
// far in its client area.
constexpr int kKnobX = kFrame + 40, kKnobY = kFrame + 30, kKnobW = 50, kKnobH = 40;
constexpr int kMarkX = kFrame + 150, kMarkY = kFrame + 80, kMarkW = 20, kMarkH = 10;
inline NColor const kBackground(30, 60, 90, 255);
inline NColor const kKnob(220, 120, 20, 255);
inline NColor const kMark(10, 240, 60, 255);

// Presses seen by any control of the editor, in window pixels.
struct Presses
{
    std::vector<NVector2DT<int>> at;
    std::vector<std::string> targets;
};

class Filled : public NControl
{
public:
    Filled(NControl& parent_, char const* id_, NColor color_, Presses& seen_)
        : NControl(parent_, NStringT<60>(id_)), color(color_), seen(seen_), name(id_)
    {
    }
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), color, NColorOp::Copy);
    }
    int Event(NSystemEventParams const& e) override
    {
        if (e.type == NSystemEventParams::kLeftDown)
        {
            seen.at.push_back(NVector2DT<int>(e.x, e.y));
            seen.targets.push_back(name);
        }
        return NControl::Event(e);
    }
    NColor color;
    Presses& seen;
    std::string name;
};

class Editor : public NControl
{
public:
    // Its picture needs kClientWidth x kClientHeight inside the window's frame.
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        width = kClientWidth;
        height = kClientHeight;
    }
    Editor(NControl& root, NParameter& level, Presses& seen_) : NControl(root, NStringT<60>("editor")), seen(seen_)
    {
        size = NVector2DT<int>(kWidth, kHeight);
        auto add = [&](char const* name, int x, int y, int w, int h, NColor c) {
            Filled* f = new Filled(*this, name, c, seen);
            f->position = NVector2DT<int>(x - kFrame, y - kFrame);
            f->size = NVector2DT<int>(w, h);
            return f;
        };
        knob = add("knob", kKnobX, kKnobY, kKnobW, kKnobH, kKnob);
        add("mark", kMarkX, kMarkY, kMarkW, kMarkH, kMark);
        NBindControl(*knob, level);
    }
    int Event(NSystemEventParams const& e) override
    {
        if (e.type == NSystemEventParams::kLeftDown)
        {
            seen.at.push_back(NVector2DT<int>(e.x, e.y));
            seen.targets.push_back("editor");
        }
        return NControl::Event(e);
    }
    // The window paints the background itself, over its frame too, so that every pixel of
    // the picture is known: hit tests take the first child that holds a point, so no child
    // may cover the others.
    void Paint(NDrawer& d) override
    {
        ++paints;
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), kBackground, NColorOp::Copy);
    }
    Presses& seen;
    Filled* knob = nullptr;
    int paints = 0;
};

// The face plug-in with that editor; failEditor makes creating it raise.
class EditorPlugin : public NFacePlugin
{
public:
    NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const&) override
    {
        if (failEditor)
            throw std::runtime_error("no editor");
        auto* e = new Editor(root, level, presses);
        editorControl = e;
        return e;
    }
    Presses presses;
    Editor* editorControl = nullptr;
    bool failEditor = false;
};

// What the message box was given while a test runs.
inline std::vector<std::string>& Messages()
{
    static std::vector<std::string> shown;
    return shown;
}
inline void RecordMessage(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(1);
    Messages().push_back(bytes.data != nullptr ? reinterpret_cast<char const*>(bytes.data) : "");
}

// The library started as a host's first entry starts it, headless or on the display.
inline void StartLibrary(NLibraryWindowLayer::DisplayUse use)
{
    // The editors' GUI starts with the built-in style package, as in the shipped library.
    NInstallBuiltInStylePackage();
    NLibraryWindowLayer::Get().SetDisplayUse(use);
    NStartLibrary();
    NPluginWindowLayer::Register(&NLibraryWindowLayer::Get());
    Messages().clear();
    NSetMessageBoxPresenter(&RecordMessage);
}
inline void StopLibrary()
{
    NSetMessageBoxPresenter(nullptr);
    NLibraryWindowLayer::Get().Shutdown();
    NPluginWindowLayer::Register(nullptr);
}

// A screenshot run of the module kind playing the GUI script, the picture (none when empty)
// to out, the window's pixels its own size; a script that does not parse fails the test.
inline NTestHostScreenshotOptions ScriptRunOptions(std::string const& kind, std::string const& script,
                                                   std::string const& out)
{
    NTestHostScreenshotOptions o;
    o.kind = kind;
    o.out = out;
    std::string parseError;
    EXPECT_TRUE(NTestHostParseGuiScript(script, o.events, parseError)) << parseError;
    o.windowPixels = [](NControl& window, int& w, int& h) {
        NVector2DT<int> const size = window.GetEffectiveSize();
        w = size.x;
        h = size.y;
        return true;
    };
    return o;
}

// Pixels of a PNG as python3 with PIL reads them: "W H" then one "R,G,B,A" per pixel
// asked for; empty when the file cannot be read.
inline std::string ReadPng(std::string const& path, std::vector<std::pair<int, int>> const& points)
{
    std::string script =
        "from PIL import Image; im = Image.open('" + path + "').convert('RGBA'); print(im.size[0], im.size[1]); ";
    for (auto const& p : points)
        script += "print(','.join(str(v) for v in im.getpixel((" + std::to_string(p.first) + "," +
                  std::to_string(p.second) + "))));";
    std::string const command = "/usr/bin/python3 -c \"" + script + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// What the picture must hold at those points, in the same form.
inline std::string Expected(std::vector<std::pair<int, int>> const& points)
{
    std::string out = std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n";
    for (auto const& p : points)
    {
        auto inside = [&](int x, int y, int w, int h) {
            return p.first >= x && p.first < x + w && p.second >= y && p.second < y + h;
        };
        NColor c = inside(kKnobX, kKnobY, kKnobW, kKnobH)   ? kKnob
                   : inside(kMarkX, kMarkY, kMarkW, kMarkH) ? kMark
                                                            : kBackground;
        out += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ",255\n";
    }
    return out;
}

// Points on every edge of every rectangle, just outside them and inside them, in the frame
// and in the client area.
inline std::vector<std::pair<int, int>> ProbePoints()
{
    int const knobR = kKnobX + kKnobW - 1, knobB = kKnobY + kKnobH - 1;
    int const markR = kMarkX + kMarkW - 1, markB = kMarkY + kMarkH - 1;
    return {{0, 0},
            {kWidth - 1, 0},
            {0, kHeight - 1},
            {kWidth - 1, kHeight - 1},
            {kFrame - 1, kFrame - 1},
            {kFrame, kFrame},
            {kKnobX, kKnobY},
            {knobR, knobB},
            {kKnobX - 1, kKnobY},
            {knobR + 1, knobB},
            {kKnobX + kKnobW / 2, kKnobY + kKnobH / 2},
            {kMarkX, kMarkY},
            {markR, markB},
            {kMarkX - 1, kMarkY},
            {markR + 1, markB},
            {kMarkX + kMarkW / 2, kMarkY + kMarkH / 2},
            {kFrame + 96, kFrame + 96},
            {kFrame + 16, kFrame + 106}};
}
} // namespace libtest
