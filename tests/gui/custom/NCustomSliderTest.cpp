// The slider as a person sees it: loaded from a control item with the script-drawn skins,
// painted in a headless window and its pixels read back. Handle places are the drawing
// rules' numbers; the band picture is the script's.
//
// Skins and expected pictures: /usr/bin/python3 scripts/gen/gen_custom_test_skins.py
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/custom/NCustomSlider.h"
#include "tests/gui/custom/NCustomKnobTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"

namespace
{
using customscene::Set;

// HandleColumns finds the handle by this colour alone, so a handle skin drawn in another colour
// turns every expected column into -1.
NColor const kHandle(240, 200, 40, 255);
// What a pixel reads back as where the slider painted nothing: opaque black.
NColor const kGround(0, 0, 0, 255);

// A window that shows one control at its top left corner, with the slider skins at hand. It takes
// the name of its base, so inside this namespace plain Scene means this class.
class Scene : public customscene::Scene
{
public:
    // The width has to hold the widest slider of the tests, 320 at zoom 2 = 640 columns, and the
    // 700 columns that the handle search reads.
    Scene() : customscene::Scene("SliderChecks", "Slider checks", NVector2DT<int>(700, 240)) {}

    NBitmapRepository& Skins()
    {
        // A definition names its images and finds them in the repository, so these two must be
        // registered before the slider loads. Passing &scene.Skins() to the load call sees to that
        // order; any other name, such as "nothing_here", counts as no image.
        for (char const* n : {"slider_handle", "slider_bg"})
            customskins::Register(repository, n);
        return repository;
    }
    void Paint(NControl& control)
    {
        ShowOnce();
        // At (0, 0) the control's own coordinates are also the window's, which every At and Send
        // in these tests relies on.
        Lay(control, NVector2DT<int>(0, 0));
        Repaint();
    }
};

// A probe value with a starting ratio and an origin that can be chosen. Every test here leaves the
// origin at 0, so the band grows from the left end.
class Value : public valuetest::ProbeValue
{
public:
    Value(double ratio_, double origin_ = 0.0) : ProbeValue(0, ratio_), origin(origin_) {}
    double GetOrigin() const override { return origin; }
    double origin;
};

using customscene::Attr;
using customscene::Item;

// The pixels at (0, 0) that differ from the script's picture.
int Differences(Scene& scene, std::string const& expectedName)
{
    // Registered on demand, and before the lookup below, because Skins adds only the two pictures
    // that sliders load.
    customskins::Register(scene.repository, expectedName);
    NBitmapOnDemand* const entry = scene.repository.Get(Text(expectedName));
    if (entry == nullptr)
    {
        ADD_FAILURE() << "no picture " << expectedName;
        // ADD_FAILURE does not leave the function, so the return keeps the null entry from being
        // used. -1 also differs from the 0 the caller expects.
        return -1;
    }
    NBitmap& expected = entry->GetBitmap();
    int bad = 0;
    // Only the area of the expected picture is compared. A caller that cares about pixels beyond
    // it has to check them itself.
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
            bad += !knobtest::SameRGB(scene.At(x, y), expected.Pixel(x, y));
    return bad;
}

// The first and last column of row y painted in the handle's colour; (-1, -1) for none.
std::pair<int, int> HandleColumns(Scene& scene, int y, int width)
{
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
        if (knobtest::SameRGB(scene.At(x, y), kHandle))
        {
            // Set once, while last moves on with each match. The pair therefore gives the outer
            // columns and says nothing about gaps between them.
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}
} // namespace

TEST(NCustomSlider, SizeAndHandlePlaceFollowTheItemAndTheValue)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        double zoom;
        double ratio;
        // The size after zooming, not the one the definition gives.
        NVector2DT<int> size;
        bool vertical;
        // Both columns are inclusive, and -1 means no handle is to be seen. The 32 pixel handle at
        // ratio 1 on 320 starts at 320 - 32 = 288 and ends at 319. On the 40 high background it
        // shrinks with the height: 32 x 40 / 48 = 26.7, seen as the 26 columns 0..25.
        int left, right;
    } const cases[] = {
        {"width and a handle, at 0",
         {{"image", "slider_handle"}, {"width", "320"}, {"vertical", "0"}},
         1,
         0.0,
         {320, 48},
         false,
         0,
         31},
        {"width and a handle, at 1",
         {{"image", "slider_handle"}, {"width", "320"}, {"vertical", "0"}},
         1,
         1.0,
         {320, 48},
         false,
         288,
         319},
        {"zoom 2 at 1: 64 wide, ending at 639",
         {{"image", "slider_handle"}, {"width", "320"}, {"vertical", "0"}},
         2,
         1.0,
         {640, 96},
         false,
         576,
         639},
        {"a width that is no number gives 0",
         {{"image", "slider_handle"}, {"width", "x1"}, {"vertical", "0"}},
         1,
         0.0,
         {0, 48},
         false,
         -1,
         -1},
        {"a 300 x 40 background sets the size whatever width says",
         {{"image", "slider_handle"}, {"imagebg", "slider_bg"}, {"width", "999"}, {"vertical", "0"}},
         1,
         0.0,
         {300, 40},
         false,
         0,
         25},
        {"size taller than wide is vertical", {{"size", "20,200"}}, 1, 0.0, {20, 200}, true, -1, -1},
        {"size wider than tall is horizontal", {{"size", "200,20"}}, 1, 0.0, {200, 20}, false, -1, -1},
        {"border without a background is not read",
         {{"image", "slider_handle"}, {"size", "320,48"}, {"border", "10"}},
         1,
         0.0,
         {320, 48},
         false,
         0,
         31},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(c.ratio), 1);
        NXmlItem item = Item(c.attributes);
        // Loading comes before the zoom, since it works out the unzoomed size that the lines below
        // multiply.
        slider->LoadCustomDefinition(item, &scene.Skins());
        EXPECT_EQ(slider->vertical, c.vertical);
        // As the editor scales it.
        slider->zoom = NVector2DT<double>(c.zoom, c.zoom);
        // Setting zoom alone does not give the new size the test needs, so both are set: 320 x 48
        // at zoom 2 becomes 640 x 96.
        slider->size = NVector2DT<int>(int(slider->size.x * c.zoom), int(slider->size.y * c.zoom));
        EXPECT_EQ(slider->size, c.size);
        scene.Paint(*slider);
        // The middle row crosses the handle in each horizontal case. Searching all 700 columns
        // also catches handle pixels painted beyond the slider's end.
        auto const [first, last] = HandleColumns(scene, slider->size.y / 2, 700);
        EXPECT_EQ(first, c.left);
        EXPECT_EQ(last, c.right);
        if (c.left >= 0)
        {
            // The rectangle is in zoomed pixels and its right edge is inclusive, so it must equal
            // the painted columns: 576 and 639 at zoom 2.
            NRectT<double> const k = slider->GetSliderRect();
            EXPECT_DOUBLE_EQ(k.left, c.left);
            EXPECT_DOUBLE_EQ(k.right, c.right);
        }
    }
}

TEST(NCustomSlider, LoadingFailsWithTheExactMessages)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        char const* message;
    } const cases[] = {
        {"vertical with a handle and no height",
         {{"image", "slider_handle"}, {"vertical", "1"}},
         "Could not find required attribute (height)."},
        {"no size and no image", {{"width", "100"}}, "Slider requires size if there are no images."},
        {"an unknown image is no image", {{"image", "nothing_here"}}, "Slider requires size if there are no images."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(0.0), 1);
        NXmlItem item = Item(c.attributes);
        try
        {
            slider->LoadCustomDefinition(item, &scene.Skins());
            // Reached only when loading did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(ToStdAscii(e.message), c.message);
        }
    }
}

TEST(NCustomSlider, AVerticalSliderTakesItsHeightAndPutsZeroAtTheBottom)
{
    Scene scene;
    auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(0.0), 1);
    // No "vertical" is given, yet the slider comes out vertical. The cases above that want a width
    // with this handle therefore say "vertical" 0.
    NXmlItem item = Item({{"image", "slider_handle"}, {"height", "200"}});
    slider->LoadCustomDefinition(item, &scene.Skins());
    EXPECT_TRUE(slider->vertical);
    EXPECT_EQ(slider->size, NVector2DT<int>(32, 200));
    NRectT<double> const k = slider->GetSliderRect();
    // Ratio 0 puts the 48 high handle at the foot: 200 - 48 = 152, with the inclusive bottom at
    // 199.
    EXPECT_DOUBLE_EQ(k.top, 152.0);
    EXPECT_DOUBLE_EQ(k.bottom, 199.0);
}

TEST(NCustomSlider, OnAThreePointPathTheHandleCentreFollowsTheLegs)
{
    struct Case
    {
        double ratio;
        // The expected centre of the handle. Each leg takes half the ratio, so 0.25 is halfway
        // from (0, 50) to (50, 0), which is (25, 25).
        double x, y;
    } const cases[] = {{0.0, 0, 50}, {0.25, 25, 25}, {0.5, 50, 0}, {0.75, 75, 25}, {1.0, 100, 50}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        Scene scene;
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(c.ratio), 1);
        NXmlItem item = Item(
            {{"image", "slider_handle"}, {"size", "100,50"}, {"pos0", "0,50"}, {"pos1", "50;0"}, {"pos2", "100,50"}});
        slider->LoadCustomDefinition(item, &scene.Skins());
        // Without path mode the places below would mean nothing, so a failure here ends the test.
        ASSERT_TRUE(slider->pathMode);
        NRectT<double> const k = slider->GetSliderRect();
        // The centre lies on the path, not the handle's edge. At ratio 0 the centre is x = 0, so
        // the left edge is negative.
        EXPECT_DOUBLE_EQ((k.left + k.right) / 2.0, c.x);
        EXPECT_DOUBLE_EQ((k.top + k.bottom) / 2.0, c.y);
    }
}

TEST(NCustomSlider, APathWithoutSizeIsIgnored)
{
    Scene scene;
    auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(0.5), 1);
    NXmlItem item = Item({{"image", "slider_handle"}, {"width", "100"}, {"vertical", "0"}, {"pos0", "0,50"}});
    slider->LoadCustomDefinition(item, &scene.Skins());
    EXPECT_FALSE(slider->pathMode);
}

TEST(NCustomSlider, BandAndHandleOverTheBackgroundMatchTheScriptsPicture)
{
    Scene scene;
    auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(0.5), 1);
    NXmlItem item =
        Item({{"image", "slider_handle"}, {"imagebg", "slider_bg"}, {"vertical", "0"}, {"color", "00FF00FF"}});
    slider->LoadCustomDefinition(item, &scene.Skins());
    scene.Paint(*slider);
    EXPECT_EQ(Differences(scene, "slider_expected_band_half"), 0);
    // The background covers columns 0..299, so 300 is the first one outside it, which the picture
    // comparison does not reach.
    EXPECT_TRUE(knobtest::SameRGB(scene.At(300, 20), kGround));
}

TEST(NCustomSlider, WithoutAValueTheBandRunsToTheMiddleAndTheHandleSitsAtTheStart)
{
    Scene scene;
    auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), nullptr, 0);
    // A width of 101 makes the last column 100, so the middle falls exactly on column 50 and no
    // rounding is in play.
    NXmlItem item = Item({{"image", "slider_handle"}, {"size", "101,48"}, {"color", "00FF00FF"}});
    slider->LoadCustomDefinition(item, &scene.Skins());
    scene.Paint(*slider);
    // The band: x 0 to nearest(0.5 x 100) = 50, under a handle at 0..31.
    EXPECT_TRUE(knobtest::SameRGB(scene.At(31, 10), kHandle));
    // Column 50 still belongs to the band and 51 does not, which fixes the band's end as
    // inclusive.
    EXPECT_TRUE(knobtest::SameRGB(scene.At(50, 10), NColor(0, 255, 0, 255)));
    EXPECT_TRUE(knobtest::SameRGB(scene.At(51, 10), kGround));
}

TEST(NCustomSlider, DraggingDirectionFollowsVerticalDragging)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        // The pointer's movement in pixels; y grows downwards, so -10 is up.
        int dx, dy;
        bool raises;
    } const cases[] = {
        {"up raises by default", {}, 0, -10, true},
        {"right does nothing by default", {}, 10, 0, false},
        {"right raises with verticaldragging 0", {{"verticaldragging", "0"}}, 10, 0, true},
        {"up does nothing with verticaldragging 0", {{"verticaldragging", "0"}}, 0, -10, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Kept in a variable because the ratio is read after the drag.
        auto* value = new Value(0.5);
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), value, 1);
        std::vector<Attr> attributes = c.attributes;
        attributes.push_back({"image", "slider_handle"});
        // Wider than tall, so the slider is horizontal in every case. The default drag direction
        // is still up and down: it does not follow the slider's shape.
        attributes.push_back({"size", "200,48"});
        NXmlItem item = Item(attributes);
        slider->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*slider);
        // The press lands on the handle, which at 0.5 covers 84..115: (200 - 32) x 0.5 = 84.
        scene.Send(NSystemEventParams::kLeftDown, 100, 24);
        scene.Send(NSystemEventParams::kMouseMove, 100 + c.dx, 24 + c.dy);
        scene.Send(NSystemEventParams::kLeftUp, 100 + c.dx, 24 + c.dy);
        EXPECT_EQ(value->GetRatio() > 0.5, c.raises) << value->GetRatio();
    }
}

TEST(NCustomSlider, ADragMovesAtHalfTheKnobsRate)
{
    // 10 pixels at 4 units each, times 2 (not the knob's 4) for a continuous value.
    Scene scene;
    auto* value = new Value(0.5);
    auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), value, 1);
    NXmlItem item = Item({{"image", "slider_handle"}, {"size", "200,48"}});
    slider->LoadCustomDefinition(item, &scene.Skins());
    scene.Paint(*slider);
    scene.Send(NSystemEventParams::kLeftDown, 100, 24);
    scene.Send(NSystemEventParams::kMouseMove, 100, 14);
    // The release repeats the point of the last move, so the whole total comes from the 10 pixels
    // between 24 and 14.
    scene.Send(NSystemEventParams::kLeftUp, 100, 14);
    EXPECT_EQ(valuetest::Total(*value), 80);
}

TEST(NCustomSlider, TheHighlightNeedsAThousandthButTheBandColourDoesNot)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        double ratio;
        // At ratio 0.0005 the band's end is 0.0005 x 299 = 0.15, which rounds to column 0. The
        // band colour still fills that column, while the highlight is left out.
        NColor atOrigin; // column 0, under no handle
    } const cases[] = {
        {"highlight over the band at 0.5", {{"imagehighlight", "slider_bg"}}, 0.5, NColor(40, 60, 200, 255)},
        {"no highlight below a thousandth", {{"imagehighlight", "slider_bg"}}, 0.0005, kGround},
        {"the band colour fills its one pixel", {{"color", "00FF00FF"}}, 0.0005, NColor(0, 255, 0, 255)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(c.ratio), 1);
        // The handle sits at the right end, away from the band's start.
        std::vector<Attr> attributes = c.attributes;
        // These cases name no "image", so the size must be given or loading fails.
        attributes.push_back({"size", "300,40"});
        NXmlItem item = Item(attributes);
        slider->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*slider);
        EXPECT_TRUE(knobtest::SameRGB(scene.At(0, 20), c.atOrigin));
        // Past the band nothing is drawn.
        EXPECT_TRUE(knobtest::SameRGB(scene.At(250, 20), kGround));
    }
}

TEST(NCustomSlider, ADisabledSliderDrawsTheHandleAtTheDisabledAlpha)
{
    Scene scene;
    auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(0.0), 1);
    NXmlItem item = Item({{"image", "slider_handle"}, {"size", "200,48"}});
    slider->LoadCustomDefinition(item, &scene.Skins());
    // Disabled before painting, since the pixel below is read from that one paint.
    slider->SetEnabled(false);
    scene.Paint(*slider);
    // Alpha (255 x 31) >> 8 = 30 over black: 240 x 30 / 255 = 28.2, 200 x 30 / 255 = 23.5.
    NColor const c = scene.At(10, 24);
    // The tolerance of 1 lets the blend round either way, as 23.5 may become 23 or 24.
    EXPECT_NEAR(c.r, 28, 1);
    EXPECT_NEAR(c.g, 24, 1);
}

TEST(NCustomSlider, WithoutSubpixelTheHandleSnapsToWholePixels)
{
    // 100 wide, handle 32: the left edge is r x 68, the right one 31 further.
    struct Case
    {
        // The unrounded left edge. 20.4 snaps to 20 and ends at 20 + 31 = 51; 20.6 snaps to 21 and
        // ends at 52.
        double left;
        int first, last;
    } const cases[] = {{20.4, 20, 51}, {20.6, 21, 52}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.left);
        Scene scene;
        // Dividing by the 68 pixels of travel gives the ratio that puts the edge there: 20.4 / 68
        // = 0.3.
        auto* slider = new NCustomSlider(*scene.window, NStringT<60>("s"), new Value(c.left / 68.0), 1);
        NXmlItem item = Item({{"image", "slider_handle"}, {"size", "100,48"}, {"subpixel", "0"}});
        slider->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*slider);
        // The rectangle keeps its fraction even with "subpixel" 0; only the painted handle is
        // snapped. The small tolerance covers dividing by 68 and multiplying again.
        EXPECT_NEAR(slider->GetSliderRect().left, c.left, 1e-9);
        auto const [first, last] = HandleColumns(scene, 24, 100);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}
