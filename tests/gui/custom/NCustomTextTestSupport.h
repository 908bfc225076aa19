#pragma once

// A headless window for the font and text checks: controls are placed at window points
// over an opaque ground, painted through the window system's headless backend at DPI
// factor 1 and read back from its software surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControl.h"
#include "gui/custom/NCustomText.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/support/NStringTestUtil.h"

namespace customtexttest
{
using customscene::Ground;
using customscene::Set;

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
    void Add(int x, int y)
    {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

class Scene : public customscene::Scene
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    Scene() : customscene::Scene("TextChecks", "Text checks", NVector2DT<int>(kWidth, kHeight)) {}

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
        ShowOnce();
        for (auto const& p : places)
            Lay(*p.control, p.at);
        Repaint();
        if (char const* dump = std::getenv("ZN_TEXT_DUMP"))
            Surface().SavePNG(Text(std::string(dump) + "/" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"));
    }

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
                ink.Add(x, y);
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

    struct Placed
    {
        NControl* control;
        NVector2DT<int> at;
    };

    std::vector<Placed> places;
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
            ink.Add(x, y);
        }
    return ink;
}
} // namespace customtexttest
