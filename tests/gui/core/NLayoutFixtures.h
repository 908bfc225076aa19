#pragma once

// Four laid-out windows for the golden structure dumps and pictures: side strips with an
// occupied margin and a client control, a grid with a span and an empty cell, a switch
// showing its second page, and a corner layout. Each box fills itself with a colour made
// from its ID, the window is grey with a 6-pixel border around its client area, so a
// picture shows exactly where every box went. layout_golden_check.py draws the same
// picture from the dump.

#include <cstdint>
#include <ostream>
#include <string>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowManager.h"
#include "tests/gui/core/NStubStyle.h"

namespace layoutfixture
{
constexpr int kBorder = 6;
NColor const kWindowGrey(48, 48, 48, 255);

// The same rule as layout_golden_check.py's colour().
inline NColor ColourOf(NStringT<60> const& id)
{
    int sum = 0, length = 0;
    for (int i = 0; i < id.GetLength(); ++i, ++length)
        sum += int(id.GetCharacter(i).value) & 0xFF;
    return NColor(uint8_t(70 + sum * 7 % 180), uint8_t(70 + (sum * 13 + length * 29) % 180),
                  uint8_t(70 + (sum * 31 + length * 17) % 180), 255);
}

class FixtureStyle : public guitest::StubStyle
{
public:
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        return metric == NStyleMetrics::kDefLayoutSpace ? 4 : metric == NStyleMetrics::kDefGridLayoutSpace ? 3 : 0;
    }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }
    void SetupControlClientArea(NControl& c, NRectT<int>&, NRectT<int>& client) override
    {
        if (c.IsTopLevel())
            client = NRectT<int>(client.left + kBorder, client.top + kBorder, client.right - kBorder,
                                 client.bottom - kBorder);
    }
    int GetSizeFromClientSize(NControl& c, char, int size) override
    {
        return c.IsTopLevel() ? size + 2 * kBorder : size;
    }
    int GetClientSizeFromSize(NControl& c, char, int size) override
    {
        return c.IsTopLevel() ? size - 2 * kBorder : size;
    }
    NVector2DT<int> ClientAreaSizeToSize(NControl& c, NVector2DT<int> client, int) override
    {
        return c.IsTopLevel() ? NVector2DT<int>(client.x + 2 * kBorder, client.y + 2 * kBorder) : client;
    }
    bool PaintBackground(NControl& c, NDrawer& d) override
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), c.IsTopLevel() ? kWindowGrey : ColourOf(c.id),
                        NColorOp::Copy);
        return true;
    }
};

class Module : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return &style; }
    FixtureStyle style;
};

class Box : public NControl
{
public:
    // resizable_: bit 0 wide, bit 1 high, as DetectResizability answers.
    Box(NControl& parent_, char const* name, int w, int h, int resizable_ = 0)
        : NControl(parent_, NStringT<60>(name)), resizable(resizable_)
    {
        size = minimalSize = need = NVector2DT<int>(w, h);
        SetB(kResizableX, (resizable & 1) != 0);
        SetB(kResizableY, (resizable & 2) != 0);
    }
    // What its content needs: the measure of the window starts here.
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        width = need.x;
        height = need.y;
    }
    int DetectResizability() override { return resizable; }
    NVector2DT<int> need;
    int resizable;
};

inline NXmlItem Element(char const* key, NVariant const& value)
{
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>(key), value);
    return item;
}

struct Fixture
{
    char const* id;
    int width, height;
    void (*build)(NControl& window);
};

// Margins of 4, a title strip, a column of three with the widest 30, a right strip, two
// status boxes sharing the bottom 1 : 3, and a client control that takes the rest.
inline void BuildSideStrips(NControl& w)
{
    new NLayoutOccupyBorder(w, 4, 4, 4, 4);
    auto* const top = new NLayoutTop(w);
    top->Add(*new Box(w, "Title", 60, 14, 1));
    auto* const left = new NLayoutLeft(w);
    for (auto [name, width] : {std::pair{"Left1", 20}, std::pair{"Left2", 30}, std::pair{"Left3", 25}})
    {
        Box* const b = new Box(w, name, width, 20);
        b->layoutRatio.y = 0;
        left->Add(*b);
    }
    auto* const right = new NLayoutRight(w);
    right->Add(*new Box(w, "Right", 24, 30, 2));
    auto* const bottom = new NLayoutBottom(w);
    Box* const s1 = new Box(w, "Status1", 20, 12, 1);
    Box* const s2 = new Box(w, "Status2", 20, 12, 1);
    s2->layoutRatio.x = 300;
    bottom->Add(*s1);
    bottom->Add(*s2);
    Box* const client = new Box(w, "Client", 10, 10, 3);
    w.SetClientLayout(client);
}

// Three columns: a box, a box spanning two; three boxes; two boxes and an empty cell.
inline void BuildGrid(NControl& w)
{
    auto* const grid = new NLayoutGrid(w, 3, 0);
    struct Cell
    {
        char const* name;
        int w, h, span;
    };
    for (Cell const c : {Cell{"A", 30, 16, 1}, Cell{"Wide", 50, 16, 2}, Cell{"B", 20, 24, 1}, Cell{"C", 40, 10, 1},
                         Cell{"D", 16, 16, 1}, Cell{"E", 24, 20, 1}, Cell{"F", 30, 12, 1}})
    {
        Box* const b = new Box(w, c.name, c.w, c.h);
        b->layoutRatio.x = 0;
        grid->Add(*b);
        if (c.span > 1)
        {
            NXmlItem span = Element("hspan", NVariant(int32_t(c.span)));
            grid->LoadControlDefinition(*b, span);
        }
    }
}

// A tab strip above three pages of which the second is shown.
inline void BuildSwitch(NControl& w)
{
    auto* const top = new NLayoutTop(w);
    top->Add(*new Box(w, "Tabs", 100, 16, 1));
    auto* const pages = new NLayoutSwitch(w);
    Box* shown = nullptr;
    for (char const* name : {"Page1", "Page2", "Page3"})
    {
        Box* const b = new Box(w, name, 40, 30, 3);
        pages->Add(*b);
        if (shown == nullptr || std::string(name) == "Page2")
            shown = b;
    }
    pages->ShowControl(shown, 0);
}

// A 20 x 10 corner at the top left, a 12 x 12 corner at the bottom right, a tool column
// on the left and a ruler on top between them, and a canvas in the middle.
inline void BuildCorner(NControl& w)
{
    auto* const corner = new NLayoutCorner(w);
    struct Target
    {
        char const* name;
        int w, h, resizable;
        char const* target;
    };
    for (Target const t : {Target{"Logo", 20, 10, 0, "corner0"}, Target{"Grip", 12, 12, 0, "corner3"},
                           Target{"Tools", 16, 40, 2, "left"}, Target{"Ruler", 60, 8, 1, "top"}})
    {
        Box* const b = new Box(w, t.name, t.w, t.h, t.resizable);
        NXmlItem target = Element("target", NVariant(t.target));
        corner->LoadControlDefinition(*b, target);
    }
    w.SetClientLayout(new Box(w, "Canvas", 10, 10, 3));
}

// Test names and failure messages show the fixture's ID.
inline void PrintTo(Fixture const& f, std::ostream* out)
{
    *out << f.id;
}

inline Fixture const kFixtures[] = {
    {"SideStrips", 260, 180, BuildSideStrips},
    {"Grid", 200, 120, BuildGrid},
    {"Switch", 160, 110, BuildSwitch},
    {"Corner", 180, 130, BuildCorner},
};

// A fixture window made a window of the current window system at (40, 40), neither
// centred nor remembered, and shown: the first initialisation measures and lays it out.
struct Scene
{
    explicit Scene(Fixture const& f)
    {
        desktop.SetA(NControl::kDesktop, true);
        desktop.windowsModule = &module;
        module.desktop = &desktop;
        window = new NControl(desktop, NStringT<60>(f.id));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>(), 0, NVector2DT<int>(40, 40), NVector2DT<int>(f.width, f.height), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        f.build(*window);
        window->Show();
    }
    ~Scene() { delete window; }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    Module module;
    NControl desktop;
    NControl* window = nullptr;
};
} // namespace layoutfixture
