// The product editor's command buttons: the control each word makes, and what a click on
// it does, through the headless window on the product made from a test definition.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomPresetName.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/windows/NHeadlessBackend.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "testhost/NTestHost.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace
{
// The product's definition with its GUI items replaced and extra root items.
std::string Definition(std::string const& gui, int guiCount = 1, std::string const& extra = {})
{
    // The definition is edited as text by plain search and replace, so the patterns below must
    // match the product's spelling exactly. Where a pattern isn't found, that part of the text
    // stays as it was and nothing is reported.
    std::string text = customfixture::ProductDefinitionText();
    // The 12 passed to replace is the length of GUICount="1", quotes included, so the whole
    // attribute is exchanged for one with the new count.
    size_t const count = text.find("GUICount=\"1\"");
    if (count != std::string::npos)
        text.replace(count, 12, "GUICount=\"" + std::to_string(guiCount) + "\"");
    // The cut runs from the opening of GUI0 through its closing tag, hence 7 more characters for
    // the tag itself. The extra items land in front of the new GUI items, at the same level as
    // them. The trailing space in the pattern means GUI0 must carry an attribute to be found.
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + 7 - from, extra + gui);
    return text;
}

// One command button at a column of its own.
std::string Button(std::string const& target, int column, std::string const& more = {})
{
    // Columns are 50 apart and a button is 40 wide, which leaves a gap of 10: column 2 spans 100
    // to 139. The text in "more" goes inside the tag, so it must be written as attributes.
    return "<control target=\"" + target + "\" pos=\"" + std::to_string(column * 50) +
           ",10\" size=\"40,40\" image=\"knob_button\" " + more + "/>";
}

// Opens the product's editor on a GUI written in the test, finds its controls by their target word
// and clicks them through the window. Effects are read back from the product's data, its macro
// controls' values and the test host's log.
class CommandsTest : public customfixture::EditorFixture
{
protected:
    bool OpenGui(std::string const& gui, int guiCount = 1, std::string const& extra = {})
    {
        // Returns false when the editor can't be opened, so tests assert on it and print the
        // fixture's error. The two skins are the pictures that the definitions here refer to.
        customfixture::Options o;
        o.definition = Definition(gui, guiCount, extra);
        o.skins = {"frame_bg_a", "knob_button"};
        return Open(o);
    }
    NAudioPlugin::NCustomPluginData& Data() { return product->GetData(); }
    NControl* Named(std::string const& id)
    {
        // The control's id is the target word as the definition spells it, so the lookup is
        // case-sensitive: a button made from "REDO" isn't found as "redo". The first match wins,
        // and null means there is none.
        for (NControlPlacement const& p : Editor()->placements)
            if (Utf8(p.control->id) == id)
                return p.control;
        return nullptr;
    }
    // A left click in the middle of the control, as the window delivers it, and what it queued.
    void Click(NControl& control, int modifiers = 0)
    {
        // The modifiers belong to the backend, not to the event, so they are set before the events
        // go out and cleared at the end; otherwise the next click would inherit them.
        NHeadlessBackend::Get().modifiers = modifiers;
        // The event goes to the top-level window with window coordinates, so finding the control
        // under the point is part of what a click tests.
        NControl& window = *Editor()->GetTopLevel();
        NSystemEventParams e;
        e.control = &window;
        e.x = control.originInWindow.x + control.size.x / 2;
        e.y = control.originInWindow.y + control.size.y / 2;
        for (int type : {NSystemEventParams::kLeftDown, NSystemEventParams::kLeftUp})
        {
            e.type = type;
            // The button state agrees with the event being sent: held during the press, already
            // released when the release arrives.
            NHeadlessBackend::Get().pressedButtons = type == NSystemEventParams::kLeftDown ? 1 : 0;
            window.EventDispatcher(e);
        }
        // Runs what the click queued before the test looks at the results. The modifiers are still
        // set here, so queued work that asks for them sees the same keys as the click did.
        Flush();
        NHeadlessBackend::Get().modifiers = 0;
    }
    // Numbers count from 1 while the array counts from 0: Value(1) reads multiParameters[0].
    double Value(int number) { return product->multiParameters[number - 1]->value.GetParameterEdited(); }
    std::vector<double> Values()
    {
        // Element i holds the value of macro control i + 1. Comparing two of these lists shows
        // whether a click changed any of the controls read here.
        std::vector<double> v;
        for (int i = 1; i <= 135; ++i)
            v.push_back(Value(i));
        return v;
    }
    int LogCount(std::string const& what)
    {
        // Counts log lines that contain the text anywhere; a line counts once however often the
        // text occurs in it.
        return int(std::count_if(host->log.begin(), host->log.end(),
                                 [&](std::string const& line) { return line.find(what) != std::string::npos; }));
    }
};

// Every word of the vocabulary, in mixed letter case, makes its control and attaches its
// handler to the click or to the change; a word outside it makes a bare switch.
TEST_F(CommandsTest, EachWordMakesItsControlAndHandler)
{
    // The value a switch is expected to be bound to; Nothing stands for a null value.
    enum class Shows
    {
        Nothing,
        SlotA,
        SlotB,
        Oversampling,
        Bypass
    };
    struct Case
    {
        char const* target;
        char const* type;
        bool presetName;
        Shows shows;
        // Both counts are handlers on top of those a bare switch already has, so the expectations
        // don't depend on what the switch attaches for itself.
        int clickHandlers;
        int changeHandlers;
    } const cases[] = {
        {"A", "", false, Shows::SlotA, 1, 0},
        {"b", "slider", false, Shows::SlotB, 1, 0},
        {"CopyAB", "", false, Shows::Nothing, 1, 0},
        {"Undo", "", false, Shows::Nothing, 1, 0},
        {"REDO", "", false, Shows::Nothing, 1, 0},
        {"www", "", false, Shows::Nothing, 1, 0},
        {"Help", "", false, Shows::Nothing, 1, 0},
        {"email", "", false, Shows::Nothing, 1, 0},
        {"Random", "", false, Shows::Nothing, 1, 0},
        {"presets", "slider", true, Shows::Nothing, 0, 0},
        {"PresetPrev", "", false, Shows::Nothing, 1, 0},
        {"presetnext", "", false, Shows::Nothing, 1, 0},
        {"panic", "", false, Shows::Nothing, 1, 0},
        {"Menu", "", false, Shows::Nothing, 1, 0},
        // The bypass parameter listens to its editor's change.
        {"bypass", "", false, Shows::Bypass, 0, 1},
        {"OverSampling", "", false, Shows::Oversampling, 0, 1},
        {"gui", "", false, Shows::Nothing, 1, 0},
        {"randoms", "", false, Shows::Nothing, 0, 0},
    };
    // One GUI holds the whole table, a column per case, so the last of the 18 buttons starts at 17
    // * 50 = 850. The type attribute is written even when empty, and "slider" is there to show
    // that the target word decides.
    std::string gui = "<GUI0 Background=\"frame_bg_a\">";
    int column = 0;
    for (Case const& c : cases)
        gui += Button(c.target, column++, std::string("type=\"") + c.type + "\"");
    gui += "</GUI0>";
    ASSERT_TRUE(OpenGui(gui)) << error;
    ASSERT_EQ(Editor()->placements.size(), std::size(cases));

    // "randoms" is one letter longer than a known word, so matching by prefix would be caught
    // here. Its handler counts are the baseline for the other buttons.
    auto* bare = dynamic_cast<NCustomSwitch*>(Named("randoms"));
    ASSERT_NE(bare, nullptr);
    int const clickBase = bare->OnLeftClick.GetHandlerCount();
    int const changeBase = bare->OnChange.GetHandlerCount();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.target);
        NControl* const control = Named(c.target);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(dynamic_cast<NAudioPlugin::NCustomPresetName*>(control) != nullptr, c.presetName);
        auto* button = dynamic_cast<NCustomSwitch*>(control);
        EXPECT_EQ(button != nullptr, !c.presetName) << "whatever the type says";
        // The preset name isn't a switch, so its row ends here and its handler counts and shown
        // value go unchecked.
        if (button == nullptr)
            continue;
        EXPECT_EQ(button->OnLeftClick.GetHandlerCount(), clickBase + c.clickHandlers);
        EXPECT_EQ(button->OnChange.GetHandlerCount(), changeBase + c.changeHandlers);
        switch (c.shows)
        {
        case Shows::Nothing: EXPECT_EQ(button->GetValue(), nullptr); break;
        case Shows::SlotA: EXPECT_EQ(button->GetValue(), &Data().indicators[0]); break;
        case Shows::SlotB: EXPECT_EQ(button->GetValue(), &Data().indicators[1]); break;
        case Shows::Oversampling: EXPECT_EQ(button->GetValue(), &Data().oversampling); break;
        case Shows::Bypass: ASSERT_NE(button->GetValue(), nullptr); break;
        }
    }
    // Slot 0 is the selected one in a freshly opened editor, so A's indicator reads 1 before
    // anything is clicked.
    EXPECT_EQ(dynamic_cast<NCustomSwitch*>(Named("A"))->GetState(), 1) << "slot A shows selected";
}

// A word outside the vocabulary gives a button that draws its picture and does nothing.
TEST_F(CommandsTest, AnUnknownWordDrawsAndDoesNothing)
{
    // The same background without a button is the reference picture. It is taken first because the
    // second OpenGui replaces the editor's content.
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\"/>")) << error;
    customfixture::Pixels const empty = Picture();
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("presetz", 2) + "</GUI0>")) << error;
    customfixture::Pixels const shown = Picture();
    ASSERT_EQ(shown.width, empty.width);
    ASSERT_EQ(shown.height, empty.height);
    NControl& button = *Named("presetz");
    // Pixels that differ are counted apart inside and outside the button's rectangle, whose right
    // and bottom edges are exclusive. The first count must be large and the second zero.
    int differing = 0, outside = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
        {
            bool const inside = x >= button.originInWindow.x && x < button.originInWindow.x + button.size.x &&
                                y >= button.originInWindow.y && y < button.originInWindow.y + button.size.y;
            bool const differs = !(shown.At(x, y) == empty.At(x, y));
            differing += inside && differs ? 1 : 0;
            outside += !inside && differs ? 1 : 0;
        }
    // A quarter of the area is enough, since a picture may share colours with the background: a
    // control of 40 by 40 needs more than 400 differing pixels.
    EXPECT_GT(differing, button.size.x * button.size.y / 4) << "the button's picture is drawn";
    EXPECT_EQ(outside, 0);

    // Everything a command could touch is noted before the click: values, undo steps and host log.
    // An unchanged log size means that the host heard nothing at all.
    std::vector<double> const before = Values();
    int const steps = product->GetUndoStepCount();
    size_t const logged = host->log.size();
    Click(button);
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(product->GetUndoStepCount(), steps);
    EXPECT_EQ(host->log.size(), logged);
    EXPECT_EQ(Data().selectedSlot, 0);
}

// "a" and "b" switch the slot, each click once; the indicators follow.
TEST_F(CommandsTest, ClicksOnAAndBSwitchTheSlot)
{
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("a", 0, "count=\"2\" height=\"40\"") +
                        Button("b", 1, "count=\"2\" height=\"40\"") + "</GUI0>"))
        << error;
    auto* a = dynamic_cast<NCustomSwitch*>(Named("a"));
    auto* b = dynamic_cast<NCustomSwitch*>(Named("b"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    struct Case
    {
        NCustomSwitch* clicked;
        // The rows build on each other, starting from slot 0. The third clicks A while A is
        // already selected and expects slot 1, the fourth clicks B while B is selected and expects
        // slot 0: a click flips the slot whichever button receives it.
        int slot;
    } const cases[] = {{b, 1}, {a, 0}, {a, 1}, {b, 0}};
    // An edit is stored first, so the undo list has a real step before the slots are switched and
    // the count is compared against that.
    product->multiParameters[0]->value.SetParameterEdited(0.3);
    product->UndoStoreSettings(0);
    int const steps = product->GetUndoStepCount();
    for (Case const& c : cases)
    {
        Click(*c.clicked);
        EXPECT_EQ(product->GetUndoStepCount(), steps) << "the switch stores no undo step";
        EXPECT_EQ(Data().selectedSlot, c.slot);
        EXPECT_EQ(a->GetState(), c.slot == 0 ? 1 : 0);
        EXPECT_EQ(b->GetState(), c.slot == 1 ? 1 : 0);
    }
}

// "presetprev" and "presetnext" keep the index of their "presetid" in tag 0: the main ID's
// without one, case ignored; an unknown ID fails the load with the lookup's message.
TEST_F(CommandsTest, PresetSteppingButtonsKeepTheirPresetIDIndex)
{
    std::string const ids = "<presetid name=\"Drums\">1,2</presetid><presetid name=\"Bass\">3</presetid>";
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("presetprev", 0) +
                            Button("presetnext", 1, "presetid=\"bass\"") + "</GUI0>",
                        1, ids))
        << error;
    // The main ID takes index 0 and the two named ones follow in definition order: Drums 1, Bass
    // 2. So "bass" must give 2, and the button without an ID 0.
    ASSERT_EQ(Data().presetIDs.GetCount(), 3);
    // The fallback of -1 keeps a missing tag from passing for index 0.
    EXPECT_EQ(Named("presetprev")->tags.GetValue(0, -1), 0);
    EXPECT_EQ(Named("presetnext")->tags.GetValue(0, -1), 2);

    // This definition is loaded into the open editor directly, so that the exception reaches the
    // test and its text can be compared.
    NXmlItem root = customfixture::ItemFromText(Definition(
        "<GUI0 Background=\"frame_bg_a\">" + Button("presetnext", 0, "presetid=\"Keys\"") + "</GUI0>", 1, ids));
    // Stays empty if nothing is thrown, which then fails the comparison below.
    std::string message;
    try
    {
        Editor()->Load(&root);
    }
    catch (NException const& e)
    {
        message = Utf8(e.message);
    }
    // Nothing stands between "type" and the full stop because this button has no type attribute.
    EXPECT_EQ(message, "Error loading control presetnext of type .\n\nError: Unknown preset ID.");
}

// The oversampling switch steps the exponent: at 2 the factor is 4, and the host hears the
// new latency at once; back at 0 the factor is 1.
TEST_F(CommandsTest, OversamplingSetsTheFactorAndReportsTheLatency)
{
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("oversampling", 0, "count=\"3\" height=\"40\"") +
                        "</GUI0>"))
        << error;
    NControl& button = *Named("oversampling");
    struct Case
    {
        int exponent;
        // The factor is 2 to the power of the exponent. With three states, the clicks go from 0 to
        // 1 and 2, and the third wraps to 0.
        int factor;
    } const cases[] = {{1, 2}, {2, 4}, {0, 1}};
    for (Case const& c : cases)
    {
        // The log size is taken before the click, so the line checked below is known to be new.
        size_t const logged = host->log.size();
        Click(button);
        EXPECT_EQ(Data().oversamplingExponent, c.exponent);
        EXPECT_EQ(product->GetOversamplingFactor(), c.factor);
        // The host's next timer tick, without a block rendered in between.
        host->OnTimer();
        ASSERT_GT(host->log.size(), logged) << c.exponent;
        // The expected figure is asked of the product after the click, so it belongs to the new
        // factor. The check is on the last log line, where the report must stand.
        std::string const expected = "latency " + std::to_string(product->GetLatencyToReportToDAW());
        EXPECT_NE(host->log.back().find(expected), std::string::npos) << host->log.back() << " / " << expected;
    }
}

// "gui" over three GUI items shows the next one, and the first after the last.
TEST_F(CommandsTest, TheGuiButtonShowsTheNextGuiAndWraps)
{
    // GUI i puts its button in column i, so the button's left edge tells which GUI is showing: 0,
    // 50 or 100.
    std::string gui;
    for (int i = 0; i < 3; ++i)
        gui += "<GUI" + std::to_string(i) + " Background=\"frame_bg_a\">" + Button("gui", i) + "</GUI" +
               std::to_string(i) + ">";
    ASSERT_TRUE(OpenGui(gui, 3)) << error;
    // Starting from GUI 0, three clicks reach 1, 2 and then 0 again; the fourth shows that
    // stepping goes on after the wrap.
    for (int expected : {1, 2, 0, 1})
    {
        ASSERT_EQ(Editor()->placements.size(), 1u);
        // The button is looked up afresh in every round, because the click before it has put
        // another GUI's control in its place.
        Click(*Editor()->placements[0].control);
        EXPECT_EQ(Data().guiIndex, expected);
        ASSERT_EQ(Editor()->placements.size(), 1u);
        EXPECT_EQ(Editor()->placements[0].rect.left, expected * 50) << "the button of GUI " << expected;
    }
}

// "bypass" shows the plug-in's bypass switch, and each click reaches the host once.
TEST_F(CommandsTest, BypassReachesTheHostAsBypassAutomation)
{
    ASSERT_TRUE(
        OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("bypass", 0, "count=\"2\" height=\"40\"") + "</GUI0>"))
        << error;
    auto* button = dynamic_cast<NCustomSwitch*>(Named("bypass"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetState(), 0);
    Click(*button);
    EXPECT_TRUE(product->IsBypassed());
    // The log is counted over the whole test, so a click that reported twice would show as 2.
    EXPECT_EQ(LogCount("bypass on"), 1) << "once per click";
    EXPECT_EQ(button->GetState(), 1);
    Click(*button);
    EXPECT_FALSE(product->IsBypassed());
    EXPECT_EQ(LogCount("bypass off"), 1);

    // Now the change comes from the plug-in's side instead of the button; the flush lets it reach
    // the editor before the state is read.
    product->SetBypass(1);
    Flush();
    EXPECT_EQ(button->GetState(), 1) << "the button shows the plug-in's flag";
}

// "undo" and "redo" step the core's undo list.
TEST_F(CommandsTest, UndoAndRedoStepTheUndoList)
{
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("undo", 0) + Button("redo", 1) + "</GUI0>"))
        << error;
    NMultiParameter& mp = *product->multiParameters[0];
    double const first = Value(1);
    mp.value.SetParameterEdited(0.9);
    // The edit becomes an undo step only through this call, and the position is read after it.
    // Undo must then land one position lower and redo return to the same one.
    product->UndoStoreSettings(0);
    ASSERT_EQ(Value(1), 0.9);
    int const position = product->GetUndoPosition();
    Click(*Named("undo"));
    // Exact equality is meant: undo has to bring back the stored value itself, not one close to
    // it.
    EXPECT_EQ(Value(1), first);
    EXPECT_EQ(product->GetUndoPosition(), position - 1);
    Click(*Named("redo"));
    EXPECT_EQ(Value(1), 0.9);
    EXPECT_EQ(product->GetUndoPosition(), position);
}

// "random" draws new values after an undo step; with Command held it only moves them.
TEST_F(CommandsTest, RandomDrawsNewValuesAndCommandMovesThemSlightly)
{
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("random", 0) + "</GUI0>")) << error;
    // A fixed seed makes the draws repeatable, so the counts below can't fail by chance from one
    // run to the next.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(77);
    std::vector<double> const start = Values();
    Click(*Named("random"), NHeadlessBackend::kCtrl);
    std::vector<double> const slight = Values();
    int moved = 0;
    for (size_t i = 0; i < start.size(); ++i)
    {
        // No control may move further than 0.1 in the slight case; the tiny addition only absorbs
        // rounding.
        EXPECT_LE(std::fabs(slight[i] - start[i]), 0.1 + 1e-9) << i + 1;
        moved += slight[i] != start[i] ? 1 : 0;
    }
    // The bound above would also hold if nothing moved, so a minimum number of changed controls is
    // required too.
    EXPECT_GT(moved, 10);

    Click(*Named("random"));
    std::vector<double> const drawn = Values();
    // A step beyond 0.1 is out of reach for the slight variant, so enough of them prove that the
    // plain click drew in the other way.
    int far = 0;
    for (size_t i = 0; i < start.size(); ++i)
        far += std::fabs(drawn[i] - slight[i]) > 0.1 ? 1 : 0;
    EXPECT_GT(far, 10) << "without Command the values are drawn anew";
    // One undo must be enough to get back to the values between the two clicks, which shows that
    // the second click kept them as a step.
    ASSERT_TRUE(product->Undo());
    EXPECT_EQ(Values(), slight) << "undo returns to the values before";
}

// "panic" resets the processing: pressed in the middle of a render, after the input went
// silent, it cuts the delay's tail.
TEST_F(CommandsTest, PanicResetsTheProcessing)
{
    ASSERT_TRUE(OpenGui("<GUI0 Background=\"frame_bg_a\">" + Button("panic", 0) + "</GUI0>")) << error;
    // Half a second of noise, then a second of silence; the tail's energy after 0.6 s.
    auto tail = [&](bool panic) {
        NTestHostAudio in;
        in.rate = 48000.0;
        for (uint64_t seed : {3u, 4u})
        {
            // At 48000 samples a second, 24000 samples are the half second of noise, and growing
            // the channel to 72000 with zeros adds the second of silence. Different seeds give the
            // two channels different noise.
            std::vector<float> channel = zntest::Noise(24000, seed);
            channel.resize(72000, 0.0f);
            in.channels.push_back(channel);
        }
        NTestHostOptions options;
        bool pressed = false;
        options.progress = [&](long long done, long long) {
            // The press comes at the first progress call at or after sample 28800, which is 0.6 s,
            // when the input has been silent for 0.1 s. The flag limits it to one click per
            // render.
            if (panic && !pressed && done >= 28800)
            {
                pressed = true;
                Click(*Named("panic"));
            }
        };
        NTestHostAudio out;
        std::string message;
        EXPECT_TRUE(host->Render(in, {}, options, out, message)) << message;
        // Guards the measurement: without it, a render whose progress never reached the mark would
        // pass for one with the button pressed.
        EXPECT_EQ(pressed, panic);
        // The energy is summed from sample 36000, 0.75 s, on. That is 0.15 s past the mark for the
        // press, so sound from before the press stays out of the sum.
        double sum = 0.0;
        for (auto const& channel : out.channels)
            for (size_t i = 36000; i < channel.size(); ++i)
                sum += double(channel[i]) * double(channel[i]);
        return sum;
    };
    double const ringing = tail(false);
    // The comparison below means something only if there is a tail to cut, so the run without the
    // press must leave clear energy first.
    ASSERT_GT(ringing, 1.0) << "the delay keeps sounding after its input stopped";
    // A millionth of the energy is 60 dB less, so the tail has to be gone and not just quieter.
    EXPECT_LT(tail(true), ringing * 1e-6);
}
} // namespace
