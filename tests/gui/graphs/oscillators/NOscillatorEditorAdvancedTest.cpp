// The oscillator's advanced settings window on an editor built headless: which controls it
// builds, the custom sample loaded from sox-made WAVs through the scripted file window (and
// cancelled, and empty), the harmonic notifications, the resets, out-of-range stored settings
// shown clamped but left alone until edited, the transformations panel, and its presets, whose
// custom sample passes `flac -t` and decodes to the oscillator's table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "audio/NOscillatorSampleCodecFLAC.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/core/NCaptionButton.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NValueButton.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/lists/NFileDialogScene.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using filedialogtest::Beat;
using filedialogtest::Click;
using filedialogtest::ClickFile;

// Records what an event delivered, so that a test can count notifications and see who raised them.
// OnNotify and OnItem share count and sender, so a Counter bound to both kinds of event adds them
// together.
struct Counter : NEventTarget
{
    // Clear() runs in this destructor body, while count, sender and items still exist; members are
    // destroyed after the body.
    ~Counter() override { Clear(); }
    void OnNotify(NOnNotifyParams& p)
    {
        ++count;
        sender = p.sender;
    }
    // Keeps the delivered indices in order of arrival, so a test can compare the whole list and so
    // catch a wrong index, a repeat or a stray notification at once.
    void OnItem(NOnItemParams<int>& p)
    {
        ++count;
        items.push_back(p.item);
        sender = p.sender;
    }
    int count = 0;
    // Holds the latest sender; an earlier one is overwritten.
    void* sender = nullptr;
    std::vector<int> items;
};

// Walks the tree depth first and lists a control before its own children. The root itself is not
// listed, so a search below a panel cannot return that panel.
void CollectAll(NControl& root, std::vector<NControl*>& out)
{
    for (int i = 0; i < root.GetSubControlCount(); ++i)
    {
        out.push_back(root.GetSubControl(i));
        CollectAll(*root.GetSubControl(i), out);
    }
}

// Returns the first control, in CollectAll's order, that has both the id and the type T, at
// whatever depth. A control with the right id but another type is passed over, and no match gives
// nullptr, which callers check before use where absence is possible.
template <class T>
T* FindNamed(NControl& root, std::string const& name)
{
    std::vector<NControl*> all;
    CollectAll(root, all);
    for (NControl* c : all)
        if (auto* t = dynamic_cast<T*>(c); t != nullptr && Utf8(c->id) == name)
            return t;
    return nullptr;
}

// The cast is unchecked: the control must hold exactly this kind of number value, as the knobs and
// value buttons in these tests are taken to do.
NValueNumber<double, double, 0, 0>& NumberOf(NControlValue& control)
{
    return *static_cast<NValueNumber<double, double, 0, 0>*>(control.GetValue());
}

// Runs sox with -D, which turns dithering off, so silence and sine samples come out the same on
// each run. A failed ASSERT leaves this helper but not the calling test, which then goes on
// without its audio file.
void Sox(std::vector<std::string> const& arguments)
{
    ASSERT_TRUE(tooltest::ToolOnPath("sox")) << "sox is needed to make the test audio";
    std::vector<std::string> argv = {"sox", "-D"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    ASSERT_EQ(r.status, 0) << r.output;
}

// A copy, not a view: tests keep it across a later render and compare the two.
std::vector<float> Table(NOscillator const& o)
{
    return std::vector<float>(o.table, o.table + NOscillator::kPoints);
}

// Renders the edited settings into a separate buffer and leaves the comparison to the caller. A
// Table() that equals it shows that the oscillator's table was brought up to date after a change.
std::vector<float> Rendered(NOscillator& o)
{
    std::vector<float> out(NOscillator::kPoints);
    o.RenderEdited(out.data());
    return out;
}

// The largest absolute difference between two points. Unequal lengths give 1e9, so a check for
// closeness fails instead of comparing just the common part.
double MaxDifference(std::vector<float> const& a, std::vector<float> const& b)
{
    double d = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        d = std::max(d, std::fabs(double(a[i]) - double(b[i])));
    return a.size() == b.size() ? d : 1e9;
}

// Copies the stored custom sample, so it can be held against the oscillator after a load, a clear
// or a failed load.
std::vector<float> Sample(NOscillator const& o)
{
    NOscillator::NSamplePoints const& s = o.settings.CustomSample;
    return std::vector<float>(s.begin(), s.end());
}

// Gives each test a desk with a window, an oscillator editor on it and the advanced window under
// test. The usual course is to set the oscillator's fields, call Open(), act on a control, call
// Beat() where the change is queued, and then look at both the oscillator and the counter.
class OscillatorEditorAdvancedTest : public presettest::PresetStoreTest
{
protected:
    // The order matters: the desk's window must exist before the editor is built on it, and osc is
    // borrowed from that editor. The FLAC codec is installed here because the preset tests store
    // the custom sample as FLAC.
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        NOscillatorSampleCodecFLAC::Install();
        desk = std::make_unique<filedialogtest::Desk>();
        editor = new NOscillatorEditor(*desk->window, Text("osc"));
        osc = editor->oscillator;
    }
    void TearDown() override
    {
        // Other windows of the same name must not open on this test's folder.
        if (!dialogStateFile.empty())
            std::filesystem::remove(dialogStateFile);
        // The advanced window goes first because it was built from references to osc and editor,
        // which live on the desk.
        window.reset();
        Beat();
        desk.reset();
        Beat();
        PresetStoreTest::TearDown();
    }
    // Builds a fresh window on the oscillator's present settings, so a test sets the fields that
    // decide the layout before calling this. The returned reference ends with the next Open() or
    // with TearDown.
    NOscillatorEditorAdvanced& Open()
    {
        // The old window is destroyed before the new one is built. With the assignment below
        // alone, the new window would be constructed while the old one was still alive.
        window.reset();
        window = std::make_unique<NOscillatorEditorAdvanced>(*osc, *editor);
        // The counter is cleared before it is subscribed and before Show(), so a change raised
        // while the window opens is counted and fails the check below.
        changes.count = 0;
        window->OnChange.Add(&changes, &Counter::OnNotify);
        window->Show();
        Beat();
        // Opening changes nothing: no change of the window reaches its owner.
        EXPECT_EQ(changes.count, 0);
        return *window;
    }
    // The next file window goes to the folder and picks the file, or cancels without one.
    void Pick(std::string const& fileName)
    {
        // Must be called before PressLoad(): it prepares the stored root and the script, and the
        // file window itself opens later. The script therefore captures fileName by value.
        RootFileWindowAtTestFolder();
        desk->Script([this, fileName](NFileDialog& d) {
            // Identifier and caption are copied into the fixture, since the file window is gone by
            // the time the test checks them.
            dialogIdentifier = Utf8(d.id);
            dialogCaption = Utf8(d.GetCaptionText());
            if (fileName.empty())
            {
                Click(d, *d.cancelButton);
                return;
            }
            // Proves that the stored root was taken up. Without it the file could be looked for in
            // the wrong folder.
            ASSERT_EQ(Utf8(d.fileSelector->directoryTree->root->GetPath()), desk->root);
            ASSERT_TRUE(ClickFile(d, fileName));
            Click(d, *d.okButton);
        });
    }
    // Calls the window's load handler directly with the button as sender. Beat() afterwards lets
    // the queued change reach the counter.
    void PressLoad()
    {
        auto* const load = FindNamed<NButton>(*window, "Load");
        ASSERT_NE(load, nullptr);
        NOnNotifyParams p(load, 0);
        window->OnLoadCustomSample(p);
        Beat();
    }
    // The file window opens on the whole system; its stored root puts it on the test folder.
    void RootFileWindowAtTestFolder()
    {
        std::filesystem::create_directories(desk->root);
        // This file window is never shown. It is built with the identifier of the real one just to
        // learn the name of the state file, so that the real window reads what is written here.
        NFileDialog probe(*desk->window, Text("AudioFileAnalysis"), 0, Text("probe"), NFileFilter::Audio, Text("/"),
                          NSet<short>(short(62)));
        NXmlItem state;
        state.name = Text("ControlState");
        state.SetAttribute(NStringAndHashT<24>("RootPath"), NVariant(Text(desk->root)));
        // Remembered for TearDown, which deletes the file.
        dialogStateFile = Utf8(probe.GetStateFileName());
        state.SaveNBX(probe.GetStateFileName(), 1);
    }
    // Creates the folder as well as the path, because sox does not make missing directories for
    // its output file.
    std::string Wav(std::string const& name) const
    {
        std::filesystem::create_directories(desk->root);
        return desk->root + "/" + name;
    }

    std::unique_ptr<filedialogtest::Desk> desk;
    NOscillatorEditor* editor = nullptr;
    NOscillator* osc = nullptr;
    std::unique_ptr<NOscillatorEditorAdvanced> window;
    Counter changes;
    std::string dialogIdentifier, dialogCaption, dialogStateFile;
};
} // namespace

TEST_F(OscillatorEditorAdvancedTest, TheWindowHoldsItsPanelsAndShowsPositionOnlyWithAKnownPlayPosition)
{
    // A play position of -1 stands for unknown, while 0 is already a known position. The Position
    // box is the fifth check box of the Settings panel, so the count goes from 4 to 5 with it.
    struct Case
    {
        char const* what;
        double playPosition;
        bool position;
        int boxes;
    } const cases[] = {
        {"no known position", -1.0, false, 4},
        {"position 0", 0.0, true, 5},
        {"position 0.25", 0.25, true, 5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before Open(), because whether the Position box exists is settled when the window is
        // built.
        osc->PlayPosition = c.playPosition;
        NOscillatorEditorAdvanced& w = Open();
        EXPECT_EQ(Utf8(w.id), "SignalGenerator_AdvancedSettings");
        EXPECT_EQ(Utf8(w.GetCaptionText()), "Advanced settings");
        EXPECT_TRUE(w.IsTopLevel());
        EXPECT_EQ(Utf8(w.presetManager.FileBaseName), "NOscillator_AdvancedSettings");
        EXPECT_EQ(w.presetManager.Owner, static_cast<NPresetBase*>(&w));
        NControl* const left = FindNamed<NControl>(w, "Left");
        NControl* const right = FindNamed<NControl>(w, "Right");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // Each panel is searched below its own column, so a panel that landed in the other column
        // is not found and fails the test.
        for (auto [column, name, caption] :
             {std::tuple{left, "Settings", "Settings"}, std::tuple{left, "CustomSample", "Custom sample"},
              std::tuple{left, "Shape", "Shape"}, std::tuple{right, "Harmonics", "Harmonics"},
              std::tuple{right, "PostProcessing", "Post-processing"}})
        {
            NControl* const panel = FindNamed<NControl>(*column, name);
            ASSERT_NE(panel, nullptr) << name;
            EXPECT_EQ(Utf8(panel->GetCaptionText()), caption);
            EXPECT_FALSE(panel->helpMessage.IsEmpty()) << name;
        }
        ASSERT_NE(w.transformationsPanel, nullptr);
        EXPECT_EQ(w.clientLayoutChild, w.transformationsPanel);
        EXPECT_EQ(FindNamed<NCheckBox>(w, "Position") != nullptr, c.position);
        std::vector<NControl*> all;
        CollectAll(*FindNamed<NControl>(w, "Settings"), all);
        int boxes = 0;
        for (NControl* control : all)
            boxes += dynamic_cast<NCheckBox*>(control) != nullptr ? 1 : 0;
        EXPECT_EQ(boxes, c.boxes);
        // Harmonic rows: 1 to 8 level buttons, 2 to 8 phase buttons, no phase of the fundamental.
        for (int n = 1; n <= 8; ++n)
        {
            EXPECT_NE(FindNamed<NValueButton>(w, std::to_string(n)), nullptr) << n;
            EXPECT_EQ(FindNamed<NValueButton>(w, std::to_string(n) + "phase") != nullptr, n >= 2) << n;
        }
        ASSERT_NE(w.shapeTransformEditor, nullptr);
        // Compares addresses: the two graphs edit the oscillator's own envelopes, not copies of
        // them.
        EXPECT_EQ(w.shapeTransformEditor->graph.envelope, &osc->settings.Transform);
        EXPECT_EQ(w.amplitudeTransformEditor->graph.envelope, &osc->settings.AmplitudeTransform);
        EXPECT_EQ(w.shapeTransformEditor->editor->minimalClientSize.x, 220);
    }
}

TEST_F(OscillatorEditorAdvancedTest, ASoxSampleEnablesDepthAndClearAndReRendersClearDisablesThemAgain)
{
    // One period of a 100 Hz sine at 44.1 kHz: 441 frames, peak 0.5.
    Sox({"-n", "-r", "44100", "-c", "1", "-b", "16", Wav("period.wav"), "synth", "0.01", "sine", "100", "vol", "0.5"});
    // A saw before, so that the table shows the change to the sample.
    osc->edited.Shape = NOscillator::Saw;
    // The depth is set before the sample is loaded, so that the sample can move the table by more
    // than the 0.1 asked for below.
    osc->edited.CustomSampleDepth = 1.0;
    osc->InitializeByEdited();
    osc->Initialize();
    NOscillatorEditorAdvanced& w = Open();
    NControl* const depth = FindNamed<NKnob>(w, "Depth");
    NControl* const clear = FindNamed<NButton>(w, "Clear");
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(clear, nullptr);
    // These two controls need a loaded sample to act on. Both start disabled, are enabled by the
    // load and are disabled again by the clear.
    ASSERT_EQ(w.customSampleControls.GetCount(), 2);
    EXPECT_EQ(w.customSampleControls[0], depth);
    EXPECT_EQ(w.customSampleControls[1], clear);
    EXPECT_FALSE(depth->IsEnabled());
    EXPECT_FALSE(clear->IsEnabled());
    std::vector<float> const before = Table(*osc);

    Pick("period.wav");
    PressLoad();
    EXPECT_EQ(dialogIdentifier, "File_AudioFileAnalysis");
    EXPECT_EQ(dialogCaption, "Load a custom sample");
    EXPECT_TRUE(desk->messages.empty());
    ASSERT_TRUE(osc->settings.CustomSampleLoaded);
    EXPECT_TRUE(depth->IsEnabled());
    EXPECT_TRUE(clear->IsEnabled());
    EXPECT_EQ(changes.count, 1) << "the window's change goes through the event processor once";
    EXPECT_EQ(changes.sender, &w);
    // The sample is the sine stretched over 8192 points.
    std::vector<float> const sample = Sample(*osc);
    // The 441 frames spread over 8192 points, about 18.6 points a frame, so the values between
    // frames are filled in. At point 2048, a quarter of the period, the expected value is 0.5 *
    // sin(pi / 2) = 0.5; the tolerance of 0.01 covers the stretching.
    double worst = 0.0;
    for (int i = 0; i < NOscillator::kPoints; ++i)
        worst = std::max(worst, std::fabs(sample[i] - 0.5 * std::sin(2.0 * M_PI * i / NOscillator::kPoints)));
    EXPECT_LT(worst, 0.01);
    // The table is the render of the new settings, no longer the sine of before.
    EXPECT_LT(MaxDifference(Table(*osc), Rendered(*osc)), 1e-6);
    EXPECT_GT(MaxDifference(Table(*osc), before), 0.1);

    // The count is not reset after the load, so the clear must bring it from 1 to 2.
    NOnNotifyParams p(clear, 0);
    w.OnClearCustomSample(p);
    Beat();
    EXPECT_FALSE(osc->settings.CustomSampleLoaded);
    EXPECT_FALSE(depth->IsEnabled());
    EXPECT_FALSE(clear->IsEnabled());
    EXPECT_EQ(changes.count, 2);
    // The depth is still 1.0 here. With no sample loaded it has no effect, and the table is the
    // plain saw again.
    EXPECT_LT(MaxDifference(Table(*osc), before), 1e-6);
}

TEST_F(OscillatorEditorAdvancedTest, CancelOrAnEmptySampleKeepThePreviousSampleAndRaiseNoChange)
{
    Sox({"-n", "-r", "44100", "-c", "1", "-b", "16", Wav("period.wav"), "synth", "0.01", "square", "100", "vol",
         "0.5"});
    // Trimming to a length of zero leaves a WAV with a header and no frames.
    Sox({"-n", "-r", "44100", "-c", "1", "-b", "16", Wav("empty.wav"), "trim", "0", "0"});
    NOscillatorEditorAdvanced& w = Open();
    Pick("period.wav");
    PressLoad();
    ASSERT_TRUE(osc->settings.CustomSampleLoaded);
    // Both the sample and the table rendered from it are kept, since a refused load must leave the
    // two alone.
    std::vector<float> const kept = Sample(*osc), table = Table(*osc);
    changes.count = 0;

    // A null message means that no box may appear. Otherwise it is the end of the expected text,
    // because the folder in front of it differs from run to run.
    struct Case
    {
        char const* what;
        char const* file; // "" cancels
        char const* message;
    } const cases[] = {
        {"cancelled", "", nullptr},
        // The WAV reader refuses a data chunk without frames, so the browse's own error box
        // shows it, naming the file; the oscillator never sees the file.
        {"a WAV without samples", "empty.wav", "root/empty.wav\"."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Messages pile up on the desk, so they are cleared before each case; the check for
        // exactly one box depends on it.
        desk->messages.clear();
        Pick(c.file);
        PressLoad();
        EXPECT_TRUE(osc->settings.CustomSampleLoaded);
        EXPECT_EQ(Sample(*osc), kept);
        EXPECT_EQ(Table(*osc), table);
        EXPECT_EQ(changes.count, 0);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(desk->messages.empty());
            continue;
        }
        ASSERT_EQ(desk->messages.size(), 1u);
        EXPECT_EQ(desk->messages[0].caption, "Error");
        std::string const& text = desk->messages[0].text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }

    // An empty buffer reaching the oscillator: its own message, caption "Error", nothing kept changed.
    desk->messages.clear();
    // Goes past the file window, whose reader already refuses such a file, to reach the
    // oscillator's own check for an empty sample.
    NAudioBuffer empty;
    w.LoadCustomSampleFrom(empty);
    Beat();
    ASSERT_EQ(desk->messages.size(), 1u);
    EXPECT_EQ(desk->messages[0].caption, "Error");
    EXPECT_EQ(desk->messages[0].text, "The specified sample is empty.");
    EXPECT_EQ(Sample(*osc), kept);
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(FindNamed<NKnob>(w, "Depth")->IsEnabled());
}

TEST_F(OscillatorEditorAdvancedTest, HarmonicButtonsRaiseTheLevelOrPhaseNotificationOfTheirIndex)
{
    // The index is the harmonic number less 2, as the fundamental is kept apart: button 5 gives
    // index 3. Levels span -1..1, so a ratio of 0.75 gives 2 * 0.75 - 1 = 0.5. Phases span 0..1,
    // so there the ratio is the value itself.
    struct Case
    {
        char const* button;
        bool phase;
        int index;
        double ratio, field;
    } const cases[] = {
        {"5phase", true, 3, 0.25, 0.25}, {"5", false, 3, 0.75, 0.5},    {"2", false, 0, 1.0, 1.0},
        {"2phase", true, 0, 0.5, 0.5},   {"8phase", true, 6, 1.0, 1.0}, {"8", false, 6, 0.0, -1.0},
    };
    NOscillatorEditorAdvanced& w = Open();
    Counter levels, phases;
    osc->OnHarmonicAmountChange.Add(&levels, &Counter::OnItem);
    osc->OnHarmonicPhaseChange.Add(&phases, &Counter::OnItem);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.button);
        levels.items.clear();
        phases.items.clear();
        changes.count = 0;
        auto* const button = FindNamed<NValueButton>(w, c.button);
        ASSERT_NE(button, nullptr);
        button->SetRatio(c.ratio, 0);
        // The other list must stay empty, so a level edit that also raised a phase notification
        // would fail here.
        EXPECT_EQ(phases.items, c.phase ? std::vector<int>{c.index} : std::vector<int>{});
        EXPECT_EQ(levels.items, c.phase ? std::vector<int>{} : std::vector<int>{c.index});
        // The sender is the window, not the button that was moved.
        EXPECT_EQ((c.phase ? phases : levels).sender, &w);
        double const field = c.phase ? osc->edited.HarmonicPhase[c.index] : osc->edited.Harmonic[c.index];
        EXPECT_NEAR(field, c.field, 1e-12);
        // No Beat() comes before this check: the window's change must be raised within SetRatio
        // itself, unlike the queued change after loading a sample.
        EXPECT_EQ(changes.count, 1) << "chained to the window's change";
    }
}

TEST_F(OscillatorEditorAdvancedTest, ResetsGiveScaleAndFundamentalOneAndEveryOtherControlZero)
{
    // Points straight at the oscillator's fields, which stay in place while the window is open, so
    // a check reads what the control really wrote.
    struct Case
    {
        char const* name;
        double* field;
        double expected;
    };
    NOscillator::ParameterSetNormal& e = osc->edited;
    std::vector<Case> cases = {
        {"Scale", &e.PostScale, 1.0},
        {"1", &osc->settings.Fundamental, 1.0},
        {"Depth", &e.CustomSampleDepth, 0.0},
        {"Phase", &e.Phase, 0.0},
        {"Skew", &e.Skew, 0.0},
        {"FullSkew", &e.FullSkew, 0.0},
        {"Halve", &e.Halve, 0.0},
        {"Offset", &e.PostAdd, 0.0},
    };
    NOscillatorEditorAdvanced& w = Open();
    int checked = 0;
    auto check = [&](NControlValue* control, double* field, double expected, std::string const& name) {
        SCOPED_TRACE(name);
        ASSERT_NE(control, nullptr);
        // The control is moved away from its default first; otherwise the reset would pass without
        // doing anything. For Scale, with its range of 0..10, a ratio of 0.9 gives 9 before the
        // reset returns it to 1.
        control->SetRatio(0.9, 0);
        ASSERT_NE(*field, expected) << "the edit moved the field";
        control->Default(nullptr);
        // Field and control are compared separately, because a reset could change the one and
        // leave the other showing the old value.
        EXPECT_EQ(*field, expected);
        EXPECT_EQ(NumberOf(*control).GetValue(), expected);
        ++checked;
    };
    for (Case const& c : cases)
        check(FindNamed<NControlValue>(w, c.name), c.field, c.expected, c.name);
    for (int n = 2; n <= 8; ++n)
    {
        check(FindNamed<NControlValue>(w, std::to_string(n)), &e.Harmonic[n - 2], 0.0, std::to_string(n));
        check(FindNamed<NControlValue>(w, std::to_string(n) + "phase"), &e.HarmonicPhase[n - 2], 0.0,
              std::to_string(n) + "phase");
    }
    // A failed ASSERT inside the lambda leaves just the lambda, so the total shows that the checks
    // ran to their end: 8 named controls plus 7 harmonics with a level and a phase each make 22.
    EXPECT_EQ(checked, 22);
}

// Opening the window used to write a stored post scale of 25 back as 10 and a phase of -3 as -1,
// changing the sound with no change event.
TEST_F(OscillatorEditorAdvancedTest, OutOfRangeSettingsShowClampedButChangeOnlyWhenEdited)
{
    osc->edited.PostScale = 25.0;
    osc->edited.Phase = -3.0;
    Counter scale, phase, oscillatorChanges;
    // The counters are bound before the window opens, so a write back to the oscillator during
    // opening would be heard.
    osc->OnSettingChange[NOscillator::kScaleSetting].Add(&scale, &Counter::OnNotify);
    osc->OnSettingChange[NOscillator::kPhaseSetting].Add(&phase, &Counter::OnNotify);
    osc->OnChange.Add(&oscillatorChanges, &Counter::OnNotify);
    NOscillatorEditorAdvanced& w = Open();
    auto* const scaleKnob = FindNamed<NKnob>(w, "Scale");
    auto* const phaseKnob = FindNamed<NKnob>(w, "Phase");
    ASSERT_NE(scaleKnob, nullptr);
    ASSERT_NE(phaseKnob, nullptr);
    EXPECT_EQ(osc->edited.PostScale, 25.0);
    EXPECT_EQ(osc->edited.Phase, -3.0);
    // The knobs show the nearest end of their ranges, 25 as 10 and -3 as -1, while the fields keep
    // the stored values.
    EXPECT_EQ(NumberOf(*scaleKnob).GetValue(), 10.0);
    EXPECT_EQ(NumberOf(*phaseKnob).GetValue(), -1.0);
    // The text must be that of the clamped value: a ratio of 1.0 is the top of the scale's range.
    EXPECT_EQ(Utf8(NumberOf(*scaleKnob).GetText()), Utf8(NumberOf(*scaleKnob).GetRatioText(1.0)));
    EXPECT_EQ(scale.count + phase.count + oscillatorChanges.count + changes.count, 0);
    // Another change of the oscillator reads the fields again, still without writing them.
    osc->OnChange.ExecuteImmediately(NOnNotifyParams(osc, 0));
    EXPECT_EQ(osc->edited.PostScale, 25.0);
    EXPECT_EQ(NumberOf(*scaleKnob).GetValue(), 10.0);

    // An actual edit replaces the stored value: half of 0..10 is 5. For the phase, a ratio of 0.75
    // over -1..1 gives 0.5.
    scaleKnob->SetRatio(0.5, 0);
    EXPECT_EQ(osc->edited.PostScale, 5.0);
    EXPECT_EQ(scale.count, 1) << "the edit reaches a bound parameter";
    phaseKnob->SetRatio(0.75, 0);
    EXPECT_EQ(osc->edited.Phase, 0.5);
    EXPECT_EQ(phase.count, 1);
    EXPECT_EQ(changes.count, 2);
}

TEST_F(OscillatorEditorAdvancedTest, TransformationsOpenCollapsedWhenBothAreOffAndEnablingOneReRenders)
{
    struct Case
    {
        char const* what;
        bool shape, amplitude, collapsed;
    } const cases[] = {
        {"both off", false, false, true},
        {"shape on", true, false, false},
        {"amplitude on", false, true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        osc->settings.TransformEnable = c.shape;
        osc->settings.AmplitudeTransformEnable = c.amplitude;
        // The window is rebuilt for each case, because the panel takes its first collapsed state
        // from the two switches at opening.
        EXPECT_EQ(Open().transformationsPanel->IsCollapsed(), c.collapsed);
    }
    osc->settings.TransformEnable = false;
    osc->settings.AmplitudeTransformEnable = false;
    // A shape transformation that reads only the first half of the period.
    osc->settings.Transform.AddEnvelopePoints(0.0, 0.5);
    // The envelope is changed while its switch is still off, so the table kept below is
    // untransformed and the later difference comes from enabling it.
    osc->InitializeByEdited();
    osc->Initialize();
    NOscillatorEditorAdvanced& w = Open();
    std::vector<float> const before = Table(*osc);
    NCaptionButton* enable = nullptr;
    for (NCaptionButton* b : w.shapeTransformEditor->captionButtons)
        if (Utf8(b->name) == "Enable")
            enable = b;
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->flags & NCaptionButton::kKeepsState, 0u) << "the window state never sets the oscillator";
    // The on-screen button's click, as the window system delivers it.
    w.transformationsPanel->SetCollapsed(NTypeStorage<char, char>(char(0)));
    w.Initialize();
    // The click as the on-screen button of the record delivers it (the base style draws the
    // caption bar itself, so a stand-in button shows the record).
    NButton* shown = enable->onScreenButton;
    std::unique_ptr<NButton> standIn;
    if (shown == nullptr)
    {
        standIn = std::make_unique<NButton>(*w.shapeTransformEditor, Text("EnableStandIn"), NContent(),
                                            NButton::ClickHandler());
        enable->ShowOn(*standIn);
        shown = standIn.get();
    }
    // The button is switched on before its click handler runs, and the test then expects the
    // oscillator's switch to be on as well.
    shown->SetSwitched(1);
    NOnNotifyParams p(shown, 0);
    shown->OnCaptionButtonClickHandler(p);
    Beat();
    EXPECT_TRUE(osc->settings.TransformEnable);
    EXPECT_EQ(changes.count, 1);
    EXPECT_LT(MaxDifference(Table(*osc), Rendered(*osc)), 1e-6);
    EXPECT_GT(MaxDifference(Table(*osc), before), 0.1);
}

namespace
{
// Compares a decoded WAV with raw little-endian floats. Integer samples are scaled to -1..1 first,
// so a 16-bit 16384 becomes 0.5, and the first channel is used if there are several. It prints
// both lengths and the largest difference; unequal lengths make the subtraction raise an error,
// which the caller sees as a non-zero status.
char const* const kFlacCheck = R"(import sys, numpy as np
from scipy.io import wavfile
rate, data = wavfile.read(sys.argv[1])
ref = np.fromfile(sys.argv[2], dtype='<f4')
scale = {np.dtype('int16'): 32768.0, np.dtype('int32'): 2147483648.0}.get(data.dtype, 1.0)
got = data.astype(np.float64) / scale
if got.ndim > 1:
    got = got[:, 0]
print(len(got), len(ref), float(np.max(np.abs(got - ref))))
)";
} // namespace

TEST_F(OscillatorEditorAdvancedTest, APresetRoundTripsTheAdvancedSettingsAndLeavesTheSwitches)
{
    ASSERT_TRUE(tooltest::ToolOnPath("flac")) << "flac is needed to check the stored sample";
    // A reference, not a copy: assigning to e further down resets the oscillator's own settings.
    NOscillator::ParameterSetNormal& e = osc->edited;
    // Three sine periods under a rising ramp, so no two periods are alike and a shifted, reversed
    // or rescaled sample would not pass. At i = 750 the sine is 1 and the value is 0.8 * 0.75 =
    // 0.6.
    std::vector<float> period(1000);
    for (size_t i = 0; i < period.size(); ++i)
        period[i] = float(0.8 * std::sin(2.0 * M_PI * 3.0 * double(i) / 1000.0) * (double(i) / 1000.0));
    osc->LoadCustomSample(period.data(), int(period.size()));
    e.CustomSampleDepth = 0.6;
    e.Phase = 0.25;
    e.Skew = -0.3;
    e.Harmonic[3] = 0.4;
    e.HarmonicPhase[3] = 0.125;
    e.PostEnable = true;
    e.PostScale = 2.0;
    osc->settings.Fundamental = 0.5;
    osc->settings.TransformEnable = true;
    osc->settings.AmplitudeTransformEnable = true;
    osc->settings.Transform.AddEnvelopePoints(0.0, 0.7);
    osc->settings.AmplitudeTransform.AddEnvelopePoints(-0.5, 0.9);
    NOscillatorEditorAdvanced& w = Open();
    // This is the custom sample after its 1000 points were stretched to kPoints, not the rendered
    // table. Both the FLAC stream and the reloaded sample are measured against it.
    std::vector<float> const table = Sample(*osc);

    NXmlItem preset;
    ASSERT_TRUE(w.SavePreset(preset, 0, w, 1, Text("Round trip")));
    NXmlItem* const operations = preset.GetExistingSubItem(Text("Operations"));
    ASSERT_NE(operations, nullptr);
    // HasAttribute comes first because GetAttribute() without a name reads the attribute that was
    // just found.
    ASSERT_TRUE(operations->HasAttribute("Phase"));
    EXPECT_EQ(operations->GetAttribute().GetDouble(), 0.25);
    EXPECT_NE(operations->GetExistingSubItem(Text("Transform")), nullptr);
    EXPECT_NE(operations->GetExistingSubItem(Text("AmplitudeTransform")), nullptr);
    EXPECT_FALSE(preset.HasAttribute("Normalize"));
    EXPECT_FALSE(preset.HasAttribute("Invert"));
    NXmlItem* const custom = preset.GetExistingSubItem(Text("CustomSample"));
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->HasAttribute("flac"));

    // The stored sample is a FLAC stream that the reference tools accept and decode to the table.
    tooltest::TempFolder folder("zn_osc_advanced");
    NMemoryStream bytes;
    custom->GetValue(bytes, 0);
    tooltest::WriteFile(folder.File("sample.flac"), bytes.GetData(), size_t(bytes.GetSize()));
    tooltest::WriteFile(folder.File("table.f32"), table.data(), table.size() * sizeof(float));
    // The -t run decodes the whole stream without writing a file, and -s keeps flac quiet except
    // for errors, so the output is worth showing on failure.
    tooltest::ToolResult const test = tooltest::CaptureTool({"flac", "-t", "-s", folder.File("sample.flac")});
    EXPECT_EQ(test.status, 0) << test.output;
    tooltest::ToolResult const decode =
        tooltest::CaptureTool({"flac", "-d", "-s", "-f", "-o", folder.File("sample.wav"), folder.File("sample.flac")});
    ASSERT_EQ(decode.status, 0) << decode.output;
    tooltest::ToolResult const compared =
        tooltest::RunPython(kFlacCheck, {folder.File("sample.wav"), folder.File("table.f32")});
    ASSERT_EQ(compared.status, 0) << compared.output;
    std::istringstream in(compared.output);
    // If the script's output cannot be read as numbers, the lengths are left at 0 and the checks
    // below fail.
    size_t decodedLength = 0, referenceLength = 0;
    double worst = 1.0;
    in >> decodedLength >> referenceLength >> worst;
    EXPECT_EQ(decodedLength, size_t(NOscillator::kPoints));
    EXPECT_EQ(referenceLength, size_t(NOscillator::kPoints));
    // One step of a 16-bit sample, about 0.00003, is the most that storing may cost.
    EXPECT_LE(worst, 1.0 / 32768.0) << compared.output;

    // Everything else changed, then the preset loaded: the advanced settings come back, the
    // switches of the settings panel stay as they are now.
    osc->ClearCustomSample();
    // Writes through the reference and puts the oscillator's edited settings back to their
    // defaults, so that the values checked after the load must come from the preset.
    e = NOscillator::ParameterSetNormal();
    osc->settings.Fundamental = 1.0;
    osc->settings.TransformEnable = false;
    osc->settings.AmplitudeTransformEnable = false;
    osc->settings.ResetTransforms();
    osc->Normalize = false;
    osc->Invert = true;
    // Delivers what the edits above may have queued before the counter is cleared, so that the
    // change counted later belongs to the load.
    Beat();
    changes.count = 0;
    ASSERT_TRUE(w.LoadPreset(preset, &w));
    EXPECT_EQ(changes.count, 0) << "raised through the event processor";
    Beat();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.sender, &w);
    EXPECT_FALSE(osc->Normalize);
    EXPECT_TRUE(osc->Invert);
    EXPECT_EQ(e.Phase, 0.25);
    EXPECT_EQ(e.Skew, -0.3);
    EXPECT_EQ(e.Harmonic[3], 0.4);
    EXPECT_EQ(e.HarmonicPhase[3], 0.125);
    EXPECT_TRUE(e.PostEnable);
    EXPECT_EQ(e.PostScale, 2.0);
    EXPECT_EQ(e.CustomSampleDepth, 0.6);
    EXPECT_EQ(osc->settings.Fundamental, 0.5);
    EXPECT_TRUE(osc->settings.TransformEnable);
    EXPECT_TRUE(osc->settings.AmplitudeTransformEnable);
    ASSERT_EQ(osc->settings.Transform.GetCount(), 2);
    EXPECT_EQ(osc->settings.Transform.Point(1).y, 0.7);
    EXPECT_EQ(osc->settings.AmplitudeTransform.Point(0).y, -0.5);
    ASSERT_TRUE(osc->settings.CustomSampleLoaded);
    // Within one 16-bit step rather than equal, because the sample went through FLAC and back.
    EXPECT_LE(MaxDifference(Sample(*osc), table), 1.0 / 32768.0);
    EXPECT_TRUE(FindNamed<NKnob>(w, "Depth")->IsEnabled());
    EXPECT_EQ(NumberOf(*FindNamed<NKnob>(w, "Phase")).GetValue(), 0.25) << "the controls show what was loaded";
    EXPECT_LT(MaxDifference(Table(*osc), Rendered(*osc)), 1e-6);

    // A damaged sample fails the whole load: nothing of the preset is taken.
    custom->SetValue("not a flac stream", 17, 0);
    // The damaged item is part of the same preset, which still holds a phase of 0.25. Setting -0.5
    // now would reveal a load that took the phase before it met the bad sample.
    e.Phase = -0.5;
    std::vector<float> const current = Sample(*osc);
    EXPECT_THROW(w.LoadPreset(preset, &w), NException);
    EXPECT_EQ(e.Phase, -0.5);
    EXPECT_EQ(Sample(*osc), current);
}

TEST_F(OscillatorEditorAdvancedTest, APresetStoredInTheWindowsStoreLoadsBackThroughIt)
{
    NOscillator::ParameterSetNormal& e = osc->edited;
    e.Phase = 0.375;
    e.PostAdd = -0.25;
    osc->settings.Fundamental = 0.75;
    NOscillatorEditorAdvanced& w = Open();
    // Stores through the window's preset manager, so this test covers the file on disk, where the
    // round trip above stayed in memory.
    w.presetManager.AddNamedPreset(w, Text("Stored"), 0, 1);
    EXPECT_TRUE(std::filesystem::exists(user + "/NOscillator_AdvancedSettings.presets"));
    // The fields are moved away from the stored values, so that finding them again proves the
    // load.
    e.Phase = 0.0;
    e.PostAdd = 0.0;
    osc->settings.Fundamental = 1.0;
    // Loads the store again before listing it, so the preset is looked up after a pass through
    // LoadXML.
    w.presetManager.LoadXML();
    NPointerList<NXmlItem, 0> presets;
    w.presetManager.GetPresetList(w.presetManager.Root, presets, 0);
    NXmlItem* stored = nullptr;
    for (int i = 0; i < presets.GetCount(); ++i)
        if (Utf8(presets[i]->GetAttribute("name", NStringT<60>())) == "Stored")
            stored = presets[i];
    ASSERT_NE(stored, nullptr);
    // Loads through the manager and not through the window directly. The fields are checked
    // without a Beat(), so they must be set by the time the call returns; only the change
    // notification is queued.
    ASSERT_TRUE(w.presetManager.LoadPreset(*stored, &w));
    EXPECT_EQ(e.Phase, 0.375);
    EXPECT_EQ(e.PostAdd, -0.25);
    EXPECT_EQ(osc->settings.Fundamental, 0.75);
}

// The window state is the window's: restoring an old one must not set the oscillator's
// settings behind the change path.
TEST_F(OscillatorEditorAdvancedTest, TheWindowStateCarriesNoOscillatorSetting)
{
    NOscillator::ParameterSetNormal& e = osc->edited;
    e.Phase = 0.5;
    e.PostScale = 3.0;
    e.PostWrap = true;
    e.PostEnable = true;
    osc->Normalize = false;
    NOscillatorEditorAdvanced& w = Open();
    NXmlItem state;
    // The state is saved while the oscillator holds the first set of values, so settings that
    // leaked into it would be these.
    w.SaveState(state);
    // Each field now differs from its value at the time of saving. Had LoadState restored one of
    // them, for example the phase to 0.5, the matching check below would fail.
    e.Phase = -0.5;
    e.PostScale = 0.5;
    e.PostWrap = false;
    e.PostEnable = false;
    osc->Normalize = true;
    w.LoadState(state);
    EXPECT_EQ(e.Phase, -0.5);
    EXPECT_EQ(e.PostScale, 0.5);
    EXPECT_FALSE(e.PostWrap);
    EXPECT_FALSE(e.PostEnable);
    EXPECT_TRUE(osc->Normalize);
}
