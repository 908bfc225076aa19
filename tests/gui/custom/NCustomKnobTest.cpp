// The knob and button as a person sees them: each control is loaded from a control item
// with the script-drawn skins, painted in a headless window and its pixels compared with
// the pictures the script computed from the drawing rules (frames of distinct colours, so
// one pixel names the frame shown). Loading errors carry their exact messages.
//
// Skins and expected pictures: /usr/bin/python3 scripts/gen/gen_custom_test_skins.py
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/keywords/NControlKeywords.h"
#include "gui/custom/NCustomKnob.h"
#include "tests/gui/custom/NCustomKnobTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"

namespace knobcheck
{
using knobtest::Scene;
using knobtest::Set;

// A continuous value at a ratio with an origin.
class Value : public valuetest::ProbeValue
{
public:
    // The ratio goes on to ProbeValue and the origin stays here. Left out, the origin is 0, so a
    // highlight or an arc starts from the minimum.
    Value(double ratio_, double origin_ = 0.0) : ProbeValue(0, ratio_), origin(origin_) {}
    double GetOrigin() const override { return origin; }
    double origin;
};

using customscene::Attr;
using customscene::Item;

// Counts the pixels of the area that are near white (units text in its default colour).
int WhitePixels(Scene& scene, int w, int h)
{
    // A pixel counts when all three channels are above 200, a channel of exactly 200 failing. Text
    // edges blended into the picture may therefore drop out, so callers test for more than zero
    // pixels and not for an exact number.
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            NColor const c = scene.At(x, y);
            n += c.r > 200 && c.g > 200 && c.b > 200;
        }
    return n;
}

// Narrows the exception's text to a std::string, so that it can be compared with the plain
// literals in the table of errors.
std::string Message(NException const& e)
{
    return ToStdAscii(e.message);
}
} // namespace knobcheck

using namespace knobcheck;

// Loading settles the frame geometry and painting then picks the frame from the ratio. The strip
// is 48 x 3024, so square frames give 3024 / 48 = 63 of them, and ratio 0.5 gives 0.5 x (63 - 1) =
// frame 31.
TEST(NCustomKnob, FramesFollowTheValueAndMatchTheScriptsPictures)
{
    struct Case
    {
        char const* name;
        char const* skin;
        std::vector<Attr> attributes;
        double ratio;
        NVector2DT<int> size;
        int count;
        char const* expected;
    } const cases[] = {
        {"square frames of a tall strip, half way: frame 31",
         "knob_strip48",
         {{"image", "knob_strip48"}},
         0.5,
         {48, 48},
         63,
         "knob_expected_strip48_half"},
        {"count 0 is one frame: the whole picture",
         "knob_small",
         {{"image", "knob_small"}, {"count", "0"}},
         0.7,
         {20, 60},
         1,
         "knob_expected_count0"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps the pixels and registered skins of one case out of the
        // next.
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(c.ratio), 1);
        NXmlItem item = Item(c.attributes);
        // The skins have to be in the repository before the item is read, because the size and the
        // frame count checked below come from the picture's dimensions.
        knob->LoadCustomDefinition(item, &scene.Skins({c.skin}));
        EXPECT_EQ(knob->size, c.size);
        EXPECT_EQ(knob->frameCount, c.count);
        scene.Paint(*knob);
        // Without the third argument no differing pixel is allowed: these frames are copied
        // unscaled, so an exact match is fair.
        EXPECT_EQ(knobtest::Differences(scene, c.expected), 0);
    }
}

// Either height or count is enough to derive the other: 3024 / 48 = 63 frames, and 3024 / 7 = 432
// rows. Size always decides the width here, but its height counts only when no usable frame height
// was found, so "30;20" ends as 30 x 48. The two numbers of a size may be parted by a semicolon or
// a comma.
TEST(NCustomKnob, FrameHeightAndCountFromTheItem)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        // In the huge count case the integer division 60 / 2147483647 gives 0 rows, which counts
        // as no height, so the 5 of the size is taken while the count stays as given.
        int height, count;
        NVector2DT<int> size;
    } const cases[] = {
        {"height divides the strip", {{"image", "knob_strip48"}, {"height", "48"}}, 48, 63, {48, 48}},
        {"count divides the strip", {{"image", "knob_strip48"}, {"count", "7"}}, 432, 7, {48, 432}},
        {"size sets the width and keeps a found height",
         {{"image", "knob_strip48"}, {"size", "30;20"}},
         48,
         63,
         {30, 48}},
        {"a negative height is replaced by size",
         {{"image", "knob_strip48"}, {"height", "-48"}, {"size", "48,50"}},
         50,
         1,
         {48, 50}},
        {"no image: size gives both", {{"size", "33,44"}}, 44, 2, {33, 44}},
        {"a huge count leaves no frame height for size to fill",
         {{"image", "knob_small"}, {"count", "2147483647"}, {"size", "20,5"}},
         5,
         2147483647,
         {20, 5}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.0), 1);
        NXmlItem item = Item(c.attributes);
        // Both pictures are registered for each case, so the item alone decides which one is used,
        // or that none is.
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_strip48", "knob_small"}));
        EXPECT_EQ(knob->frameHeight, c.height);
        EXPECT_EQ(knob->frameCount, c.count);
        EXPECT_EQ(knob->size, c.size);
        // Nothing is compared after this paint. It shows that the odd geometries, such as
        // 2147483647 frames on a picture of 60 rows, can be drawn without failing.
        scene.Paint(*knob);
    }
}

// Two errors are told apart here: a height that does not divide the picture (3024 = 60 x 50 + 24)
// and a height that no attribute supplies. Height 0 must be caught before any division by it, and
// a negative height counts as not given, not as a bad divisor.
TEST(NCustomKnob, LoadingFailsWithTheMessageOfTheMissingHeight)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        char const* message;
    } const cases[] = {
        {"height not dividing the strip",
         {{"image", "knob_strip48"}, {"height", "50"}},
         "Incorrect image size 48,3024 not vertically divisible by ImageHeight 50."},
        {"height 0 divides nothing",
         {{"image", "knob_strip48"}, {"height", "0"}},
         "Incorrect image size 48,3024 not vertically divisible by ImageHeight 0."},
        {"no image and no size", {{"count", "3"}}, "Height not available."},
        {"an unknown image and no size", {{"image", "knob_nothing_here"}}, "Height not available."},
        {"a negative height without size", {{"image", "knob_strip48"}, {"height", "-48"}}, "Height not available."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.0), 1);
        NXmlItem item = Item(c.attributes);
        // This text stays if loading succeeds, so a missing exception shows up as a readable
        // mismatch instead of an empty string.
        std::string message = "(nothing raised)";
        try
        {
            // Only knob_strip48 is registered, so the name knob_nothing_here finds no picture and
            // ends like an item without an image.
            knob->LoadCustomDefinition(item, &scene.Skins({"knob_strip48"}));
        }
        catch (NException const& e)
        {
            // The text is copied out here because the exception object ends with the handler,
            // while the comparison comes after it.
            message = Message(e);
        }
        EXPECT_EQ(message, c.message);
    }
}

// The base angle and the ratio together give the turn. At ratio 1 it is -3 pi / 2, which looks the
// same as a quarter turn the other way, so a wrong sign would show in the expected picture.
TEST(NCustomKnob, TheRotatedPictureTurnsWithTheValue)
{
    struct Case
    {
        double ratio;
        char const* expected;
    } const cases[] = {
        // At the minimum the picture is drawn as it is.
        {0.0, "knob_rotated"},
        // (2 x 45 degrees - 2 pi) x 1 = -3 pi / 2.
        {1.0, "knob_expected_rotated"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(c.ratio), 1);
        NXmlItem item = Item({{"imagerotated", "knob_rotated"}, {"baseangle", "45"}});
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_rotated"}));
        // The item has neither image nor size, so the rotated picture itself gives the control its
        // 100 x 100 and counts as a single frame.
        EXPECT_EQ(knob->size, NVector2DT<int>(100, 100));
        EXPECT_EQ(knob->frameCount, 1);
        scene.Paint(*knob);
        // Resampling may differ only at the picture's border and its cell edges.
        EXPECT_EQ(knobtest::Differences(scene, c.expected, true), 0);
        // With the edges included, fewer than 1000 of the 10000 pixels may differ. This bounds
        // what the tolerant comparison above lets through.
        EXPECT_LT(knobtest::Differences(scene, c.expected, false), 100 * 100 / 10);
    }
}

// The origin is 0 and the value 0.25, so the first quarter of the range is highlighted. The
// highlight is the sole picture and therefore gives the control its size as well.
TEST(NCustomKnob, TheHighlightIsCutBetweenOriginAndValue)
{
    Scene scene;
    auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.25, 0.0), 1);
    NXmlItem item = Item({{"imagehighlight", "knob_highlight"}});
    knob->LoadCustomDefinition(item, &scene.Skins({"knob_highlight"}));
    EXPECT_EQ(knob->size, NVector2DT<int>(260, 12));
    scene.Paint(*knob);
    EXPECT_EQ(knobtest::Differences(scene, "knob_expected_highlight_quarter"), 0);
}

TEST(NCustomKnob, AutomaticFillersClipTheImageToTheValue)
{
    {
        SCOPED_TRACE("autofillery 1 with count 4 on 40 x 200, half way");
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
        NXmlItem item = Item({{"image", "knob_fill"}, {"count", "4"}, {"autofillery", "1"}});
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_fill"}));
        // A count of 4 gives five clip positions 200 / 4 = 50 rows apart, one for each end and
        // three between. They fall from 200 to 0 because y grows downwards while the filling grows
        // upwards; half way is the middle entry, 100.
        EXPECT_EQ(knob->fillerY, (std::vector<int32_t>{200, 150, 100, 50, 0}));
        EXPECT_EQ(knob->frameHeight, 200);
        // With a filler the count sets the number of steps and no longer cuts the picture into
        // frames, so the frame is the whole 200 rows.
        EXPECT_EQ(knob->frameCount, 1);
        scene.Paint(*knob);
        EXPECT_EQ(knobtest::Differences(scene, "knob_expected_fill_half"), 0);
    }
    struct Case
    {
        char const* name;
        bool inverted;
        // Columns inside the clip's edge and just outside.
        int inside, outside;
    } const cases[] = {
        // nearest(0.25 x 39) = 10: the clip is x 0..10, or 10..39 inverted.
        {"autofillerx 2", false, 10, 11},
        {"autofillerx 2 inverted", true, 10, 9},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.25), 1);
        NXmlItem item = Item(
            {{"image", "knob_fill"}, {"count", "4"}, {"autofillerx", "2"}, {"fillerinverted", c.inverted ? "1" : "0"}});
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_fill"}));
        // Mode 2 leaves a single entry here instead of the five steps of mode 1, and the edge
        // follows the ratio continuously.
        EXPECT_EQ(knob->fillerX, (std::vector<int32_t>{0}));
        scene.Paint(*knob);
        // Row 120 lies below the first 50 rows, so a picture wrongly cut into four frames would
        // leave it black and fail here.
        EXPECT_FALSE(knobtest::SameRGB(scene.At(c.inside, 120), NColor(0, 0, 0, 255)));
        EXPECT_TRUE(knobtest::SameRGB(scene.At(c.outside, 120), NColor(0, 0, 0, 255)));
    }
}

TEST(NCustomKnob, UnitsInsideWhenDraggingShowOnlyDuringADrag)
{
    struct Case
    {
        char const* name;
        // The two attributes work together: the first allows the text at all, the second narrows
        // it to the time of a drag. This is why the second alone shows nothing, even during the
        // drag.
        bool inside, whenDragging;
        // Text seen before, during and after the drag.
        bool before, during, after;
    } const cases[] = {
        {"units inside", true, false, true, true, true},
        {"only while dragging", true, true, false, true, false},
        {"when dragging alone shows nothing", false, true, false, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
        NXmlItem item = Item({{"image", "knob_fill"},
                              {"count", "4"},
                              {"unitsinside", c.inside ? "1" : "0"},
                              {"unitsinsidewhendragging", c.whenDragging ? "1" : "0"},
                              {"fontheight", "14"}});
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_fill"}));
        scene.Paint(*knob);
        // The area read is one frame of knob_fill, 200 / 4 = 50 rows high and 40 wide, which is
        // the whole knob.
        EXPECT_EQ(WhitePixels(scene, 40, 50) > 0, c.before);
        scene.Send(NSystemEventParams::kLeftDown, 20, 25);
        // The pointer moves 5 pixels up before the drag is checked, so the test does not depend on
        // whether the press alone starts one.
        scene.Send(NSystemEventParams::kMouseMove, 20, 20);
        EXPECT_TRUE(knob->IsDragging());
        scene.Paint(*knob);
        EXPECT_EQ(WhitePixels(scene, 40, 50) > 0, c.during);
        scene.Send(NSystemEventParams::kLeftUp, 20, 20);
        EXPECT_FALSE(knob->IsDragging());
        // Pixels are read from the last paint, so each change of the drag state needs a new one
        // before the text is counted.
        scene.Paint(*knob);
        EXPECT_EQ(WhitePixels(scene, 40, 50) > 0, c.after);
    }
}

TEST(NCustomKnob, AFollowerShowsItsUnitsWhileItsLeaderIsDragged)
{
    Scene scene;
    auto* leader = new NCustomKnob(*scene.window, NStringT<60>("lead"), new Value(0.5), 1);
    auto* follower = new NCustomKnob(*scene.window, NStringT<60>("follow"), new Value(0.5), 1);
    // The leader's item asks for no units, so text found on the follower can come only from the
    // follower's own settings.
    NXmlItem plain = Item({{"image", "knob_fill"}, {"count", "4"}});
    NXmlItem units = Item({{"image", "knob_fill"},
                           {"count", "4"},
                           {"unitsinside", "1"},
                           {"unitsinsidewhendragging", "1"},
                           {"fontheight", "14"}});
    leader->LoadCustomDefinition(plain, &scene.Skins({"knob_fill"}));
    // The leader's loading has already put knob_fill into the scene's repository, so the follower
    // reads from it directly.
    follower->LoadCustomDefinition(units, &scene.repository);
    // The link is set in both directions by hand: the follower can look up its leader's state, and
    // the leader can reach its follower.
    follower->leader = leader;
    leader->follower = follower;
    // The follower is painted where the test reads; the leader is dragged by hand.
    leader->SetDragFlag(NControlValueVerticalDragging::kDragging, true);
    scene.Paint(*follower);
    EXPECT_GT(WhitePixels(scene, 40, 50), 0);
    // Ending the drag on the leader is enough: the follower is never dragged itself, and its next
    // paint must drop the text again.
    leader->FinishDragging();
    scene.Paint(*follower);
    EXPECT_EQ(WhitePixels(scene, 40, 50), 0);
}

TEST(NCustomKnob, WithoutImagesOrUnitsTheFrameworkPaintsTheControl)
{
    Scene scene;
    auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
    NXmlItem item = Item({{"size", "40,40"}});
    knob->LoadCustomDefinition(item, &scene.repository);
    NBitmap probe;
    probe.Create(NVector2DT<int>(40, 40));
    // An unusual colour instead of black, so that anything drawn would show, a black fill
    // included.
    probe.Fill(NColor(1, 2, 3, 255));
    NDrawerToNBitmap drawer(&probe);
    // The result 1 leaves the background to the framework and 0 means the control has painted it.
    // The knob with a picture at the end of the test is the opposite case.
    EXPECT_EQ(knob->PaintBackground(drawer), 1);
    // Nothing of its own was drawn.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(knobtest::SameRGB(probe.Pixel(x, y), NColor(1, 2, 3, 255)));

    NXmlItem pictured = Item({{"image", "knob_small"}});
    auto* other = new NCustomKnob(*scene.window, NStringT<60>("k2"), new Value(0.5), 1);
    other->LoadCustomDefinition(pictured, &scene.Skins({"knob_small"}));
    EXPECT_EQ(other->PaintBackground(drawer), 0);
}

namespace knobcheck
{
// Records delivered clicks for the button test. Both lists grow in the same call, so the same
// index in each belongs to the same click.
struct Clicks : NEventTarget
{
    // Clear runs in this destructor's body, while the two lists still exist; in a base class
    // destructor they would already be gone.
    ~Clicks() override { Clear(); }
    void On(NCustomButtonClickParams& p)
    {
        senders.push_back(p.sender);
        positions.push_back(p.item);
    }
    std::vector<void*> senders;
    std::vector<NVector2DT<int>> positions;
};
} // namespace knobcheck

// A click goes through the event queue: the release puts it there, and the handler sees it once
// ExecuteEvents runs. The frame changes without the queue, as soon as the button is painted again.
TEST(NCustomButton, ShowsItsPressedFrameAndClicksOnceOnRelease)
{
    Scene scene;
    auto* button = new NCustomButton(*scene.window, NStringT<60>("b"), nullptr, 0);
    NXmlItem item = Item({{"image", "knob_button"}});
    button->LoadCustomDefinition(item, &scene.Skins({"knob_button"}));
    EXPECT_EQ(button->size, NVector2DT<int>(40, 40));
    EXPECT_EQ(button->frameHeight, 40);
    // Declared after the scene, so it is destroyed before it, while the button's window is still
    // there.
    Clicks clicks;
    button->OnClick.Add(&clicks, &Clicks::On);
    scene.Paint(*button);
    EXPECT_EQ(knobtest::Differences(scene, "knob_expected_button_up"), 0);

    scene.Send(NSystemEventParams::kLeftDown, 12, 30);
    EXPECT_FALSE(button->IsDragging());
    scene.Paint(*button);
    EXPECT_EQ(knobtest::Differences(scene, "knob_expected_button_pressed"), 0);
    // The queue is emptied before the check, so a click wrongly sent by the press would be
    // delivered and noticed here.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(clicks.positions.empty());

    scene.Send(NSystemEventParams::kLeftUp, 12, 30);
    scene.Paint(*button);
    EXPECT_EQ(knobtest::Differences(scene, "knob_expected_button_up"), 0);
    NEventProcessor::Global.ExecuteEvents();
    // An assertion that stops the test, because the next lines read element 0.
    ASSERT_EQ(clicks.positions.size(), 1u);
    EXPECT_EQ(clicks.senders[0], static_cast<void*>(button));
    EXPECT_EQ(clicks.positions[0], NVector2DT<int>(12, 30));

    // Elsewhere in the window the click still comes relative to the button.
    scene.Paint(*button, NVector2DT<int>(50, 20));
    // With the button at (50, 20) the press falls on (12, 30) inside it and the release on (13,
    // 31). The two differ so that the expected position tells which one is reported: the release.
    scene.Send(NSystemEventParams::kLeftDown, 62, 50);
    scene.Send(NSystemEventParams::kLeftUp, 63, 51);
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_EQ(clicks.positions.size(), 2u);
    EXPECT_EQ(clicks.positions[1], NVector2DT<int>(13, 31));
    EXPECT_EQ(button->GetCursor(NVector2DT<int>(3, 3), nullptr), int(NStdCursor::kLink));
}

// On the knob a given height also sets the count. The button keeps its 4 frames whatever the
// height, because its frames stand for states and not for steps of a value.
TEST(NCustomButton, HeightGivesTheFrameAndKeepsTheCount)
{
    Scene scene;
    auto* button = new NCustomButton(*scene.window, NStringT<60>("b"), nullptr, 0);
    NXmlItem item = Item({{"image", "knob_button"}, {"height", "20"}});
    button->LoadCustomDefinition(item, &scene.Skins({"knob_button"}));
    EXPECT_EQ(button->frameHeight, 20);
    EXPECT_EQ(button->frameCount, 4);
    EXPECT_EQ(button->size, NVector2DT<int>(40, 20));
}

TEST(NCustomKnob, DisabledAndBlendedFramesTakeTheirAlphas)
{
    // knob_small: three 20 x 20 frames in the script's frame colours; the ground is black.
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        bool enabled;
        // The frame is the ratio times (3 - 1): 0.0 gives frame 0, 0.5 frame 1 and 1.0 frame 2. An
        // upper frame of -1 means that no second frame is blended in.
        double ratio;
        // The expected colour at (10, 10) from frame colours: the lower frame at its alpha,
        // then the upper at its own, over black.
        int lower, upper;
        // Alphas run from 0 to 255. The bitmap alpha of 100 comes out as 25755 >> 8 = 100, so the
        // value given is also the alpha used.
        double lowerAlpha, upperAlpha;
    } const cases[] = {
        {"disabled without a disabled image: the disabled alpha 30",
         {{"image", "knob_small"}, {"count", "3"}},
         false,
         0.0,
         0,
         -1,
         30,
         0},
        {"disabled with a disabled image: that image opaque",
         {{"image", "knob_small"}, {"imagedisabled", "knob_small_off"}, {"count", "3"}},
         false,
         1.0,
         2,
         -1,
         255,
         0},
        {"the bitmap alpha on every layer: (255 x (100 + 1)) >> 8",
         {{"image", "knob_small"}, {"count", "3"}, {"bitmapalpha", "100"}},
         true,
         0.5,
         1,
         -1,
         100,
         0},
        // r x (3 - 1) = 1.5: frame 1, then frame 2 at nearest(0.5 x 255) = 128.
        {"blend between two frames",
         {{"image", "knob_small"}, {"count", "3"}, {"blend", "1"}},
         true,
         0.75,
         1,
         2,
         255,
         128},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        customskins::Register(scene.repository, "knob_small", "knob_small_off");
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(c.ratio), 1);
        NXmlItem item = Item(c.attributes);
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_small"}));
        // The sums below take frame f's centre at row 20 x f + 10 of the strip, which holds only
        // for 20 x 20 frames, so another size ends the test here.
        ASSERT_EQ(knob->size, NVector2DT<int>(20, 20));
        knob->SetEnabled(c.enabled ? 1 : 0);
        scene.Paint(*knob);
        NColor const p = scene.At(10, 10);
        // The expected colours are read from knob_small even when knob_small_off is drawn, so the
        // two pictures must agree at the centre of frame 2.
        NBitmap& strip = scene.repository.Get(Text("knob_small"))->GetBitmap();
        auto const channel = [&](auto pick) {
            // Over black a layer leaves colour x alpha / 255, so a channel of 255 at alpha 30
            // becomes 30. The upper frame then moves the result towards its own colour: from 100
            // towards 200 at alpha 128 gives about 150.
            double v = pick(strip.Pixel(10, 20 * c.lower + 10)) * c.lowerAlpha / 255.0;
            if (c.upper >= 0)
                v = v + (pick(strip.Pixel(10, 20 * c.upper + 10)) - v) * c.upperAlpha / 255.0;
            return v;
        };
        // The drawing works in whole numbers and may round once per layer, so each channel may be
        // off by up to 1.5.
        EXPECT_NEAR(p.r, channel([](NColor x) { return double(x.r); }), 1.5);
        EXPECT_NEAR(p.g, channel([](NColor x) { return double(x.g); }), 1.5);
        EXPECT_NEAR(p.b, channel([](NColor x) { return double(x.b); }), 1.5);
    }
}

TEST(NCustomKnob, AHiddenOrEmptyKnobPaintsNothing)
{
    Scene scene;
    auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
    NXmlItem item = Item({{"image", "knob_small"}, {"count", "3"}});
    knob->LoadCustomDefinition(item, &scene.Skins({"knob_small"}));
    // Hidden after loading, so the picture is there and visibility alone keeps the ground black.
    knob->SetVisible(0);
    scene.Paint(*knob);
    EXPECT_TRUE(knobtest::SameRGB(scene.At(10, 10), NColor(0, 0, 0, 255)));
}

// The arc picture shows through a sector whose sides are the angles of the origin and the value.
// When both are equal the sector has no width, and alwaysshowarc decides whether it is widened
// enough to be seen.
TEST(NCustomKnob, TheArcSweepsFromTheOriginToTheValue)
{
    struct Case
    {
        char const* name;
        double origin, ratio;
        bool always;
        char const* expected;
    } const cases[] = {
        {"origin 0.25 to value 0.75", 0.25, 0.75, false, "knob_expected_arc_wide"},
        {"value at its origin, always shown: widened by (pi / 2) / w", 0.5, 0.5, true, "knob_expected_arc_short"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(c.ratio, c.origin), 1);
        NXmlItem item = Item({{"imagearc", "knob_rotated"}, {"alwaysshowarc", c.always ? "1" : "0"}});
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_rotated"}));
        scene.Paint(*knob);
        // Pixels on the sector's edges may fall either way.
        EXPECT_EQ(knobtest::Differences(scene, c.expected, true), 0);
        // With the edges counted fewer than 60 pixels may differ, much less than for the rotated
        // picture, since this one is masked and not turned.
        EXPECT_LT(knobtest::Differences(scene, c.expected, false), 60);
    }
    // Without always show arc, equal angles leave no more than the ray itself.
    Scene scene;
    auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5, 0.5), 1);
    NXmlItem item = Item({{"imagearc", "knob_rotated"}});
    knob->LoadCustomDefinition(item, &scene.Skins({"knob_rotated"}));
    scene.Paint(*knob);
    // Counts every pixel that is not black; the limit of 10 leaves room for a thin ray but not for
    // a visible sector.
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            inked += !knobtest::SameRGB(scene.At(x, y), NColor(0, 0, 0, 255));
    EXPECT_LT(inked, 10);
}

TEST(NCustomKnob, VerticalDraggingZeroDragsSideways)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        int dx, dy;
        bool moves;
    } const cases[] = {
        {"up increases by default", {{"image", "knob_small"}}, 0, -10, true},
        {"right does nothing by default", {{"image", "knob_small"}}, 10, 0, false},
        {"right increases with verticaldragging 0", {{"image", "knob_small"}, {"verticaldragging", "0"}}, 10, 0, true},
        {"up does nothing with verticaldragging 0",
         {{"image", "knob_small"}, {"verticaldragging", "0"}},
         0,
         -10,
         false},
        {"verticaldragging 1 is vertical", {{"image", "knob_small"}, {"verticaldragging", "1"}}, 0, -10, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        // The test keeps its own pointer to the value so that it can read the ratio after the
        // drag.
        auto* value = new Value(0.5);
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), value, 1);
        NXmlItem item = Item(c.attributes);
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_small"}));
        scene.Paint(*knob);
        // Inside the 20 x 20 frame.
        scene.Send(NSystemEventParams::kLeftDown, 5, 15);
        scene.Send(NSystemEventParams::kMouseMove, 5 + c.dx, 15 + c.dy);
        scene.Send(NSystemEventParams::kLeftUp, 5 + c.dx, 15 + c.dy);
        // Starting from 0.5 leaves room on both sides. A fall of the ratio counts as not moving,
        // so a reversed direction fails the cases that expect a move.
        EXPECT_EQ(value->GetRatio() > 0.5, c.moves) << value->GetRatio();
    }
}

TEST(NCustomKnob, AtHalfZoomAHalfSizeCopyShowsTheSameFrame)
{
    Scene scene;
    auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
    NXmlItem item = Item({{"image", "knob_strip48"}});
    knob->LoadCustomDefinition(item, &scene.Skins({"knob_strip48"}));
    // As the editor scales it: half the size and half the zoom.
    knob->zoom = NVector2DT<double>(0.5, 0.5);
    // Set after loading, which would otherwise give the size of the full picture, 48 x 48.
    knob->size = NVector2DT<int>(24, 24);
    scene.Paint(*knob);
    // The 24 x 1512 copy: square frames counted again, 63, and frame 31 shown.
    ASSERT_EQ(knob->image.variants.GetCount(), 2);
    // The half-size copy comes first in the list. The check of the number of variants before it
    // stops the test if there is nothing to index.
    EXPECT_EQ(knob->image.variants[0]->bitmap.width, 24);
    EXPECT_EQ(knob->frameCount, 63);
    customskins::Register(scene.repository, "knob_expected_strip48_half");
    // The frame is one plain colour, so its corner pixel stands for all of it and can be compared
    // at any scale.
    NColor const frame31 = scene.repository.Get(Text("knob_expected_strip48_half"))->GetBitmap().Pixel(0, 0);
    int wrong = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            wrong += !knobtest::SameRGB(scene.At(x, y), frame31);
    EXPECT_EQ(wrong, 0);
    // The first column to the right of the 24 wide knob: a frame drawn at its full width of 48
    // would colour it.
    EXPECT_TRUE(knobtest::SameRGB(scene.At(24, 5), NColor(0, 0, 0, 255)));
}

TEST(NCustomKnob, AShiftedUnitsTextStaysInsideTheKnob)
{
    Scene scene;
    auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
    NXmlItem item = Item(
        {{"image", "knob_fill"}, {"count", "4"}, {"unitsinside", "1"}, {"fontheight", "14"}, {"fontshift", "0,30"}});
    knob->LoadCustomDefinition(item, &scene.Skins({"knob_fill"}));
    scene.Paint(*knob);
    // The text's box runs from y 30 to 79; only its part inside the 40 x 50 knob shows.
    int inside = 0, outside = 0;
    // The scan goes 20 columns and 50 rows beyond the knob, far enough to find text that runs over
    // its lower edge.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
        {
            NColor const c = scene.At(x, y);
            bool const white = c.r > 200 && c.g > 200 && c.b > 200;
            (x < 40 && y < 50 ? inside : outside) += white;
        }
    // Without this check a knob that drew no text at all would pass the one below.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// The cap is 2^30. A shift and a border both at the cap add up to 2^31, one more than a 32-bit int
// holds, and 2000000000 at zoom 2 would be 4000000000, so the box must be limited before such sums
// are made.
TEST(NCustomKnob, HugeUnitsInsideNumbersPaintOnlyInsideTheKnob)
{
    struct Case
    {
        char const* name;
        char const* shift;
        char const* border;
        double zoom;
    } const cases[] = {
        {"shift and border at the cap", "1073741824,0", "1073741824,0", 1.0},
        {"shift and border at the cap, downwards", "0,1073741824", "0,1073741824", 1.0},
        {"a negative border at the cap", "0,0", "-1073741824,-1073741824", 1.0},
        {"beyond the cap at zoom 2", "2000000000,2000000000", "-2000000000,-2000000000", 2.0},
        {"a backward shift and a border", "-1073741824,-1073741824", "1073741824,1073741824", 1.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* knob = new NCustomKnob(*scene.window, NStringT<60>("k"), new Value(0.5), 1);
        // The background colour fills the box behind the text, so a box in the wrong place would
        // be seen even where no letter falls.
        NXmlItem item = Item({{"image", "knob_fill"},
                              {"count", "4"},
                              {"unitsinside", "1"},
                              {"unitsinsidebgcolor", "FF0000FF"},
                              {"fontshift", c.shift},
                              {"unitsinsideborder", c.border}});
        knob->LoadCustomDefinition(item, &scene.Skins({"knob_fill"}));
        // Zoom alone is changed, so the knob still covers 40 x 50 pixels at zoom 2.
        knob->zoom = NVector2DT<double>(c.zoom, c.zoom);
        // Placed away from the window's corner, so that spilling to the left or upwards lands on
        // visible ground as well.
        scene.Paint(*knob, NVector2DT<int>(50, 50));
        // The knob covers (50, 50)-(89, 99); the ground around it stays black.
        int outside = 0;
        for (int y = 0; y < Scene::kHeight; ++y)
            for (int x = 0; x < Scene::kWidth; ++x)
                if (x < 50 || x > 89 || y < 50 || y > 99)
                    outside += !knobtest::SameRGB(scene.At(x, y), NColor(0, 0, 0, 255));
        EXPECT_EQ(outside, 0);
    }
}
