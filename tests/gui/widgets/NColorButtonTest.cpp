// The colour buttons: how a button holds an outside or its own colour, its swatch, its
// definition and window state, and the colour select button's modal run with a live
// preview that a cancel takes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NColorEditor.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
using widgettest::Place;
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
using ColorStorage = NTypeStorage<NColor, NColor const&>;

std::string Hex(NColor c)
{
    // Two hex digits a channel, alpha last: NColor(10, 20, 30, 40) reads "0A141E28".
    return Narrow(c.GetString());
}

// Runs queued events until none is left: a change reaches the editor, which queues its own.
void Drain()
{
    // Ten rounds at most, so events that keep queuing new ones cannot hang the test; whatever is
    // left then stays in the global queue.
    for (int i = 0; i < 10 && NEventProcessor::Global.GetCount() > 0; ++i)
        NEventProcessor::Global.ExecuteEvents();
}

struct ChangeCount : NEventTarget
{
    ~ChangeCount() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

class ColorButtonTest : public widgettest::WindowFixture
{
};

TEST_F(ColorButtonTest, AnOutsideColourIsShownWithoutCopyingAnOwnColourIsAnIndependentCopy)
{
    NColor outside(1, 2, 3, 4);
    NColorButton bound(*window, NStringT<60>("bound"), ColorStorage(&outside));
    // Changed after the button was built, so the new value can only be seen through the pointer.
    // SetColor below proves the other direction: it writes into outside.
    outside = NColor(9, 8, 7, 6);
    EXPECT_EQ(Hex(bound.GetColorValue()), "09080706");
    bound.SetColor(NColor(5, 5, 5, 5));
    EXPECT_EQ(Hex(outside), "05050505");

    ColorStorage own(NColor(10, 20, 30, 40));
    NColorButton copy(*window, NStringT<60>("own"), own);
    // Overwrites the storage the button was built from; the button must still report 10, 20, 30,
    // 40.
    own.Get() = NColor(0, 0, 0, 0);
    EXPECT_EQ(Hex(copy.GetColorValue()), "0A141E28");
    EXPECT_TRUE(copy.color.isSet);
    EXPECT_FALSE(copy.color.IsBound());

    // An empty storage reads as opaque white, yet isSet stays false, which tells it from a button
    // that was given white.
    NColorButton none(*window, NStringT<60>("none"), ColorStorage());
    EXPECT_EQ(Hex(none.GetColorValue()), "FFFFFFFF");
    EXPECT_FALSE(none.color.isSet);
}

TEST_F(ColorButtonTest, ASwatchOfAlphaZeroIsStillPaintedInTheShapeAlpha)
{
    widgettest::FontStyle style;
    style.shape = NColor(10, 10, 200, 255);
    // The swatch takes red, green and blue from this colour and alpha from the style's shape: 250,
    // 20, 10 with 255 gives "FA140AFF".
    NColorButton button(*window, NStringT<60>("b"), ColorStorage(NColor(250, 20, 10, 0)));
    window->SetStyle(&style);
    Place(button, 0, 0, 40, 24);
    widgettest::Canvas canvas(40, 24);
    button.Paint(canvas.drawer);
    // The outline 4 pixels in, the swatch from 5 pixels in.
    EXPECT_EQ(Hex(canvas.bitmap.Pixel(4, 4)), "0A0AC8FF");
    EXPECT_EQ(Hex(canvas.bitmap.Pixel(3, 3)), "FFFFFFFF");
    EXPECT_EQ(Hex(canvas.bitmap.Pixel(20, 12)), "FA140AFF");
    // The last swatch pixel at the lower right: 40 - 5 - 1 = 34 and 24 - 5 - 1 = 18.
    EXPECT_EQ(Hex(canvas.bitmap.Pixel(34, 18)), "FA140AFF");
    // A dimmed shape colour dims the swatch.
    style.shape = NColor(10, 10, 200, 0);
    // A fresh canvas, as the first one already carries the opaque painting. With a shape alpha of
    // 0 neither outline nor swatch may leave a trace on the white.
    widgettest::Canvas faded(40, 24);
    button.Paint(faded.drawer);
    EXPECT_EQ(faded.CountOtherThan(NColor(255, 255, 255, 255)), 0);
    // The style is local to this test while the window belongs to the fixture, so the pointer is
    // taken back before the style ends.
    window->SetStyle(static_cast<NStyle*>(nullptr));
}

TEST_F(ColorButtonTest, TheSameColourLoadedAgainDoesNotRepaint)
{
    NColorButton button(*window, NStringT<60>("b"), ColorStorage(NColor(1, 2, 3, 255)));
    Place(button, 0, 0, 40, 24);
    window->Show();
    button.Show();
    NXmlItem state;
    state.SetAttribute(Key("color"), NVariant("010203FF"));
    // Clears whatever placing and showing requested, so that a later non-zero value can only come
    // from loading.
    button.pendingRepaintSet = 0;
    button.LoadState(state);
    EXPECT_EQ(button.pendingRepaintSet, 0);
    NXmlItem definition;
    // Six digits carry no alpha and must load as opaque, which equals the current 1, 2, 3, 255.
    definition.SetAttribute(Key("color"), NVariant("010203"));
    button.LoadDefinition(definition);
    EXPECT_EQ(button.pendingRepaintSet, 0);
    // Differs in alpha alone, 0x80 against 0xFF, and must still count as a change.
    state.SetAttribute(Key("color"), NVariant("01020380"));
    button.LoadState(state);
    EXPECT_EQ(Hex(button.GetColorValue()), "01020380");
    EXPECT_NE(button.pendingRepaintSet, 0);

    NXmlItem saved;
    EXPECT_TRUE(button.SaveState(saved));
    EXPECT_EQ(Narrow(saved.GetAttribute(Key("color"), NStringT<60>())), "01020380");
    EXPECT_FALSE(saved.HasAttribute(Key("switched")));
}

TEST_F(ColorButtonTest, TheMinimalSizeIs32By16StandardUnits)
{
    NColorButton button(*window, NStringT<60>("b"), ColorStorage());
    int w = 0, h = 0;
    button.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
}

// The select button in a real headless window: the body of the modal loop drags in the
// editor's field, then ends it with the given result.
struct SelectRun
{
    explicit SelectRun(NModalValue::Enum end_) : end(end_)
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Owner"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Owner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 100), 0);
        button = new NColorSelectButton(*window, NStringT<60>("pick"), ColorStorage(&colour));
        button->OnChange.Add(&changes, &ChangeCount::On);
        window->Show();
        // Has to be in place before Click, which runs the modal loop. The lambda keeps this, so
        // the object must stay where it was built.
        wm.system.modalBody = [this](NControl& m) { Body(m); };
    }
    ~SelectRun()
    {
        // Pending events run while the window and its button still exist.
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
    }
    void Body(NControl& m)
    {
        auto* const editor = dynamic_cast<NColorEditor*>(&m);
        // Any other modal control is left alone; seen then stays empty and the size assertions in
        // the tests fail.
        if (editor == nullptr)
            return;
        caption = Narrow(m.GetCaptionText());
        // Both colours are read before the drag starts, as the previews would change the edited
        // one.
        started = editor->GetColorEdited();
        previous = editor->previousColorBox->color;
        NControl& f = *editor->field;
        int const x = f.originInWindow.x + f.clientRect.left, y = f.originInWindow.y + f.clientRect.top;
        int const steps[][2] = {{20, 30}, {60, 90}, {120, 10}};
        for (int i = 0; i < 3; ++i)
        {
            NSystemEventParams e;
            e.control = &m;
            e.type = i == 0 ? E::kLeftDown : E::kMouseMove;
            e.x = x + steps[i][0];
            e.y = y + steps[i][1];
            e.flags = 1;
            wm.system.windowMouse = NVector2DT<int>(e.x, e.y);
            m.EventDispatcher(e);
            // The change travels through the event queue, so without this step colour would still
            // hold the value from before the move when it is recorded.
            Drain();
            seen.push_back(colour);
        }
        m.EndModal(end);
    }

    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    NColor colour{12, 34, 56, 200};
    NColorSelectButton* button = nullptr;
    ChangeCount changes;
    NModalValue::Enum end;
    std::string caption;
    NColor started, previous;
    std::vector<NColor> seen;
};

TEST(ColorSelectButton, CancellingPutsTheColourBackAfterOneChangePerPreviewAndOneMore)
{
    SelectRun run(NModalValue::kCancel);
    // The modal body runs inside Click, so the drag and its end are over on return; Drain then
    // delivers what is still queued.
    run.button->Click(NVector2DT<int>(1, 1));
    Drain();
    EXPECT_EQ(run.caption, "Select a color");
    EXPECT_EQ(Hex(run.started), "0C2238C8");
    EXPECT_EQ(Hex(run.previous), "0C2238C8");
    ASSERT_EQ(run.seen.size(), 3u);
    // Every step showed a new colour on the button.
    EXPECT_NE(Hex(run.seen[0]), "0C2238C8");
    EXPECT_NE(Hex(run.seen[1]), Hex(run.seen[0]));
    EXPECT_NE(Hex(run.seen[2]), Hex(run.seen[1]));
    EXPECT_EQ(Hex(run.colour), "0C2238C8");
    // The button's own click, three previews and the end.
    EXPECT_EQ(run.changes.count, 1 + 3 + 1);
}

TEST(ColorSelectButton, OkKeepsTheLastColour)
{
    SelectRun run(NModalValue::kOk);
    run.button->Click(NVector2DT<int>(1, 1));
    Drain();
    ASSERT_EQ(run.seen.size(), 3u);
    EXPECT_EQ(Hex(run.colour), Hex(run.seen[2]));
    // The drag in the field changes the colour but leaves the alpha it started with.
    EXPECT_EQ(run.colour.a, 200);
    EXPECT_EQ(run.changes.count, 1 + 3 + 1);
}
} // namespace
