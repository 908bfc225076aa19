#pragma once

// What the widget tests share: a style with a real font and a chosen shape colour, a
// software canvas whose drawer answers that colour, placing a control as a layout
// would, and a 300 x 200 window with a system window of the scripted window system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/keywords/NStyleKeywords.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/support/NStringTestUtil.h"

namespace widgettest
{
inline std::string const kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// Roboto 14 for every font, the shape colour as set, "LabelSpace" as set.
class FontStyle : public guitest::StubStyle
{
public:
    FontStyle()
    {
        NFont::Init();
        texttest::LoadFont(font, kRoboto, 14);
    }
    ~FontStyle() override
    {
        font.Clear();
        NFont::Close();
    }
    NColor GetColor(NStdColor::Enum c, NControl*, NControlState::Set) override
    {
        return c == NStdColor::kShape ? shape : other;
    }
    int GetMetrics(NStyleMetrics::Enum m) override { return m == NStyleMetrics::kLabelSpace ? labelSpace : 0; }

    NColor shape{10, 10, 200, 255};
    NColor other{0, 200, 0, 255};
    int labelSpace = 0;
};

// A software drawer over a bitmap whose standard colours are fixed: shape as set, every
// other one `other`.
class ColorDrawer : public NDrawerToNBitmap
{
public:
    explicit ColorDrawer(NBitmap* picture) : NDrawerToNBitmap(picture) {}
    NColor GetColor(NStdColor::Enum c) override { return c == NStdColor::kShape ? shape : other; }
    NColor shape{10, 10, 200, 255};
    NColor other{0, 200, 0, 255};
};

// A w x h picture filled with one colour, and a drawer over it.
struct Canvas
{
    Canvas(int w, int h, NColor ground = NColor(255, 255, 255, 255)) : bitmap(NVector2DT<int>(w, h)), drawer(&bitmap)
    {
        bitmap.Fill(ground);
    }
    // The pixels that differ from the colour.
    int CountOtherThan(NColor c) const
    {
        int n = 0;
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
            {
                NColor const p = bitmap.Pixel(x, y);
                n += p.r != c.r || p.g != c.g || p.b != c.b || p.a != c.a;
            }
        return n;
    }
    NBitmap bitmap;
    ColorDrawer drawer;
};

// Places a control at (x, y) of its parent with the size, hit, click and client
// rectangles a layout would give it.
inline void Place(NControl& c, int x, int y, int w, int h)
{
    c.position = NVector2DT<int>(x, y);
    c.size = NVector2DT<int>(w, h);
    NVector2DT<int> const parentOrigin = c.GetParent() != nullptr ? c.GetParent()->originInWindow : NVector2DT<int>();
    c.originInWindow = parentOrigin + c.position;
    c.hitRect = NRectT<int>(0, 0, w - 1, h - 1);
    c.clickRect = c.hitRect;
    c.clientRect = c.hitRect;
}

// A 300 x 200 window with a visible system window under a desktop; it keeps no state.
class WindowFixture : public ::testing::Test
{
protected:
    WindowFixture()
    {
        desktop.SetA(NControl::kDesktop, true);
        // No state file: a later test's window of the same ID would read it.
        window = new NControl(desktop, "w");
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        wm.system.MakeWindow(*window, NVector2DT<int>(300, 200));
        wm.system.Get(*window).visible = true;
        Place(*window, 0, 0, 300, 200);
        wm.system.capabilities = 0;
    }
    ~WindowFixture() override
    {
        NEventProcessor::Global.ExecuteEvents();
        delete window;
        NEventProcessor::Global.ExecuteEvents();
    }
    int Send(int type, int x, int y, int flags = 0, int key = 0)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.key = key;
        wm.system.windowMouse = NVector2DT<int>(x, y);
        return window->EventDispatcher(e);
    }
    bool Traced(std::string const& line) const
    {
        for (std::string const& t : wm.system.trace)
            if (t == line)
                return true;
        return false;
    }

    guitest::ScriptedWindowManager wm;
    NControl desktop;
    NControl* window = nullptr;
};

// Clicks seen by a handler: the sender's ID and the position.
struct ClickLog : NEventTarget
{
    ~ClickLog() override { Clear(); }
    void OnClick(NOnClickParams& p)
    {
        seen.push_back(Narrow(p.control->id) + " " + std::to_string(p.position.x) + "," + std::to_string(p.position.y));
    }
    void OnChange(NOnNotifyParams&) { ++changes; }
    std::vector<std::string> seen;
    int changes = 0;
};
} // namespace widgettest
