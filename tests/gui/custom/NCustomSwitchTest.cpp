// The switch as a person uses it: presses injected into a headless window at control
// points, the states they choose, the notification of turning on, presses that fall
// through transparent pixels to the control below, item areas at zoom, and the rectangle
// mode read back from the painted surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/keywords/NControlKeywords.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/custom/NCustomMeter.h"
#include "gui/custom/NCustomSwitch.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/custom/NCustomKnobTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"

namespace switchcheck
{
using knobtest::Scene;
using knobtest::Set;
using E = NSystemEventParams;

using customscene::Attr;
using customscene::Item;

// A strip of two frames, 48 wide and 48 high each: frame 0 red, frame 1 green. The left
// half of frame 1 is opaque, its right half has alpha 64.
void RegisterStrip(NBitmapRepository& repository, char const* name)
{
    auto* entry = new NBitmapOnDemand;
    entry->bitmap.Create(NVector2DT<int>(48, 96));
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 48; ++x)
            entry->bitmap.Pixel(x, y) = y < 48 ? NColor(255, 0, 0, 255) : NColor(0, 255, 0, x < 24 ? 255 : 64);
    entry->loaded = true;
    repository.Add(NStringT<60>(name), entry);
}

// Counts OnSwitchOn and the presses that reach the control below.
class Counter : public NControl
{
public:
    using NControl::NControl;
    int Event(NSystemEventParams const& event) override
    {
        if (event.type == E::kLeftDown)
            ++presses;
        return 1;
    }
    int GetCursor(NVector2DT<int>, NCursor**) override { return NStdCursor::kCross; }
    void On(NOnNotifyParams& p)
    {
        ++ons;
        sender = p.sender;
    }
    int presses = 0;
    int ons = 0;
    void* sender = nullptr;
};

using customfixture::ItemFromText;

std::string Message(NException const& e)
{
    return ToStdAscii(e.message);
}
} // namespace switchcheck

using namespace switchcheck;

TEST(NCustomSwitch, ATwoFrameStripTogglesAndNotifiesOnlyWhenTurningOn)
{
    valuetest::ProbeValue value(0, 0.0);
    Scene scene;
    auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
    RegisterStrip(scene.repository, "strip");
    NXmlItem item = Item({{"image", "strip"}, {"count", "2"}, {"height", "48"}});
    sw->LoadCustomDefinition(item, &scene.repository);
    EXPECT_EQ(sw->size, NVector2DT<int>(48, 48));
    auto* counterControl = new Counter(*scene.window, NStringT<60>("c"));
    Counter& counter = *counterControl;
    sw->OnSwitchOn.Add(counterControl, &Counter::On);
    scene.Paint(*sw);
    EXPECT_EQ(scene.At(10, 10).r, 255) << "frame 0 at ratio 0";

    scene.Send(E::kLeftDown, 10, 10);
    scene.Send(E::kLeftUp, 10, 10);
    EXPECT_EQ(value.GetRatio(), 1.0);
    EXPECT_EQ(counter.ons, 1);
    EXPECT_EQ(counter.sender, static_cast<void*>(sw));
    scene.Paint(*sw);
    EXPECT_EQ(scene.At(10, 10).g, 255) << "frame 1 at ratio 1";
    EXPECT_EQ(scene.At(10, 10).r, 0);
    EXPECT_FALSE(sw->IsDragging()) << "a switch never drags";

    scene.Send(E::kLeftDown, 10, 10);
    scene.Send(E::kLeftUp, 10, 10);
    EXPECT_EQ(value.GetRatio(), 0.0);
    EXPECT_EQ(counter.ons, 1) << "turning off runs no notification";
}

// Points whose alpha in the second frame is below the minimum pass the press, and the
// cursor, to the control below.
TEST(NCustomSwitch, TransparentPointsPassThePressToTheControlBelow)
{
    valuetest::ProbeValue value(0, 0.0);
    Scene scene;
    auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
    auto* below = new Counter(*scene.window, NStringT<60>("below"));
    RegisterStrip(scene.repository, "strip");
    NXmlItem item = Item({{"image", "strip"}, {"count", "2"}, {"height", "48"}, {"minclickalpha", "128"}});
    sw->LoadCustomDefinition(item, &scene.repository);
    below->size = NVector2DT<int>(48, 48);
    scene.Paint(*sw);
    scene.Paint(*below);

    EXPECT_TRUE(sw->IsClickable(NVector2DT<int>(10, 10)));
    EXPECT_FALSE(sw->IsClickable(NVector2DT<int>(40, 10)));
    scene.Send(E::kLeftDown, 40, 10);
    scene.Send(E::kLeftUp, 40, 10);
    EXPECT_EQ(value.GetRatio(), 0.0) << "the switch kept its state";
    EXPECT_EQ(below->presses, 1) << "the control below got the press";
    EXPECT_EQ(sw->GetCursor(NVector2DT<int>(40, 10), nullptr), -1);
    EXPECT_EQ(sw->GetCursor(NVector2DT<int>(10, 10), nullptr), int(NStdCursor::kLink));

    scene.Send(E::kLeftDown, 10, 10);
    EXPECT_EQ(value.GetRatio(), 1.0);
    EXPECT_EQ(below->presses, 1);
}

// One table of presses on image-less switches: direct choice, arrow halves, click stepping
// and the right-button step back, each from a start ratio.
TEST(NCustomSwitch, PressesChooseTheStatesTheirRulesGive)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        double start;
        int type;
        int x;
        double expected;
    };
    std::vector<Case> const cases = {
        {"direct x 0", {{"count", "4"}, {"clickswitch", "0"}, {"size", "100,20"}}, 0.0, E::kLeftDown, 0, 0.0},
        {"direct x 30", {{"count", "4"}, {"clickswitch", "0"}, {"size", "100,20"}}, 0.0, E::kLeftDown, 30, 1.0 / 3.0},
        {"direct x 60", {{"count", "4"}, {"clickswitch", "0"}, {"size", "100,20"}}, 0.0, E::kLeftDown, 60, 2.0 / 3.0},
        {"direct x 99", {{"count", "4"}, {"clickswitch", "0"}, {"size", "100,20"}}, 0.0, E::kLeftDown, 99, 1.0},
        {"left arrow wraps", {{"count", "3"}, {"arrows", "1"}, {"size", "60,20"}}, 0.0, E::kLeftDown, 10, 1.0},
        {"right arrow", {{"count", "3"}, {"arrows", "1"}, {"size", "60,20"}}, 0.0, E::kLeftDown, 30, 0.5},
        {"click steps on", {{"count", "3"}, {"size", "60,20"}}, 0.5, E::kLeftDown, 5, 1.0},
        {"click wraps", {{"count", "3"}, {"size", "60,20"}}, 1.0, E::kLeftDown, 5, 0.0},
        {"right release steps back", {{"count", "3"}, {"size", "60,20"}}, 0.5, E::kRightUp, 5, 0.0},
        {"right release wraps", {{"count", "3"}, {"size", "60,20"}}, 0.0, E::kRightUp, 5, 1.0},
    };
    for (Case const& c : cases)
    {
        valuetest::ProbeValue value(0, c.start);
        Scene scene;
        auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
        NXmlItem item = Item(c.attributes);
        sw->LoadCustomDefinition(item, &scene.repository);
        scene.Paint(*sw);
        // A release follows its press, as the window system delivers them.
        if (c.type == E::kRightUp)
            scene.Send(E::kRightDown, c.x, 10);
        EXPECT_EQ(scene.Send(c.type, c.x, 10), 1) << c.name;
        EXPECT_NEAR(value.GetRatio(), c.expected, 1e-12) << c.name;
    }
}

// At zoom 2 an item at 10,10 of size 20,20 takes presses from 19 to 58 (halves go to the
// even neighbour); a press in no item sets the lowest state.
TEST(NCustomSwitch, ItemsAreHitInDefinitionPixelsAtZoom)
{
    struct Case
    {
        int at;
        double expected;
    };
    std::vector<Case> const cases = {{18, 0.0}, {19, 1.0}, {40, 1.0}, {58, 1.0}, {59, 0.0}};
    for (Case const& c : cases)
    {
        valuetest::ProbeValue value(0, 0.5);
        Scene scene;
        auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
        NXmlItem item = ItemFromText(R"(<control count="3" size="100,100">
            <item value="0" pos="70,70" size="5,5"/><item value="2" pos="10,10" size="20;20"/></control>)");
        sw->LoadCustomDefinition(item, &scene.repository);
        ASSERT_EQ(sw->items.size(), 2u);
        EXPECT_EQ(sw->items[1].rect, NRectT<int>(10, 10, 29, 29));
        sw->zoom = NVector2DT<double>(2.0, 2.0);
        sw->SetSize(NVector2DT<int>(200, 200));
        scene.Paint(*sw);
        scene.Send(E::kLeftDown, c.at, c.at);
        EXPECT_EQ(value.GetRatio(), c.expected) << c.at;
        EXPECT_EQ(sw->GetCursor(NVector2DT<int>(c.at, c.at), nullptr) == int(NStdCursor::kLink), c.expected == 1.0)
            << c.at;
    }
}

TEST(NCustomSwitch, AnItemWithoutPosNamesTheMissingAttribute)
{
    valuetest::ProbeValue value(0, 0.0);
    Scene scene;
    auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
    NXmlItem item = ItemFromText(R"(<control count="3" size="100,100"><item value="1" size="5,5"/></control>)");
    try
    {
        sw->LoadCustomDefinition(item, &scene.repository);
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Message(e), "Could not find required attribute (pos).");
    }
}

// Rectangle mode, three states over 98 pixels with 4 between: segments 0..29, 34..63 and
// 68..97; the on segment in its colour, the off ones outlined only with "rectfilled0" 0,
// the on one half filled with "rectfilled1" 128.
TEST(NCustomSwitch, RectangleModeCutsTheWidthIntoSegments)
{
    {
        valuetest::ProbeValue value(0, 0.5);
        Scene scene;
        auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
        NXmlItem item = Item({{"count", "3"},
                              {"size", "98,20"},
                              {"spacing", "4"},
                              {"rectenable", "1"},
                              {"rectcolor0", "FF0000FF"},
                              {"rectcolor1", "00FF00FF"}});
        sw->LoadCustomDefinition(item, &scene.repository);
        scene.Paint(*sw);
        auto const colourAt = [&](int x) {
            NColor const c = scene.At(x, 10);
            return c.r == 255 && c.g == 0 ? 'r' : (c.g == 255 && c.r == 0 ? 'g' : (c.r == 0 && c.g == 0 ? '.' : '?'));
        };
        std::string row;
        for (int x = 0; x < 100; ++x)
            row += colourAt(x);
        std::string expected = std::string(30, 'r') + std::string(4, '.') + std::string(30, 'g') + std::string(4, '.') +
                               std::string(30, 'r') + std::string(2, '.');
        EXPECT_EQ(row, expected);
    }
    valuetest::ProbeValue value2(0, 0.5);

    Scene outlined;
    auto* sw2 = new NCustomSwitch(*outlined.window, NStringT<60>("s"), &value2, 0);
    NXmlItem item2 = Item({{"count", "3"},
                           {"size", "98,20"},
                           {"spacing", "4"},
                           {"rectenable", "1"},
                           {"rectcolor0", "FF0000FF"},
                           {"rectcolor1", "00FF00FF"},
                           {"rectfilled0", "0"},
                           {"rectfilled1", "128"}});
    sw2->LoadCustomDefinition(item2, &outlined.repository);
    outlined.Paint(*sw2);
    EXPECT_EQ(outlined.At(0, 10).r, 255) << "off outline";
    EXPECT_EQ(outlined.At(15, 10).r, 0) << "off inside unfilled";
    EXPECT_EQ(outlined.At(34, 10).g, 255) << "on outline";
    // Fill alpha (128 * 256) >> 8 = 128 over black.
    EXPECT_NEAR(outlined.At(48, 10).g, 128, 1) << "on inside at half opacity";
}

// Without a value the switch is a command body: it takes presses and changes nothing.
TEST(NCustomSwitch, WithoutAValueAPressIsConsumed)
{
    Scene scene;
    auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), nullptr, 0);
    NXmlItem item = Item({{"size", "20,20"}});
    sw->LoadCustomDefinition(item, &scene.repository);
    scene.Paint(*sw);
    E press;
    press.type = E::kLeftDown;
    EXPECT_EQ(sw->Event(press), 1);
    press.type = E::kRightDown;
    EXPECT_EQ(sw->Event(press), 1);
}

// "count" 1 is a toggle: a press flips it, a release does nothing, Command with the right
// button restores the default.
TEST(NCustomSwitch, OneFrameIsAToggle)
{
    valuetest::ProbeValue value(0, 0.2);
    Scene scene;
    value.defaultRatio = 0.7;
    auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
    NXmlItem item = Item({{"count", "1"}, {"size", "20,20"}});
    sw->LoadCustomDefinition(item, &scene.repository);
    scene.Paint(*sw);
    scene.Send(E::kLeftDown, 5, 5);
    EXPECT_EQ(value.GetRatio(), 1.0);
    scene.Send(E::kLeftUp, 5, 5);
    EXPECT_EQ(value.GetRatio(), 1.0) << "the release does nothing";
    scene.Send(E::kLeftDown, 5, 5);
    EXPECT_EQ(value.GetRatio(), 0.0);
    scene.Send(E::kRightDown, 5, 5, NSystemEvent::kCommand);
    EXPECT_EQ(value.GetRatio(), 0.7);
}

// A downward meter at level 0.25 paints from the level to the top: colour 1 up to the
// middle, colour 2 above it, and neither below the level; an upward one from the foot.
TEST(NCustomMeter, TheRangePaintsBetweenItsEndsInItsTwoColours)
{
    struct Case
    {
        bool downward;
        bool redLow, redMid, greenHigh;
    };
    Case const cases[] = {{true, false, true, true}, {false, true, false, false}};
    for (Case const& c : cases)
    {
        valuetest::ProbeValue level(0, 0.375);
        Scene scene;
        auto* meter = new NCustomMeter(*scene.window, NStringT<60>("m"), &level);
        meter->Configure(c.downward, NColor(255, 0, 0, 255), NColor(0, 255, 0, 255));
        meter->SetSize(NVector2DT<int>(20, 200));
        scene.Paint(*meter);
        // Rows at heights 0.1, 0.45 and 0.9 of the bar, counted from its foot.
        auto const has = [&](double at, bool red) {
            int const y = 199 - int(at * 200);
            for (int dy = -6; dy <= 6; ++dy)
                for (int x = 0; x < 20; ++x)
                {
                    NColor const p = scene.At(x, y + dy);
                    if (red ? (p.r > 90 && p.g < 40) : (p.g > 90 && p.r < 40))
                        return true;
                }
            return false;
        };
        EXPECT_EQ(has(0.1, true), c.redLow) << c.downward;
        EXPECT_EQ(has(0.45, true), c.redMid) << c.downward;
        EXPECT_EQ(has(0.9, false), c.greenHigh) << c.downward;
        EXPECT_FALSE(has(0.1, false)) << c.downward;
    }
}

// Where the right release does not step back (arrows here), it restores the default as the
// window system's right-click setting and Command alone decide together.
TEST(NCustomSwitch, TheRightReleaseRestoresTheDefaultByTheWindowSetting)
{
    struct Case
    {
        uint8_t rightClickDefault;
        int flags;
        bool restores;
    };
    Case const cases[] = {{1, 0, true},
                          {1, NSystemEvent::kCommand, false},
                          {0, NSystemEvent::kCommand, true},
                          {0, 0, false},
                          {0, NSystemEvent::kCommand | NSystemEvent::kShift, false}};
    uint8_t const saved = NWindowSwitches::RightClickDefault;
    for (Case const& c : cases)
    {
        NWindowSwitches::RightClickDefault = c.rightClickDefault;
        valuetest::ProbeValue value(0, 1.0);
        value.defaultRatio = 0.5;
        Scene scene;
        auto* sw = new NCustomSwitch(*scene.window, NStringT<60>("s"), &value, 0);
        NXmlItem item = Item({{"count", "3"}, {"arrows", "1"}, {"size", "60,20"}});
        sw->LoadCustomDefinition(item, &scene.repository);
        scene.Paint(*sw);
        scene.Send(E::kRightDown, 5, 5, c.flags);
        scene.Send(E::kRightUp, 5, 5, c.flags);
        EXPECT_EQ(value.GetRatio(), c.restores ? 0.5 : 1.0) << int(c.rightClickDefault) << " " << c.flags;
    }
    NWindowSwitches::RightClickDefault = saved;
}
