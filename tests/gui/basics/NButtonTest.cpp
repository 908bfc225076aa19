// The button and knob in the forms the control tree uses: presets, the modal value a
// click ends its window with, the default-button role and the looks; the documentation
// events an owner hears and files dropped on a button that accepts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NControlAcceptFilesT.h"
#include "gui/widgets/NKnob.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/gui/core/NPlainDocumentationContext.h"

namespace
{
using E = NSystemEventParams;

// Keeps the ids of the clicked controls in the order in which the clicks were delivered, which
// also shows when a click is still waiting in the queue. Clear() is called in this destructor,
// before the members and the base go.
struct Clicks : NEventTarget
{
    ~Clicks() override { Clear(); }
    void On(NOnClickParams& p) { seen.push_back(Narrow(p.control->id)); }
    std::vector<std::string> seen;
};

// What an owner hears of a button: the documentation events and the dropped files.
struct OwnerLog : NEventTarget
{
    ~OwnerLog() override { Clear(); }
    void Prepared(NOnNotifyParams& p)
    {
        // The sender comes without its control type; the cast holds because these handlers are
        // added to events of buttons only.
        auto* const c = static_cast<NControl*>(p.sender);
        // The base's preparation ran first: it enables the control.
        seen.push_back("prepared " + Narrow(c->id) + (c->IsEnabled() ? " enabled" : " disabled"));
    }
    void Forwarded(NOnItemParams<NDocumentationContext*>& p)
    {
        // Compares addresses, so `context` must be set before the event is delivered; left null,
        // it would report another context.
        seen.push_back("forwarded " + Narrow(static_cast<NControl*>(p.sender)->id) +
                       (p.item == context ? " with the context" : " with another context"));
    }
    void Dropped(NOnItemParams<NStringList*>& p)
    {
        std::string line = "dropped on " + Narrow(static_cast<NControl*>(p.sender)->id) + ":";
        for (int i = 0; i < p.item->GetCount(); ++i)
            line += " " + Narrow((*p.item)[i]);
        seen.push_back(line);
    }
    NDocumentationContext* context = nullptr;
    std::vector<std::string> seen;
};

// Places a control at (x, y) of its parent as a layout would.
void Place(NControl& c, int x, int y, int w, int h)
{
    // The window origin is built from the parent's, so a parent has to be placed before its
    // children. The rectangles are the control's own and inclusive: 80 x 30 gives 0, 0, 79, 29.
    c.position = NVector2DT<int>(x, y);
    c.size = NVector2DT<int>(w, h);
    c.originInWindow = c.GetParent()->originInWindow + c.position;
    c.hitRect = NRectT<int>(0, 0, w - 1, h - 1);
    c.clickRect = c.hitRect;
}

// A 200 x 100 window with a system window under a desktop.
class ButtonTest : public ::testing::Test
{
protected:
    // No layout runs here, so the system window, its visibility and the hit rectangles are set by
    // hand. Without the rectangles the window would have no area for a pointer position to fall
    // into.
    ButtonTest()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, "w");
        wm.system.MakeWindow(*window, NVector2DT<int>(200, 100));
        wm.system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 199, 99);
        window->clickRect = window->hitRect;
    }
    // Runs what is still queued first, so that no waiting click outlives the control it came from;
    // then the window goes, while the desktop and the window manager still exist.
    ~ButtonTest() override
    {
        NEventProcessor::Global.ExecuteEvents();
        delete window;
    }
    // Sends a key event through the window as the system would; the tests read a result of 1 as
    // taken and 0 as passed on.
    int Key(int type, int key)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.key = key;
        return window->EventDispatcher(e);
    }
    // Searches the whole trace, which is not cleared during a test. A line once found stays found,
    // so a check that something has not happened must stand before the step that causes it.
    bool Traced(std::string const& line) const
    {
        auto const& t = wm.system.trace;
        return std::find(t.begin(), t.end(), line) != t.end();
    }

    // The manager comes first, so it exists before the desktop and is destroyed after it.
    guitest::ScriptedWindowManager wm;
    NControl desktop;
    NControl* window = nullptr;
};
} // namespace

TEST_F(ButtonTest, AnOwnerHearsTheDocumentationOfItsButton)
{
    OwnerLog log;
    guitest::PlainDocumentationContext context;
    log.context = &context;
    auto* const button = new NButton(*window, "help", NContent("Help", NSet<char>()), NButton::ClickHandler());
    button->OnPrepareGenerateDoc.Add(&log, &OwnerLog::Prepared);
    button->OnForwardGenerateDoc.Add(&log, &OwnerLog::Forwarded);
    // Disabled on purpose: the log can say "enabled" only if the base's preparation ran before the
    // owner's handler.
    button->SetEnabled(0);
    // Prepared through the tree, as the documentation prepares a window.
    window->PrepareGenerateDoc();
    // Called through a base reference, as code that knows only controls would do it.
    NControl& asControl = *button;
    asControl.ForwardGenerateDoc(context);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"prepared help enabled", "forwarded help with the context"}));
}

TEST_F(ButtonTest, FilesDroppedOnAButtonThatAcceptsThemReachItsOwner)
{
    OwnerLog log;
    auto* const target =
        new NControlAcceptFilesT<NButton>(*window, "target", NContent("Drop", NSet<char>()), NButton::ClickHandler());
    auto* const plain = new NButton(*window, "plain", NContent("Plain", NSet<char>()), NButton::ClickHandler());
    // The two buttons cover x 10..89 and 100..179, with a gap between them, so each mouse position
    // below falls into just one.
    Place(*target, 10, 10, 80, 30);
    Place(*plain, 100, 10, 80, 30);
    target->OnAcceptFiles.Add(&log, &OwnerLog::Dropped);
    // Neither the button nor the window was told to accept files here: creating the accepting
    // button marks both.
    EXPECT_TRUE(target->HasB(NControl::kAcceptsFiles));
    EXPECT_TRUE(window->HasB(NControl::kAcceptsFiles)) << "the window lets drops reach the button";
    EXPECT_FALSE(plain->HasB(NControl::kAcceptsFiles));

    NStringList files;
    files.Add(Text("/tmp/one.wav"));
    files.Add(Text("/tmp/two words.aif"));
    // The window system's drop path: the control under the pointer, or the nearest
    // accepting one above it.
    wm.system.windowMouse = NVector2DT<int>(50, 25);
    // (50, 25) lies in the accepting button. The file name with a space must arrive as one entry.
    EXPECT_NE(window->PerformAcceptFiles(files), 0);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"dropped on target: /tmp/one.wav /tmp/two words.aif"}));
    // (140, 25) lies in the plain button. The window above it carries the accepting flag as well,
    // but that lets drops through to a child and does not make the window take them.
    wm.system.windowMouse = NVector2DT<int>(140, 25);
    EXPECT_EQ(window->PerformAcceptFiles(files), 0) << "the plain button and the window take nothing";
    EXPECT_EQ(log.seen.size(), 1u);
}

TEST_F(ButtonTest, PresetsGiveTheirTextModalValueAndHeight)
{
    // Covers values on both sides of the named presets: 6 and -1 give an empty text and no modal
    // value, yet still the common height and type. "Close" shares its value with "Cancel".
    struct Case
    {
        int preset;
        char const* text;
        NModalValue::Enum value;
    } const cases[] = {
        {0, "Ok", NModalValue::kOk},   {1, "Cancel", NModalValue::kCancel}, {2, "Close", NModalValue::kCancel},
        {3, "Yes", NModalValue::kYes}, {4, "No", NModalValue::kNo},         {5, "Process", NModalValue::kNone},
        {6, "", NModalValue::kNone},   {-1, "", NModalValue::kNone},
    };
    for (Case const& c : cases)
    {
        NButton button(*window, "b", NButton::Preset::Enum(c.preset));
        EXPECT_EQ(Narrow(button.content.GetText()), c.text) << c.preset;
        EXPECT_EQ(button.modalValue, c.value) << c.preset;
        EXPECT_EQ(button.minimalClientSize.y, 24) << c.preset;
        EXPECT_EQ(button.controlType, NControlType::kButton);
        // Compares the whole flag word, so any further flag set by the constructor fails too.
        EXPECT_EQ(button.buttonFlags, 1u << NButton::kClicksSwitch) << "only clicks-switch after Init";
        EXPECT_TRUE(button.HasA(NControl::kShowsHover));
    }
    NButton process(*window, "p", NButton::Preset::kProcess);
    // Must stop the test on null, as the next lines read through the pointer.
    ASSERT_NE(process.content.GetData(), nullptr);
    EXPECT_EQ(process.content.GetData()->side, NSide::kRight);
    EXPECT_EQ(process.content.GetData()->imageKind, NContentData::kStdIcon);
    EXPECT_EQ(process.content.GetData()->imageIndex, int(NStdIcon::kProcess));

    NButton looks(*window, "l", NButton::Preset::kOk);
    looks.SetShowBackground(0);
    EXPECT_EQ(looks.controlType, NControlType::kNobackground);
    // Any value other than 0 turns the background on, not just 1.
    looks.SetShowBackground(5);
    EXPECT_EQ(looks.controlType, NControlType::kButton);
}

TEST_F(ButtonTest, AModalValueEndsTheWindowAndNoneQueuesTheClick)
{
    Clicks clicks;
    // An ordinary button queues its click for the heartbeat.
    NButton plain(*window, "plain", NButton::Preset::kProcess);
    plain.OnClick.Add(&clicks, &Clicks::On);
    plain.Click(NVector2DT<int>(1, 1));
    // The click is still in the queue, because a preset without a modal value does not run it at
    // once; the handler hears it only from ExecuteEvents().
    EXPECT_TRUE(clicks.seen.empty());
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(clicks.seen, std::vector<std::string>({"plain"}));
    EXPECT_FALSE(Traced("hide w"));

    // In a window running the window system's modal loop: the click runs at once,
    // then the loop ends with the button's value ("Close" ends with cancel).
    clicks.seen.clear();
    // On the heap and deleted by hand at the end, while the window and the click log are still
    // there.
    auto* close = new NButton(*window, "close", NButton::Preset::kClose);
    close->OnClick.Add(&clicks, &Clicks::On);
    window->SetA(NControl::kModal, true);
    close->Click(NVector2DT<int>(1, 1));
    EXPECT_EQ(clicks.seen, std::vector<std::string>({"close"})) << "before any heartbeat";
    EXPECT_TRUE(Traced("endmodal 2 w"));
    // Has to stand before the "Yes" click below, which puts this line into the trace.
    EXPECT_FALSE(Traced("hide w"));

    // Without the loop the window keeps the value and closes.
    window->SetA(NControl::kModal, false);
    NButton yes(*window, "yes", NButton::Preset::kYes);
    yes.Click(NVector2DT<int>(1, 1));
    EXPECT_EQ(window->modalResult, NModalValue::kYes);
    EXPECT_TRUE(Traced("hide w"));

    // Without a system window nothing follows the click.
    NControl lone(desktop, "lone");
    NButton ok(lone, "ok", NButton::Preset::kOk);
    ok.OnClick.Add(&clicks, &Clicks::On);
    ok.Click(NVector2DT<int>(0, 0));
    // No events were run since the click, so a button with a modal value calls its handler
    // directly even when there is no window to end.
    EXPECT_EQ(clicks.seen.back(), "ok");
    EXPECT_EQ(lone.modalResult, NModalValue::kNone);
    delete close;
}

TEST_F(ButtonTest, TheFirstDefaultButtonTakesEnterAndADestroyedOneLeavesTheWindow)
{
    Clicks clicks;
    // On the heap so that it can be destroyed in the middle of the test, while the window lives
    // on.
    auto* first = new NButton(*window, "first", NButton::Preset::kProcess);
    NButton second(*window, "second", NButton::Preset::kProcess);
    first->OnClick.Add(&clicks, &Clicks::On);
    second.OnClick.Add(&clicks, &Clicks::On);
    first->SetDefault();
    first->SetDefault();
    // The repeated call above must not add the first button twice: three calls leave two entries.
    second.SetDefault();
    EXPECT_EQ(first->font, NStdFont::kBold);
    EXPECT_TRUE(first->HasFlag(NButton::kDefaultButton));
    ASSERT_EQ(window->modalButtons.GetCount(), 2) << "each default button once, in order";

    // Key 13 goes to the first entry of modalButtons. Pressing it just marks the button as pushed;
    // the click is made on release and then waits in the queue, which is why the log is read after
    // ExecuteEvents().
    EXPECT_EQ(Key(E::kKeyDown, 13), 1);
    EXPECT_TRUE(first->HasFlag(NButton::kPushedByKey));
    EXPECT_EQ(Key(E::kKeyUp, 13), 1);
    EXPECT_FALSE(first->HasFlag(NButton::kPushedByKey));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(clicks.seen, std::vector<std::string>({"first"}));
    EXPECT_EQ(Key(E::kKeyDown, 65), 0) << "other keys pass";

    delete first;
    // The destroyed button must take itself off the list, or the next Enter would reach a dead
    // pointer. With it gone the second button moves up and answers.
    EXPECT_EQ(window->modalButtons.GetCount(), 1);
    clicks.seen.clear();
    Key(E::kKeyDown, 13);
    Key(E::kKeyUp, 13);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(clicks.seen, std::vector<std::string>({"second"}));
}

TEST_F(ButtonTest, AKnobIsAHoverableKnobOwningItsValueWhenAsked)
{
    using Value = NValueNumber<int, int, 1, 0>;
    // The last argument decides who owns the value: with 1 the knob deletes it, so it is made with
    // new and not deleted here.
    NKnob knob(*window, "k", new Value(NTypeStorage<int, int>(3), 0, 10), 1);
    EXPECT_EQ(knob.controlType, NControlType::kKnob);
    EXPECT_TRUE(knob.HasA(NControl::kShowsHover));
    EXPECT_EQ(knob.layoutRatio.x, 100);
    EXPECT_EQ(knob.layoutRatio.y, 0);
    EXPECT_NE(knob.GetLabelContent().GetData(), nullptr) << "a fresh label with default data";
    knob.SetLabelContent(NContent("Rate", NSet<char>(char(24))));
    EXPECT_EQ(Narrow(knob.GetLabelContentRef().GetText()), "Rate");

    // On the stack, so a knob that was told 0 must leave it alone. The inner scope ends the knob
    // first, as it must not outlive a value it merely borrows.
    Value shared(NTypeStorage<int, int>(3), 0, 10);
    {
        NKnob borrowing(*window, "b", &shared, 0);
        EXPECT_EQ(borrowing.GetValue(), &shared);
    }
    // The sanitizer run finds a leak or a double delete if ownership is wrong.
}
