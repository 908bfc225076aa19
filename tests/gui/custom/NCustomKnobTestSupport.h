#pragma once

// A headless window over an opaque black ground for the knob and unit display checks: the
// control under test sits at (0, 0) of a 300 x 240 window, painted through the window
// system's headless backend at DPI factor 1 and read back from its software surface.
// Expected pictures come from scripts/gen/custom_skins/knob.py.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/support/NStringTestUtil.h"

namespace knobtest
{
// Paints the ground the expected pictures are composed over.
class Ground : public NControl
{
public:
    using NControl::NControl;
    char PaintBackground(NDrawer& drawer) override
    {
        drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), NColor(0, 0, 0, 255), NColorOp::Copy);
        return 0;
    }
};

// A control item with attributes given as name/text pairs.
inline void Set(NXmlItem& item, char const* name, std::string const& text)
{
    item.SetAttribute(NStringAndHashT<24>(name), NVariant(Text(text)));
}

class Scene
{
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 240;

    Scene()
    {
        window = std::make_unique<Ground>(*module.desktop, NStringT<60>("KnobChecks"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Knob checks"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(kWidth, kHeight));
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    NBitmapRepository& Skins(std::initializer_list<char const*> names)
    {
        for (char const* n : names)
            customskins::Register(repository, n);
        return repository;
    }

    // Shows the window once, puts the control at (0, 0) with its loaded size and paints.
    void Paint(NControl& control)
    {
        if (!shown)
        {
            window->Show();
            shown = true;
        }
        NVector2DT<int> const s = control.size;
        control.position = NVector2DT<int>(0, 0);
        control.originInWindow = NVector2DT<int>(0, 0);
        control.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
        control.clickRect = control.hitRect;
        control.clientRect = control.hitRect;
        window->Invalidate();
        window->Update();
    }

    NBitmap& Surface() { return NWindowSystemCocoa::Find(*window)->view->surface; }
    NColor At(int x, int y) { return Surface().Pixel(x, y); }

    // Pointer events at window points, as the window system delivers them.
    int Send(int type, int x, int y, int flags = 0)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        return window->EventDispatcher(e);
    }

    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<Ground> window;
    NBitmapRepository repository;
    bool shown = false;
};

inline bool SameRGB(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The expected picture's pixels that the surface differs from at (0, 0); with edgeSlack,
// pixels on the picture's border or next to a colour edge of it are not counted.
inline int Differences(Scene& scene, std::string const& expectedName, bool edgeSlack = false)
{
    customskins::Register(scene.repository, expectedName);
    NBitmapOnDemand* const entry = scene.repository.Get(Text(expectedName));
    if (entry == nullptr)
    {
        ADD_FAILURE() << "no picture " << expectedName;
        return -1;
    }
    NBitmap& expected = entry->GetBitmap();
    int const w = expected.GetWidth(), h = expected.GetHeight();
    EXPECT_GT(w, 0) << expectedName;
    int bad = 0;
    auto const edge = [&](int x, int y) {
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!SameRGB(expected.Pixel(x + dx, y + dy), expected.Pixel(x, y)))
                    return true;
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!SameRGB(scene.At(x, y), expected.Pixel(x, y)) && !(edgeSlack && edge(x, y)))
                ++bad;
    return bad;
}
} // namespace knobtest
