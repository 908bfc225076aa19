// The oscillator editor built by the layout loader: what its handlers change (one table),
// its harmonics axis, window state, help and documentation, and the pictures of both modes.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='OscillatorEditorPicture*'
// which rewrites tests/gui/graphs/oscillators/golden/oscillator_editor_*.png; look at them before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"
#include "gui/graphs/oscillators/NOscillatorEditorButtons.h"
#include "gui/graphs/oscillators/NOscillatorViewer.h"
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindows.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NKnob.h"
#include "system/module/NGlobals.h"
#include "tests/gui/graphs/oscillators/NOscillatorEditorTestDesk.h"
#include "tests/gui/core/NPlainDocumentationContext.h"

namespace
{
using oscillatoreditortest::Desk;
using E = NSystemEventParams;

// Searches depth first: a child's own id is tested before its subtree, and the first match wins if
// an id occurs twice. The parent itself is not tested, and null means that nothing below it has
// the id.
NControl* FindDeep(NControl& parent, std::string const& id)
{
    for (int i = 0; i < parent.GetSubControlCount(); ++i)
    {
        NControl* const c = parent.GetSubControl(i);
        if (Utf8(c->id) == id)
            return c;
        if (NControl* const found = FindDeep(*c, id))
            return found;
    }
    return nullptr;
}

// The id must name an NButton below the editor. An unknown id and a control of another type both
// end up as null from the cast, and the expectation prints the id that was asked for.
NButton& ButtonNamed(Desk& d, std::string const& id)
{
    auto* const b = dynamic_cast<NButton*>(FindDeep(*d.editor, id));
    EXPECT_NE(b, nullptr) << id;
    return *b;
}

// Runs the queued events before returning, so callers can check the result of the click on their
// next line.
void Click(NButton& b)
{
    b.Click(NVector2DT<int>(1, 1));
    NEventProcessor::Global.ExecuteEvents();
}

// Builds an event 10 pixels right of and below the viewer's origin. The position is in window
// coordinates, so it stays on the viewer wherever the layout puts it.
E ViewerEvent(NOscillatorViewer& v, E::Type type, int wheel = 0, int flags = 0)
{
    E e;
    e.type = type;
    e.x = v.originInWindow.x + 10;
    e.y = v.originInWindow.y + 10;
    e.wheel = wheel;
    e.flags = uint8_t(flags);
    return e;
}

// One row of the behaviour table: the name labels failures, and the check gets a desk that is
// already built and shown.
struct BehaviourCase
{
    char const* name;
    std::function<void(Desk&)> check;
};

void ShapeButtonsSetTheirIndices(Desk& d)
{
    struct Row
    {
        char const* button;
        double shape;
    } const rows[] = {{"sin", 5.0}, {"tri", 1.0}, {"rect", 11.0}, {"saw", 13.0}};
    for (Row const& r : rows)
    {
        // 7.5 is none of the four target values, so each row proves that its own click wrote the
        // shape and not that an earlier value was left over.
        d.editor->oscillator->edited.Shape = 7.5;
        Click(ButtonNamed(d, r.button));
        EXPECT_EQ(d.editor->oscillator->edited.Shape, r.shape) << r.button;
        // Without a parameter set the oscillator renders at once.
        EXPECT_EQ(d.editor->oscillator->processing.Shape, r.shape) << r.button;
    }
}

void MenuChoosesRectangleAndKeepsItsIcons(Desk& d)
{
    // A double click on the shape knob opens the menu.
    d.editor->shapeKnob->OnLeftDoubleClick.ExecuteImmediately(NOnClickParams(d.editor->shapeKnob, NVector2DT<int>()));
    NMenu* const menu = d.editor->shapeMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Utf8(menu->id), "SignalTypeMenu");
    EXPECT_EQ(menu->GetList().GetCount(), 16);
    // Holds the raw picture addresses from the first opening. Comparing them after the second
    // opening shows that the same bitmaps are kept, which comparing contents would not.
    NBitmap* first[16];
    for (int i = 0; i < 16; ++i)
    {
        first[i] = d.editor->menuIcons[i].get();
        ASSERT_NE(first[i], nullptr) << i;
        EXPECT_GT(first[i]->GetWidth(), 1) << i;
    }
    // Picks the entry without a mouse. The index equals the shape value here: entry 11 has to give
    // shape 11.0 in both the oscillator and the value control.
    menu->selectedIndex = 11;
    menu->ExecuteSelected();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(d.editor->oscillator->edited.Shape, 11.0);
    EXPECT_EQ(d.editor->shapeValue->GetValue(), 11.0);
    // The second opening (a plain right click on the viewer) builds a new menu over the same 16 pictures.
    d.editor->viewer->OnRightClick.ExecuteImmediately(NOnClickParams(d.editor->viewer, NVector2DT<int>(10, 10)));
    ASSERT_NE(d.editor->shapeMenu, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(d.editor->menuIcons[i].get(), first[i]) << i;
}

void CommandRightClickResetsThePhase(Desk& d)
{
    d.editor->oscillator->edited.Phase = 0.4;
    // The Command key is simulated as held for this one click only. It is released before the
    // checks so that nothing later is taken as a Command action.
    d.wm.system.buttons = E::kCommand;
    d.editor->viewer->OnRightClick.ExecuteImmediately(NOnClickParams(d.editor->viewer, NVector2DT<int>(10, 10)));
    d.wm.system.buttons = 0;
    EXPECT_EQ(d.editor->oscillator->edited.Phase, 0.0);
    EXPECT_EQ(d.editor->shapeMenu, nullptr) << "no menu opens";
}

void DoubleClickAndWheelEditThePhase(Desk& d)
{
    NOscillatorViewer& v = *d.editor->viewer;
    // A reference into the oscillator, so each later read of it sees what the viewer's event
    // handling wrote.
    double& phase = d.editor->oscillator->edited.Phase;
    phase = 0.4;
    EXPECT_EQ(v.Event(ViewerEvent(v, E::kLeftDoubleClick)), 1);
    EXPECT_EQ(phase, 0.0);
    // A wheel amount of 120 moves the phase by 0.01, so -240 takes 0.4 to 0.38. A partial turn of
    // 30 still counts as one full step. Results stop at the ends: 0.995 + 0.01 gives 1.0 and -0.98
    // - 0.03 gives -1.0. With Command or Shift held the phase stays as it was.
    struct Row
    {
        double from;
        int wheel;
        int flags;
        double to;
    } const rows[] = {
        {0.4, 120, 0, 0.41}, {0.4, -240, 0, 0.38},         {0.995, 120, 0, 1.0},       {-0.98, -360, 0, -1.0},
        {0.4, 30, 0, 0.41},  {0.4, 120, E::kCommand, 0.4}, {0.4, 120, E::kShift, 0.4},
    };
    for (Row const& r : rows)
    {
        phase = r.from;
        v.Event(ViewerEvent(v, E::kWheel, r.wheel, r.flags));
        // The steps are decimal fractions without an exact binary form, so the comparison allows
        // for rounding.
        EXPECT_NEAR(phase, r.to, 1e-12) << r.from << " " << r.wheel << " " << r.flags;
    }
}

void ConvertFollowsTheMode(Desk& d)
{
    NOscillator& o = *d.editor->oscillator;
    // Writing the mode straight into the oscillator bypasses the editor, so Actualise has to run
    // before the button state can be checked. The same holds for the switch back to Normal.
    o.mode = NOscillatorMode::kHarmonics;
    d.editor->Actualise();
    EXPECT_FALSE(d.editor->convertButton->IsEnabled());
    o.mode = NOscillatorMode::kNormal;
    d.editor->Actualise();
    EXPECT_TRUE(d.editor->convertButton->IsEnabled());
    NOnNotifyParams none;
    // No Actualise follows this call: the handler itself must switch the mode, the two mode
    // buttons, the panels and the convert button together.
    d.editor->OnConvertShapeToHarmonics(none);
    EXPECT_EQ(o.mode, NOscillatorMode::kHarmonics);
    EXPECT_TRUE(d.editor->harmonicsButton->IsSwitched());
    EXPECT_FALSE(d.editor->normalButton->IsSwitched());
    EXPECT_TRUE(d.editor->harmonicsPanel->HasA(NControl::kVisible));
    EXPECT_FALSE(d.editor->normalPanel->HasA(NControl::kVisible));
    EXPECT_FALSE(d.editor->convertButton->IsEnabled());
}

// The first call creates the window, and the later ones alternate between hiding and showing it.
// The pointer is compared after each call because a window that was deleted and rebuilt would also
// look right by visibility alone.
void AdvancedTogglesTheSameWindow(Desk& d)
{
    NOnNotifyParams none;
    d.editor->OnAdvancedSettings(none);
    NOscillatorEditorAdvanced* const w = d.editor->advancedWindow;
    ASSERT_NE(w, nullptr);
    // The window of its own that the advanced settings build, at a size.
    if (!w->HasA(NControl::kHasSystemWindow))
        w->MakeWindow(d.window.get(), NStringT<60>("Advanced"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 100),
                      0);
    // The window has to be visible before the next call, since that call is expected to hide it.
    w->Show();
    EXPECT_TRUE(w->IsVisibleButMayBeEmpty());
    d.editor->OnAdvancedSettings(none);
    EXPECT_EQ(d.editor->advancedWindow, w);
    EXPECT_FALSE(w->IsVisibleButMayBeEmpty());
    d.editor->OnAdvancedSettings(none);
    EXPECT_EQ(d.editor->advancedWindow, w);
    EXPECT_TRUE(w->IsVisibleButMayBeEmpty());
}

// Unlike the advanced window, the step editor does not survive its second click: the editor's
// pointer goes back to null and the third click creates a new object.
void StepEditorIsRebuilt(Desk& d)
{
    Click(*d.editor->editStepButton);
    ASSERT_NE(d.editor->stepEditor, nullptr);
    int destroyed = 0;
    struct Counter : NEventTarget
    {
        void On(NOnNotifyParams&) { ++*count; }
        int* count = nullptr;
    } counter;
    counter.count = &destroyed;
    d.editor->stepEditor->OnDestroy.Add(&counter, &Counter::On);
    // The second click is meant to meet an editor that is on screen, so it gets a size and is
    // shown first.
    d.editor->stepEditor->SetSize(NVector2DT<int>(200, 100));
    d.editor->stepEditor->Show();
    Click(*d.editor->editStepButton);
    // A further pass over the event queue, after the one inside Click, before the pointer is
    // checked.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(d.editor->stepEditor, nullptr) << "a shown step editor is closed and deleted";
    Click(*d.editor->editStepButton);
    EXPECT_NE(d.editor->stepEditor, nullptr) << "the next click builds a new one";
}

// Copies each tick as a pair of position and label, in axis order. The copies stay valid when the
// axis is rebuilt, so a test can call this again after every change of the count.
std::vector<std::pair<double, std::string>> AxisItems(NOscillatorEditor& e)
{
    std::vector<std::pair<double, std::string>> out;
    for (int i = 0; i < e.harmonics.harmonicsAxis.list.GetCount(); ++i)
    {
        auto const* item = e.harmonics.harmonicsAxis.list[i];
        out.emplace_back(item->value, Utf8(item->GetText()));
    }
    return out;
}

// A count of n gives n + 1 ticks, with tick i at i / n and labelled i. With 256 harmonics there
// are 257 ticks, number 128 lies at exactly 0.5 and the last one reads 256.
void HarmonicsAxisFollowsTheCount(Desk& d)
{
    NOscillatorEditor& e = *d.editor;
    e.oscillator->SettingsHarmonics.Count = 1;
    e.ActualiseHarmonicsAxisRenderer();
    auto items = AxisItems(e);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], std::make_pair(0.0, std::string("0")));
    EXPECT_EQ(items[1], std::make_pair(1.0, std::string("1")));
    e.oscillator->SettingsHarmonics.Count = 256;
    e.ActualiseHarmonicsAxisRenderer();
    items = AxisItems(e);
    ASSERT_EQ(items.size(), 257u);
    EXPECT_EQ(items[128].first, 0.5);
    EXPECT_EQ(items[256].second, "256");
    // Both graphs point to the one axis object in the editor, so a single rebuild serves
    // magnitudes and phases alike.
    EXPECT_EQ(e.magnitudesEditor->AxisRendererX, &e.harmonics.harmonicsAxis);
    EXPECT_EQ(e.phasesEditor->AxisRendererX, &e.harmonics.harmonicsAxis);
    // A stored count of 0 used to put every tick at 0 / 0 (NaN): the axis takes at least 1.
    e.oscillator->SettingsHarmonics.Count = 0;
    e.ActualiseHarmonicsAxisRenderer();
    items = AxisItems(e);
    ASSERT_EQ(items.size(), 2u);
    for (auto const& item : items)
        EXPECT_TRUE(std::isfinite(item.first));
}

void CommandRandomMovesTheGeneratorByATenth(Desk& d)
{
    NOscillator& o = *d.editor->oscillator;
    // Captures the oscillator by reference and reads the ten generator settings anew on each call,
    // always in the same order, so two results can be compared index by index.
    auto const settings = [&o] {
        auto const& h = o.editedHarmonics;
        auto const& p = h.PostProcess;
        return std::vector<double>{h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, p.Sharpen,
                                   p.Noise,       p.Clean, p.Compress, p.Harmonize,          h.SampleRatio};
    };
    // A fixed seed for the global random generator makes the drawn changes the same on every run.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(1234);
    NButton& random = ButtonNamed(d, "Random");
    auto const before = settings();
    uint64_t const seed = o.SettingsHarmonics.Seed;
    // Click also runs the queued events, so Command is still held while the handler works and is
    // released only afterwards.
    d.wm.system.buttons = E::kCommand;
    Click(random);
    d.wm.system.buttons = 0;
    auto const fine = settings();
    double moved = 0.0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        // No setting may move by more than a tenth in either direction; the tiny extra allows for
        // rounding in the subtraction.
        EXPECT_LE(std::fabs(fine[i] - before[i]), 0.1 + 1e-12) << i;
        moved = std::max(moved, std::fabs(fine[i] - before[i]));
    }
    // Without this check a button that did nothing would pass, because zero change also lies
    // within the tenth.
    EXPECT_GT(moved, 0.0);
    EXPECT_EQ(o.SettingsHarmonics.Seed, seed) << "a fine change keeps the seed";
    Click(random);
    EXPECT_NE(o.SettingsHarmonics.Seed, seed) << "a full randomisation draws a new seed";
}

void TopLevelWithoutCaptionStateSavesNoValue(Desk& d)
{
    // The state of the editor that sits inside the desk's window. It does contain a value, which
    // makes it a real test for the load further down.
    NXmlItem inside;
    EXPECT_TRUE(d.editor->SaveState(inside));
    EXPECT_NE(inside.GetExistingSubItem(NStringT<60>("value")), nullptr);

    auto* const top = new NOscillatorEditor(*d.module->desktop, NStringT<60>("TopOscillator"));
    top->SetStyle(d.style.get());
    top->MakeWindow(nullptr, NStringT<60>("Top"), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    // Both conditions are needed for the case under test: the editor is top level and this flag is
    // off.
    top->SetB(NControl::kSaveSubControlState, false);
    ASSERT_TRUE(top->IsTopLevel());
    NXmlItem state;
    EXPECT_TRUE(top->SaveState(state));
    EXPECT_EQ(state.GetExistingSubItem(NStringT<60>("value")), nullptr);
    // Loading the state saved inside the window leaves the top-level one untouched.
    top->oscillator->edited.Shape = 3.0;
    top->LoadState(inside);
    EXPECT_EQ(top->oscillator->edited.Shape, 3.0);
    // This editor was created here and is deleted here, while the desk that supplies its style and
    // desktop is still alive.
    delete top;
}
} // namespace

// Each case runs on a desk of its own, so changes to one editor do not reach the next case. A
// fatal assertion inside a check leaves only that function and the loop goes on, whereas a missing
// editor ends the whole test. Process-wide objects such as the event processor and the random
// generator are shared by the cases.
TEST(OscillatorEditor, HandlersChangeWhatTheyShould)
{
    BehaviourCase const cases[] = {
        {"the shape buttons set 5, 1, 11 and 13", ShapeButtonsSetTheirIndices},
        {"Rectangle from the shape menu sets 11; the 16 icons are reused", MenuChoosesRectangleAndKeepsItsIcons},
        {"Command + right click on the viewer resets the phase", CommandRightClickResetsThePhase},
        {"double-click and wheel edit the phase within -1..1", DoubleClickAndWheelEditThePhase},
        {"Convert is disabled in Harmonics mode and switches to it", ConvertFollowsTheMode},
        {"Advanced hides and shows the same window", AdvancedTogglesTheSameWindow},
        {"the step edit button closes and rebuilds its editor", StepEditorIsRebuilt},
        {"the harmonics axis has count + 1 labels, at least 2", HarmonicsAxisFollowsTheCount},
        {"Command + Random moves the generator by a tenth", CommandRandomMovesTheGeneratorByATenth},
        {"a top-level editor without caption state saves no value", TopLevelWithoutCaptionStateSavesNoValue},
    };
    for (BehaviourCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Desk d;
        ASSERT_NE(d.editor, nullptr) << "the loader built no oscillator editor";
        d.ShowAt(560, 420);
        c.check(d);
    }
}

TEST(OscillatorEditor, ResizableBothWaysWithHelp)
{
    Desk d;
    ASSERT_NE(d.editor, nullptr);
    EXPECT_EQ(d.editor->DetectResizability(), 3);
    EXPECT_TRUE(d.editor->HasHelpInfo());
    EXPECT_EQ(d.editor->viewer->DetectResizability(), 3);
    EXPECT_FALSE(d.editor->viewer->HasHelpInfo());
    // The shape buttons' masks come from the embedded streams, drawn at double resolution.
    for (NAlphaMask const* mask :
         {&d.editor->sineMask, &d.editor->triangleMask, &d.editor->rectMask, &d.editor->sawMask})
    {
        // The size is in stored pixels: 32 by 20 at a factor of 2 covers 16 by 10 units on screen.
        EXPECT_EQ(mask->GetWidth(), 32);
        EXPECT_EQ(mask->GetHeight(), 20);
        EXPECT_EQ(mask->resolutionFactor, 2);
    }
}

TEST(OscillatorEditor, HelpAppendsTheSignalGeneratorText)
{
    Desk d;
    ASSERT_NE(d.editor, nullptr);
    // The expected text is read from the registered documentation, so rewording it does not break
    // the test. The check for emptiness matters because an empty text would make the appended part
    // invisible.
    std::string const appended = Utf8(NGetGlobals().LoadDocumentation(NStringT<60>("F_SignalGenerator")));
    ASSERT_FALSE(appended.empty()) << "F_SignalGenerator is not registered";
    // An empty help message stays empty and gets nothing appended. Any other message is followed
    // directly by the signal generator text, with no separator.
    struct Row
    {
        char const* help;
        std::string info;
    } const rows[] = {{"", ""},
                      {"<name>LFO shape</name> editor.", std::string("<name>LFO shape</name> editor.") + appended}};
    for (Row const& r : rows)
    {
        d.editor->helpMessage = Text(r.help);
        NXmlItem item;
        d.editor->GetHelpInfo(item);
        // The fallback differs from both expected results, so an attribute that was never written
        // cannot pass for one that is empty.
        EXPECT_EQ(Utf8(item.GetAttribute(NControl::HelpInfoInstanceAttribute, NStringT<60>("missing"))), r.info)
            << r.help;
    }
    // The panels carry their own texts.
    EXPECT_EQ(Utf8(d.editor->normalPanel->helpMessage),
              Utf8(NGetGlobals().LoadDocumentation(NStringT<60>("F_SignalGenerator_Normal"))));
    EXPECT_EQ(Utf8(d.editor->harmonicsPanel->helpMessage),
              Utf8(NGetGlobals().LoadDocumentation(NStringT<60>("F_SignalGenerator_Harmonics"))));
    // The two comparisons above would also hold if both sides were empty; this one requires real
    // text.
    EXPECT_NE(Utf8(d.editor->harmonicsPanel->helpMessage).find("Harmonics mode"), std::string::npos);
}

namespace
{
using DocContext = guitest::PlainDocumentationContext;

// Counts matches instead of stopping at the first, so a sub-window that is documented twice fails
// the test as well.
int Occurrences(NDocumentationContext const& context, std::string const& id)
{
    int n = 0;
    for (int i = 0; i < context.windowIDs.GetCount(); ++i)
        n += Utf8(context.windowIDs[i]) == id ? 1 : 0;
    return n;
}
} // namespace

TEST(OscillatorEditor, DocumentationCoversTheSubWindowsUnlessSwitchedOff)
{
    char const* const subWindows[] = {"SignalGenerator_AdvancedSettings", "SignalGenerator_Harmonics_Generator",
                                      "SignalGenerator_EnvelopeEditor", "SignalGenerator_StepSequencer"};
    // With the switch at 1 each sub-window must appear exactly once, and with 2 not at all. The
    // texts of both modes are expected on the page in either case.
    struct Row
    {
        int enable;
        int expected;
    } const rows[] = {{1, 1}, {2, 0}};
    // The switch is global to the process, so its value is kept here and put back at the end of
    // each row.
    int const saved = NWindowSwitches::EnableDocumentation;
    for (Row const& r : rows)
    {
        // Set before the desk is built, so that the loader, the window and the documentation pass
        // all run under the same value. The inner block destroys them before the switch is put
        // back.
        NWindowSwitches::EnableDocumentation = r.enable;
        {
            Desk d;
            ASSERT_NE(d.editor, nullptr);
            d.ShowAt(560, 420);
            tooltest::TempFolder images("zn_oscillator_editor_doc");
            // The context holds only a pointer to this stream, so the stream is declared first and
            // outlives it.
            NMemoryStream page;
            DocContext context;
            context.stream = &page;
            context.imagesFolder = Text(images.path);
            d.window->GenerateDoc(context, NStringT<60>(), 0, 0);
            for (char const* id : subWindows)
                EXPECT_EQ(Occurrences(context, id), r.expected) << id << " with " << r.enable;
            // The harmonics panel is documented from the Normal mode the window shows.
            std::string const text(reinterpret_cast<char const*>(page.GetData()), size_t(page.GetSize()));
            EXPECT_NE(text.find("Harmonics mode"), std::string::npos) << r.enable;
            EXPECT_NE(text.find("Normal mode"), std::string::npos) << r.enable;
            // The pass leaves the oscillator in Normal mode.
            EXPECT_EQ(d.editor->oscillator->mode, NOscillatorMode::kNormal);
        }
        NWindowSwitches::EnableDocumentation = saved;
    }
}

namespace
{
// Arguments: picture, golden, update. A picture of few colours shows nothing.
char const* const kPictureCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
if len(set(im.getdata())) < 16:
    print('the window shows almost nothing')
    sys.exit(1)
)";

// Saves the window to a temporary folder and lets a Python script compare it with the golden
// picture. The colour check comes first in the script and exits with 1 below 16 distinct colours,
// so an almost blank picture fails before the golden part is reached, even when an update was
// asked for.
void ExpectGolden(Desk& d, std::string const& name)
{
    tooltest::TempFolder folder("zn_oscillator_editor_picture");
    std::string const picture = folder.path + "/" + name;
    d.SavePicture(picture);
    // Only the exact value 1 asks for an update; an unset variable or any other text is passed on
    // as 0.
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check =
        tooltest::RunPython(std::string(kPictureCheck) + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/tests/gui/graphs/oscillators/golden/" + name,
                             update != nullptr && std::string(update) == "1" ? "1" : "0"});
    // The script's own output is the failure message, so the reason shows up in the test log.
    EXPECT_EQ(check.status, 0) << check.output;
}
} // namespace

TEST(OscillatorEditorPicture, NormalModeWithPlayPositionAndCustomSample)
{
    Desk d;
    ASSERT_NE(d.editor, nullptr);
    NOscillator& o = *d.editor->oscillator;
    // A static setting shared by all oscillators, so it is saved here and put back once the
    // picture is checked.
    bool const savedShow = NOscillator::ShowHighlightPosition;
    NOscillator::ShowHighlightPosition = true;
    o.PlayPosition = 2.25;
    // The depth counts only while a custom sample is loaded: a rising ramp.
    std::vector<float> sample(8192);
    // The ramp starts at -1, crosses 0 at index 4096 and ends just below 1, at 8191 / 4096 - 1,
    // about 0.9998.
    for (size_t i = 0; i < sample.size(); ++i)
        sample[i] = float(i) / 4096.0f - 1.0f;
    o.LoadCustomSample(sample.data(), int(sample.size()));
    o.edited.CustomSampleDepth = 0.5;
    d.ShowAt(560, 420);
    // Naming each control points to the one that is absent or hidden, which a failed picture
    // comparison would not do.
    for (char const* name : {"Shape", "CustomShapeDepth", "StepDepth", "Smooth", "sin", "tri", "rect", "saw"})
        EXPECT_TRUE(FindDeep(*d.editor, name) != nullptr && FindDeep(*d.editor, name)->IsVisible()) << name;
    ExpectGolden(d, "oscillator_editor_normal.png");
    NOscillator::ShowHighlightPosition = savedShow;
}

// The bars paint once the bar graph is merged; until then the golden shows the frame.
TEST(OscillatorEditorPicture, HarmonicsModeWith32Bars)
{
    Desk d;
    ASSERT_NE(d.editor, nullptr);
    NOscillator& o = *d.editor->oscillator;
    o.SettingsHarmonics.Count = 32;
    for (int i = 0; i < 32; ++i)
    {
        // The magnitudes fall from 1 for the first bar to 1/32 for the last, and the phases repeat
        // 0, 0.25, 0.5, 0.75. Neighbouring bars therefore differ in both graphs.
        o.editedHarmonics.magnitudes[i] = 1.0f / float(i + 1);
        o.editedHarmonics.phases[i] = float(i % 4) * 0.25f;
    }
    // The mode is changed through the editor's handler, with the harmonics button as the sender,
    // so the panels are switched as well as the oscillator.
    NOnNotifyParams fromButton(d.editor->harmonicsButton, 0);
    d.editor->OnModeChange(fromButton);
    // The count was written directly into the settings, so the axis is rebuilt here to get its 33
    // ticks for 32 harmonics.
    d.editor->ActualiseHarmonicsAxisRenderer();
    d.ShowAt(560, 420);
    EXPECT_TRUE(d.editor->magnitudesEditor->IsVisible());
    // The graph holds a pointer to the count and pointers to the first elements of the
    // oscillator's arrays, not copies. These checks pin that sharing: edits to the arrays are what
    // the graphs read.
    EXPECT_EQ(*d.editor->harmonics.magnitudesGraph.count, 32);
    EXPECT_EQ(d.editor->harmonics.magnitudesGraph.values, &o.editedHarmonics.magnitudes[0]);
    EXPECT_EQ(d.editor->harmonics.phasesGraph.values, &o.editedHarmonics.phases[0]);
    EXPECT_EQ(AxisItems(*d.editor).size(), 33u);
    ExpectGolden(d, "oscillator_editor_harmonics.png");
}
