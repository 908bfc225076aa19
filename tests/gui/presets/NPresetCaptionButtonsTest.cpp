// The caption buttons of a preset manager, its root menu, the lister and the preset window's
// toggle, with the scripted window system: the buttons each flag combination makes with their
// order keys and gaps, help texts, the presets button's name and enabled state, the caption
// buttons forgotten when their window closes, the root menu driven row by row, and the window
// opened and closed again.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NSTML.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetManagerCaptionButton.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NEditTextDialog.h"
#include "graphics/NRenderingDrawer.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"

namespace presetcaptionbuttonstest
{
// The words of a menu row's rich text, one blank between them.
void CollectWords(NSTMLItem& item, std::string& out)
{
    // The two casts are tested independently, so an item that is both a paragraph and a container
    // gives its own words first and its children's after. An item that is neither adds nothing.
    if (auto* const paragraph = dynamic_cast<NSTMLParagraph*>(&item))
        for (NSTMLWord* word : paragraph->words)
        {
            std::string const text = Utf8(word->text);
            // Skipping an empty word here also skips its separator, so it cannot leave a second
            // blank in the result.
            if (text.empty())
                continue;
            if (!out.empty())
                out += ' ';
            out += text;
        }
    if (auto* const container = dynamic_cast<NSTMLContainer*>(&item))
        for (NSTMLItem* child : container->items)
            CollectWords(*child, out);
}

// Gives the visible text of a content in a form a test can compare. Content without data gives an
// empty string, plain text comes back unchanged, and only rich text has its blanks tidied.
std::string RowText(NContent const& content)
{
    NContentData const* const data = content.GetData();
    if (data == nullptr)
        return "";
    // A dynamic_cast of a null pointer gives null, so content with no document and content with a
    // document of another kind both take the plain-text path below.
    auto* const rich = dynamic_cast<NContentSTMLDocument*>(NContentPainter::GetSTML(*data));
    if (rich == nullptr)
        return Utf8(data->text);
    std::string words;
    CollectWords(rich->GetDocument(), words);
    // Cells and lines leave blanks of their own: one blank between words.
    std::string out;
    // A blank is kept only after a character that is not a blank. With "_" for a blank,
    // "__Add__Creates_" becomes "Add_Creates_" here, and the loop below cuts the last one.
    for (char ch : words)
        if (ch != ' ' || (!out.empty() && out.back() != ' '))
            out += ch;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// An owner whose list entries need the preset's data: it records whether the entry was built
// from the unpacked body (which holds "v").
class DataOwner : public presettest::TestOwner
{
public:
    // The test flips this answer through needsData. It decides whether the lister unpacks a preset
    // before asking for its list entry.
    bool IsPresetContentNeedData() override { return needsData; }
    bool GetPresetContent(NXmlItem& preset, NContent& content, NControl& control) override
    {
        // Recorded before the base class builds the entry, so sawSettings holds one element per
        // requested entry, in request order.
        sawSettings.push_back(preset.HasAttribute("v"));
        return TestOwner::GetPresetContent(preset, content, control);
    }
    bool needsData = false;
    std::vector<bool> sawSettings;
};

// Counts calls of the scripted naming dialog. It lives at namespace scope because the answer
// lambda captures nothing, and the test that uses it sets it back to 0 first.
int answerCalls = 0;

// Counts how often an event fired and ignores what it carried. Tests compare the count, or the
// difference between two readings of it.
struct Notes : NEventTarget
{
    ~Notes() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// Binds one manager to a window and to a store file called "Buttons". Nothing is written to the
// store here: a test that needs presets calls WriteStore itself before the manager reads them.
class CaptionButtons : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        NRegisterContentPainter();
        window = MakeWindow("app");
        manager.Initialize(owner, NStringT<60>("Buttons"), window.get(), Text(Store()));
    }
    void TearDown() override
    {
        // The dialog answer and the secret-features switch are static, so a value left behind
        // would carry over into the next test.
        NEditTextDialog::answer = nullptr;
        NWindowSwitches::EnableSecretFeatures = false;
        // The preset window goes before the window it was opened over, and the queued events run
        // only once both are gone, while the base fixture is still set up.
        NPresetStore::Instance().DestroyWindow(manager);
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
        PresetStoreTest::TearDown();
    }
    // Makes a desktop child with a scripted system window of 400 by 300, marked visible by hand.
    // The caller owns it: resetting the pointer is how the tests close a window.
    std::unique_ptr<NControl> MakeWindow(char const* name)
    {
        auto made = std::make_unique<NControl>(*module.desktop, Text(name));
        made->SetB(NControl::kAutoSaveState, false);
        made->SetB(NControl::kEnableSaveState, false);
        wm.system.MakeWindow(*made, NVector2DT<int>(400, 300));
        wm.system.Get(*made).visible = true;
        return made;
    }
    std::string Store() const { return user + "/Buttons.presets"; }
    // The attributes text is pasted straight after the root element's name, so when not empty it
    // must start with a blank, as in " SharedAttribute0=\"s0\"". Nothing is escaped, so both
    // arguments must already be valid XML.
    void WriteStore(std::string const& attributes, std::string const& body)
    {
        tooltest::WriteText(Store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Buttonspresets" + attributes + ">" +
                                         body + "</Buttonspresets>\n");
    }
    // Fingerprints the store file with the md5sum tool, which must be available where the tests
    // run. The digest is the first 32 characters of the output; the file name after it is cut off.
    std::string Md5() const
    {
        tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", Store()});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output.substr(0, 32);
    }
    // The owner window's caption buttons as "name order[+gap]", in caption-bar order.
    static std::vector<std::string> Bar(NControl& control)
    {
        // A button at order -98 that carries the new-group flag reads "Next -98+gap", so one
        // string comparison checks name, position and gap together.
        std::vector<std::string> out;
        for (NCaptionButton* b : control.captionButtons)
            out.push_back(Utf8(b->name) + " " + std::to_string(int(b->order)) +
                          ((b->flags & NCaptionButton::kNewGroup) != 0 ? "+gap" : ""));
        return out;
    }
    // Runs the click handlers directly, with the window as sender. This helper does not look at
    // the enabled flag, so a handler has to cope with a disabled button by itself.
    static void Click(NControl& window, NCaptionButton& button)
    {
        button.OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(&window, &button));
    }

    // Members are destroyed in reverse order, so the manager goes before the owner it was
    // initialised with, and the window system and module outlast both.
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    DataOwner owner;
    NPresetManager manager;
};

using Bars = std::vector<std::string>;

// One manager serves all rows, each on a fresh window. This works only because closing a window
// empties the manager's list: the count check of the next row would otherwise include the old
// buttons.
TEST_F(CaptionButtons, EachFlagCombinationMakesItsButtonsWithOrderKeysAndOneGapAtTheEnd)
{
    struct Case
    {
        char const* what;
        int showName;
        char random, navigation;
        bool secret;
        Bars bar;
    };
    // The gap always sits on the last button made by the call, whichever that is. Save and Create
    // appear only in the row that has the secret switch, a showName of at least 1 and navigation
    // together; rows lacking one of the three get neither.
    Case const cases[] = {
        {"presets only", 1, 0, 0, false, {"Presets -100+gap"}},
        {"navigation, no random", 1, 0, 1, false, {"Presets -100", "Previous -99", "Next -98+gap"}},
        {"random, no navigation", 1, 1, 0, false, {"Presets -100", "Random -97+gap"}},
        {"all, secret off", 1, 1, 1, false, {"Presets -100", "Previous -99", "Next -98", "Random -97+gap"}},
        {"all, secret on",
         1,
         1,
         1,
         true,
         {"Presets -100", "Previous -99", "Next -98", "Random -97", "Save -96", "Create -95+gap"}},
        {"secret on without the name", 0, 1, 1, true, {"Presets -100", "Previous -99", "Next -98", "Random -97+gap"}},
        {"secret on, negative count", -1, 0, 1, true, {"Presets -100", "Previous -99", "Next -98+gap"}},
        {"secret on without navigation", 2, 1, 0, true, {"Presets -100", "Random -97+gap"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NWindowSwitches::EnableSecretFeatures = c.secret;
        std::unique_ptr<NControl> w = MakeWindow("w");
        NCaptionButton* const presets = manager.CreateCaptionButton(*w, c.showName, 0, c.random, c.navigation);
        ASSERT_NE(presets, nullptr);
        EXPECT_EQ(presets, manager.PresetsButton);
        EXPECT_EQ(Bar(*w), c.bar);
        ASSERT_EQ(manager.CaptionButtons.GetCount(), int(c.bar.size())) << "every new button is listed";
        // The manager's list and the window's caption bar must hold the same button records in the
        // same order, not just equal names.
        for (int i = 0; i < manager.CaptionButtons.GetCount(); ++i)
            EXPECT_EQ(manager.CaptionButtons[i], w->captionButtons[i]) << i;
        // Zero and negative counts both mean no name; 1 and 2 both mean a name. A named button
        // gets a layout ratio of 100 and is capped at 320 wide, while an unnamed one gets ratio 0
        // and the largest int as its maximum, so effectively no cap.
        bool const named = c.showName >= 1;
        EXPECT_EQ(manager.ShowNameOnButton, named);
        EXPECT_EQ((presets->flags & NCaptionButton::kShowAdaptiveContent) != 0, named);
        EXPECT_EQ(presets->layoutRatio, named ? 100 : 0);
        EXPECT_EQ(presets->maximumWidth, named ? 320 : 0x7FFFFFFF);
        EXPECT_EQ(RowText(presets->adaptiveContent), named ? "Presets" : "");
        EXPECT_EQ(RowText(presets->content), "") << "the bare icon";
        // Closing the window takes its buttons along, so the local presets pointer must not be
        // used after this line; the manager has to have dropped its own pointers too.
        w.reset();
        EXPECT_EQ(manager.PresetsButton, nullptr);
        EXPECT_EQ(manager.CaptionButtons.GetCount(), 0);
    }
}

TEST_F(CaptionButtons, CopyPasteShareTheirKeyInAddingOrderAndEveryButtonHasItsHelp)
{
    NWindowSwitches::EnableSecretFeatures = true;
    // Made first on purpose: with order key -90 it must still end up last in the bar, which shows
    // that position follows the key and not the time of creation.
    NCaptionButton* const random = manager.CreateCaptionButtonRandom(*window, 1, 1);
    manager.CreateCaptionButton(*window, 1, 0, 1, 1);
    manager.CreateCaptionButtonsCopyPaste(*window);
    ASSERT_NE(random, nullptr);
    // Three creation calls give three gaps, one at the end of each call's own group: Create, Paste
    // and Random. Copy and Paste both have key -91, so only the order of adding keeps Copy in
    // front.
    EXPECT_EQ(Bar(*window), (Bars{"Presets -100", "Previous -99", "Next -98", "Random -97", "Save -96",
                                  "Create -95+gap", "Copy -91", "Paste -91+gap", "Random -90+gap"}));
    std::vector<std::string> help;
    // The help texts are gathered in bar order, so the text of the random-settings button comes
    // last although that button was made first.
    for (NCaptionButton* b : window->captionButtons)
        help.push_back(Utf8(b->help));
    EXPECT_EQ(help, (std::vector<std::string>{
                        "<name><img icon=presets /> Presets</name> button displays a window where you can load and "
                        "manage available presets. Hold <control>Ctrl</control> when clicking to load a random preset "
                        "instead.",
                        "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.",
                        "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.",
                        "<name><img icon=randomize> Randomize</name> button loads a random preset.",
                        "<name><img icon=save> Save</name> button replaces the current preset.",
                        "",
                        "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system "
                        "clipboard.",
                        "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system "
                        "clipboard.",
                        "<name><img icon=randomize> Random</name> button generates random settings using the existing "
                        "presets.",
                    }));
    // "Random" as text: one line, vertically centred.
    EXPECT_EQ(RowText(random->content), "Random");
    // Compared for equality rather than by masking, so an additional flag on the content would
    // fail as well.
    EXPECT_EQ(int(random->content.GetFlags().GetValue()), NTextFlags::Middle | NTextFlags::SingleLine);
    // One random-settings button, six from the main call with secret features on, and two for copy
    // and paste.
    EXPECT_EQ(manager.CaptionButtons.GetCount(), 9);
}

// The four rows cover both values of asText and attach, showing that they are independent: the
// first decides only text or icon, the second only whether a click has an effect.
TEST_F(CaptionButtons, TheRandomSettingsButtonRunsTheRandomiserOnlyWhenAttached)
{
    struct Case
    {
        char asText, attach;
        int runs;
        bool text;
    } const cases[] = {{1, 1, 1, true}, {0, 1, 1, false}, {1, 0, 0, true}, {0, 0, 0, false}};
    Notes randomized;
    manager.OnRandomized.Add(&randomized, &Notes::On);
    for (Case const& c : cases)
    {
        // The chars hold the numbers 0 and 1 and are promoted to int here, so the trace reads "10"
        // for text without a handler.
        SCOPED_TRACE(std::to_string(c.asText) + std::to_string(c.attach));
        std::unique_ptr<NControl> w = MakeWindow("w");
        NCaptionButton* const button = manager.CreateCaptionButtonRandom(*w, c.asText, c.attach);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(RowText(button->content), c.text ? "Random" : "") << "text or the icon";
        if (!c.text)
        {
            EXPECT_EQ(button->content.GetData()->imageKind, NContentData::kStdIcon);
        }
        // The counter stays attached through all rows and keeps growing, so each row checks the
        // difference across its own click.
        int const before = randomized.count;
        Click(*w, *button);
        EXPECT_EQ(randomized.count - before, c.runs);
    }
}

TEST_F(CaptionButtons, ThePresetsButtonShowsTheCurrentNameOrTheDefaultCaptionAndTheBindingAsEnabled)
{
    struct Case
    {
        char const* what;
        bool bound;
        char const* current;
        char const* defaultCaption;
        char const* shown;
        bool singleLine;
    } const cases[] = {
        {"no current preset", true, "", "Presets", "Presets", false},
        {"changed default caption", true, "", "Shapes", "Shapes", false},
        {"current preset", true, "Deep bass", "Presets", "Deep bass", true},
        {"unbound", false, "", "Presets", "Presets", false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets its own manager, since one row needs a manager that was never initialised.
        // It is declared before the window so that it still exists when the window closes and its
        // buttons are withdrawn.
        NPresetManager m;
        if (c.bound)
            m.Initialize(owner, NStringT<60>("Buttons"), window.get(), Text(Store()));
        m.DefaultCaption = Text(c.defaultCaption);
        std::unique_ptr<NControl> w = MakeWindow("w");
        m.CreateCaptionButton(*w, 1, 0, 1, 1);
        m.CreateCaptionButtonsCopyPaste(*w);
        // The push button the caption bar shows the presets button with.
        NButton shown(*w, "shown", NContent("P", NSet<char>()), NButton::ClickHandler());
        m.PresetsButton->ShowOn(shown);
        // Linking the push button by hand stands in for the caption bar. UpdatePresetName then has
        // to pass the new content on to it as well as to the caption button record.
        m.PresetsButton->onScreenButton = &shown;
        // A name that is not empty wins over DefaultCaption and is shown on a single line; an
        // empty one falls back to the caption without that flag. The state exists on an unbound
        // manager too, as the last row relies on.
        m.CurrentState->CurrentPresetName = Text(c.current);
        m.UpdatePresetName();
        NContent const& adaptive = m.PresetsButton->adaptiveContent;
        EXPECT_EQ(RowText(adaptive), c.shown);
        EXPECT_EQ(adaptive.GetData()->imageKind, NContentData::kStdIcon);
        EXPECT_EQ(adaptive.GetData()->imageIndex, int(NStdIcon::kPresets));
        EXPECT_EQ((adaptive.GetFlags().GetValue() & NTextFlags::SingleLine) != 0, c.singleLine);
        EXPECT_EQ(RowText(shown.adaptiveContent), c.shown) << "the push button is told as well";
        // The binding governs every button, including copy and paste: all are enabled on a bound
        // manager and all disabled on an unbound one.
        for (NCaptionButton* b : w->captionButtons)
            EXPECT_EQ((b->flags & NCaptionButton::kEnabled) != 0, c.bound) << Utf8(b->name);
        // The push button is a local declared after the window, so it is destroyed first. Without
        // this line the caption button would point at a dead object while the window goes down.
        m.PresetsButton->onScreenButton = nullptr;
    }
}

TEST_F(CaptionButtons, ClicksOnTheButtonsOfAnUnboundManagerDoNothing)
{
    // The store does hold a preset, so the zero loads below come from the missing binding and not
    // from an empty store.
    WriteStore("", "<preset name=\"A\" v=\"a\"/>");
    int menus = 0;
    // Counts any modal window and cancels it at once, so that a menu opened by mistake shows up as
    // a failed check rather than as a test that waits.
    wm.system.modalBody = [&](NControl& m) {
        ++menus;
        m.EndModal(NModalValue::kCancel);
    };
    for (char simple : {char(0), char(1)})
    {
        SCOPED_TRACE(int(simple));
        NPresetManager unbound;
        // Initialize is called, but with a default-constructed name and path, which has to leave
        // the manager as unbound as one it was never called on.
        unbound.Initialize(owner, NStringT<60>(), window.get(), NStringT<60>());
        std::unique_ptr<NControl> w = MakeWindow("w");
        NCaptionButton* const presets = unbound.CreateCaptionButton(*w, 1, simple, 1, 1);
        unbound.UpdatePresetName();
        for (NCaptionButton* b : w->captionButtons)
            EXPECT_EQ(b->flags & NCaptionButton::kEnabled, 0u) << Utf8(b->name);
        // Both click paths are tried: without the simple flag a click would toggle the preset
        // window, with it a click would show the root menu.
        Click(*w, *presets);
        EXPECT_EQ(unbound.Window, nullptr);
        EXPECT_EQ(menus, 0);
        EXPECT_EQ(owner.loads, 0);
    }
}

TEST_F(CaptionButtons, ThePresetsButtonOpensAndClosesTheWindowAndWithCommandLoadsARandomPreset)
{
    WriteStore("", "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/>");
    window.reset();
    window = apptest::MakeAppWindow(module);
    // The manager re-lays out its control after a load: bind it to the window that replaced it.
    manager.Initialize(owner, NStringT<60>("Buttons"), window.get(), Text(Store()));
    NCaptionButton* const presets = manager.CreateCaptionButton(*window, 1, 0, 1, 1);
    // A fixed seed makes the random choice repeatable from run to run.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(7);
    struct Case
    {
        char const* what;
        int buttons;
        bool windowAfter;
        int loads;
    } const cases[] = {
        {"click opens the window", 0, true, 0},
        {"second click closes it", 0, false, 0},
        {"Command: a random preset, no window", 16, false, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        owner.loads = 0;
        // The modifier is held only for the duration of the click and released before the checks,
        // so it cannot leak into the next row.
        wm.system.buttons = c.buttons;
        Click(*window, *presets);
        wm.system.buttons = 0;
        EXPECT_EQ(manager.Window != nullptr, c.windowAfter);
        EXPECT_EQ(owner.loads, c.loads);
    }
}

TEST_F(CaptionButtons, ClosingTheOwnerWindowTwiceLeavesNoButtonsBehind)
{
    // The second round shows that the same manager can equip a new window after the first one
    // closed, with no leftovers in the count.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        std::unique_ptr<NControl> w = MakeWindow("editor");
        manager.CreateCaptionButtonRandom(*w, 1, 1);
        manager.CreateCaptionButton(*w, 1, 0, 1, 1);
        manager.CreateCaptionButtonsCopyPaste(*w);
        // One random-settings button, then presets, previous, next and random preset, then copy
        // and paste. Save and Create are absent because the secret switch is off.
        EXPECT_EQ(manager.CaptionButtons.GetCount(), 7);
        w.reset();
        EXPECT_EQ(manager.PresetsButton, nullptr);
        EXPECT_EQ(manager.CaptionButtons.GetCount(), 0);
        // Nothing dangles: the name update after the close touches no button.
        manager.UpdatePresetName();
    }
}

// Buttons made on a window without a presets button leave the list when that window goes, so
// the next name update touches only live buttons (a freed record would show under ASan).
TEST_F(CaptionButtons, ButtonsOfAWindowWithoutAPresetsButtonLeaveTheListWithIt)
{
    std::unique_ptr<NControl> first = MakeWindow("first");
    manager.CreateCaptionButton(*first, 1, 0, 1, 1);
    std::unique_ptr<NControl> second = MakeWindow("second");
    manager.CreateCaptionButtonRandom(*second, 1, 1);
    manager.CreateCaptionButtonsCopyPaste(*second);
    // Four buttons belong to the first window and three to the second. Closing the second must
    // remove exactly its three and keep PresetsButton, which belongs to the first.
    ASSERT_EQ(manager.CaptionButtons.GetCount(), 7);
    second.reset();
    ASSERT_EQ(manager.CaptionButtons.GetCount(), 4) << "presets, previous, next, random preset";
    for (NCaptionButton* button : manager.CaptionButtons)
        EXPECT_EQ(button->owner, first.get());
    EXPECT_NE(manager.PresetsButton, nullptr);
    manager.UpdatePresetName();
    first.reset();
    EXPECT_EQ(manager.CaptionButtons.GetCount(), 0);
    EXPECT_EQ(manager.PresetsButton, nullptr);
}

// The random-settings caption button and a plain button of an editor wired to the same
// handler: a click runs the randomiser, and an owner that fails to load the result is reported
// once in an error box with its own message, while the settings count as not taken.
TEST_F(CaptionButtons, ARandomClickShowsTheOwnersLoadErrorOnce)
{
    WriteStore("", "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/><preset name=\"C\" v=\"c\"/>");
    std::vector<std::string> boxes;
    // Collects the text of message boxes and confirms every modal window, whatever its kind, so
    // that the click can return.
    wm.system.modalBody = [&](NControl& m) {
        if (auto* box = dynamic_cast<NMessageWindow*>(&m))
            boxes.push_back(Utf8(box->content.GetText()));
        m.EndModal(NModalValue::kOk);
    };
    Notes loaded;
    manager.OnPresetLoaded.Add(&loaded, &Notes::On);
    std::unique_ptr<NControl> w = MakeWindow("w");
    NCaptionButton* const random = manager.CreateCaptionButtonRandom(*w, 1, 1);
    NButton plain(*w, "plain", NContent("R", NSet<char>()), NButton::ClickHandler());
    // The plain button uses the manager's handler directly, so its clicks arrive with another
    // parameter type and without any caption button involved.
    plain.OnClick.Add(&manager, &NPresetManager::OnRandomizeHandler);
    struct Case
    {
        char const* what;
        bool plainButton, throws;
        // Both numbers are running totals over the rows, not counts per row: boxes go 1, 2, 2, 2
        // and loads 0, 0, 1, 2. Reordering the rows means recalculating them.
        size_t boxes;
        int loaded;
    } const cases[] = {
        {"caption button, owner fails", false, true, 1, 0},
        {"plain button, owner fails", true, true, 2, 0},
        {"caption button, owner takes it", false, false, 2, 1},
        {"plain button, owner takes it", true, false, 2, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        owner.throwOnLoad = c.throws;
        if (c.plainButton)
            plain.OnClick.ExecuteImmediately(NOnClickParams(&plain, NVector2DT<int>(1, 1)));
        else
            Click(*w, *random);
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(loaded.count, c.loaded) << "no OnPresetLoaded for a failed load";
        if (!boxes.empty())
        {
            // The boxes are never cleared, so in the last two rows this looks again at the box of
            // the second row.
            EXPECT_EQ(boxes.back(), "The owner could not load.");
        }
    }
    owner.throwOnLoad = false;
    // The lambda refers to the local list of boxes, so it is dropped before that list goes out of
    // scope.
    wm.system.modalBody = nullptr;
}

class RootMenu : public CaptionButtons
{
protected:
    // 150 top-level presets "P0" ... "P149" and a folder with two more between them.
    void WriteMany()
    {
        std::string body;
        for (int i = 0; i < 150; ++i)
        {
            body += "<preset name=\"P" + std::to_string(i) + "\" v=\"v" + std::to_string(i) + "\"/>";
            // The folder follows P3, early enough to matter: if the menu counted presets inside
            // folders, "Inside1" would turn up in row 4 instead of P4.
            if (i == 3)
                body += "<Directory Name=\"F\"><preset name=\"Inside1\" v=\"i\"/><preset name=\"Inside2\" "
                        "v=\"j\"/></Directory>";
        }
        WriteStore("", body);
    }
};

// Of 150 top-level presets the menu lists 100, followed by two fixed rows and, when asked for,
// Edit. That makes 103 or 102 rows.
TEST_F(RootMenu, ListsTheFirstHundredTopLevelPresetsThenAddPresetsAndEdit)
{
    WriteMany();
    for (char withEdit : {char(1), char(0)})
    {
        SCOPED_TRACE(int(withEdit));
        std::vector<std::string> rows;
        std::vector<int64_t> ids;
        wm.system.modalBody = [&](NControl& m) {
            // The cast to a reference throws if the modal window is not a menu, so an unexpected
            // dialog fails the test instead of being read as a menu.
            auto& menu = dynamic_cast<NMenu&>(m);
            for (int i = 0; i < menu.GetCount(); ++i)
            {
                auto* const item = static_cast<NMenuItem*>(menu.GetItem(i));
                rows.push_back(RowText(item->content));
                ids.push_back(item->id);
            }
            m.EndModal(NModalValue::kCancel);
        };
        EXPECT_EQ(manager.ShowRootMenu(*window, withEdit), 0);
        ASSERT_EQ(rows.size(), withEdit ? 103u : 102u);
        for (int i = 0; i < 100; ++i)
        {
            EXPECT_EQ(rows[i], "P" + std::to_string(i));
            // The id of a preset row is its index among the top-level presets. The fixed rows
            // start at 100000, far above any preset id listed here.
            EXPECT_EQ(ids[i], i);
        }
        EXPECT_EQ(rows[100], "Add Creates a new preset using current settings.");
        EXPECT_EQ(ids[100], 100000);
        EXPECT_EQ(rows[101], "Presets Displays a full presets window.");
        EXPECT_EQ(ids[101], 100001);
        if (withEdit)
        {
            EXPECT_EQ(rows[102], "Edit Displays an editor for current settings.");
            EXPECT_EQ(ids[102], 100002);
        }
    }
}

// The return value tells the caller what is left to do: 1 for Presets, -1 for Edit, and 0 when the
// menu was dismissed or has already loaded the chosen preset itself.
TEST_F(RootMenu, TheChosenRowGivesTheResultAndAPresetLoadsWithoutBecomingCurrent)
{
    WriteMany();
    struct Case
    {
        char const* what;
        int row; // -1: dismissed
        int result;
        char const* loaded; // the name the owner loaded, "" for none
    } const cases[] = {
        {"dismissed", -1, 0, ""}, {"first preset", 0, 0, "P0"}, {"hundredth preset", 99, 0, "P99"},
        {"Presets", 101, 1, ""},  {"Edit", 102, -1, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        owner.loadedNames.clear();
        // A marker id is set before each row. A preset loaded from this menu must leave it alone,
        // unlike a load that makes the preset current.
        manager.CurrentState->CurrentPresetID = NStringT<60>("~P7");
        wm.system.modalBody = [&](NControl& m) {
            auto& menu = dynamic_cast<NMenu&>(m);
            // A dismissal has to return here, as -1 is only the table's mark for it and not a row
            // that could be selected.
            if (c.row < 0)
            {
                menu.CloseMenuWindows(NModalValue::kCancel);
                return;
            }
            menu.SetSelectedIndex(c.row);
            menu.ExecuteSelected();
        };
        EXPECT_EQ(manager.ShowRootMenu(*window, 1), c.result);
        if (*c.loaded != 0)
        {
            EXPECT_EQ(owner.loadedNames, std::vector<std::string>{c.loaded});
        }
        else
        {
            EXPECT_TRUE(owner.loadedNames.empty());
        }
        EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "~P7") << "the current preset stays";
    }
}

TEST_F(RootMenu, AddOpensTheNamingDialogAndCancellingWritesNothing)
{
    WriteStore("", "<preset name=\"A\" v=\"a\"/>");
    manager.LoadXML(); // packs the text store once, before the bytes are compared
    std::string const before = Md5();
    int asked = 0;
    // Answers the naming dialog with Cancel without showing it, and counts that it was asked.
    NEditTextDialog::answer = [](NEditTextDialog&, NStringT<60>&) {
        ++answerCalls;
        return NModalValue::kCancel;
    };
    answerCalls = 0;
    wm.system.modalBody = [&](NControl& m) {
        // The hook serves every modal window: the menu gets its Add row executed, and anything
        // else that opens is confirmed.
        if (auto* menu = dynamic_cast<NMenu*>(&m))
        {
            menu->SetSelectedIndex(1); // "Add", after the one preset
            menu->ExecuteSelected();
            return;
        }
        ++asked;
        m.EndModal(NModalValue::kOk);
    };
    EXPECT_EQ(manager.ShowRootMenu(*window, 0), 0);
    EXPECT_EQ(answerCalls, 1) << "the naming dialog was shown once";
    // The owner is asked for its settings once even though the naming is cancelled; only the store
    // file stays untouched.
    EXPECT_EQ(owner.saves, 1);
    EXPECT_EQ(Md5(), before) << "cancelling wrote nothing";
}

TEST_F(RootMenu, SimpleModeOpensTheWindowOnlyForPresets)
{
    WriteStore("", "<preset name=\"A\" v=\"a\"/>");
    // The simple flag makes a click show the root menu instead of toggling the window.
    NCaptionButton* const presets = manager.CreateCaptionButton(*window, 1, 1, 0, 0);
    struct Case
    {
        int row;
        bool window;
    } const cases[] = {{2 /*Presets*/, true}, {-1, false}, {0 /*A*/, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        // The first row leaves a window open. Destroying it before each click makes the check
        // below tell about this click alone.
        NPresetStore::Instance().DestroyWindow(manager);
        wm.system.modalBody = [&](NControl& m) {
            auto& menu = dynamic_cast<NMenu&>(m);
            if (c.row < 0)
            {
                menu.CloseMenuWindows(NModalValue::kCancel);
                return;
            }
            menu.SetSelectedIndex(c.row);
            menu.ExecuteSelected();
        };
        Click(*window, *presets);
        EXPECT_EQ(manager.Window != nullptr, c.window);
    }
}

// Indexes count top-level presets only. The store has A, a folder holding In, and B, so index 1
// must be B.
TEST_F(CaptionButtons, TheListerGivesTopLevelPresetsStoredOrUnpackedAndRefusesOtherIndexes)
{
    WriteStore(" SharedAttribute0=\"s0\" SharedAttribute1=\"s1\"",
               "<preset name=\"A\" v=\"a\" n=\"1\"/><Directory Name=\"F\"><preset name=\"In\" v=\"i\"/></Directory>"
               "<preset name=\"B\" v=\"b\" SharedAttribute0=\"own\"/>");
    manager.LoadXML();
    NPresetManager::Lister lister(manager);
    NXmlItem* const a = lister.GetItemRaw(0);
    NXmlItem* const b = lister.GetItemRaw(1);
    EXPECT_EQ(Utf8(a->GetAttribute("name", NStringT<60>())), "A");
    EXPECT_EQ(Utf8(b->GetAttribute("name", NStringT<60>())), "B");
    // A preset loaded from the file stays packed: its name can be read straight away, while v
    // appears only after extraction.
    EXPECT_TRUE(a->HasAttribute("compressed")) << "as stored";
    EXPECT_FALSE(a->HasAttribute("v"));

    struct Case
    {
        int index;
        char const* v;
        char const* shared0;
        char const* shared1;
    } const cases[] = {{0, "a", "s0", "s1"}, {1, "b", "own", "s1"}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.index);
        NXmlItem out;
        lister.GetItemExtracted(c.index, out);
        EXPECT_FALSE(out.HasAttribute("compressed"));
        EXPECT_EQ(Utf8(out.GetAttribute("v", NStringT<60>())), c.v);
        EXPECT_EQ(Utf8(out.GetAttribute("SharedAttribute0", NStringT<60>())), c.shared0);
        EXPECT_EQ(Utf8(out.GetAttribute("SharedAttribute1", NStringT<60>())), c.shared1);
    }

    // A preset kept unpacked comes as a deep copy.
    auto* const plain = new NXmlItem;
    plain->name = NStringT<60>("preset");
    manager.Root.children.Append(plain);
    plain->parent = &manager.Root;
    plain->SetAttribute("name", NVariant(NStringT<60>("C")));
    plain->GetSubItem(NStringT<60>("part"))->SetAttribute("x", NVariant(int32_t(5)));
    NXmlItem copy;
    lister.GetItemExtracted(2, copy);
    ASSERT_NE(copy.children.first, nullptr);
    EXPECT_NE(copy.children.first, plain->children.first) << "a copy, not the stored item";
    // The root does carry SharedAttribute0, so its absence here shows that the filling in belongs
    // to unpacking and is skipped for an item that was never packed.
    EXPECT_FALSE(copy.HasAttribute("SharedAttribute0")) << "an unpacked preset takes nothing from its folder";

    // Three presets exist by now, so 3 is the first index past the end. The extreme values guard
    // the range check against arithmetic that could overflow.
    for (int index : {3, -1, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(index);
        // The raw and the extracting call must refuse a bad index in the same way, with the same
        // message.
        for (bool extracted : {false, true})
        {
            try
            {
                NXmlItem out;
                if (extracted)
                    lister.GetItemExtracted(index, out);
                else
                    lister.GetItemRaw(index);
                ADD_FAILURE() << "no preset there";
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Utf8(e.message), "Preset hasn't been found.");
            }
        }
    }
}

TEST_F(CaptionButtons, ListEntriesAreUnpackedOnlyWhenTheOwnerNeedsTheData)
{
    WriteStore("", "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/><preset name=\"C\" v=\"c\"/>");
    manager.LoadXML();
    for (bool needs : {false, true})
    {
        SCOPED_TRACE(needs);
        owner.needsData = needs;
        owner.sawSettings.clear();
        NStaticListC<NContent, 0> contents;
        // The last argument caps the list at two of the three presets. That sawSettings has two
        // elements as well shows that no entry is built for the third.
        NPresetManager::Lister(manager).GetContents(*window, contents, 2);
        ASSERT_EQ(contents.GetCount(), 2) << "up to the maximum";
        EXPECT_EQ(RowText(contents[1]), "B");
        EXPECT_EQ(owner.sawSettings, (std::vector<bool>{needs, needs}));
    }
}

TEST_F(CaptionButtons, ThePresetWindowOpensOverTheOwnerWindowAndASecondActivationClosesIt)
{
    manager.DefaultCaption = NStringT<60>("Shapes");
    // A window the window system lists, so that it can own others.
    window.reset();
    window = apptest::MakeAppWindow(module);
    manager.Initialize(owner, NStringT<60>("Buttons"), window.get(), Text(Store()));
    manager.ShowPresetWindow(*window, 0);
    // This pointer is good only until the second activation, which destroys the window; the later
    // checks therefore read manager.Window again.
    NPresetManager::NPresetWindow* const opened = manager.Window;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Utf8(opened->id), "Presets_Buttons");
    EXPECT_EQ(Utf8(opened->GetCaptionText()), "Shapes");
    EXPECT_EQ(Utf8(opened->helpMessage), "<name>Preset management window</name> provides management for your presets.");
    EXPECT_EQ(opened->ownerWindow, window.get());
    EXPECT_TRUE(opened->IsTopLevel());
    EXPECT_TRUE(opened->IsVisible());
    EXPECT_FALSE(opened->HasB(NControl::kShownModally));
    manager.ShowPresetWindow(*window, 0);
    EXPECT_EQ(manager.Window, nullptr) << "the second activation closes it";

    // Modal when asked, or when the window it is opened from runs modally.
    struct Case
    {
        char modal;
        bool ownerModal;
    } const cases[] = {{1, false}, {0, true}};
    // Either cause alone must be enough: a modal request over an ordinary window, and an ordinary
    // request over a window that is itself modal.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(int(c.modal));
        window->SetA(NControl::kModal, c.ownerModal);
        manager.ShowPresetWindow(*window, c.modal);
        ASSERT_NE(manager.Window, nullptr);
        EXPECT_TRUE(manager.Window->HasB(NControl::kShownModally));
        window->SetA(NControl::kModal, false);
        // Needed because ShowPresetWindow toggles: with a visible window left over, the next call
        // would close it instead of opening one.
        NPresetStore::Instance().DestroyWindow(manager);
    }

    // A window that was hidden is replaced rather than closed.
    manager.ShowPresetWindow(*window, 0);
    // Hiding does not go through the manager's toggle, so the next call must check visibility.
    // Testing only whether a window exists would close it and leave the user with nothing on
    // screen.
    manager.Window->Hide();
    manager.ShowPresetWindow(*window, 0);
    ASSERT_NE(manager.Window, nullptr);
    EXPECT_TRUE(manager.Window->IsVisible());
}
} // namespace presetcaptionbuttonstest
