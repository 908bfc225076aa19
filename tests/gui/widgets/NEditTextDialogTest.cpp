// The text-entry window run by its entry functions on the headless window system in the
// base style, driven as a user would: typed characters, Return, Escape and clicks on its
// buttons. Each kind's window has the fields, buttons, caption and keyboard it should,
// opens with its text selected, and returns the typed texts only on ok.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <functional>
#include <string>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/basics/NButton.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NKeyboardControl.h"
#include "gui/loader/NValueFrequencyTextEditorPiano.h"
#include "gui/loader/NValueTimeMSTextEditor.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NScroller.h"
#include "params/values/NValueTime.h"
#include "params/values/NValuePercents.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using dialogtest::Key;
using dialogtest::Type;

// The ways a scripted user ends a window. kReturn fits only the single-line kind, since Return in
// a multi-line field adds a newline and leaves the window open.
enum class End
{
    kOk,
    kCancel,
    kEscape,
    kReturn,
};

// kCancel needs a window that has a cancel button. The read-only window has none, so its test ends
// with kEscape and kOk only.
void Finish(NEditTextDialog& w, End end)
{
    switch (end)
    {
    case End::kOk: w.okButton->Click(NVector2DT<int>(1, 1)); break;
    case End::kCancel: w.cancelButton->Click(NVector2DT<int>(1, 1)); break;
    case End::kEscape: Key(w, dialogtest::kEscape); break;
    case End::kReturn: Key(w, dialogtest::kEnter); break;
    }
}

// The cast is unchecked. It holds only where the modal body is handed a window opened by one of
// the text-entry functions; the details window at the end of these tests is of another type and is
// cast separately.
NEditTextDialog& Dialog(NControl& m)
{
    return static_cast<NEditTextDialog&>(m);
}
} // namespace

// The modal body runs while the entry function is still blocked, so it copies what it sees of the
// window into locals. The expectations read those locals after the entry has returned, and never
// touch the window then.
TEST(EditTextDialog, TheBlockingEntriesReturnTheTypedTextOnlyOnOk)
{
    struct Case
    {
        char const* name;
        bool multiLine;
        char const* caption;
        End end;
        bool result;
        char const* text;
    };
    Case const cases[] = {
        {"multi-line ok, no caption", true, "", End::kOk, true, "typed"},
        {"multi-line cancel", true, "Notes", End::kCancel, false, "before"},
        {"multi-line escape", true, "Notes", End::kEscape, false, "before"},
        {"single-line ok", false, "Name", End::kOk, true, "typed"},
        {"single-line return", false, "Name", End::kReturn, true, "typed"},
        {"single-line escape", false, "", End::kEscape, false, "before"},
    };
    for (Case const& c : cases)
    {
        // Each case gets its own desk, so no window or script carries over from the one before.
        dialogtest::Desk desk;
        std::string id;
        // The starting values are ones the checks would reject: kLarge fails the cases without a
        // caption, and the false flags fail all of them. A body that never ran can't pass
        // unnoticed.
        NCaptionType::Enum captionType = NCaptionType::kLarge;
        bool hasKeyboard = false, hasCancel = false, selectedAll = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            NEditTextDialog& w = Dialog(m);
            id = Narrow(w.id);
            captionType = w.captionType;
            hasKeyboard = w.keyboard != nullptr;
            hasCancel = w.cancelButton != nullptr;
            int first = -1, last = -1;
            w.editor->GetSelection(first, last);
            // The last index is inclusive: "before" has 6 characters, so a full selection runs
            // from 0 to 5.
            selectedAll = w.editor->HasSelection() && first == 0 && last == w.editor->GetText().GetLength() - 1;
            // The whole text is selected, so typing replaces it.
            Type(w, "typed");
            Finish(w, c.end);
        };
        NStringT<60> text("before");
        bool const result =
            c.multiLine ? NShowEditTextMultiLine(*desk.window, NStringT<60>(c.caption), text, 1, NCharFilter::All, 0)
                        : NShowEditText(*desk.window, NStringT<60>(c.caption), text, 1, NCharFilter::All, 0);
        // On cancel and Escape the field already holds "typed" when the window ends, so a text
        // still reading "before" shows that the edit was dropped and not merely never made.
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_FALSE(desk.LeftRunning()) << c.name << ": the window ended by its own input";
        EXPECT_EQ(Narrow(text), c.text) << c.name;
        EXPECT_EQ(id, c.multiLine ? "EditDialogMultiLine" : "EditDialog") << c.name;
        // Checks both directions: an empty caption must give kNone, and a caption that is not
        // empty must give some other type.
        EXPECT_EQ(captionType == NCaptionType::kNone, std::string(c.caption).empty()) << c.name;
        EXPECT_TRUE(hasKeyboard) << c.name;
        EXPECT_TRUE(hasCancel) << c.name;
        EXPECT_TRUE(selectedAll) << c.name;
    }
}

TEST(EditTextDialog, ReturnInsertsANewlineInTheMultiLineKinds)
{
    dialogtest::Desk desk;
    bool openAfterReturn = false;
    // "one" replaces the selected "old", Return adds the line break and "two" follows it, which
    // gives "one\ntwo".
    desk.wm.system.modalBody = [&](NControl& m) {
        NEditTextDialog& w = Dialog(m);
        Type(w, "one");
        Key(w, dialogtest::kEnter);
        Type(w, "two");
        // Has to be read before Finish, which closes the window and would hide whether Return had
        // already done so.
        openAfterReturn = w.IsWindowVisible() && w.modalResult == NModalValue::kNone;
        Finish(w, End::kOk);
    };
    NStringT<60> text("old");
    EXPECT_TRUE(NShowEditTextMultiLine(*desk.window, NStringT<60>("Notes"), text, 1, NCharFilter::All, 0));
    EXPECT_TRUE(openAfterReturn);
    EXPECT_EQ(Narrow(text), "one\ntwo");
}

// Both kinds are opened with the same final argument of 1. The single-line field then shows one
// hash for each of the 6 letters of "secret", while the multi-line field shows the letters
// themselves.
TEST(EditTextDialog, OnlyTheSingleLineKindMasksWithHash)
{
    struct Case
    {
        char const* name;
        bool multiLine;
        char const* shown;
    };
    Case const cases[] = {
        {"single-line", false, "######"},
        {"multi-line", true, "secret"},
    };
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        std::string shown;
        desk.wm.system.modalBody = [&](NControl& m) {
            NEditTextDialog& w = Dialog(m);
            shown = Narrow(w.editor->GetDisplayedText());
            Finish(w, End::kOk);
        };
        NStringT<60> text("secret");
        if (c.multiLine)
            NShowEditTextMultiLine(*desk.window, NStringT<60>("Key"), text, 1, NCharFilter::All, 1);
        else
            NShowEditText(*desk.window, NStringT<60>("Key"), text, 1, NCharFilter::All, 1);
        EXPECT_EQ(shown, c.shown) << c.name;
        // Masking touches only the display: the text that comes back on ok is the real one, not
        // the hashes.
        EXPECT_EQ(Narrow(text), "secret") << c.name;
    }
}

TEST(EditTextDialog, TheReadOnlyWindowHasNoCancelKeyboardOrCaretAndClosesWithEscapeOrOk)
{
    for (End const end : {End::kEscape, End::kOk})
    {
        dialogtest::Desk desk;
        int bodies = 0;
        // Each flag starts as the opposite of what is expected, so it passes only if the body has
        // set it.
        bool cancel = true, keyboard = true, readOnly = false, selection = true;
        int minimalWidth = 0, screenQuarter = 0;
        NBitmap shots[2];
        std::string typedInto;
        desk.wm.system.modalBody = [&](NControl& m) {
            ++bodies;
            NEditTextDialog& w = Dialog(m);
            cancel = w.cancelButton != nullptr;
            keyboard = w.keyboard != nullptr;
            readOnly = w.editor->HasEditFlag(NEdit::kReadOnly);
            selection = w.editor->HasSelection();
            // The minimal width is compared with a quarter of the screen width in whole pixels: a
            // screen 1920 wide would ask for 480. Both numbers start at 0 and would match without
            // being read, which is why the quarter is also checked to be above 0.
            minimalWidth = w.minimalClientSize.x;
            screenQuarter = w.GetScreenSizeDPI().x / 4;
            // The typed character must leave the text at "a\nb".
            Type(w, "x");
            typedInto = Narrow(w.editor->GetText());
            // The caret's blink phase shows nowhere in the picture.
            for (int phase = 0; phase < 2; ++phase)
            {
                // Sets the blink phase by hand, 0 and then 1, and repaints before each picture, so
                // the comparison doesn't depend on a timer. A caret drawn in one phase only would
                // make the two pictures differ.
                w.editor->caretShown = phase;
                w.Invalidate();
                w.Update();
                // A failing ASSERT inside a lambda leaves only the lambda, so the code after the
                // entry function still runs. The sizes are therefore checked again there before
                // any pixel is read.
                ASSERT_TRUE(desk.wm.system.Real()->GetScreenshot(w, shots[phase]));
            }
            Finish(w, end);
        };
        NShowEditTextMultiLineReadOnly(*desk.window, NStringT<60>("Changes"), NStringT<60>("a\nb"));
        EXPECT_EQ(bodies, 1);
        EXPECT_FALSE(desk.LeftRunning());
        EXPECT_FALSE(cancel);
        EXPECT_FALSE(keyboard);
        EXPECT_TRUE(readOnly);
        EXPECT_FALSE(selection);
        // std::equal takes its length from the first picture alone, so the second must be just as
        // large. The width check keeps two empty pictures from counting as equal.
        ASSERT_EQ(shots[0].GetSize(), shots[1].GetSize());
        ASSERT_GT(shots[0].GetWidth(), 0);
        // Compares the three colour channels and leaves alpha out.
        EXPECT_TRUE(std::equal(shots[0].GetPixels(), shots[0].GetPixels() + shots[0].GetWidth() * shots[0].GetHeight(),
                               shots[1].GetPixels(),
                               [](NColor a, NColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }))
            << "no caret painted";
        EXPECT_EQ(typedInto, "a\nb");
        EXPECT_EQ(minimalWidth, screenQuarter);
        EXPECT_GT(screenQuarter, 0);
    }
}

TEST(EditTextDialog, TextAndInfoReturnBothOnOkAndLeaveBothOnCancel)
{
    for (End const end : {End::kOk, End::kCancel})
    {
        dialogtest::Desk desk;
        std::string infoCaption, infoBefore;
        NCaptionType::Enum infoCaptionType = NCaptionType::kNone;
        desk.wm.system.modalBody = [&](NControl& m) {
            NEditTextDialog& w = Dialog(m);
            ASSERT_NE(w.infoEditor, nullptr);
            infoCaption = Narrow(w.infoEditor->GetCaptionText());
            infoCaptionType = w.infoEditor->captionType;
            infoBefore = Narrow(w.infoEditor->GetText());
            // Goes into the name field without a call to SetFocus, because that field has the
            // focus when the window opens.
            Type(w, "Bright");
            w.infoEditor->SetFocus();
            // The largest int serves as an end beyond any text, so the whole comment is selected
            // whatever its length and "Airy" replaces it instead of being added to it.
            w.infoEditor->SetSelection(0, 2147483647);
            Type(w, "Airy");
            Finish(w, end);
        };
        NStringT<60> name("Warm"), info("A soft pad");
        bool const ok = NShowEditTextAndInfo(*desk.window, NStringT<60>("Preset"), name, NStringT<60>("Comment"), info,
                                             1, NCharFilter::All, 0);
        EXPECT_FALSE(desk.LeftRunning());
        EXPECT_EQ(infoCaption, "Comment");
        EXPECT_EQ(infoCaptionType, NCaptionType::kSmall);
        EXPECT_EQ(infoBefore, "A soft pad");
        // Both fields have been edited in either run. On cancel neither string may change, so a
        // half-applied result such as "Bright" with "A soft pad" fails.
        EXPECT_EQ(ok, end == End::kOk);
        EXPECT_EQ(Narrow(name), end == End::kOk ? "Bright" : "Warm");
        EXPECT_EQ(Narrow(info), end == End::kOk ? "Airy" : "A soft pad");
    }
}

TEST(EditTextDialog, TheNonBlockingEntryRunsItsHandlerOnlyOnOk)
{
    struct Heard : NEventTarget
    {
        ~Heard() override { Clear(); }
        void On(NOnStringParams& p) { texts.push_back(Narrow(p.GetText())); }
        void Changed(NOnNotifyParams&) { ++changes; }
        std::vector<std::string> texts;
        int changes = 0;
    };
    for (End const end : {End::kOk, End::kCancel, End::kEscape})
    {
        dialogtest::Desk desk;
        Heard heard;
        // This overload returns while the window is still open, so no modal body is needed and the
        // test drives the window directly. The test also deletes it at the end of each round.
        NEditTextDialog* const w = NShowEditText(*desk.window, NStringT<60>("Rename"), NStringT<60>("Old"),
                                                 NMakeStringHandler(&heard, &Heard::On), 1, NCharFilter::All, 0);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsWindowVisible());
        // Subscribes to the window's own OnChange, not the field's, to see that changes are passed
        // on.
        w->OnChange.Add(&heard, &Heard::Changed);
        Type(*w, "New");
        // The field's change is queued, and the window's after it as it runs.
        NEventProcessor::Global.ExecuteEvents();
        // One pass is not enough: the first runs the field's notification, which queues the
        // window's, and the second delivers that one.
        NEventProcessor::Global.ExecuteEvents();
        // Only a lower bound, since how many notifications the three typed letters cause is not
        // fixed here.
        EXPECT_GE(heard.changes, 1) << "the field's changes are the window's";
        Finish(*w, end);
        EXPECT_FALSE(w->IsWindowVisible());
        // Comparing whole vectors also checks the number of calls: exactly one on ok, none on
        // cancel or Escape.
        EXPECT_EQ(heard.texts, end == End::kOk ? std::vector<std::string>{"New"} : std::vector<std::string>{});
        delete w;
    }
}

TEST(EditTextDialog, AShiftClickOnAKnobTypesAPercentage)
{
    dialogtest::Desk desk;
    // The knob's value is given the address of this variable, so what the window stores can be
    // read here directly.
    float mix = 0.2f;
    auto* const knob = new NKnob(*desk.window, NStringT<60>("mix"),
                                 new NValuePercentsF(NTypeStorage<float, double>(&mix), 0.0, 1.0), 1);
    knob->SetLabelContent(NContent("Mix", NSet<char>(char(24))));
    // The knob covers 20 to 80 on both axes, so the clicks at (50, 50) land in its middle.
    widgettest::Place(*knob, 20, 20, 60, 60);
    auto send = [&](int type) {
        NSystemEventParams e;
        e.control = desk.window.get();
        e.type = type;
        e.x = 50;
        e.y = 50;
        e.flags = NSystemEvent::kShift;
        // The pointer position reported by the window system is kept the same as the one in the
        // event, so code reading either sees the same place.
        desk.wm.system.windowMouse = NVector2DT<int>(50, 50);
        desk.window->EventDispatcher(e);
    };
    send(NSystemEventParams::kLeftDown);
    send(NSystemEventParams::kLeftUp);
    NEditTextDialog* const w = knob->editTextWindow;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Narrow(w->id), "ValueByText");
    EXPECT_EQ(Narrow(w->GetCaptionText()), "Enter new value : Mix");
    // The stored 0.2 in a range of 0 to 1 is shown as a percentage with one decimal.
    EXPECT_EQ(Narrow(w->GetText()), "20.0%");
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_NE(w->cancelButton, nullptr);
    // Replaces the selected "20.0%". The number is read as a percentage even without the sign, so
    // Return stores 0.5, not 50.
    Type(*w, "50");
    EXPECT_EQ(mix, 0.2f) << "nothing is stored before the window is confirmed";
    Key(*w, dialogtest::kEnter);
    EXPECT_EQ(mix, 0.5f);
    // Confirming hides the window but doesn't delete it, so the pointer can still be asked.
    EXPECT_FALSE(w->IsWindowVisible());
}

namespace
{
struct Destroyed : NEventTarget
{
    ~Destroyed() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// The value's text window as a Shift-click on a knob opens it.
NEditTextDialog* OpenFor(dialogtest::Desk& desk, NValue* value)
{
    auto* const knob = new NKnob(*desk.window, NStringT<60>("k"), value, 1);
    widgettest::Place(*knob, 20, 20, 60, 60);
    // Opens the window by a direct call, so tests of its content don't depend on mouse handling.
    knob->ShowEditText(0);
    return knob->editTextWindow;
}
} // namespace

// The panels are chosen when the window opens, so both editors are registered before the first
// case.
TEST(EditTextDialog, ValueTypesPutTheirPanelsIntoTheExtensionPanel)
{
    NRegisterValueTimeMSTextEditor();
    NRegisterValueFrequencyTextEditorPiano();
    struct Case
    {
        char const* name;
        // A function and not a ready value, so that each case creates its value only when its own
        // desk exists.
        std::function<NValue*()> make;
        bool time;
        bool piano;
    };
    // The two frequency cases share one value type and differ only in number and range: 440 within
    // 20 to 20000 brings the piano, 1 within 0.01 to 10 doesn't. The type alone therefore can't
    // decide.
    Case const cases[] = {
        {"time", [] { return new NValueTimeMS(NTypeStorage<double, double>(100.0), 1.0, 2000.0); }, true, false},
        {"audible frequency",
         [] { return new NValueFrequencyLinear(NTypeStorage<double, double>(440.0), 20.0, 20000.0); }, false, true},
        {"sub-audio frequency", [] { return new NValueFrequencyLinear(NTypeStorage<double, double>(1.0), 0.01, 10.0); },
         false, false},
        {"percentage", [] { return new NValuePercentsF(NTypeStorage<float, double>(0.5f), 0.0, 1.0); }, false, false},
    };
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        NEditTextDialog* const w = OpenFor(desk, c.make());
        ASSERT_NE(w, nullptr) << c.name;
        ASSERT_NE(w->extensionPanel, nullptr) << c.name;
        NControl& area = *w->extensionPanel;
        int times = 0, pianos = 0;
        Destroyed destroyed;
        for (int i = 0; i < area.GetSubControlCount(); ++i)
        {
            NControl* const panel = area.GetSubControl(i);
            // A failed dynamic_cast gives null, so each comparison adds 1 for a matching panel and
            // 0 for any other.
            times += dynamic_cast<NValueTimeMSTextEditor*>(panel) != nullptr;
            pianos += dynamic_cast<NValueFrequencyTextEditorPiano*>(panel) != nullptr;
            // Subscribed while the panels are alive; the count is read after the window is
            // deleted, and the counter outlives the window.
            panel->OnDestroy.Add(&destroyed, &Destroyed::On);
            // Laid out in the panel's column.
            EXPECT_EQ(panel->placingLayout != nullptr, true) << c.name;
        }
        EXPECT_EQ(times, c.time ? 1 : 0) << c.name;
        EXPECT_EQ(pianos, c.piano ? 1 : 0) << c.name;
        // The piano brings its tuning row beside it: a label, the tuning and two octave buttons.
        int const controls = times + pianos * 5;
        // Allows for nothing else in the area: 1 control for time, 5 for the piano (itself and the
        // four beside it), 0 for the other two cases.
        EXPECT_EQ(area.GetSubControlCount(), controls) << c.name;
        // The window owns its panels.
        delete w;
        EXPECT_EQ(destroyed.count, controls) << c.name;
    }
    // The registered panels are global and would otherwise reach later tests, so the list is set
    // back to an empty one.
    NGetValueEditorPanels() = NValueEditorPanels();
}

TEST(EditTextDialog, OpeningAndClosingTheWindowTwiceLeavesNoMemoryBehind)
{
    dialogtest::Desk desk;
    NRegisterValueTimeMSTextEditor();
    // One round opens and closes both kinds: a blocking window ended by Return, and a knob's
    // window ended by Escape.
    auto cycle = [&] {
        NStringT<60> text("12.5");
        desk.wm.system.modalBody = [](NControl& m) {
            Type(m, "7");
            Key(m, dialogtest::kEnter);
        };
        NShowEditText(*desk.window, NStringT<60>("Value"), text, 1, NCharFilter::Float, 0);
        auto* const knob = new NKnob(*desk.window, NStringT<60>("k"),
                                     new NValueTimeMS(NTypeStorage<double, double>(100.0), 1.0, 2000.0), 1);
        widgettest::Place(*knob, 20, 20, 60, 60);
        knob->ShowEditText(0);
        ASSERT_NE(knob->editTextWindow, nullptr);
        Key(*knob->editTextWindow, dialogtest::kEscape);
        // The knob deletes the window it opened.
        delete knob;
        NEventProcessor::Global.ExecuteEvents();
        // The scripted system's own record of calls is no part of the windows.
        desk.wm.system.trace.clear();
        // clear() alone keeps the vector's capacity, which would still count as memory held.
        desk.wm.system.trace.shrink_to_fit();
    };
    // The first opening fills the caches of fonts, glyphs and the style's icons.
    cycle();
    NHeadlessBackend& backend = NHeadlessBackend::Get();
    // The baseline is taken after the warm-up round, so what is created once and kept doesn't
    // count as growth.
    size_t const panels = backend.panels.size(), views = backend.views.size();
    int const windows = desk.wm.windows.GetCount();
    int const desktopChildren = desk.module.desktop->GetSubControlCount();
    int const children = desk.window->GetSubControlCount();
    // Two more rounds are run against the same baseline, so one object left behind per opening
    // shows as a difference of 2.
    cycle();
    cycle();
    // No window, view, control or panel stays behind ...
    EXPECT_EQ(backend.panels.size(), panels);
    EXPECT_EQ(backend.views.size(), views);
    EXPECT_EQ(desk.wm.windows.GetCount(), windows);
    EXPECT_EQ(desk.module.desktop->GetSubControlCount(), desktopChildren);
    EXPECT_EQ(desk.window->GetSubControlCount(), children);
#if defined(__SANITIZE_ADDRESS__)
    // ... and no block is left unreachable.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    NGetValueEditorPanels() = NValueEditorPanels();
}

TEST(EditTextDialog, DetailsShowInTheHelpViewerWindowAndAnswerItsButtons)
{
    struct Case
    {
        char const* name;
        char okCancel;
        int button; // -1: Escape
        bool result;
    };
    Case const cases[] = {
        {"close", 0, 0, true},
        {"ok", 1, 0, true},
        {"cancel", 1, 1, false},
        {"escape", 1, -1, false},
    };
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        std::string id;
        NVector2DT<int> minimal;
        // Starts as true because false is expected, so the check depends on the body having run.
        bool autoSave = true;
        int buttons = 0;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& w = static_cast<NViewerWindow&>(m);
            id = Narrow(w.id);
            minimal = w.minimalClientSize;
            autoSave = w.HasB(NControl::kAutoSaveState);
            // Only direct children of the window are searched, so a button nested in another
            // control is not counted.
            std::vector<NButton*> found;
            for (int i = 0; i < w.GetSubControlCount(); ++i)
                if (auto* b = dynamic_cast<NButton*>(w.GetSubControl(i)))
                    found.push_back(b);
            buttons = int(found.size());
            // The click is skipped when the window has too few buttons. The button count below
            // then reports the mismatch, and no index runs past the end of the vector.
            if (c.button < 0)
                Key(w, dialogtest::kEscape);
            else if (c.button < buttons)
            {
                // The buttons in their order: Ok (or Close), then Cancel.
                std::sort(found.begin(), found.end(),
                          [](NButton* a, NButton* b) { return a->originInWindow.x < b->originInWindow.x; });
                // After sorting by x, index 0 is the leftmost button and 1 the next, whatever
                // order the children were added in.
                found[size_t(c.button)]->Click(NVector2DT<int>(1, 1));
            }
        };
        bool const result = NShowDetails(*desk.window, NContent("All parameters were found.", NSet<char>()),
                                         NStringT<60>("Details"), c.okCancel, NContent(), NContent());
        // The single Close button counts as agreement and returns true; with two buttons only the
        // first does, and both Cancel and Escape return false.
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_FALSE(desk.LeftRunning()) << c.name;
        EXPECT_EQ(id, "help") << c.name;
        EXPECT_EQ(minimal, NVector2DT<int>(500, 250)) << c.name;
        EXPECT_FALSE(autoSave) << c.name;
        EXPECT_EQ(buttons, c.okCancel != 0 ? 2 : 1) << c.name;
    }
}
