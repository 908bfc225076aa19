#pragma once

// A headless window over an opaque black ground for the knob and unit display checks: the
// control under test sits at (0, 0) of a 300 x 240 window, painted through the window
// system's headless backend at DPI factor 1 and read back from its software surface.
// Expected pictures come from scripts/gen/custom_skins/knob.py.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControl.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/support/NStringTestUtil.h"

namespace knobtest
{
using customscene::Set;

class Scene : public customscene::Scene
{
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 240;

    Scene() : customscene::Scene("KnobChecks", "Knob checks", NVector2DT<int>(kWidth, kHeight)) {}

    NBitmapRepository& Skins(std::initializer_list<char const*> names)
    {
        for (char const* n : names)
            customskins::Register(repository, n);
        return repository;
    }

    // Shows the window once, puts the control at a window point (the checks read it at
    // (0, 0)) with its loaded size and paints.
    void Paint(NControl& control, NVector2DT<int> at = NVector2DT<int>(0, 0))
    {
        ShowOnce();
        Lay(control, at);
        Repaint();
    }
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
