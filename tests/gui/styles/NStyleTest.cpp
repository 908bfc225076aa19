// Default answers of the style interface, the base style's scaling, inactive colour
// and text shadows, and the textured style's description and copy.

#include <cfenv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/styles/NBaseStyle.h"
#include "gui/styles/NTexturedStyle.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The data folders are fixed for the process when first asked for, so this program
// gets temporary ones before main, never the real home.
struct DataSandbox
{
    DataSandbox() : root(tooltest::MakeTempFolder("zn_styles_sandbox"))
    {
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
    }
    ~DataSandbox() { tooltest::RemoveTree(root); }

    std::string const root;
};
DataSandbox const sandbox;

// Fills only what the interface cannot answer itself: everything else is its default.
class PlainStyle : public NStyle
{
public:
    NStyleInfo GetInfo() const override { return NStyleInfo(); }
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return mask; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NCursor& GetCursor(NStdCursor::Enum, NControl*, NControlState::Set) override { return cursor; }

    NAlphaMask mask;
    NBitmap bitmap;
    NFont font;
    NCursor cursor;
};

// The least concrete base style.
using BaseStyle = NTexturedStyle;

// Widgets the defaults take by reference but never read. They are built above the
// core and are incomplete here, so they are only addresses.
template <class T>
T& Unread()
{
    alignas(std::max_align_t) static unsigned char storage[256] = {};
    return *reinterpret_cast<T*>(storage);
}

void ExpectRaisesCloneStyle(NStyle& style)
{
    try
    {
        std::unique_ptr<NStyle> copy(style.Duplicate());
        ADD_FAILURE() << "Duplicate returned a style";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Service \"Clone style\" is not implemented.");
        EXPECT_EQ(e.code, 1);
    }
}

bool SameColor(NColor a, NColor b)
{
    return a == b;
}

// f * v rounded to nearest with ties to even, for f = quarters / 4, in integers only.
int QuartersTiesToEven(int quarters, int v)
{
    const int n = quarters * v;
    int q = n / 4;
    int r = n % 4;
    if (r < 0)
    {
        r += 4;
        --q;
    }
    if (r > 2 || (r == 2 && (q & 1) != 0))
        ++q;
    return q;
}
} // namespace

// The interface's own answers: sizes as given, colours 0, nothing painted or handled.
TEST(NStyleDefaults, OverridingNothingKeepsSizesAndGivesColorZero)
{
    PlainStyle style;
    NControl control;
    NColor const zero;
    NColor const some(12, 34, 56, 78);

    EXPECT_EQ(style.GetStyleForWindow(control), &style);
    for (int v : {-7, 0, 1, 32, 1000})
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(style.ConvertStandardX(v), v);
        EXPECT_EQ(style.ConvertStandardY(v), v);
        EXPECT_EQ(style.GetSizeFromClientSize(control, 0, v), v);
        EXPECT_EQ(style.GetClientSizeFromSize(control, 1, v), v);
        EXPECT_EQ(style.ClientAreaSizeToSize(control, NVector2DT<int>(v, v + 1), 0), NVector2DT<int>(v, v + 1));
    }
    EXPECT_EQ(style.GetResizeFactor(), 1.0);
    EXPECT_EQ(style.GetDefaultLayoutBorder(control), NVector2DT<int>(0, 0));
    int width = 5, height = 9;
    style.GetKnobMinimalClientAreaSize(Unread<NKnob>(), width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    EXPECT_TRUE(SameColor(style.GetValueButtonColor(Unread<NControlValue>()), zero));
    EXPECT_TRUE(SameColor(style.GetSelectorColor(Unread<NSelector>()), zero));
    EXPECT_TRUE(SameColor(style.GetBarMeterColor(Unread<NBarMeter>()), zero));
    EXPECT_TRUE(SameColor(style.GetInactiveColor(&control), zero));
    EXPECT_TRUE(SameColor(style.GetInactiveColor(nullptr), zero));
    EXPECT_TRUE(SameColor(style.AdjustColor(some, &control, NControlState::Pressed), some));
    EXPECT_EQ(style.GetTextShadowAlpha(control), 255);

    EXPECT_EQ(style.ShowConfiguration(control), nullptr);
    NXmlItem settings;
    EXPECT_FALSE(style.IsSameConfiguration(settings));
    NDrawer drawer;
    EXPECT_TRUE(style.PaintBackground(control, drawer));

    // The mask is left as it was.
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(3, 2));
    mask.Fill(77);
    style.CreateWindowBorderAlphaMask(control, mask);
    EXPECT_EQ(mask.GetWidth(), 3);
    EXPECT_EQ(mask.GetHeight(), 2);
    EXPECT_EQ(mask.At(2, 1), 77);

    ExpectRaisesCloneStyle(style);
}

// The resource path is the one set, else the shared data folder's "NStyles", made on the way.
TEST(NStyleDefaults, ResourcePath)
{
    PlainStyle style;
    std::string const shared = sandbox.root + "/shared/NStyles";
    EXPECT_EQ(Utf8(style.GetResourcePath()), shared);
    EXPECT_TRUE(std::filesystem::is_directory(shared));

    style.resourcePath = NStringT<60>("/somewhere/else");
    EXPECT_EQ(Utf8(style.GetResourcePath()), "/somewhere/else");
}

struct ConvertCase
{
    char const* name;
    double factor;
    int value;
    int expected;
};

// Within 0.01 of 1 nothing moves; otherwise f * v to nearest, halves to even.
TEST(NBaseStyleScaling, ConvertStandardUnits)
{
    ConvertCase const cases[] = {
        {"1.004 leaves 32", 1.004, 32, 32},
        {"0.995 leaves 100", 0.995, 100, 100},
        {"1.005 leaves 1000", 1.005, 1000, 1000},
        {"0.99 is no longer near 1", 0.99, 100, 99},
        {"1.5 scales 32", 1.5, 32, 48},
        {"2.5 rounds down to even", 1.25, 2, 2},
        {"7.5 rounds up to even", 1.25, 6, 8},
        {"-4.5 rounds to even", 1.5, -3, -4},
        {"-7.5 rounds to even", 1.25, -6, -8},
        {"2 doubles", 2.0, 17, 34},
        {"zero stays", 3.0, 0, 0},
    };
    for (ConvertCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseStyle style;
        style.resizeFactor = c.factor;
        EXPECT_EQ(style.GetResizeFactor(), c.factor);
        EXPECT_EQ(style.ConvertStandardX(c.value), c.expected);
        EXPECT_EQ(style.ConvertStandardY(c.value), c.expected);
    }
}

// Every half of a quarter-step factor against integer rounding, both signs.
TEST(NBaseStyleScaling, HalvesGoToEvenAcrossAWideSweep)
{
    for (int quarters : {1, 2, 3, 5, 6, 7, 9, 10, 14})
    {
        BaseStyle style;
        style.resizeFactor = quarters / 4.0;
        for (int v = -41; v <= 41; ++v)
        {
            SCOPED_TRACE(testing::Message() << quarters << "/4 of " << v);
            EXPECT_EQ(style.ConvertStandardX(v), QuartersTiesToEven(quarters, v));
            EXPECT_EQ(style.ConvertStandardY(v), QuartersTiesToEven(quarters, v));
        }
    }
}

// The rounding follows the thread's current mode rather than a fixed rule.
TEST(NBaseStyleScaling, RoundsInTheCurrentMode)
{
    BaseStyle style;
    style.resizeFactor = 1.25;
    int const saved = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    int const down = style.ConvertStandardX(6);
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    int const up = style.ConvertStandardY(2);
    std::fesetround(saved);
    EXPECT_EQ(down, 7);
    EXPECT_EQ(up, 3);
}

// A drawer over the style asks the style: its units are the style's.
TEST(NBaseStyleScaling, StyleDrawerConvertsThroughTheStyle)
{
    BaseStyle style;
    style.resizeFactor = 1.25;
    NControl control;
    NDrawerUsingStyle<NDrawer> drawer(&control, &style);
    NDrawerUsingStyle<NDrawer> plain(&control, nullptr);
    ConvertCase const cases[] = {
        {"2.5 to even", 1.25, 2, 2}, {"7.5 to even", 1.25, 6, 8}, {"40", 1.25, 40, 50}, {"-6", 1.25, -6, -8}};
    for (ConvertCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawer.ConvertStandardX(c.value), c.expected);
        EXPECT_EQ(drawer.ConvertStandardY(c.value), c.expected);
        // Without a style nothing scales, so the numbers above came from the style.
        EXPECT_EQ(plain.ConvertStandardX(c.value), c.value);
    }
    EXPECT_EQ(&drawer.GetIcon(NStdIcon::Enum(5)), &style.icons[5]);
    EXPECT_EQ(&drawer.GetFont(NStdFont::kBold), &style.fonts[NStdFont::kBold]);
    EXPECT_EQ(&drawer.GetBitmap(NStdBitmap::Enum(2)), &style.bitmaps[2]);
}

struct InactiveCase
{
    uint8_t alpha;
    uint8_t expected;
};

// Main colour 4 with about half its alpha; red, green and blue stay.
TEST(NBaseStyleColors, InactiveColorHalvesTheFifthMainColorsAlpha)
{
    InactiveCase const cases[] = {{255, 128}, {128, 64}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {127, 64}, {254, 127}};
    for (InactiveCase const& c : cases)
    {
        SCOPED_TRACE(int(c.alpha));
        BaseStyle style;
        for (int i = 0; i < NBaseStyle::MainColorCount; ++i)
            style.effectiveMainColors[i] = NColor(uint8_t(i), 0, 0, 200);
        style.effectiveMainColors[4] = NColor(10, 20, 30, c.alpha);
        NColor const inactive = style.GetInactiveColor(nullptr);
        EXPECT_EQ(inactive.r, 10);
        EXPECT_EQ(inactive.g, 20);
        EXPECT_EQ(inactive.b, 30);
        EXPECT_EQ(inactive.a, c.expected);
        // The stored colour itself is not changed.
        EXPECT_EQ(style.effectiveMainColors[4].a, c.alpha);
    }
}

// The base style's other answers: per-type text shadows, no configuration window
// and no caption-button controls.
TEST(NBaseStyleColors, TextShadowsAndNoCaptionButtons)
{
    BaseStyle style;
    NControl control;
    style.textShadowAlpha[NControlType::kButton] = 77;
    style.textShadowAlpha[NControlType::kMenubar] = 9;
    auto shadowOf = [&](int type) {
        control.controlType = NControlType::Enum(type);
        return style.GetTextShadowAlpha(control);
    };
    EXPECT_EQ(shadowOf(NControlType::kButton), 77);
    EXPECT_EQ(shadowOf(NControlType::kMenubar), 9);
    EXPECT_EQ(shadowOf(NControlType::kEdit), 0);
    EXPECT_EQ(shadowOf(NControlType::KeywordCount), 0);
    EXPECT_EQ(shadowOf(-1), 0);

    // The textured style builds its own window; the base offers none.
    EXPECT_EQ(style.NBaseStyle::ShowConfiguration(control), nullptr);
    EXPECT_EQ(style.GetCaptionButtonControl(control, Unread<NCaptionButton>()), nullptr);
}

TEST(NTexturedStyle, DescribesItself)
{
    NTexturedStyle style;
    NStyleInfo const info = style.GetInfo();
    EXPECT_EQ(info.numbers[0], 0);
    EXPECT_EQ(info.numbers[1], 1);
    EXPECT_EQ(Utf8(info.identifier), "NTexturedStyle");
    EXPECT_EQ(Utf8(info.identifier), NTexturedStyle::ID);
    EXPECT_EQ(Utf8(info.description), "Universal textured style using XML definition");
    EXPECT_FALSE(info.author.IsEmpty());
}

// The copy is a fresh default style: none of the original's settings come along.
TEST(NTexturedStyle, DuplicateIsAFreshDefaultStyle)
{
    NTexturedStyle style;
    style.resizeFactor = 1.5;
    style.mainColors[4] = NColor(1, 2, 3, 4);
    style.textShadowAlpha[NControlType::kButton] = 99;
    style.resourcePath = NStringT<60>("/styles/here");

    std::unique_ptr<NStyle> copy(style.Duplicate());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy.get(), &style);
    auto* textured = dynamic_cast<NTexturedStyle*>(copy.get());
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(Utf8(textured->GetInfo().identifier), "NTexturedStyle");
    EXPECT_EQ(textured->GetResizeFactor(), 1.0);
    EXPECT_EQ(textured->ConvertStandardX(32), 32);
    EXPECT_TRUE(SameColor(textured->mainColors[4], NColor()));
    EXPECT_EQ(Utf8(textured->styleName), "Varnel");
    NControl control;
    control.controlType = NControlType::kButton;
    EXPECT_EQ(textured->GetTextShadowAlpha(control), 0);
    EXPECT_TRUE(textured->resourcePath.IsEmpty());
}
