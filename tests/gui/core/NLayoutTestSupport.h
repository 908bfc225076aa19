#pragma once

// A window with a style whose layout spaces and standard-unit factor a test sets, and
// boxes of given sizes, ratios and resizability to place in it.

#include <string>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "tests/gui/core/NStubStyle.h"

namespace layouttest
{
class SpacedStyle : public guitest::StubStyle
{
public:
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        return metric == NStyleMetrics::kDefLayoutSpace       ? layoutSpace
               : metric == NStyleMetrics::kDefGridLayoutSpace ? gridSpace
                                                              : 0;
    }
    int ConvertStandardX(int v) override { return v * factor; }
    int ConvertStandardY(int v) override { return v * factor; }

    int layoutSpace = 0;
    int gridSpace = 0;
    int factor = 1;
};

// Content of constant area when plastic: a client width w needs area / w rows.
class Box : public NControl
{
public:
    Box(NControl& parent_, char const* name, int w, int h) : NControl(parent_, NStringT<60>(name))
    {
        size = minimalSize = NVector2DT<int>(w, h);
    }
    int DetectResizability() override { return resizability; }
    int GetPlasticClientSize(char vertical, int extent) override
    {
        if (area == 0)
            return NControl::GetPlasticClientSize(vertical, extent);
        return extent < 1 ? area : (area + extent - 1) / extent;
    }

    int resizability = 0;
    int area = 0;
};

struct Window
{
    Window()
    {
        window.style = &style;
        window.size = NVector2DT<int>(1000, 1000);
    }
    Box& Add(char const* name, int w, int h) { return *new Box(window, name, w, h); }

    SpacedStyle style;
    NControl window;
};

struct Sizes
{
    int borderW = 0, borderH = 0, clientW = 0, clientH = 0, left = 0, top = 0, right = 0, bottom = 0;
};

inline Sizes MinSize(NLayout& layout, NControl& owner, Sizes s = Sizes())
{
    layout.GetMinSize(owner, s.borderW, s.borderH, s.clientW, s.clientH, s.left, s.top, s.right, s.bottom);
    return s;
}

inline NXmlItem Element(std::initializer_list<std::pair<char const*, NVariant>> attributes)
{
    NXmlItem item;
    for (auto const& a : attributes)
        item.SetAttribute(NStringAndHashT<24>(a.first), a.second);
    return item;
}

inline std::string Text(NRectT<int> const& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where a placed control ended: x, y, width, height.
inline std::string Placed(NControl const& c)
{
    return std::to_string(c.position.x) + "," + std::to_string(c.position.y) + " " + std::to_string(c.size.x) + "x" +
           std::to_string(c.size.y);
}
} // namespace layouttest
