// The on-screen keyboard in a headless window of the base style: which sections and keys
// each character filter leaves, the key codes, and what clicking a key sends to the
// target edit field (character case at sentence starts, key pairs, position and buttons
// from the window system).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NEdit.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NKeyboardScene.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using E = NSystemEventParams;

// An edit field that records what reaches it and inserts typed characters itself, so
// the keyboard's decisions are seen apart from the field's own input handling.
class RecordingEdit : public NEdit
{
public:
    RecordingEdit(NControl& parent_, NStringT<60> const& text_) : NEdit(parent_, "target", text_, 0) {}
    // NEdit's own handling is not called, so key-down and key-up events are recorded but change no
    // text. Only character events edit the field.
    int Event(NSystemEventParams const& event) override
    {
        seen.push_back(event);
        if (event.type == E::kCharacter)
            InsertCharacter(NChar(event.character));
        return 1;
    }
    // Copies in order of arrival, so a test can check them after the dispatch that delivered them
    // has ended.
    std::vector<NSystemEventParams> seen;
};

// Members are destroyed in reverse order of declaration, so the window manager outlives the scene
// and the holder outlives the field parented to it. Keep that order when adding members.
class KeyboardTest : public ::testing::Test
{
protected:
    // The new scene is built before the assignment destroys the previous one, so two keyboard
    // windows exist for a moment. References from an earlier call are dead afterwards.
    widgettest::KeyboardScene& Make(NCharFilter::Interface* filter, char tabAndEnter)
    {
        scene = std::make_unique<widgettest::KeyboardScene>(filter, tabAndEnter);
        return *scene;
    }
    // A left press and release in the middle of the key, then the queued click.
    void Press(char const* id, int heldButtons = 0)
    {
        NControl* const key = scene->Find(id);
        // A failed assertion here leaves only Press, and the calling test goes on.
        ASSERT_NE(key, nullptr) << id;
        // Integer halves: a key 25 wide at x 40 is hit at x 52.
        NVector2DT<int> const at(key->originInWindow.x + key->size.x / 2, key->originInWindow.y + key->size.y / 2);
        // The window system reports the same point as the events below, which is the position the
        // special-key test expects in the events sent to the target.
        wm.system.windowMouse = at;
        for (int type : {int(E::kLeftDown), int(E::kLeftUp)})
        {
            NSystemEventParams e;
            e.control = scene->window.get();
            e.type = type;
            e.SetPosition(at);
            // The left button is set as held on the press and already gone on the release.
            e.flags = type == E::kLeftDown ? NSystemEvent::kLeft : 0;
            scene->window->EventDispatcher(e);
        }
        // Set after the mouse events and before the queue runs, so the held buttons are seen only
        // by the queued click. The reset afterwards keeps them out of the next press.
        wm.system.buttons = heldButtons;
        NEventProcessor::Global.ExecuteEvents();
        wm.system.buttons = 0;
    }
    ~KeyboardTest() override
    {
        // The keyboard lets go of the field before the field is destroyed, and the field goes
        // before the scene. The queue is emptied last, while the window manager still exists, so
        // nothing queued here is left for the next test.
        if (scene != nullptr)
            scene->keyboard->target = nullptr;
        edit.reset();
        scene.reset();
        NEventProcessor::Global.ExecuteEvents();
    }

    guitest::ScriptedWindowManager wm{true};
    std::unique_ptr<widgettest::KeyboardScene> scene;
    NControl holder;
    std::unique_ptr<RecordingEdit> edit;
};

// Splits at spaces. Runs of spaces give no empty entries, and an empty string gives an empty list,
// so a case with nothing disabled simply skips its loop.
std::vector<std::string> Split(char const* ids)
{
    std::vector<std::string> out;
    std::string current;
    for (char const* p = ids; *p != 0; ++p)
        if (*p == ' ')
        {
            if (!current.empty())
                out.push_back(current);
            current.clear();
        }
        else
            current += *p;
    // The last ID has no space after it and is added here.
    if (!current.empty())
        out.push_back(current);
    return out;
}
} // namespace

TEST_F(KeyboardTest, EachFilterLeavesItsSectionsAndDisablesTheKeysItRefuses)
{
    struct Case
    {
        char const* what;
        NCharFilter::Interface* filter;
        bool letters;
        int numbersWidth; // -1: not checked
        char const* enabled;
        char const* disabled;
    };
    Case const cases[] = {
        {"integer", &NCharFilter::Integer, false, 150, "- 0 1 2 3 4 5 6 7 8 9 BackSpace Delete", "."},
        {"floating point", &NCharFilter::Float, false, 150, ". 0 - 5 BackSpace Delete", ""},
        {"alphanumeric", &NCharFilter::AlphaStrict, true, -1, "Q A Z M Spacebar 0 9 BackSpace Delete", ". -"},
        {"all characters", &NCharFilter::All, true, -1, "Q Spacebar . - 0", ""},
        {"no filter", nullptr, true, -1, "Q Spacebar . - 0", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        widgettest::KeyboardScene& s = Make(c.filter, 0);
        EXPECT_EQ(s.Find("Letters") != nullptr, c.letters);
        EXPECT_EQ(s.Find("SpacebarContainer") != nullptr, c.letters);
        NControl* const numbers = s.Find("Numbers");
        ASSERT_NE(numbers, nullptr);
        // Without letters the number block asks for a minimum width of 150; beside the letters it
        // has no minimum, and its real width is not checked.
        EXPECT_EQ(numbers->minimalClientSize.x, c.letters ? 0 : 150);
        if (c.numbersWidth >= 0)
        {
            EXPECT_EQ(numbers->size.x, c.numbersWidth);
        }
        for (std::string const& id : Split(c.enabled))
        {
            NControl* const key = s.Find(id.c_str());
            ASSERT_NE(key, nullptr) << id;
            EXPECT_TRUE(key->IsEnabled()) << id;
        }
        for (std::string const& id : Split(c.disabled))
        {
            NControl* const key = s.Find(id.c_str());
            ASSERT_NE(key, nullptr) << id;
            EXPECT_FALSE(key->IsEnabled()) << id;
        }
        // Every scene in this test is made with tabAndEnter 0, so neither key may exist, whatever
        // the filter.
        EXPECT_EQ(s.Find("Tab"), nullptr);
        EXPECT_EQ(s.Find("Enter"), nullptr);
    }
}

TEST_F(KeyboardTest, KeysCarryTheirCodesAndAreNoTabStops)
{
    widgettest::KeyboardScene& s = Make(nullptr, 1);
    struct Case
    {
        char const* id;
        int code;
        bool large;
    };
    Case const cases[] = {{"Q", 'Q', true},       {"L", 'L', true},        {"7", '7', true},
                          {".", '.', true},       {"Spacebar", 32, false}, {"BackSpace", 8, false},
                          {"Delete", 127, false}, {"Tab", 9, false},       {"Enter", 13, false}};
    for (Case const& c : cases)
    {
        NControl* const key = s.Find(c.id);
        ASSERT_NE(key, nullptr) << c.id;
        EXPECT_EQ(NKeyboardControl::GetKeyCode(*key), c.code) << c.id;
        EXPECT_FALSE(key->HasA(NControl::kTabStop)) << c.id;
        // Compares two truths: the large font must be there for the one-character keys and absent
        // for the named ones.
        EXPECT_EQ(key->font == NStdFont::kLarge2, c.large) << c.id;
        EXPECT_NE(dynamic_cast<NButton*>(key), nullptr) << c.id;
    }
    // Three letter rows, four digit rows.
    int lines = 0;
    // Adds 1 for each direct child called ButtonLine, so other children of the letter block do not
    // disturb the count.
    for (int i = 0; i < s.Find("Letters")->GetSubControlCount(); ++i)
        lines += Narrow(s.Find("Letters")->GetSubControl(i)->id) == "ButtonLine";
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(s.Find("Numbers")->GetSubControlCount(), 4);
}

TEST_F(KeyboardTest, TheOwnerAreaIsAboveTheKeysWithoutTabAndEnterAndBelowThemWith)
{
    for (char tabAndEnter : {char(0), char(1)})
    {
        widgettest::KeyboardScene& s = Make(nullptr, tabAndEnter);
        NKeyboardControl& k = *s.keyboard;
        ASSERT_EQ(k.layouts.GetCount(), 3);
        if (tabAndEnter == 0)
        {
            // Pointers are compared, so this checks the place in the list as well as the kind of
            // layout: the owner area comes first here and last when Tab and Enter are shown.
            EXPECT_EQ(k.ownerArea, k.layouts[0]);
            EXPECT_NE(dynamic_cast<NLayoutTop*>(k.ownerArea), nullptr);
            EXPECT_EQ(k.lowerArea, k.layouts[1]);
            EXPECT_NE(dynamic_cast<NLayoutBottom*>(k.lowerArea), nullptr);
            EXPECT_NE(dynamic_cast<NLayoutHorizontal*>(k.layouts[2]), nullptr);
        }
        else
        {
            EXPECT_EQ(k.lowerArea, k.layouts[0]);
            EXPECT_NE(dynamic_cast<NLayoutBottom*>(k.layouts[1]), nullptr);
            EXPECT_EQ(k.ownerArea, k.layouts[2]);
            EXPECT_NE(dynamic_cast<NLayoutHorizontal*>(k.ownerArea), nullptr);
        }
        EXPECT_EQ(k.enterIcon.GetWidth(), 24);
        EXPECT_EQ(k.enterIcon.GetHeight(), 12);
        EXPECT_EQ(k.backspaceIcon.GetWidth(), 20);
        EXPECT_EQ(k.backspaceIcon.GetHeight(), 5);
    }
}

TEST_F(KeyboardTest, LettersAreCapitalAtASentenceStartAndLowerOtherwise)
{
    struct Case
    {
        char const* what;
        char const* text;
        int caret, anchor, end;
        char const* key;
        int sent;
    };
    // An end of -1 means no selection, and the caret decides. With a selection the smaller of
    // anchor and end decides: for 4 and 9 in "Hi. there" the text before 4 is "Hi. ", which gives
    // T, whereas the text before 9 would give t.
    Case const cases[] = {
        {"empty target", "", 0, 0, -1, "H", 'H'},
        {"after a letter", "H", 1, 1, -1, "I", 'i'},
        {"after a full stop and a space", "Hi. ", 4, 4, -1, "T", 'T'},
        {"after a question mark", "Why?", 4, 4, -1, "N", 'N'},
        {"after a comma and a space", "Yes, ", 5, 5, -1, "N", 'n'},
        {"after a digit", "4", 1, 1, -1, "K", 'k'},
        {"only spaces before", "   ", 3, 3, -1, "A", 'A'},
        {"caret at the start", "word", 0, 0, -1, "A", 'A'},
        {"mid-word: the letter left of the caret", "x.yz", 3, 3, -1, "W", 'w'},
        {"mid-word: a full stop left of the caret", "x.yz", 2, 2, -1, "W", 'W'},
        {"selection: its start decides", "Hi. there", 9, 4, 9, "T", 'T'},
        {"selection made backwards", "Hi. there", 4, 9, 4, "T", 'T'},
        {"a digit key is unchanged", "", 0, 0, -1, "7", '7'},
    };
    widgettest::KeyboardScene& s = Make(nullptr, 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Detached first, because the assignment below destroys the field of the previous case.
        s.keyboard->target = nullptr;
        edit = std::make_unique<RecordingEdit>(holder, c.text);
        edit->textCursorPos = c.caret;
        edit->selectionAnchor = c.anchor;
        edit->selectionEnd = c.end;
        s.keyboard->target = edit.get();
        Press(c.key);
        // Exactly one event: a letter or digit comes as a single character event with key 0, not
        // as a down and up pair.
        ASSERT_EQ(edit->seen.size(), 1u);
        NSystemEventParams const& e = edit->seen[0];
        EXPECT_EQ(e.type, E::kCharacter);
        EXPECT_EQ(e.character, c.sent);
        EXPECT_EQ(e.key, 0);
        EXPECT_EQ(e.control, edit.get());
    }
}

TEST_F(KeyboardTest, TypingIntoAnEmptyFieldCapitalisesOnlyTheFirstLetter)
{
    widgettest::KeyboardScene& s = Make(nullptr, 0);
    edit = std::make_unique<RecordingEdit>(holder, "");
    s.keyboard->target = edit.get();
    // Each press is judged by the text the earlier ones left: nothing before H keeps the capital,
    // "H" gives i, "Hi. " gives O, and "Hi. O" gives k.
    for (char const* key : {"H", "I", ".", "Spacebar", "O", "K"})
        Press(key);
    EXPECT_EQ(Narrow(edit->text), "Hi. Ok");
}

TEST_F(KeyboardTest, SpecialKeysArriveAsKeyPairsWithTheWindowSystemsPointerAndButtons)
{
    struct Case
    {
        char const* key;
        int code;
        bool command;
    };
    // Tab is the one key here that must also carry the command flag.
    Case const cases[] = {{"Tab", 9, true}, {"Enter", 13, false}, {"BackSpace", 8, false}, {"Delete", 127, false}};
    widgettest::KeyboardScene& s = Make(nullptr, 1);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.key);
        edit = std::make_unique<RecordingEdit>(holder, "abc");
        s.keyboard->target = edit.get();
        Press(c.key, NSystemEvent::kShift);
        ASSERT_EQ(edit->seen.size(), 2u);
        NControl* const key = s.Find(c.key);
        NVector2DT<int> const at(key->originInWindow.x + key->size.x / 2, key->originInWindow.y + key->size.y / 2);
        // The left button is not expected, although a left click caused the events: the flags come
        // from the buttons held when the queued click runs, here Shift.
        int const flags = NSystemEvent::kShift | (c.command ? NSystemEvent::kCommand : 0);
        int const types[] = {E::kKeyDown, E::kKeyUp};
        for (int i = 0; i < 2; ++i)
        {
            NSystemEventParams const& e = edit->seen[size_t(i)];
            EXPECT_EQ(e.type, types[i]);
            EXPECT_EQ(e.key, c.code);
            EXPECT_EQ(int(e.flags), flags);
            EXPECT_EQ(e.x, at.x);
            EXPECT_EQ(e.y, at.y);
            EXPECT_EQ(e.control, edit.get());
        }
        EXPECT_EQ(Narrow(edit->text), "abc") << "the keyboard itself edits nothing";
    }
}

TEST_F(KeyboardTest, WithoutATargetNothingIsSent)
{
    widgettest::KeyboardScene& s = Make(nullptr, 1);
    edit = std::make_unique<RecordingEdit>(holder, "");
    // Set and then cleared, so the test covers a target that was taken away. The field stays alive
    // to show that it received nothing.
    s.keyboard->target = edit.get();
    s.keyboard->target = nullptr;
    for (char const* key : {"Q", "Spacebar", "Tab", "Enter", "BackSpace"})
        Press(key);
    EXPECT_TRUE(edit->seen.empty());
}

TEST(KeyboardCase, TheTextBeforeTheInsertionPointDecides)
{
    struct Case
    {
        char const* text;
        int at;
        int in, out;
    };
    // A position past the end counts as the end: "ab" at 9 gives q. Text after the position is
    // ignored, so "a" at 0 gives Q. A digit before the position gives lower case like a letter,
    // while a lone hyphen leaves the capital.
    Case const cases[] = {{"", 0, 'Q', 'Q'},    {"a", 1, 'Q', 'q'}, {"a!", 2, 'Q', 'Q'}, {"a! ", 3, 'Q', 'Q'},
                          {"a, ", 3, 'Q', 'q'}, {"a", 0, 'Q', 'Q'}, {"ab", 9, 'Q', 'q'}, {"a.b", 2, 'Q', 'Q'},
                          {"x", 1, ' ', ' '},   {"x", 1, '5', '5'}, {"9 ", 2, 'Z', 'z'}, {"-", 1, 'A', 'A'}};
    for (Case const& c : cases)
        EXPECT_EQ(NKeyboardControl::CaseForInsertion(c.in, NStringT<60>(c.text), c.at), c.out)
            << "'" << c.text << "' at " << c.at;
}

TEST_F(KeyboardTest, RepeatedKeyPressesAllocateNothingAfterTheFirst)
{
    // Keeps its text: every press decides the case against the same sentence.
    struct Counting : NEdit
    {
        explicit Counting(NControl& parent_) : NEdit(parent_, "target", "Hello. ", 0) {}
        int Event(NSystemEventParams const& event) override
        {
            // Only counts, without storing the event, because a growing list would itself allocate
            // inside the measured part.
            characters += event.type == E::kCharacter;
            keys += event.type == E::kKeyDown || event.type == E::kKeyUp;
            return 1;
        }
        int characters = 0;
        int keys = 0;
    };
    widgettest::KeyboardScene& s = Make(nullptr, 1);
    Counting target(holder);
    // Behind the seven characters of "Hello. ", so each press of W looks back at the same finished
    // sentence.
    target.textCursorPos = 7;
    s.keyboard->target = &target;
    auto* const letter = dynamic_cast<NButton*>(s.Find("W"));
    auto* const tab = dynamic_cast<NButton*>(s.Find("Tab"));
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(tab, nullptr);
    auto const press = [&] {
        // Clicks the buttons directly, leaving the mouse dispatch out of the measurement. Running
        // the queue then delivers one character and one Tab pair.
        letter->Click(NVector2DT<int>());
        tab->Click(NVector2DT<int>());
        NEventProcessor::Global.ExecuteEvents();
    };
    // One round before the measurement, so that allocations made only on first use are not
    // counted.
    press();
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        for (int i = 0; i < 5; ++i)
            press();
        // Read inside the scope and checked outside it, so the test's own expectations cannot add
        // to the count.
        allocations = scope.Count();
    }
    // The target is a local that dies at the end of this test body, before the fixture and its
    // keyboard do.
    s.keyboard->target = nullptr;
    EXPECT_EQ(allocations, 0);
    // One round before the measurement and five within it make 6 characters, and 6 Tab presses of
    // two events each make 12.
    EXPECT_EQ(target.characters, 6);
    EXPECT_EQ(target.keys, 12);
}
