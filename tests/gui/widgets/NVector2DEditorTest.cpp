// The 2-D vector editor: definition texts, window state, dragging around the centre,
// moves without the button, help and the hand it paints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/widgets/NVector2DEditor.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
using widgettest::Place;
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
using Vector = NVector2DT<double>;

struct ChangeCount : NEventTarget
{
    ~ChangeCount() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

class Vector2DEditorTest : public widgettest::WindowFixture
{
protected:
    Vector2DEditorTest() : editor(new NVector2DEditor(*window, NStringT<60>("dir"), NVector2DEditor::Storage()))
    {
        // Centre (32, 32) in the window.
        Place(*editor, 0, 0, 65, 65);
        editor->OnChange.Add(&changes, &ChangeCount::On);
    }
    // Runs the pending events before reading, so that notifications still in the queue are
    // counted. The count is not reset, so it is the total for the whole test.
    int Changes()
    {
        NEventProcessor::Global.ExecuteEvents();
        return changes.count;
    }
    NVector2DEditor* editor;
    ChangeCount changes;
};

struct DefinitionCase
{
    char const* text;
    double x, y;
};

// "3,4" has length 5 and so gives (0.6, 0.8); "0,0" has no direction and has to stay zero instead
// of being divided by its length.
TEST_F(Vector2DEditorTest, ADefinitionValueIsReadWithCommaOrSemicolonAndNormalised)
{
    for (DefinitionCase const& c :
         {DefinitionCase{"3,4", 0.6, 0.8}, DefinitionCase{"3;4", 0.6, 0.8}, DefinitionCase{"0,0", 0, 0},
          DefinitionCase{"-5;0", -1, 0}, DefinitionCase{"0,-2.5", 0, -1}})
    {
        // Starts each case from a vector that none of them expects, so a text that was not read
        // cannot pass, not even the zero one.
        editor->vector.Get() = Vector(0.5, 0.5);
        NXmlItem item;
        item.SetAttribute(Key("value"), NVariant(c.text));
        editor->LoadDefinition(item);
        EXPECT_NEAR(editor->GetVector().x, c.x, 1e-12) << c.text;
        EXPECT_NEAR(editor->GetVector().y, c.y, 1e-12) << c.text;
        EXPECT_TRUE(editor->vector.isSet);
    }
    // Loading a definition sets the vector without notifying listeners.
    EXPECT_EQ(Changes(), 0);
}

TEST_F(Vector2DEditorTest, ConstructionBindsAnOutsideVectorOrCopiesOne)
{
    // The editor is given the address, so the loaded "0,2", normalised to (0, 1), has to appear in
    // this variable. Both editors here are locals and are destroyed before the fixture's window.
    Vector outside(1, 0);
    NVector2DEditor bound(*window, NStringT<60>("b"), NVector2DEditor::Storage(&outside));
    NXmlItem item;
    item.SetAttribute(Key("value"), NVariant("0,2"));
    bound.LoadDefinition(item);
    EXPECT_EQ(outside.y, 1.0);
    NVector2DEditor copy(*window, NStringT<60>("c"), NVector2DEditor::Storage(Vector(0, -1)));
    EXPECT_EQ(copy.GetVector().y, -1.0);
    EXPECT_TRUE(copy.HasA(NControl::kTabStop));
    EXPECT_EQ(copy.controlType, NControlType::kDisplay);
    EXPECT_EQ(copy.layoutRatio.x, 0);
    EXPECT_EQ(copy.layoutRatio.y, 0);
    int w = 0, h = 0;
    copy.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
}

struct DragCase
{
    int x, y;
    double vx, vy;
};

TEST_F(Vector2DEditorTest, DraggingPointsTheHandAtTheMouse)
{
    int expected = 0;
    // Expected vectors are offsets from the centre (32, 32) divided by their length: (35, 36) is
    // (3, 4) away and gives (0.6, 0.8). A mouse exactly on the centre gives the zero vector.
    for (DragCase const& c : {DragCase{32, 60, 0, 1}, DragCase{32, 2, 0, -1}, DragCase{35, 36, 0.6, 0.8},
                              DragCase{32, 32, 0, 0}, DragCase{0, 32, -1, 0}})
    {
        // The press lies on the diagonal, a direction that no case expects, so the following move
        // always has a new vector to set.
        Send(E::kLeftDown, 40, 40, 1);
        Send(E::kMouseMove, c.x, c.y, 1);
        Send(E::kLeftUp, c.x, c.y, 0);
        // Three events are sent per round, but only two changes are expected from them.
        expected += 2;
        EXPECT_NEAR(editor->GetVector().x, c.vx, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(editor->GetVector().y, c.vy, 1e-12) << c.x << "," << c.y;
    }
    EXPECT_EQ(Changes(), expected);
}

TEST_F(Vector2DEditorTest, MovesWithoutTheButtonOnlyRepaint)
{
    editor->vector.Get() = Vector(1, 0);
    // Taken as a drag, this move would turn the vector to (0, 1), so the unchanged (1, 0) shows
    // that the button flag decides.
    Send(E::kMouseMove, 32, 60, 0);
    Send(E::kMouseMove, 10, 10, 0);
    EXPECT_EQ(editor->GetVector().x, 1.0);
    EXPECT_EQ(editor->GetVector().y, 0.0);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(Vector2DEditorTest, StateKeepsXAndYAndTheSameVectorDoesNotRepaint)
{
    window->Show();
    editor->Show();
    editor->vector.Get() = Vector(0.6, 0.8);
    NXmlItem saved;
    EXPECT_TRUE(editor->SaveState(saved));
    ASSERT_TRUE(saved.HasAttribute(Key("x")));
    EXPECT_EQ(saved.GetAttribute().GetDouble(), 0.6);
    ASSERT_TRUE(saved.HasAttribute(Key("y")));
    EXPECT_EQ(saved.GetAttribute().GetDouble(), 0.8);

    NXmlItem same;
    // The nudge of 1e-11 counts as the same vector: no repaint is requested, and x stays exactly
    // 0.6 and does not take the nudged number.
    same.SetAttribute(Key("x"), NVariant(0.6 + 1e-11));
    same.SetAttribute(Key("y"), NVariant(0.8));
    // Cleared by hand, so that a nonzero value afterwards can only come from LoadState.
    editor->pendingRepaintSet = 0;
    editor->LoadState(same);
    EXPECT_EQ(editor->pendingRepaintSet, 0);
    EXPECT_EQ(editor->GetVector().x, 0.6);

    // A missing key keeps that component; the result is normalised.
    NXmlItem onlyX;
    // Only x is given, so the stored y of 0.8 stays; (0, 0.8) is then normalised to (0, 1).
    onlyX.SetAttribute(Key("x"), NVariant(0.0));
    editor->LoadState(onlyX);
    EXPECT_NE(editor->pendingRepaintSet, 0);
    EXPECT_NEAR(editor->GetVector().x, 0.0, 1e-12);
    EXPECT_NEAR(editor->GetVector().y, 1.0, 1e-12);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(Vector2DEditorTest, AStateThatIsNotANumberKeepsTheStoredComponent)
{
    editor->vector.Get() = Vector(0, 1);
    NXmlItem state;
    // A NaN and an infinity are each ignored for their own component, which leaves the stored (0,
    // 1) as it was.
    state.SetAttribute(Key("x"), NVariant(std::nan("")));
    state.SetAttribute(Key("y"), NVariant(-HUGE_VAL));
    editor->LoadState(state);
    EXPECT_EQ(editor->GetVector().x, 0.0);
    EXPECT_EQ(editor->GetVector().y, 1.0);
    // The state still holds the infinite y, so the new x of 1 is paired with the stored y of 1,
    // and (1, 1) normalises to the square root of 0.5 in both.
    state.SetAttribute(Key("x"), NVariant(1.0));
    editor->LoadState(state);
    EXPECT_NEAR(editor->GetVector().x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(editor->GetVector().y, std::sqrt(0.5), 1e-12);
    // A bound vector holding a NaN paints the circle without a hand.
    Vector outside(std::nan(""), 0);
    NVector2DEditor bound(*window, NStringT<60>("b"), NVector2DEditor::Storage(&outside));
    Place(bound, 0, 0, 65, 65);
    widgettest::Canvas canvas(65, 65);
    bound.Paint(canvas.drawer);
    // This pixel lies on the centre's row, where a hand pointing right would pass; 255 means that
    // nothing was painted over the white there.
    EXPECT_EQ(canvas.bitmap.Pixel(50, 32).r, 255);
}

TEST_F(Vector2DEditorTest, HelpNamesTheControlAndItsDrag)
{
    EXPECT_TRUE(editor->HasHelpInfo());
    NXmlItem help;
    editor->GetHelpInfo(help);
    EXPECT_EQ(Narrow(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Vector editor");
    EXPECT_EQ(Narrow(help.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())),
              "Vector editor is a simple control used to specify a 2D vector.");
    // The help on dragging is expected as a child item; only its presence is checked, not its
    // text.
    ASSERT_NE(help.children.first, nullptr);
}

TEST_F(Vector2DEditorTest, PaintsAFadedRimAndCentreAndAFullHand)
{
    widgettest::Canvas canvas(65, 65);
    editor->vector.Get() = Vector(1, 0);
    editor->Paint(canvas.drawer);
    // The hand along the row of the centre reaches the rim in the full shape colour.
    NColor const hand = canvas.bitmap.Pixel(50, 32);
    EXPECT_EQ(hand.r, 10);
    EXPECT_EQ(hand.b, 200);
    // The rim's pixel straight above the centre is the faded colour blended over white.
    NColor const rim = canvas.bitmap.Pixel(32, 0);
    // The limits lie well between the full colour's red of 10 and white's 255, so both a rim in
    // full colour and a missing rim fail.
    EXPECT_GT(rim.r, 100);
    EXPECT_LT(rim.r, 200);
    // A zero vector paints no hand.
    widgettest::Canvas zero(65, 65);
    editor->vector.Get() = Vector(0, 0);
    editor->Paint(zero.drawer);
    EXPECT_EQ(zero.bitmap.Pixel(50, 32).r, 255);
}
} // namespace
