// The knob, the value button and the vertical tracker: what construction gives them,
// where their text area lies, their measures from the style and their help.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NVTracker.h"
#include "gui/widgets/NValueButton.h"
#include "params/parameters/NParameter.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/gui/widgets/NValueWidgetRig.h"

using namespace widgettest;

namespace
{
// Each character's value is cast to char, so the result is only faithful for ASCII text, which is
// all these tests compare.
std::string Text(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

std::string Attribute(NXmlItem& item, NStringAndHashT<24> const& key)
{
    return Text(item.GetAttribute(key, NStringT<60>()));
}

// Walks the sibling list from the first child through next and counts only direct children named
// "controlitem"; anything nested deeper is not visited.
size_t UsageLines(NXmlItem& item)
{
    size_t n = 0;
    for (NXmlItem* i = item.children.first; i != nullptr; i = i->next)
        n += Text(i->name) == "controlitem" ? 1 : 0;
    return n;
}

// GoogleTest builds a new fixture, and so a new rig, for each test. Widgets declared inside a test
// body are destroyed when that body ends, before the rig and the window they were attached to.
class KnobTest : public ::testing::Test
{
protected:
    Rig rig;
};
} // namespace

// The knob itself takes a square as wide as the control is high. At 120 x 40 column 40 still
// counts as the square, so the text runs from x = 41 to 119 and y = 0 to 39. The cases sit on both
// sides of each of these limits.
TEST_F(KnobTest, AKnob40High120WideHasItsTextRightOfX40)
{
    // The tests pass a newly allocated value together with a last argument of 1 and do not delete
    // it themselves; the unstyled knob further down passes nullptr with 0.
    NKnob knob(*rig.window, "k", new StepLog(), 1);
    Place(knob, 10, 10, 120, 40);
    struct Case
    {
        int x;
        int y;
        bool text;
    } const cases[] = {
        {0, 20, false}, {39, 20, false}, {40, 20, false},  {41, 20, true},  {41, 0, true},
        {41, 39, true}, {119, 20, true}, {120, 20, false}, {60, 40, false}, {60, -1, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(knob.IsTextArea(NVector2DT<int>(c.x, c.y)) != 0, c.text) << c.x << "," << c.y;

    // Collapsed, the square is as wide as the collapsed height.
    knob.collapsedSize = NVector2DT<int>(120, 16);
    // The height used for the square switches from 40 to the collapsed 16: x = 16 is still the
    // square, x = 17 is text, and y = 16 is one row past the last collapsed row, 15.
    knob.SetCollapsed(NTypeStorage<char, char>(char(1)));
    EXPECT_FALSE(knob.IsTextArea(NVector2DT<int>(16, 5)) != 0);
    EXPECT_TRUE(knob.IsTextArea(NVector2DT<int>(17, 5)) != 0);
    EXPECT_FALSE(knob.IsTextArea(NVector2DT<int>(17, 16)) != 0) << "below the collapsed height";
}

TEST_F(KnobTest, AKnobIsHoverableMeasuredByTheStyleAndLabelledByItsDefinition)
{
    NKnob knob(*rig.window, "k", new StepLog(), 1);
    EXPECT_EQ(knob.controlType, NControlType::kKnob);
    EXPECT_TRUE(knob.HasA(NControl::kShowsHover));
    EXPECT_EQ(knob.layoutRatio, NVector2DT<int>(100, 0));
    EXPECT_EQ(knob.DetectResizability(), 1);
    EXPECT_NE(knob.GetLabelContent().GetData(), nullptr) << "a fresh label content";
    // Both start at -1, a size the style cannot give, so a call that left them unwritten would
    // fail the checks below.
    int w = -1;
    int h = -1;
    knob.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);

    NXmlItem definition;
    definition.name = NStringT<60>("knob");
    definition.SetAttribute(NStringAndHashT<24>(NStringT<60>("label")), NVariant(NStringT<60>("Rate")));
    knob.LoadDefinition(definition);
    EXPECT_EQ(Text(knob.GetLabelContent().GetText()), "Rate");
    // Both accessors must see the loaded label; a definition that updated only a copy would show
    // up in one of them.
    EXPECT_EQ(Text(knob.GetLabelContentRef().GetText()), "Rate");

    // Without the attribute the label stays.
    NXmlItem bare;
    bare.name = NStringT<60>("knob");
    knob.LoadDefinition(bare);
    EXPECT_EQ(Text(knob.GetLabelContent().GetText()), "Rate");

    // A knob outside any styled window measures nothing.
    NControl lone(rig.desktop, "lone");
    NKnob unstyled(lone, "u", nullptr, 0);
    // w and h still hold 30 and 40 from the styled knob, so the zeros below prove that the call
    // writes them even when there is no style to ask.
    unstyled.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(KnobTest, TheValueButtonAndVerticalTrackerTakeTheirTypesAndMetrics)
{
    NValueButton button(*rig.window, "b", new StepLog(), 1);
    EXPECT_EQ(button.controlType, NControlType::kValue);
    EXPECT_TRUE(button.HasA(NControl::kShowsHover));
    EXPECT_EQ(button.layoutRatio.y, 0);
    EXPECT_NE(button.valueBar, 0);
    EXPECT_EQ(button.unitAlphaMetric, int(NStyleMetrics::kUnitAlphaValueButton));
    EXPECT_EQ(button.unitColorizeMetric, int(NStyleMetrics::kUnitColorizeValueButton));
    EXPECT_EQ(button.DetectResizability(), 1);

    // Unlike the knob and the button, the tracker is built without a value. The text area and help
    // tests below use it in this same state, so those paths must work while GetValue() is null.
    NVTracker vertical(*rig.window, "v");
    EXPECT_EQ(vertical.controlType, NControlType::kVtracker);
    EXPECT_EQ(vertical.GetValue(), nullptr);
    EXPECT_TRUE(vertical.HasA(NControl::kShowsHover));
    EXPECT_EQ(vertical.layoutRatio.x, 0);
    EXPECT_EQ(vertical.minimalClientSize.y, 80);
    EXPECT_EQ(vertical.DetectResizability(), 1);
}

// The points are relative to the control, not to the window: the tracker is placed at (10, 10),
// yet (0, 0) is inside its handle. With a width of 20 the handle covers columns 0 to 19 and rows 0
// to 11, so (19, 11) is its last pixel and (19, 12) and (20, 5) are just outside.
TEST_F(KnobTest, TheVerticalTrackersTextAreaIsTheStylesHandle)
{
    NVTracker vertical(*rig.window, "v");
    Place(vertical, 10, 10, 20, 100);
    // The test style's handle: the top 12 rows, the full width, borders included.
    struct Case
    {
        int x;
        int y;
        bool text;
    } const cases[] = {{0, 0, true}, {19, 11, true}, {19, 12, false}, {20, 5, false}, {5, 50, false}, {-1, 5, false}};
    for (Case const& c : cases)
        EXPECT_EQ(vertical.IsTextArea(NVector2DT<int>(c.x, c.y)) != 0, c.text) << c.x << "," << c.y;
}

TEST_F(KnobTest, HelpAddsEachWidgetsNameAndDescriptionToTheDragUsage)
{
    NKnob knob(*rig.window, "k", new StepLog(), 1);
    NValueButton button(*rig.window, "b", new StepLog(), 1);
    NVTracker vertical(*rig.window, "v");
    struct Case
    {
        NControl* control;
        char const* name;
        char const* descriptionStart;
    } const cases[] = {
        {&knob, "Knob", "Knob simulates physical knobs"},
        {&button, "Value button", "Value button is an alternative"},
        {&vertical, "Value button", "Vertical slider is used in special cases"},
    };
    for (Case const& c : cases)
    {
        // A fresh item for each widget keeps the usage lines of one from being counted for the
        // next.
        NXmlItem item;
        c.control->GetHelpInfo(item);
        EXPECT_EQ(Attribute(item, NControl::HelpInfoControlName), c.name);
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with"; a match further in gives npos and fails.
        EXPECT_EQ(Attribute(item, NControl::HelpInfoControlAttribute).rfind(c.descriptionStart, 0), 0u) << c.name;
        // The count is a lower bound, so a widget may add usage lines of its own without breaking
        // this test.
        EXPECT_GE(UsageLines(item), 6u) << "the vertical drag's usage lines come first";
        EXPECT_TRUE(c.control->HasHelpInfo());
    }
}

// The knob's drag path (dispatch, step, content refresh, OnChange through a registered
// parameter) allocates nothing after the first moves.
TEST_F(KnobTest, ADragAllocatesNothingPerMoveAfterTheFirst)
{
    // A plain value: the step log's own list would allocate.
    auto* value = new NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(500.0), 0.0, 1000.0);
    // The value starts at 500 in a range of 0 to 1000. The drag below goes up and down by equal
    // amounts, so it stays far from both limits; at a limit a move would change nothing and the
    // count of 100 changes would fall short.
    NKnob knob(*rig.window, "k", value, 1);
    Place(knob, 10, 10, 120, 40);
    // The parameter and the change counter are declared after the knob and are therefore destroyed
    // before it.
    NParameterWithGUI parameter;
    parameter.RegisterEditor(knob);
    ChangeCount changes;
    knob.OnChange.Add(&changes, &ChangeCount::On);

    int64_t rebuilds = 0;
    {
        // One refresh runs before the scope opens, so that whatever the first build has to
        // allocate is not counted.
        knob.ActualiseContent();
        zntest::AllocationScope scope;
        for (int i = 0; i < 100; ++i)
            knob.ActualiseContent();
        // The count is copied out and checked at the end of the test, so the heap calls of the
        // assertions cannot fall inside the measured scope.
        rebuilds = scope.Count();
    }

    // The scripted system's trace of pointer warps would allocate: the pointer stays,
    // and the trace of cursor changes has its room beforehand.
    rig.system.pointerMoves = false;
    // Room for 1000 more entries lets each of the 100 measured moves log several cursor changes
    // before the trace would have to grow.
    rig.system.trace.reserve(rig.system.trace.size() + 1000);
    rig.Mouse(E::kLeftDown, 20, 30);
    // The first moves may size the event queue.
    rig.Mouse(E::kMouseMove, 20, 31);
    rig.Mouse(E::kMouseMove, 20, 31);
    // Delivering what the warm-up moves queued before reading the counter keeps their changes out
    // of the 100 counted below.
    NEventProcessor::Global.ExecuteEvents();
    int const before = changes.count;
    int64_t moves = 0;
    {
        zntest::AllocationScope scope;
        // Up and down by two pixels.
        for (int i = 0; i < 100; ++i)
            rig.Mouse(E::kMouseMove, 20, (i & 1) != 0 ? 31 : 29);
        moves = scope.Count();
    }
    rig.Mouse(E::kLeftUp, 20, 30);
    // Changes still queued must be delivered before the counter is read. This runs after the scope
    // has closed, so its heap calls are not part of the measurement.
    NEventProcessor::Global.ExecuteEvents();
    // The count is exact: the release at the end of the drag must not add a change of its own.
    EXPECT_EQ(changes.count - before, 100) << "every move stepped the value";
    EXPECT_EQ(rebuilds, 0) << "heap calls of 100 content refreshes";
    EXPECT_EQ(moves, 0) << "heap calls of 100 moves";
}
