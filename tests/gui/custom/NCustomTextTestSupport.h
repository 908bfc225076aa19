#pragma once

// A headless window for the font and text checks: controls are placed at window points
// over an opaque ground, painted through the window system's headless backend at DPI
// factor 1 and read back from its software surface.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomText.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/support/NStringTestUtil.h"

namespace customtexttest
{
inline NColor const kGround(0, 0, 0, 255);

class Ground : public NControl
{
public:
    using NControl::NControl;
    char PaintBackground(NDrawer& drawer) override
    {
        drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), ground, NColorOp::Copy);
        return 0;
    }
    NColor ground = kGround;
};

inline void Set(NXmlItem& item, std::string const& name, std::string const& text)
{
    item.SetAttribute(NStringAndHashT<24>(Text(name)), NVariant(Text(text)));
}

// A GUI item holding one "control" item (and whatever templates a check adds beside it).
struct Definition
{
    Definition() { control = gui.GetSubItem(Text("control")); }
    NXmlItem& Template(std::string const& name) { return *gui.GetSubItem(Text("font" + name)); }
    NXmlItem gui;
    NXmlItem* control = nullptr;
};

struct Ink
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    bool Empty() const { return count == 0; }
    int Height() const { return bottom - top + 1; }
    int Width() const { return right - left + 1; }
};

class Scene
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    Scene()
    {
        window = std::make_unique<Ground>(*module.desktop, NStringT<60>("TextChecks"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Text checks"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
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

    // A text control loaded from the definition, placed at (x, y) with its loaded size.
    NCustomText& AddText(Definition& d, int x = 0, int y = 0, NVector2DT<double> zoom = {1.0, 1.0})
    {
        auto* t = new NCustomText(*window, Text("Text" + std::to_string(window->GetSubControlCount())));
        t->LoadCustomDefinition(*d.control, &repository);
        t->zoom = zoom;
        places.push_back({t, NVector2DT<int>(x, y)});
        return *t;
    }
    // Places a control the check made itself.
    void Place(NControl& c, int x, int y) { places.push_back({&c, NVector2DT<int>(x, y)}); }

    // Shows the window once, lays the placed controls where they belong and paints.
    void Paint()
    {
        if (!shown)
        {
            window->Show();
            shown = true;
        }
        for (auto const& p : places)
        {
            NControl& c = *p.control;
            NVector2DT<int> const s = c.size;
            c.position = p.at;
            c.originInWindow = p.at;
            c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
            c.clickRect = c.hitRect;
            c.clientRect = c.hitRect;
        }
        window->Invalidate();
        window->Update();
        if (char const* dump = std::getenv("ZN_TEXT_DUMP"))
            Surface().SavePNG(Text(std::string(dump) + "/" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"));
    }

    NBitmap& Surface() { return NWindowSystemCocoa::Find(*window)->view->surface; }
    NColor At(int x, int y) { return Surface().Pixel(x, y); }

    // Pixels in the window rectangle that are not the ground.
    Ink InkIn(NRectT<int> r)
    {
        Ink ink;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
            {
                NColor const c = At(x, y);
                if (c.r == window->ground.r && c.g == window->ground.g && c.b == window->ground.b)
                    continue;
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        return ink;
    }

    // Pixels of two equally sized window areas that differ; the second area at an offset.
    int Differences(NRectT<int> a, NVector2DT<int> offset)
    {
        int bad = 0;
        for (int y = a.top; y <= a.bottom; ++y)
            for (int x = a.left; x <= a.right; ++x)
            {
                NColor const p = At(x, y), q = At(x + offset.x, y + offset.y);
                if (p.r != q.r || p.g != q.g || p.b != q.b)
                    ++bad;
            }
        return bad;
    }

    int Send(int type, int x, int y)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = x;
        e.y = y;
        return window->EventDispatcher(e);
    }

    struct Placed
    {
        NControl* control;
        NVector2DT<int> at;
    };

    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<Ground> window;
    NBitmapRepository repository;
    std::vector<Placed> places;
    bool shown = false;
};

// Ink of a script-drawn reference picture (anything brighter than black).
inline Ink PictureInk(NBitmapRepository& repository, std::string const& name)
{
    customskins::Register(repository, name);
    Ink ink;
    NBitmapOnDemand* const entry = repository.Get(Text(name));
    if (entry == nullptr)
    {
        ADD_FAILURE() << "no picture " << name;
        return ink;
    }
    NBitmap& b = entry->GetBitmap();
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            NColor const c = b.Pixel(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}
} // namespace customtexttest
