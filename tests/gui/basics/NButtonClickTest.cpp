// The push button driven as a person drives it: presses and releases through the
// window's control tree, the Enter key, radio groups over one integer, the contents it
// chooses for the space it has and the window state it keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NAlphaMask.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
using E = NSystemEventParams;
using widgettest::ClickLog;
using widgettest::Place;

class ButtonClick : public widgettest::WindowFixture
{
protected:
    // A button at (50, 40), 80 x 30, that logs its clicks.
    NButton& MakeButton(char const* name, NButton::Preset::Enum preset = NButton::Preset::kProcess)
    {
        auto* const b = new NButton(*window, name, preset);
        Place(*b, 50, 40, 80, 30);
        b->OnClick.Add(&log, &ClickLog::OnClick);
        window->ActualiseControlChain();
        return *b;
    }
    std::vector<std::string> Clicks()
    {
        NEventProcessor::Global.ExecuteEvents();
        std::vector<std::string> out;
        out.swap(log.seen);
        return out;
    }
    ClickLog log;
};
} // namespace

// Each preset's modal value ends the modal loop of its window; Process ends nothing.
TEST_F(ButtonClick, APresetEndsTheModalLoopWithItsValue)
{
    struct Case
    {
        NButton::Preset::Enum preset;
        char const* ends;
    } const cases[] = {
        {NButton::Preset::kOk, "endmodal 1 w"},    {NButton::Preset::kCancel, "endmodal 2 w"},
        {NButton::Preset::kClose, "endmodal 2 w"}, {NButton::Preset::kYes, "endmodal 3 w"},
        {NButton::Preset::kNo, "endmodal 4 w"},    {NButton::Preset::kProcess, nullptr},
    };
    window->SetA(NControl::kModal, true);
    for (Case const& c : cases)
    {
        wm.system.trace.clear();
        NButton& b = MakeButton("b", c.preset);
        Send(E::kLeftDown, 60, 50, NSystemEvent::kLeft);
        Send(E::kLeftUp, 60, 50);
        int ended = 0;
        for (std::string const& t : wm.system.trace)
            ended += t.rfind("endmodal", 0) == 0;
        if (c.ends != nullptr)
        {
            EXPECT_TRUE(Traced(c.ends)) << c.preset;
            EXPECT_EQ(ended, 1) << c.preset;
        }
        else
            EXPECT_EQ(ended, 0) << "Process ends nothing";
        EXPECT_EQ(Clicks(), std::vector<std::string>({"b 60,50"})) << c.preset;
        delete &b;
    }
}

// Three buttons over one integer with switched values 0, 1, 2 act as a radio group; a
// second click on the chosen one stores nothing, or the unswitched value (-1) when the
// button is unswitchable.
TEST_F(ButtonClick, RadioButtonsOverOneIntegerStoreTheirValue)
{
    for (bool unswitchable : {false, true})
    {
        int32_t chosen = 7;
        NButton* radio[3];
        for (int i = 0; i < 3; ++i)
        {
            radio[i] = new NButton(*window, NStringT<60>::Format("r{0}").arg((long long)i), NContent("x", NSet<char>()),
                                   NButton::ClickHandler());
            Place(*radio[i], 10 + 60 * i, 10, 50, 20);
            radio[i]->SetFlag(NButton::kSwitchable, true);
            radio[i]->SetFlag(NButton::kUnswitchable, unswitchable);
            radio[i]->SetValueStorage(&chosen);
            radio[i]->SetSwitchedValue(i);
        }
        window->ActualiseControlChain();
        EXPECT_FALSE(radio[1]->IsSwitched());

        Send(E::kLeftDown, 80, 15, NSystemEvent::kLeft);
        Send(E::kLeftUp, 80, 15);
        EXPECT_EQ(chosen, 1);
        EXPECT_TRUE(radio[1]->IsSwitched());
        EXPECT_FALSE(radio[0]->IsSwitched());
        EXPECT_NE(radio[1]->GetControlState() & NButton::kPressedState, 0) << "a switched button shows pressed";
        EXPECT_EQ(radio[2]->GetControlState() & NButton::kPressedState, 0);

        Send(E::kLeftDown, 80, 15, NSystemEvent::kLeft);
        Send(E::kLeftUp, 80, 15);
        EXPECT_EQ(chosen, unswitchable ? -1 : 1) << unswitchable;

        Send(E::kLeftDown, 140, 15, NSystemEvent::kLeft);
        Send(E::kLeftUp, 140, 15);
        EXPECT_EQ(chosen, 2);
        for (NButton* b : radio)
            delete b;
    }
}

// Only a press and a release over the button click; Command+Option without Shift does
// not even push it.
TEST_F(ButtonClick, APressClicksOnlyWhenReleasedOverTheButtonAndNotWithCommandOption)
{
    NButton& b = MakeButton("b");
    struct Case
    {
        int modifiers;
        int releaseX, releaseY;
        bool pushed;
        bool clicks;
    } const cases[] = {
        {0, 60, 50, true, true},
        {0, 129, 69, true, true}, // the last pixel of the button
        {0, 130, 50, true, false},
        {0, 60, 75, true, false},
        {NSystemEvent::kCommand | NSystemEvent::kOption, 60, 50, false, false},
        {NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift, 60, 50, true, true},
        {NSystemEvent::kCommand, 60, 50, true, true},
        {NSystemEvent::kOption, 60, 50, true, true},
    };
    for (Case const& c : cases)
    {
        Send(E::kLeftDown, 60, 50, NSystemEvent::kLeft | c.modifiers);
        EXPECT_EQ(b.HasFlag(NButton::kPushedByMouse), c.pushed) << c.modifiers;
        EXPECT_EQ((b.GetControlState() & NButton::kPressedState) != 0, c.pushed) << c.modifiers;
        Send(E::kLeftUp, c.releaseX, c.releaseY, c.modifiers);
        EXPECT_FALSE(b.HasFlag(NButton::kPushedByMouse));
        EXPECT_EQ(Clicks().size(), c.clicks ? 1u : 0u) << c.modifiers << " " << c.releaseX << "," << c.releaseY;
    }
}

// The Enter release clicks the focused button though the press went to another control;
// a plain button without switching still raises OnChange and OnClick.
TEST_F(ButtonClick, EnterReleasedOverAFocusedButtonClicksIt)
{
    NButton& b = MakeButton("b");
    b.OnChange.Add(&log, &ClickLog::OnChange);
    auto* const other = new NControl(*window, "other");
    Place(*other, 200, 100, 40, 40);
    window->ActualiseControlChain();
    other->SetFocus();
    ASSERT_EQ(window->focusedControl, other);
    Send(E::kKeyDown, 5, 5, 0, 13);
    EXPECT_FALSE(b.HasFlag(NButton::kPushedByKey));
    b.SetFocus();
    ASSERT_EQ(window->focusedControl, &b);
    Send(E::kKeyUp, 5, 5, 0, 13);
    EXPECT_EQ(Clicks(), std::vector<std::string>({"b 5,5"}));
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(b.switchedState.Get(), 0) << "not switchable: no state";

    // Enter down and up on the focused button: pushed in between, one click.
    Send(E::kKeyDown, 5, 5, 0, 13);
    EXPECT_TRUE(b.HasFlag(NButton::kPushedByKey));
    EXPECT_TRUE(Clicks().empty());
    Send(E::kKeyUp, 5, 5, 0, 13);
    EXPECT_FALSE(b.HasFlag(NButton::kPushedByKey));
    EXPECT_EQ(Clicks().size(), 1u);
}

// With two default buttons only the first registered takes the Enter no control took.
TEST_F(ButtonClick, OnlyTheFirstOfTwoDefaultButtonsTakesEnter)
{
    NButton& first = MakeButton("first");
    NButton& second = MakeButton("second");
    second.SetDefault();
    first.SetDefault();
    Send(E::kKeyDown, 5, 5, 0, 13);
    Send(E::kKeyUp, 5, 5, 0, 13);
    EXPECT_EQ(Clicks(), std::vector<std::string>({"second 5,5"})) << "registration order, not creation order";
}

// The adaptive content is chosen only while it fits in both directions, never without a
// drawer or with no width; the secondary content comes next, then the switched content.
TEST_F(ButtonClick, TheAdaptiveContentIsUsedOnlyWhileItFits)
{
    NRegisterContentPainter();
    NButton& b = MakeButton("b");
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(20, 12));
    mask.Fill(255);
    b.SetAdaptiveContent(NContent(mask, NStdColor::kShape, NSet<unsigned char>()));
    b.SetFlag(NButton::kAdaptiveContentEnabled, true);
    widgettest::Canvas canvas(100, 100);
    int w = 0, h = 0;
    NContentPainter::GetSize(b.adaptiveContent, canvas.drawer, w, h);
    ASSERT_GE(w, 20);
    ASSERT_GE(h, 12);
    NContentData const* const adaptive = b.adaptiveContent.GetData();
    NContentData const* const main = b.content.GetData();
    struct Case
    {
        bool drawer;
        int width, height;
        bool adaptiveShown;
    } const cases[] = {
        {true, w, h, true},      {true, w + 50, h + 50, true},   {true, w - 1, h, false},
        {true, w, h - 1, false}, {false, w + 50, h + 50, false}, {true, 0, h + 50, false},
    };
    for (Case const& c : cases)
    {
        NContent const shown = b.GetContent(c.drawer ? &canvas.drawer : nullptr, NVector2DT<int>(c.width, c.height));
        EXPECT_EQ(shown.GetData(), c.adaptiveShown ? adaptive : main) << c.width << " x " << c.height;
    }
    b.SetFlag(NButton::kAdaptiveContentEnabled, false);
    EXPECT_EQ(b.GetContent(&canvas.drawer, NVector2DT<int>(w, h)).GetData(), main) << "owner's bit off";

    // Switched content only with its bit and the state; the secondary flag overrides it.
    b.SetFlag(NButton::kSwitchable, true);
    b.SetSwitchedContent(NContent("on", NSet<char>()));
    EXPECT_EQ(Narrow(b.GetContent(nullptr, NVector2DT<int>()).GetText()), "Process");
    b.SetSwitched(1);
    EXPECT_EQ(Narrow(b.GetContent(nullptr, NVector2DT<int>()).GetText()), "on");
    b.SetSecondaryContentColor(NStdColor::kRed);
    b.secondary.Get() = 1;
    NContent const secondary = b.GetContent(nullptr, NVector2DT<int>());
    EXPECT_EQ(Narrow(secondary.GetText()), "Process");
    EXPECT_EQ(secondary.GetData()->textColor, NStdColor::kRed);
    EXPECT_EQ(b.content.GetData()->textColor, NStdColor::kText) << "the main content is not changed";
    b.DisableSwitchedContent();
    b.secondary.Get() = 0;
    EXPECT_EQ(Narrow(b.GetContent(nullptr, NVector2DT<int>()).GetText()), "Process");
    // Every content a button takes is centred.
    for (NContent const* c : {&b.content, &b.switchedContent, &b.secondaryContent, &b.adaptiveContent})
        EXPECT_EQ(c->GetData()->alignment.GetValue(), char(NAlignment::kCenterCenter));
}

// A plain button keeps no state; a switchable one keeps its toggle, a bound one whether
// the storage holds its value.
TEST_F(ButtonClick, OnlySwitchableOrBoundButtonsKeepTheSwitchedState)
{
    static NStringAndHashT<24> const kSwitched("switched");
    struct Case
    {
        bool switchable;
        bool bound;
        bool on;
        bool written;
        int value;
    } const cases[] = {
        {false, false, true, false, 0}, {true, false, true, true, 1},  {true, false, false, true, 0},
        {false, true, true, true, 1},   {false, true, false, true, 0},
    };
    for (Case const& c : cases)
    {
        int32_t storage = 5;
        NButton b(*window, "b", NButton::Preset::kOk);
        b.SetFlag(NButton::kSwitchable, c.switchable);
        if (c.bound)
        {
            b.SetValueStorage(&storage);
            b.SetSwitchedValue(3);
        }
        b.switchedState.Get() = 0;
        b.SetSwitched(char(c.on));
        NXmlItem item;
        b.SaveState(item);
        ASSERT_EQ(item.HasAttribute(kSwitched), c.written) << c.switchable << c.bound << c.on;
        if (c.written)
        {
            EXPECT_EQ(item.GetAttribute().GetInt32(), c.value);
        }

        // Loading into the opposite state.
        b.switchedState.Get() = char(c.on ? 0 : 1);
        storage = 9;
        b.LoadState(item);
        if (!c.switchable && !c.bound)
            EXPECT_EQ(b.switchedState.Get(), char(c.on ? 0 : 1)) << "a plain button is left untouched";
        else if (c.bound)
            EXPECT_EQ(storage, c.on ? 3 : 9) << "a bound button only switches on";
        else
            EXPECT_EQ(b.switchedState.Get() != 0, c.on);
    }
}
