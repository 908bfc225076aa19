// The product editor's order editor as the definition dresses it: item texts with their
// own or generated colours, or one band of an image strip per item, painted in a headless
// window over a black ground; and the definitions it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/custom/NCustomOrder.h"
#include "params/parameters/NParameter.h"
#include "tests/gui/custom/NCustomKnobTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using knobtest::Scene;
using knobtest::Set;

using customscene::Attr;
using customscene::Item;

// An enable parameter at a fixed edited value.
class Switch : public NParameter
{
public:
    // Keeps the value as a public field, and GetParameterEdited returns it unchanged.
    explicit Switch(double v) : edited(v) {}
    double GetParameterEdited() override { return edited; }
    double edited;
};

// The items in the order they are shown: entry k is the number of the item on tile k.
std::vector<int> Sequence(NOrder12Editor const& e)
{
    // Stops at Count, so that entries of the fixed array beyond the items in use do not enter the
    // comparison.
    return std::vector<int>(e.Order->Sequence, e.Order->Sequence + e.Order->Count);
}

// colorsys of HSV bytes (h, 128, 128), as "r g b" per line.
std::vector<NColor> PythonColours(std::vector<int> const& hues)
{
    // Each hue is followed by a comma, which leaves an empty last piece after the split; the
    // script's "if x" drops it.
    std::string list;
    for (int h : hues)
        list += std::to_string(h) + ",";
    // The reference colours come from Python's colorsys, so the editor's own conversion is not
    // tested against itself.
    tooltest::ToolResult const r =
        tooltest::RunPython("import colorsys, sys\n"
                            "for h in [int(x) for x in sys.argv[1].split(',') if x]:\n"
                            "    print(' '.join(str(round(c * 255)) for c in colorsys.hsv_to_rgb(h / 255, 128 / "
                            "255, 128 / 255)))\n",
                            {list});
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    std::vector<NColor> out;
    int cr = 0, cg = 0, cb = 0;
    // Reads whole triples until the output ends. A failed run gives too few colours, which the
    // caller's size check catches.
    while (in >> cr >> cg >> cb)
        out.push_back(NColor(uint8_t(cr), uint8_t(cg), uint8_t(cb), 255));
    return out;
}

int Over(int c, int alpha)
{
    // One channel drawn over black, rounded to the nearest value by the added 127. For example 128
    // at alpha 160 is (20480 + 127) / 255 = 80.
    return (c * alpha + 127) / 255;
}
} // namespace

TEST(NCustomOrderEditor, ItemsWithoutColoursTakeStepsOfHue)
{
    Scene scene;
    valuetest::ProbeValue value;
    NCustomOrderEditor order(*scene.window, NStringT<60>("order"), &value);
    NXmlItem item = Item({{"size", "240,40"}, {"items", "A;B;C"}});
    order.LoadCustomDefinition(item, &scene.repository);
    ASSERT_EQ(order.GetItemCount(), 3);
    // The hues start at 255 and fall by 47 per item: 255, 208, 161.
    std::vector<NColor> const expected = PythonColours({255, 208, 161});
    ASSERT_EQ(expected.size(), 3u);
    scene.Paint(order);
    // Tiles of 78, 79 and 79 pixels at x 0, 80 and 161; box alpha (160 x 256) >> 8.
    int const tileX[] = {2, 82, 163};
    // The widths come from 240 - 2 x 2 = 236 pixels shared by three tiles. Each sample is taken
    // two pixels inside its tile. The item's own colour may be off by 1 from the reference, the
    // blended pixel by 2.
    for (int i = 0; i < 3; ++i)
    {
        NColor const c = order.GetItem(i).Color;
        NColor const e = expected[size_t(i)];
        EXPECT_NEAR(c.r, e.r, 1) << i;
        EXPECT_NEAR(c.g, e.g, 1) << i;
        EXPECT_NEAR(c.b, e.b, 1) << i;
        NColor const shown = scene.At(tileX[i], 2);
        EXPECT_NEAR(shown.r, Over(e.r, 160), 2) << "tile " << i;
        EXPECT_NEAR(shown.g, Over(e.g, 160), 2) << "tile " << i;
        EXPECT_NEAR(shown.b, Over(e.b, 160), 2) << "tile " << i;
    }
    // The first tile covers x 0 to 77 and the second starts at 80, so 79 is in the two-pixel gap
    // and shows the black ground.
    NColor const gap = scene.At(79, 2);
    EXPECT_EQ(gap.r + gap.g + gap.b, 0) << "the gap between tiles stays clear";
}

TEST(NCustomOrderEditor, ADisabledItemIsDimmed)
{
    Scene scene;
    NCustomOrderEditor order(*scene.window, NStringT<60>("order"), nullptr);
    NXmlItem item = Item({{"size", "240,40"}, {"items", "A;B;C"}, {"itemcolors", "FF0000FF;00FF00FF;0000FFFF"}});
    order.LoadCustomDefinition(item, &scene.repository);
    // Two switches for three items: the first dims item A, the second leaves B at full strength,
    // and C has none.
    Switch off(0.0), on(1.0);
    // The calls are matched to the items by their order, so the first added parameter belongs to
    // the first item.
    order.AddEnableParameter(&off);
    order.AddEnableParameter(&on);
    scene.Paint(order);
    // Alpha ((255 + 1) x 80) >> 8 = 80, box (160 x 81) >> 8 = 50: about 31 % of 160.
    EXPECT_NEAR(scene.At(2, 2).r, Over(255, 50), 2);
    // The enabled tile keeps the full box alpha of 160. Green is read here and red above because
    // those are the two items' own pure colours.
    EXPECT_NEAR(scene.At(82, 2).g, Over(255, 160), 2);
}

TEST(NCustomOrderEditor, TheValueChoosesTheOrder)
{
    // The ratio times 479001599 is the index of the order. Three items have 3! = 6 orders, so
    // index 5 is the last one, the full reversal, and index 6 wraps round to the first.
    struct Case
    {
        double ratio;
        std::vector<int> sequence;
    } const cases[] = {
        {0.0, {0, 1, 2}},
        {5.0 / 479001599.0, {2, 1, 0}},
        {6.0 / 479001599.0, {0, 1, 2}},
    };
    for (Case const& c : cases)
    {
        // A bare control is enough as parent and the repository may be null, because text items
        // are loaded and nothing is painted.
        NControl root;
        valuetest::ProbeValue value(0, c.ratio);
        NCustomOrderEditor order(root, NStringT<60>("order"), &value);
        NXmlItem item = Item({{"size", "90,20"}, {"items", "A;B;C"}});
        order.LoadCustomDefinition(item, nullptr);
        EXPECT_EQ(Sequence(order), c.sequence) << c.ratio;
    }
}

TEST(NCustomOrderEditor, AttributesSetTheLayout)
{
    // Without attributes the layout is horizontal with both alphas at 160. "yes" counts as true
    // just as "1" does, and 511, which does not fit in a byte, has to end as 255.
    struct Case
    {
        std::vector<Attr> attributes;
        bool vertical;
        uint8_t box, selectedBox;
    } const cases[] = {
        {{}, false, 160, 160},
        {{{"vertical", "0"}}, false, 160, 160},
        {{{"vertical", "1"}}, true, 160, 160},
        {{{"vertical", "yes"}, {"bgalpha", "100"}, {"bgalphaselected", "511"}}, true, 100, 255},
    };
    for (Case const& c : cases)
    {
        NControl root;
        NCustomOrderEditor order(root, NStringT<60>("order"), nullptr);
        std::vector<Attr> a = c.attributes;
        // Size and items are added to every row because a definition lacking either is refused,
        // whatever its other attributes say.
        a.push_back({"size", "90,20"});
        a.push_back({"items", "A;B"});
        NXmlItem item = Item(a);
        order.LoadCustomDefinition(item, nullptr);
        EXPECT_EQ(order.IsVertical(), c.vertical);
        EXPECT_EQ(order.BackgroundAlpha, c.box);
        EXPECT_EQ(order.SelectedBackgroundAlpha, c.selectedBox);
        EXPECT_EQ(order.size.x, 90);
        // Text items keep two pixels between tiles; an image strip sets this to 0.
        EXPECT_EQ(order.Spacing, 2);
    }
    NControl root;
    NCustomOrderEditor order(root, NStringT<60>("order"), nullptr);
    // With spaceisnewline set, the space in the first item and the caret in the second both become
    // line breaks.
    NXmlItem item = Item({{"size", "90,20"}, {"items", "Low Cut;High^Cut"}, {"spaceisnewline", "1"}});
    order.LoadCustomDefinition(item, nullptr);
    EXPECT_EQ(Utf8(order.GetItem(0).Content.GetText()), "Low\nCut");
    EXPECT_EQ(Utf8(order.GetItem(1).Content.GetText()), "High\nCut");
}

TEST(NCustomOrderEditor, UnusableDefinitionsAreRefused)
{
    // Between 2 and 12 items are accepted, so the thirteen letters A to M and the single A fail
    // alike, and so does a definition with neither items nor image. The same limits hold for the
    // count of an image strip, where a negative count is refused too. Item colours must match the
    // items one to one.
    struct Case
    {
        std::vector<Attr> attributes;
        char const* message;
    } const cases[] = {
        {{{"items", "A;B;C;D;E;F;G;H;I;J;K;L;M"}}, "Unusable number of items for order control."},
        {{{"items", "A"}}, "Unusable number of items for order control."},
        {{}, "Unusable number of items for order control."},
        {{{"items", "A;B;C"}, {"itemcolors", "FF0000FF;00FF00FF"}},
         "Incorrect number of item colors for order control."},
        {{{"image", "order_strip4"}, {"count", "1"}}, "Unusable number of items for order control."},
        {{{"image", "order_strip4"}, {"count", "13"}}, "Unusable number of items for order control."},
        {{{"image", "order_strip4"}, {"count", "-4"}}, "Unusable number of items for order control."},
        {{{"image", "order_strip4"}}, "Could not find required attribute (count)."},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        // The strip is made available in every round, so the image rows fail because of their
        // count and not because the picture cannot be found.
        scene.Skins({"order_strip4"});
        NCustomOrderEditor order(*scene.window, NStringT<60>("order"), nullptr);
        std::vector<Attr> a = c.attributes;
        a.push_back({"size", "160,40"});
        NXmlItem item = Item(a);
        tooltest::ExpectError([&] { order.LoadCustomDefinition(item, &scene.repository); }, c.message, 0);
        // A refused definition leaves the editor without items, not with part of the list.
        EXPECT_EQ(order.GetItemCount(), 0) << c.message;
    }
    NControl root;
    NCustomOrderEditor order(root, NStringT<60>("order"), nullptr);
    // Here the items are good and the size is what is absent. The rows above always add a size, so
    // this case stands apart.
    NXmlItem item = Item({{"items", "A;B"}});
    tooltest::ExpectError([&] { order.LoadCustomDefinition(item, nullptr); },
                          "Could not find required attribute (size).", 0);
}

TEST(NCustomOrderEditor, EachImageTileShowsItsOwnBand)
{
    Scene scene;
    scene.Skins({"order_strip4"});
    // Four items reversed: index 4! - 1.
    valuetest::ProbeValue value(0, 23.0 / 479001599.0);
    NCustomOrderEditor order(*scene.window, NStringT<60>("order"), &value);
    NXmlItem item = Item({{"size", "160,40"}, {"image", "order_strip4"}, {"count", "4"}});
    order.LoadCustomDefinition(item, &scene.repository);
    ASSERT_EQ(order.GetItemCount(), 4);
    // No gaps, so the four tiles are 160 / 4 = 40 pixels wide and touch each other.
    EXPECT_EQ(order.Spacing, 0);
    EXPECT_EQ(Sequence(order), (std::vector<int>{3, 2, 1, 0}));
    scene.Paint(order);
    NColor const bands[] = {NColor(250, 40, 30, 255), NColor(30, 240, 60, 255), NColor(20, 60, 250, 255),
                            NColor(250, 250, 40, 255)};
    for (int k = 0; k < 4; ++k)
    {
        // Samples the middle of each tile: x 20, 60, 100 and 140.
        NColor const shown = scene.At(40 * k + 20, 20);
        // In the reversed order tile k holds item 3 - k, so tile 0 must show the last band of the
        // strip and tile 3 the first.
        NColor const e = bands[3 - k];
        EXPECT_TRUE(knobtest::SameRGB(shown, e))
            << "tile " << k << ": " << int(shown.r) << "," << int(shown.g) << "," << int(shown.b);
    }
}

TEST(NCustomOrderEditor, ItemsTheMacroControlGaveAreKept)
{
    NControl root;
    NCustomOrderEditor order(root, NStringT<60>("order"), nullptr);
    // Items set before the definition is loaded win: A, B and C are ignored, and the count stays 2
    // where replacing would give 3 and appending 5.
    order.SetItemCount(2);
    order.AddOrderItem(NStringT<60>("x"), NStringT<60>(), false, nullptr);
    order.AddOrderItem(NStringT<60>("y"), NStringT<60>(), false, nullptr);
    NXmlItem item = Item({{"size", "90,20"}, {"items", "A;B;C"}});
    order.LoadCustomDefinition(item, nullptr);
    ASSERT_EQ(order.GetItemCount(), 2);
    EXPECT_EQ(Utf8(order.GetItem(0).Content.GetText()), "x");
}
