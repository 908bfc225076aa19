// The image, needle and set controls as a person sees and uses them: each is loaded from
// a control item with the script-drawn skins, painted in a headless window (DPI factor 1
// and 2) and read back from the window's software surface; the image's pixels are compared
// with the pictures scripts/gen/custom_skins/image.py computes from the alpha rule.
//
// Skins and expected pictures: /usr/bin/python3 scripts/gen/gen_custom_test_skins.py
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomImage.h"
#include "params/access/NMultiParameter.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/params/access/NAccessTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace customimagetest
{
// As scripts/gen/custom_skins/image.py.
NColor const kGround(16, 32, 48, 255);
// The expected pictures must have exactly this size. At DPI factor 2 the surface grows to 240 x
// 180, while the expected picture still covers 120 x 90 of it.
int const kWidth = 120;
int const kHeight = 90;
// A 40 x 30 picture placed here covers columns 10 to 49 and rows 20 to 49, so ground stays visible
// on every side and a shifted or enlarged picture shows up as a difference.
NVector2DT<int> const kOrigin(10, 20);

using customscene::Set;

using customscene::Attr;

// A GUI item (with its own attributes) holding one control item (with its attributes).
struct Definition
{
    // The two levels matter: a control is handed its own item alone, yet "disabledalpha" is set on
    // the GUI item above it, so the control can find it only if its item really hangs below that
    // parent.
    Definition(std::vector<Attr> const& control, std::vector<Attr> const& gui = {})
    {
        for (Attr const& a : gui)
            Set(guiItem, a.name, a.text);
        // The GUI item has no child yet, so this call has to make the one that the loop below
        // fills.
        item = guiItem.GetSubItem(NStringT<60>("control"));
        for (Attr const& a : control)
            Set(*item, a.name, a.text);
    }
    NXmlItem guiItem;
    // Points into guiItem's tree and is not owned here. It is good only as long as this Definition
    // lives, and a copied Definition would still point into the first one's tree.
    NXmlItem* item = nullptr;
};

// A headless window over the ground on a screen of the given backing scale.
class Scene : public customscene::Scene
{
public:
    // The window size is given in control pixels and does not change with the scale; the factor
    // alone goes to the window system.
    explicit Scene(double scale = 1.0)
        : customscene::Scene("ImageChecks", "Image checks", NVector2DT<int>(kWidth, kHeight), kGround, scale)
    {
    }

    // Registers the pictures and hands out the repository for LoadCustomDefinition. A name left
    // out of this list, such as "image_missing", stands for a picture the repository lacks, so
    // adding it here would undo that case.
    NBitmapRepository& Skins()
    {
        for (char const* n : {"image_quad", "image_disabled", "image_disabled_small"})
            customskins::Register(repository, n);
        return repository;
    }

    // Shows the window once, places the control where it stands with its size, paints.
    void Paint(NControl& control)
    {
        // Showing comes first and happens once, so a test may call Paint again for a second
        // control in the same window. The position is taken from the control itself, so both it
        // and the size that loading sets must be in place before this call.
        ShowOnce();
        Lay(control, control.position);
        Repaint();
    }

    // Asked of the window system instead of remembered from the constructor, so a test can prove
    // that the requested scale really took effect.
    double DPIFactor() { return wm.system.Real()->GetDPIFactor(*window); }
};

// The largest channel difference between the surface and the expected window picture.
int LargestDifference(Scene& scene, std::string const& expectedName)
{
    // Gives 0 to 255 for a comparison that was made, and 256 when the surface is too small to
    // compare. The latter is more than two 8-bit channels can differ by, so it fails whatever
    // tolerance the caller allows.
    NBitmapOnDemand expectedEntry;
    expectedEntry.Preload(Text(customskins::PicturePath(expectedName)), NColorizationSettings(), 0);
    NBitmap& expected = expectedEntry.GetBitmap();
    // EXPECT instead of ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(expected.GetSize(), NVector2DT<int>(kWidth, kHeight)) << expectedName;
    // The window's control pixels are the surface's (at DPI factor 2 the window has twice
    // the pixels); the expected picture covers its top left, the rest is ground.
    NBitmap& surface = scene.Surface();
    EXPECT_EQ(surface.GetSize(), scene.window->size) << expectedName;
    if (surface.GetWidth() < kWidth || surface.GetHeight() < kHeight)
        return 256;
    // Setting the variable to anything, even to nothing, saves the surface for a look by eye. The
    // file is named after the expected picture, so cases that share one, and the second DPI
    // factor, overwrite the earlier file.
    if (std::getenv("ZN_IMAGE_TEST_TRACE") != nullptr)
        surface.SavePNG(Text("/tmp/image_surface_" + expectedName + ".png"));
    // The worst single channel counts, not a sum or an average, so one wrong pixel is enough to
    // fail. Alpha is left out of the comparison.
    int worst = 0;
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
        {
            NColor const a = surface.Pixel(x, y), b = x < kWidth && y < kHeight ? expected.Pixel(x, y) : kGround;
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    return worst;
}

// An exact match of the three colour channels, with no tolerance: a pixel one step off the ground
// already counts as drawn.
bool IsGround(NColor c)
{
    return c.r == kGround.r && c.g == kGround.g && c.b == kGround.b;
}

std::string Message(NException const& e)
{
    return ToStdAscii(e.message);
}
} // namespace customimagetest

using namespace customimagetest;

// ---- image ----

TEST(NCustomImage, DrawsAtItsAlphaAndDimsOrSwapsWhenDisabled)
{
    // The rule is (a x (b + 1)) >> 8, and it cuts off instead of rounding. For 127 and 128 the
    // product is 16383, one short of 64 x 256, so the result is 63 where rounding would give 64.
    // For 384, which is 256 + 128, the low byte 128 is what enters the rule.
    struct Case
    {
        char const* name;
        std::vector<Attr> control;
        std::vector<Attr> gui;
        bool enabled;
        char const* expected;
    } const cases[] = {
        {"opaque by default", {{"image", "image_quad"}}, {}, true, "image_expected_opaque"},
        {"alpha 128: (255 x 129) >> 8 = 128",
         {{"image", "image_quad"}, {"alpha", "128"}},
         {},
         true,
         "image_expected_alpha128"},
        {"alpha 384 keeps its low byte, 128",
         {{"image", "image_quad"}, {"alpha", "384"}},
         {},
         true,
         "image_expected_alpha128"},
        {"disabled under the GUI's 127 with alpha 128: (127 x 129) >> 8 = 63",
         {{"image", "image_quad"}, {"alpha", "128"}},
         {{"disabledalpha", "127"}},
         false,
         "image_expected_disabled63"},
        {"disabled with a disabled picture: that picture, opaque",
         {{"image", "image_quad"}, {"imagedisabled", "image_disabled"}},
         {{"disabledalpha", "127"}},
         false,
         "image_expected_disabled_image"},
        {"the disabled picture takes alpha 128 but not the disabled alpha",
         {{"image", "image_quad"}, {"imagedisabled", "image_disabled"}, {"alpha", "128"}},
         {{"disabledalpha", "127"}},
         false,
         "image_expected_disabled_image_alpha128"},
    };
    // Both factors are held against the same expected picture: a control pixel stays one surface
    // pixel at factor 2, so an image drawn at twice its size would fail here.
    for (double scale : {1.0, 2.0})
        for (Case const& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", DPI factor " + std::to_string(scale));
            Scene scene(scale);
            // Checked first, since at an unnoticed factor of 1 the second round would merely
            // repeat the first and still pass.
            ASSERT_DOUBLE_EQ(scene.DPIFactor(), scale);
            auto* image = new NCustomImage(*scene.window, NStringT<60>("image"));
            image->position = kOrigin;
            Definition d(c.control, c.gui);
            image->LoadCustomDefinition(*d.item, &scene.Skins());
            EXPECT_EQ(image->size, NVector2DT<int>(40, 30)) << "the picture's size";
            image->SetEnabled(c.enabled ? 1 : 0);
            scene.Paint(*image);
            // One step of the drawer's integer blend against the script's rounded one.
            EXPECT_LE(LargestDifference(scene, c.expected), 1);
        }
}

// The main picture decides the size whenever there is one, so the smaller disabled picture must
// not shrink the control to 24 x 18. A name that is not found ends like no name at all: size 0 x
// 0, and loading does not fail.
TEST(NCustomImage, SizeComesFromThePictureThenTheDisabledPictureElseNothing)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> control;
        NVector2DT<int> size;
    } const cases[] = {
        {"the picture's size wins", {{"image", "image_quad"}, {"imagedisabled", "image_disabled_small"}}, {40, 30}},
        {"only a disabled picture: its size", {{"imagedisabled", "image_disabled_small"}}, {24, 18}},
        {"a name the repository lacks", {{"image", "image_missing"}}, {0, 0}},
        {"no picture at all", {}, {0, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* image = new NCustomImage(*scene.window, NStringT<60>("image"));
        image->position = kOrigin;
        Definition d(c.control);
        image->LoadCustomDefinition(*d.item, &scene.Skins());
        EXPECT_EQ(image->size, c.size);
        // Enabled, only a disabled picture or none: the ground stays everywhere.
        if (c.size.x != 40)
        {
            // The 40 x 30 case is left out because its picture does draw. The 24 x 18 case is the
            // telling one: the control has an area, but while it is enabled its disabled picture
            // must not stand in for the missing main one.
            scene.Paint(*image);
            // Counted instead of asserted pixel by pixel, so a failure reports one number and not
            // thousands of lines.
            int drawn = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    drawn += !IsGround(scene.At(x, y));
            EXPECT_EQ(drawn, 0);
        }
    }
}

// Both controls cover the same 40 x 30 pixels and the image is made last. A hit test that went by
// position and order alone could therefore answer with the image.
TEST(NCustomImage, IsStaticSoClicksReachTheControlBelow)
{
    Scene scene;
    auto* below = new NControl(*scene.window, NStringT<60>("below"));
    below->position = kOrigin;
    below->size = NVector2DT<int>(40, 30);
    auto* image = new NCustomImage(*scene.window, NStringT<60>("image"));
    image->position = kOrigin;
    Definition d(std::vector<Attr>{{"image", "image_quad"}});
    image->LoadCustomDefinition(*d.item, &scene.Skins());
    // Painting also lays the control out in the window, so both are in place before the hit test
    // asks about (15, 25), a point inside each.
    scene.Paint(*below);
    scene.Paint(*image);
    EXPECT_EQ(image->controlType, NControlType::kStatic);
    EXPECT_EQ(scene.window->ControlAtPos(NVector2DT<int>(kOrigin.x + 5, kOrigin.y + 5), 0), below);
}

// ---- needle ----

namespace customimagetest
{
// A 0..1 value at a ratio.
class Value : public valuetest::ProbeValue
{
public:
    explicit Value(double ratio_) : ProbeValue(0, ratio_) {}
};

// A meter-like needle: centre (100, 100), min (60, 140), max (140, 140) in
// the editor, the control at (50, 50), so centre (50, 50) and the two vectors (-40, 40)
// and (40, 40) relative to it.
std::vector<Attr> const kExample = {
    {"size", "100,100"}, {"center", "100,100"}, {"min", "60,140"}, {"max", "140,140"}, {"color", "F0E0D0"}};

// The pixels of the surface that are not ground.
std::vector<NVector2DT<int>> Drawn(Scene& scene)
{
    // Collected row by row from the top left, over the 120 x 90 control pixels. At DPI factor 2
    // the rest of the larger surface is not looked at.
    std::vector<NVector2DT<int>> drawn;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!IsGround(scene.At(x, y)))
                drawn.push_back(NVector2DT<int>(x, y));
    return drawn;
}
} // namespace customimagetest

// For ratio 0.25 the direction is 0.75 x (-40, 40) + 0.25 x (40, 40) = (-20, 40), 44.72 long.
// Scaled to 56.57 it becomes (-25.30, 50.60), so the end is (24.70, 100.60). Turning by a quarter
// of the angle would instead end near (28.35, 102.26), which is what this case tells apart.
TEST(NNeedle, EndsAtTheMinimumsLengthAlongTheInterpolatedDirection)
{
    // Independent of the code: the direction (1 - r) m + r n scaled to |m|.
    double const length = 40.0 * std::sqrt(2.0);
    struct Case
    {
        char const* name;
        double ratio;
        double zoom;
        NVector2DT<double> end;
    } const cases[] = {
        {"r 0.5 points straight down", 0.5, 1.0, {50.0, 50.0 + length}},
        {"r 0 is the minimum point", 0.0, 1.0, {10.0, 90.0}},
        {"r 1 is the maximum point", 1.0, 1.0, {90.0, 90.0}},
        {"r 0.25 is not the angle's quarter",
         0.25,
         1.0,
         {50.0 - 20.0 * length / std::hypot(20.0, 40.0), 50.0 + 40.0 * length / std::hypot(20.0, 40.0)}},
        {"zoom 2 doubles centre and length", 0.5, 2.0, {100.0, 100.0 + 2.0 * length}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Value value(c.ratio);
        auto* needle = new NNeedle(*scene.window, NStringT<60>("needle"), value);
        // Must be set before loading: the definition's points are in editor coordinates and
        // loading subtracts the control's position from them, here (100, 100) - (50, 50) = (50,
        // 50). Moved afterwards, the needle would keep points relative to the old place.
        needle->position = NVector2DT<int>(50, 50);
        Definition d(kExample);
        needle->LoadCustomDefinition(*d.item, &scene.Skins());
        // Set after loading, since the zoom is applied when the end is worked out and not to the
        // stored points. With zoom 2 the centre goes from 50 to 100 and the length from 56.57 to
        // 113.14.
        needle->zoom = NVector2DT<double>(c.zoom, c.zoom);
        // The ratio is passed in, so the geometry is checked without painting and without rounding
        // to pixels.
        NVector2DT<double> const end = needle->GetEnd(c.ratio);
        EXPECT_NEAR(end.x, c.end.x, 1e-9);
        EXPECT_NEAR(end.y, c.end.y, 1e-9);
    }
    // The end's usual figure, to two decimals: 106.57.
    EXPECT_NEAR(50.0 + length, 106.57, 0.005);
}

// A default line width of 4 still has to fill a single column here, because the scene paints with
// the software drawer, whose lines are one pixel wide. The width itself is covered by the two
// tests that follow.
TEST(NNeedle, PaintsFromTheCentreToTheEndInItsColour)
{
    for (double scale : {1.0, 2.0})
    {
        SCOPED_TRACE("DPI factor " + std::to_string(scale));
        Scene scene(scale);
        Value value(0.5);
        // At (0, 0) of the window, so window pixels are the control's: the example moved by -50.
        auto* needle = new NNeedle(*scene.window, NStringT<60>("needle"), value);
        needle->position = NVector2DT<int>(0, 0);
        Definition d({{"size", "100,90"}, {"center", "50,0"}, {"min", "10,40"}, {"max", "90,40"}, {"color", "F0E0D0"}});
        needle->LoadCustomDefinition(*d.item, &scene.Skins());
        EXPECT_EQ(needle->size, NVector2DT<int>(100, 90));
        scene.Paint(*needle);
        // Straight down from (50, 0) to (50, 56.57): column 50, rows 0 to 56 in the colour.
        std::vector<NVector2DT<int>> const drawn = Drawn(scene);
        ASSERT_FALSE(drawn.empty());
        // Both start outside the window on the far side, so the first drawn pixel replaces them;
        // the assertion above ensures that there is one.
        int top = kHeight, bottom = -1;
        for (NVector2DT<int> const& p : drawn)
        {
            EXPECT_EQ(p.x, 50) << "at row " << p.y;
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_EQ(top, 0);
        // The last row is the pixel that contains 56.57, so the end is cut down and not rounded up
        // to 57.
        EXPECT_EQ(bottom, 56) << "the end at 56.57";
        // F0E0D0 read as red, green and blue is 240, 224 and 208. Without a fourth pair the colour
        // is opaque.
        EXPECT_EQ(scene.At(50, 30), NColor(240, 224, 208, 255));
    }
}

// The product is rounded to the nearest whole number, a tie going to the even one, and then raised
// to at least 1. The two tie cases belong together: 4.5 goes down to 4 and 7.5 up to 8, so neither
// always rounding up nor always cutting off passes both. A width of -6 at zoom 2 gives -12 and
// ends at 1.
TEST(NNeedle, WidthIsTheLineWidthTimesTheZoom)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> extra;
        double zoom;
        int width;
    } const cases[] = {
        {"default 4 at zoom 1", {}, 1.0, 4},
        {"default 4 at zoom 2", {}, 2.0, 8},
        {"3 at zoom 1.5: 4.5 ties to even 4", {{"linewidth", "3"}}, 1.5, 4},
        {"5 at zoom 1.5: 7.5 ties to even 8", {{"linewidth", "5"}}, 1.5, 8},
        {"0 is still one pixel", {{"linewidth", "0"}}, 1.0, 1},
        {"negative is still one pixel", {{"linewidth", "-6"}}, 2.0, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Value value(0.5);
        NNeedle needle(*scene.window, NStringT<60>("needle"), value);
        std::vector<Attr> attributes = kExample;
        // kExample has no "linewidth", so the rows without extras really test the default.
        attributes.insert(attributes.end(), c.extra.begin(), c.extra.end());
        Definition d(attributes);
        needle.LoadCustomDefinition(*d.item, &scene.Skins());
        needle.zoom = NVector2DT<double>(c.zoom, c.zoom);
        EXPECT_EQ(needle.GetLineWidth(), c.width);
    }
}

// The software drawer draws every line one pixel wide; the OpenGL drawer (Mesa's
// rasteriser) honours the width, so the drawn width is measured there.
TEST(NNeedle, DrawnWidthMeasuredAcrossTheLine)
{
    for (double zoom : {1.0, 2.0})
    {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        // The frame must hold the zoomed needle: at zoom 2 it runs from row 100 down to about 213.
        // A smaller frame could cut it off or leave out the measured row.
        gltest::Frame frame(240, 240);
        ZN_REQUIRE_GL(frame.context);
        // Declared before the needle that refers to it, so it is destroyed after it. No window is
        // needed, as the needle is painted straight into the frame's drawer.
        NControl parent;
        Value value(0.5);
        NNeedle needle(parent, NStringT<60>("needle"), value);
        needle.position = NVector2DT<int>(50, 50);
        Definition d(kExample);
        needle.LoadCustomDefinition(*d.item, nullptr);
        needle.zoom = NVector2DT<double>(zoom, zoom);
        // Black ground under a needle whose red is 240 lets the red channel alone tell line from
        // ground. The rectangle's right and bottom are inclusive, hence 239 for 240 pixels.
        frame.drawer.FillRectangle(NRectT<int>(0, 0, 239, 239), NColor(0, 0, 0, 255), NColorOp::Copy);
        // Called directly, so the drawing is in the control's own coordinates: its position of
        // (50, 50) is not added, and the measured row is worked out from the centre alone, 78 at
        // zoom 1 and 156 at zoom 2.
        needle.PaintBackground(frame.drawer);
        NBitmap pixels = frame.Read();
        // Across the vertical needle half way down: the run of lit pixels.
        int const row = int(50.0 * zoom + 0.5 * 40.0 * std::sqrt(2.0) * zoom);
        // Two thresholds keep the smoothed edges apart from the core: any red counts as lit, and
        // 200 or more of the full 240 as solid.
        int lit = 0, solid = 0;
        for (int x = 0; x < pixels.GetWidth(); ++x)
        {
            NColor const p = pixels.Pixel(x, row);
            lit += p.r > 0;
            solid += p.r >= 200;
        }
        // At zoom 1 this allows 4 to 6 lit pixels with at least 2 solid, at zoom 2 it allows 8 to
        // 10 with at least 6. The ranges do not overlap, so a width that ignored the zoom would
        // fail.
        int const width = int(4 * zoom);
        EXPECT_GE(lit, width) << "at row " << row;
        EXPECT_LE(lit, width + 2) << "a fringe of one pixel each side at most";
        EXPECT_GE(solid, width - 2) << "the core";
    }
}

// The colour's own alpha of 128 and the GUI's 127 are combined by the same rule as the image's.
// Over the ground (16, 32, 48) the resulting 63 gives about (75, 87, 99).
TEST(NNeedle, DisabledDrawsAtTheDisabledAlphaOfItsColour)
{
    Scene scene;
    Value value(0.5);
    auto* needle = new NNeedle(*scene.window, NStringT<60>("needle"), value);
    Definition d({{"size", "100,90"}, {"center", "50,0"}, {"min", "10,40"}, {"max", "90,40"}, {"color", "FFFFFF80"}},
                 {{"disabledalpha", "127"}});
    needle->LoadCustomDefinition(*d.item, &scene.Skins());
    needle->SetEnabled(0);
    scene.Paint(*needle);
    // White at alpha (127 x 129) >> 8 = 63 over the ground.
    NColor const p = scene.At(50, 30);
    // Rounded, against the drawer's integer blend: one step apart at most (the default 30
    // or an uncombined 127 would be tens of steps away).
    auto const blend = [](int ground, int a) { return std::nearbyint(ground + (255 - ground) * a / 255.0); };
    EXPECT_NEAR(p.r, blend(kGround.r, 63), 1.0);
    EXPECT_NEAR(p.g, blend(kGround.g, 63), 1.0);
    EXPECT_NEAR(p.b, blend(kGround.b, 63), 1.0);
}

// Relative to the centre the two points are (-40, 0) and (40, 0), which cancel out half way.
// Dividing by that length of zero would give NaN; with the floor the quotient is 0, so the end is
// exactly the centre and can be compared without a tolerance.
TEST(NNeedle, AZeroDirectionStaysAtTheCentre)
{
    Scene scene;
    Value value(0.5);
    NNeedle needle(*scene.window, NStringT<60>("needle"), value);
    needle.position = NVector2DT<int>(0, 0);
    // min and max opposite: the direction at 0.5 is zero, guarded by the 1e-10 floor.
    Definition d({{"size", "100,90"}, {"center", "50,40"}, {"min", "10,40"}, {"max", "90,40"}});
    needle.LoadCustomDefinition(*d.item, &scene.Skins());
    NVector2DT<double> const end = needle.GetEnd(0.5);
    EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y));
    EXPECT_DOUBLE_EQ(end.x, 50.0);
    EXPECT_DOUBLE_EQ(end.y, 40.0);
}

// The order is size, center, min, max, and the first one missing is named. The "no min" row
// supplies max, which shows that a later attribute does not hide an earlier gap.
TEST(NNeedle, MissingRequiredAttributesRaiseInOrder)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> control;
        char const* message;
    } const cases[] = {
        {"nothing", {}, "Could not find required attribute (size)."},
        {"size only", {{"size", "10,10"}}, "Could not find required attribute (center)."},
        {"no min", {{"size", "10,10"}, {"center", "5,5"}, {"max", "1,1"}}, "Could not find required attribute (min)."},
        {"no max", {{"size", "10,10"}, {"center", "5,5"}, {"min", "1,1"}}, "Could not find required attribute (max)."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Value value(0.5);
        NNeedle needle(*scene.window, NStringT<60>("needle"), value);
        Definition d(c.control);
        // Stays empty if nothing is thrown, and so fails the comparison below: a load that wrongly
        // succeeds is caught without a separate check.
        std::string message;
        try
        {
            needle.LoadCustomDefinition(*d.item, nullptr);
        }
        catch (NException const& e)
        {
            message = Message(e);
        }
        EXPECT_EQ(message, c.message);
    }
}

// Comma and semicolon are mixed within one definition, so the separator is read for each attribute
// by itself.
TEST(NNeedle, ReadsBothVectorFormsAndItsDefaults)
{
    Scene scene;
    Value value(0.0);
    NNeedle needle(*scene.window, NStringT<60>("needle"), value);
    needle.position = NVector2DT<int>(5, 7);
    Definition d({{"size", "30;40"}, {"center", "15;17"}, {"min", "5,27"}, {"max", "25;27"}});
    needle.LoadCustomDefinition(*d.item, nullptr);
    EXPECT_EQ(needle.size, NVector2DT<int>(30, 40));
    // Each point is stored relative to the control, (15, 17) - (5, 7) = (10, 10). The minimum and
    // maximum are not stored relative to the centre: (5, 27) becomes (0, 20) and not (-10, 10).
    EXPECT_EQ(needle.centre, NVector2DT<int>(10, 10));
    EXPECT_EQ(needle.minimum, NVector2DT<int>(0, 20));
    EXPECT_EQ(needle.maximum, NVector2DT<int>(20, 20));
    EXPECT_EQ(needle.color, NColor(0, 0, 0, 255));
    EXPECT_EQ(needle.lineWidth, 4);
    EXPECT_EQ(needle.controlType, NControlType::kNobackground);
    EXPECT_EQ(needle.GetValue(), &value);
}

// ---- set ----

namespace customimagetest
{
// A macro control over one plain target, its host parameter the set control's.
struct Macro
{
    // The order of the members matters: the macro control is built with the host's address and the
    // host's list gets the target's, so host and target come first and are destroyed last. Because
    // of these pointers a Macro should not be copied.
    NTestAccessHost host;
    NParameterDoubleT<NTestLinearValue> target{0.0, 1.0, 0.0};
    NMultiParameter mp{&host};
    Macro()
    {
        // The name has to match the item's ParameterName below, since that is how the item is tied
        // to this target.
        target.SetD(nullptr, "T1", "T1", "");
        host.parameters.push_back(&target);
        auto* item = new NMultiParameterItem(&host);
        item->ParameterName = NStringT<60>("T1");
        // Comes after the target has joined the host's parameters; before that there would be
        // nothing of that name to find.
        item->UpdateParameterAssociation();
        mp.items.Add(item);
        // Last, so that the macro control is prepared with its one item already in the list.
        mp.PrepareParameters();
    }
};

// Counts the value notifications that reach a registered control.
class Listener : public NControl
{
public:
    using NControl::NControl;
    // Counts and does nothing else, so the number shows whether notifications arrived at all.
    void Actualise() override { ++actualised; }
    int actualised = 0;
};
} // namespace customimagetest

// A ratio of 0 or more wins over the value text, and -1 or no ratio falls back to the text. The 0
// row guards the border: treating 0 as "not given" would read the text "90" instead.
TEST(NCustomSet, APressSetsTheMacroControlToTheRatio)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> control;
        bool parse; // expect the macro control's own reading of the value text
    } const cases[] = {
        {"ratio 0.25 whatever the value says", {{"value", "90"}, {"ratio", "0.25"}, {"size", "20,10"}}, false},
        {"ratio 0 counts", {{"value", "90"}, {"ratio", "0"}, {"size", "20,10"}}, false},
        {"ratio -1: the value text", {{"value", "0.8"}, {"ratio", "-1"}, {"size", "20,10"}}, true},
        {"no ratio: the value text", {{"value", "0.8"}, {"size", "20;10"}}, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Macro macro;
        Listener listener(*scene.window, NStringT<60>("listener"));
        // Registered before the press, or the change would have nobody to tell.
        macro.mp.value.RegisterEditor(listener);
        auto* set = new NCustomSet(*scene.window, NStringT<60>("set"), &macro.mp.value);
        set->position = kOrigin;
        Definition d(c.control);
        set->LoadCustomDefinition(*d.item, nullptr);
        EXPECT_EQ(set->size, NVector2DT<int>(20, 10));
        scene.Paint(*set);
        // For the text rows the macro control parses the same "0.8" itself, so the test asks for
        // agreement with its reading and does not fix a number of its own.
        double const expected = c.parse ? macro.mp.value.ParseParameterValueText(NStringT<60>("0.8")) : set->ratio;
        // Without this a press that did nothing could pass. It also means that the fresh macro
        // control must not start at 0, or the row with ratio 0 would stop here.
        ASSERT_NE(macro.mp.value.GetParameterEdited(), expected) << "the press must change it";
        // A press inside, as the window delivers it.
        scene.Send(NSystemEventParams::kLeftDown, kOrigin.x + 5, kOrigin.y + 5);
        // The release completes the click, so the window is not left with a button down.
        scene.Send(NSystemEventParams::kLeftUp, kOrigin.x + 5, kOrigin.y + 5);
        EXPECT_DOUBLE_EQ(macro.mp.value.GetParameterEdited(), expected);
        EXPECT_DOUBLE_EQ(macro.mp.value.GetParameterProcessing(), expected) << "the processing value follows";
        // Notifications wait in a global queue, and the listener hears of the press only when the
        // queue is run. At least one is asked for, as the exact number is not part of the rule.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_GE(listener.actualised, 1) << "the macro control's controls are told";
    }
}

// Events go straight to the control, past the window's hit test, so the event type alone decides
// what happens. All four other types are tried before the left press, while the value is still
// untouched.
TEST(NCustomSet, OnlyALeftPressSetsAndItIsConsumed)
{
    Scene scene;
    Macro macro;
    NCustomSet set(*scene.window, NStringT<60>("set"), &macro.mp.value);
    Definition d({{"value", "0"}, {"ratio", "0.25"}, {"size", "20,10"}});
    set.LoadCustomDefinition(*d.item, nullptr);
    double const before = macro.mp.value.GetParameterEdited();
    NSystemEventParams e;
    e.control = scene.window.get();
    for (int type : {int(NSystemEventParams::kRightDown), int(NSystemEventParams::kLeftUp),
                     int(NSystemEventParams::kMouseMove), int(NSystemEventParams::kMiddleDown)})
    {
        e.type = type;
        set.Event(e);
        EXPECT_DOUBLE_EQ(macro.mp.value.GetParameterEdited(), before) << "event " << type;
    }
    e.type = NSystemEventParams::kLeftDown;
    EXPECT_NE(set.Event(e), 0) << "consumed";
    EXPECT_DOUBLE_EQ(macro.mp.value.GetParameterEdited(), 0.25);
    // Without a parameter a press is still the set's and changes nothing.
    NCustomSet loose(*scene.window, NStringT<60>("loose"), nullptr);
    // The event is still the left press from above, so this shows that a missing parameter changes
    // neither the handling nor the answer.
    EXPECT_NE(loose.Event(e), 0);
}

// The value text is required even when a ratio makes it unnecessary for the press.
TEST(NCustomSet, FailsToLoadWithoutValueOrSize)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> control;
        char const* message;
    } const cases[] = {
        {"no value, though a ratio",
         {{"ratio", "0.25"}, {"size", "20,10"}},
         "Could not find required attribute (value)."},
        {"no size", {{"value", "1"}, {"ratio", "0.25"}}, "Could not find required attribute (size)."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Macro macro;
        NCustomSet set(*scene.window, NStringT<60>("set"), &macro.mp.value);
        Definition d(c.control);
        std::string message;
        try
        {
            set.LoadCustomDefinition(*d.item, nullptr);
        }
        catch (NException const& e)
        {
            message = Message(e);
        }
        EXPECT_EQ(message, c.message);
        // In the row without a size the ratio 0.25 is there and readable, yet -1 must remain: the
        // ratio may be stored only after the required attributes have been found.
        EXPECT_DOUBLE_EQ(set.ratio, -1.0) << "nothing half-read";
    }
}

// The counterpart of the static image: nothing is visible, but the area has a cursor and takes the
// hit.
TEST(NCustomSet, ShowsTheLinkCursorAndPaintsNothing)
{
    Scene scene;
    Macro macro;
    auto* set = new NCustomSet(*scene.window, NStringT<60>("set"), &macro.mp.value);
    set->position = kOrigin;
    Definition d({{"value", "1"}, {"ratio", "0.25"}, {"size", "40,30"}});
    set->LoadCustomDefinition(*d.item, nullptr);
    NCursor* cursor = nullptr;
    EXPECT_EQ(set->GetCursor(NVector2DT<int>(3, 3), &cursor), int(NStdCursor::kLink));
    EXPECT_EQ(int(NStdCursor::kLink), 4);
    scene.Paint(*set);
    // ASSERT stops at the first wrong pixel; EXPECT could print up to 10800 failures.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_TRUE(IsGround(scene.At(x, y))) << "at " << x << "," << y;
    EXPECT_EQ(scene.window->ControlAtPos(NVector2DT<int>(kOrigin.x + 5, kOrigin.y + 5), 0), set) << "it takes clicks";
}

// Which value results is left open; what counts is that it lies in 0..1. The rows cover a number
// that is too large, infinity, NaN, text that is no number and a number near the end of the double
// range.
TEST(NCustomSet, OutOfRangeOrUnreadableNumbersLeaveTheMacroControlInRange)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> control;
    } const cases[] = {
        {"ratio 5", {{"value", "0"}, {"ratio", "5"}, {"size", "20,10"}}},
        {"ratio inf", {{"value", "0"}, {"ratio", "inf"}, {"size", "20,10"}}},
        {"ratio nan", {{"value", "0"}, {"ratio", "nan"}, {"size", "20,10"}}},
        {"a value text of letters", {{"value", "loud"}, {"size", "20,10"}}},
        {"a value text far out", {{"value", "1e308"}, {"size", "20,10"}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        Macro macro;
        NCustomSet set(*scene.window, NStringT<60>("set"), &macro.mp.value);
        Definition d(c.control);
        set.LoadCustomDefinition(*d.item, nullptr);
        NSystemEventParams e;
        e.control = scene.window.get();
        e.type = NSystemEventParams::kLeftDown;
        set.Event(e);
        double const edited = macro.mp.value.GetParameterEdited();
        // Written as two comparisons that must both hold, so NaN fails as well. The check "not
        // below 0 and not above 1" would let it through.
        EXPECT_TRUE(edited >= 0.0 && edited <= 1.0) << edited;
        // Checked on its own, because a value limited on the edited side alone could still reach
        // the processing side out of range.
        double const processing = macro.mp.value.GetParameterProcessing();
        EXPECT_TRUE(processing >= 0.0 && processing <= 1.0) << processing;
    }
}

// Taking the position 50 from -2147483648 does not fit an int, so the centre must stop at the
// lowest one. The minimum's 2147483647 - 50 does fit and is stored exactly.
TEST(NNeedle, ExtremePointsNeitherOverflowNorCrashThePaint)
{
    Scene scene;
    Value value(0.5);
    auto* needle = new NNeedle(*scene.window, NStringT<60>("needle"), value);
    needle->position = NVector2DT<int>(50, 50);
    Definition d({{"size", "100,90"},
                  {"center", "-2147483648,-2147483648"},
                  {"min", "2147483647,0"},
                  {"max", "0,2147483647"},
                  {"linewidth", "2147483647"}});
    needle->LoadCustomDefinition(*d.item, nullptr);
    EXPECT_EQ(needle->centre, NVector2DT<int>(INT32_MIN, INT32_MIN)) << "saturated";
    EXPECT_EQ(needle->minimum, NVector2DT<int>(2147483647 - 50, -50));
    needle->zoom = NVector2DT<double>(2.0, 2.0);
    // Twice 2147483647 is 4294967294, which has to be limited before it becomes an int again.
    EXPECT_EQ(needle->GetLineWidth(), 2147483647);
    // No assertion follows: returning is the result. At zoom 2 the centre lies at -4294967296,
    // past the int range, so the paint must limit its coordinates before they become pixels.
    scene.Paint(*needle);
}

// From (50, 0) the needle runs through (20, 30) at ratio 0 and through (80, 30) at ratio 1. Each
// position thus has a pixel that the other leaves as ground.
TEST(NNeedle, RepaintsWhenItsMacroControlChanges)
{
    Scene scene;
    Macro macro;
    NValue* const value = macro.mp.value.GetValue();
    ASSERT_NE(value, nullptr);
    auto* needle = new NNeedle(*scene.window, NStringT<60>("needle"), *value);
    needle->position = NVector2DT<int>(0, 0);
    Definition d({{"size", "100,90"}, {"center", "50,0"}, {"min", "10,40"}, {"max", "90,40"}, {"color", "F0E0D0"}});
    needle->LoadCustomDefinition(*d.item, nullptr);
    // Registered as the editor registers it.
    macro.mp.value.RegisterEditor(*needle);
    macro.mp.value.SetParameterEdited(0.0);
    macro.mp.value.InitializeByEdited();
    scene.Paint(*needle);
    EXPECT_FALSE(IsGround(scene.At(20, 30))) << "towards the minimum (10, 40)";
    // The host moves the macro control; only the queued notification repaints.
    macro.mp.value.SetParameterEdited(1.0);
    // Setting the value is not relied on to repaint; this queues the notification. The queue must
    // then run before the window updates, since running it is what marks the needle for
    // repainting.
    macro.mp.value.NotifyChanged(1, 0, 1);
    NEventProcessor::Global.ExecuteEvents();
    // Update instead of the scene's Paint, which would repaint in any case and hide a notification
    // that was lost.
    scene.window->Update();
    // Also shows that the ground is restored under the old line and the new needle is not simply
    // drawn on top.
    EXPECT_TRUE(IsGround(scene.At(20, 30))) << "the old needle is gone";
    EXPECT_FALSE(IsGround(scene.At(80, 30))) << "towards the maximum (90, 40)";
}
