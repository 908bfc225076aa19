// The value bar a value control paints under its content: from the value's origin to its
// shown ratio, along the width or up the height, in the style's value-button colour, and
// the content-paint flag put back afterwards.

#include <gtest/gtest.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NControlValue.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/widgets/NValueProbe.h"

namespace
{
struct BarStyle : guitest::StubStyle
{
    NColor GetValueButtonColor(NControlValue&) override { return NColor(255, 0, 0, 255); }
};

// A 100 x 20 black picture of the control painted with its client area filling it.
struct Picture
{
    explicit Picture(NControlValue& control)
    {
        bitmap.Create(NVector2DT<int>(100, 20));
        bitmap.Fill(NColor(0, 0, 0, 255));
        NDrawerToNBitmap drawer(&bitmap);
        control.Paint(drawer);
    }
    bool Red(int x, int y)
    {
        NColor const c = bitmap.GetPixels()[y * 100 + x];
        return c.r == 255 && c.g == 0 && c.b == 0;
    }
    NBitmap bitmap;
};
} // namespace

TEST(NControlValuePaint, TheBarRunsFromTheOriginToTheShownRatio)
{
    NRegisterContentPainter();
    struct Case
    {
        char const* name;
        bool horizontal;
        double ratio;
        uint16_t bar;
        // Inclusive span along the bar's direction that is red, and one point outside.
        int from, to, outside;
    } const cases[] = {
        {
            "half along the width",
            true,
            0.5,
            1,
            0,
            49,
            52,
        },
        {"a quarter along the width", true, 0.25, 1, 0, 24, 27},
        {"half up the height", false, 0.5, 1, 10, 19, 8},
        {"no bar", true, 0.5, 0, -1, -1, 10},
    };
    for (Case const& c : cases)
    {
        BarStyle style;
        NControl root;
        root.style = &style;
        NControlValue control(root, "v", new valuetest::ProbeValue(0, c.ratio), 1, nullptr, 0);
        control.SetFlag(NControlValue::kHorizontalBar, c.horizontal);
        control.valueBar = c.bar;
        control.clientRect = NRectT<int>(0, 0, 99, 19);
        bool const flagBefore = control.HasA(NControlContent::kContentPaint);
        Picture p(control);
        EXPECT_EQ(control.HasA(NControlContent::kContentPaint), flagBefore) << c.name;
        for (int at = c.from; at >= 0 && at <= c.to; ++at)
            EXPECT_TRUE(c.horizontal ? p.Red(at, 0) : p.Red(0, at)) << c.name << " at " << at;
        EXPECT_FALSE(c.horizontal ? p.Red(c.outside, 0) : p.Red(0, c.outside)) << c.name;
    }
}
