// The harmonics generator window on a headless oscillator editor: which analyser controls
// show with and without a sample or stored harmonics, a sox sawtooth loaded through the file
// window and analysed at once (harmonics against numpy's FFT of one period), the seed drawn
// with the drand48 step, the detection-mode value, the resets, out-of-range stored fields
// shown clamped but written only by an edit, and presets through the store file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "dsp/generators/NOscillator.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "system/files/NFilePlaces.h"
#include "gui/basics/NButton.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorHarmonicsGenerator.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NSwitcher.h"
#include "params/sets/NParameterExtOscillator.h"
#include "params/values/NValuePercents.h"
#include "base/xml/NXmlStore.h"
#include "tests/gui/lists/NFileDialogScene.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Window = NOscillatorEditorHarmonicsGenerator;

// |X_k| / |X_1| of numpy's FFT of one period (the first whole period after 0.1 s).
char const* const kPeriodOracle = R"(import sys
import numpy as np
import scipy.io.wavfile as wf
rate, x = wf.read(sys.argv[1])
x = x.astype(np.float64)
if x.ndim > 1:
    x = x[:, 0]
period = int(round(rate / float(sys.argv[2])))
start = int(0.1 * rate)
X = np.abs(np.fft.rfft(x[start:start + period]))
print(' '.join('%.9g' % (X[k] / X[1]) for k in range(1, 9)))
)";

// Runs sox with the given arguments and fails the test if the tool is absent or returns a nonzero
// status. The ASSERT macros need a void function and return from this helper alone, so the calling
// test goes on after a failure here.
void Sox(std::vector<std::string> const& arguments)
{
    ASSERT_TRUE(tooltest::ToolOnPath("sox")) << "sox is needed to make the test audio";
    // -D turns dithering off, so the written samples are the same on each run, and -n gives sox a
    // null input, leaving the synth effect as the source of the sound. The caller's arguments
    // follow, so the rate, channel and bit options placed before the file name describe the
    // output.
    std::vector<std::string> argv = {"sox", "-D", "-n"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    ASSERT_EQ(r.status, 0) << r.output;
}

// Depth-first search by id: a child is tested before its own children, and the first match wins.
// The root itself is not tested. Null means that no control below the root has the id.
NControl* Descendant(NControl& root, std::string const& name)
{
    for (int i = 0; i < root.GetSubControlCount(); ++i)
    {
        NControl* const c = root.GetSubControl(i);
        if (Utf8(c->id) == name)
            return c;
        if (NControl* const deeper = Descendant(*c, name))
            return deeper;
    }
    return nullptr;
}

// A shown application window holding an editor, and the window under test opened on the
// editor's oscillator by Open.
struct Rig
{
    // Members are initialised in declaration order, and this constructor relies on it: the desk's
    // window must exist before the editor is built on it, and the editor before the oscillator
    // reference can bind to the one it holds.
    Rig() : editor(new NOscillatorEditor(*desk.window, NStringT<60>("Editor"))), oscillator(*editor->oscillator) {}
    // The window goes first, while the editor and oscillator it was built on still exist. The beat
    // then runs with the window gone and the desk still alive, which plain member destruction
    // would not give.
    ~Rig()
    {
        window.reset();
        filedialogtest::Beat();
    }
    // Tests that need stored fields to be seen at opening must set them before this call. The
    // returned reference is valid until the rig ends or Open is called again, since the rig owns
    // the window.
    Window& Open()
    {
        window = std::make_unique<Window>(oscillator, *editor);
        window->Show();
        filedialogtest::Beat();
        return *window;
    }
    // Looks a control up by id in the open window, so Open must come first and the control must
    // really be of type C. The EXPECT names the id in the failure output.
    template <class C>
    C& Find(char const* name)
    {
        NControl* const c = Descendant(*window, name);
        EXPECT_NE(c, nullptr) << name;
        return *dynamic_cast<C*>(c);
    }
    std::string TextOf(char const* name) { return Utf8(Find<NControlValue>(name).value->GetText()); }

    filedialogtest::Desk desk;
    NOscillatorEditor* editor; // owned by the desk's window
    NOscillator& oscillator;
    std::unique_ptr<Window> window;
};

class HarmonicsGeneratorTest : public presettest::PresetStoreTest
{
protected:
    // Events still queued by the test are executed before the base class tears its part down, so
    // that none is left over for the next test.
    void TearDown() override
    {
        NEventProcessor::Global.ExecuteEvents();
        PresetStoreTest::TearDown();
    }
    tooltest::TempFolder folder{"zn_harmonics_generator"};
};

struct Shown
{
    bool ratio, averaging, detection, graphs, log;
};

// The two graphs share one flag that is true when both are visible; a false therefore says that at
// least one is hidden, not that both are.
Shown Visibility(Window& w)
{
    return {w.sampleRatioKnob->HasA(NControl::kVisible), w.averagingKnob->HasA(NControl::kVisible),
            w.detectionModeSwitcher->HasA(NControl::kVisible),
            w.sampleGraphEditor->HasA(NControl::kVisible) && w.periodGraphEditor->HasA(NControl::kVisible),
            w.logEdit->HasA(NControl::kVisible)};
}
} // namespace

// Each case sets the stored path and flag before the window opens and compares what shows. Sample
// ratio needs just the stored harmonics, while averaging, detection, the graphs and the log need
// audio that could be read.
TEST_F(HarmonicsGeneratorTest, TheAnalyserControlsShowWithASampleAndSampleRatioAlsoWithStoredHarmonics)
{
    std::string const wav = folder.File("tone.wav");
    Sox({"-r", "44000", "-c", "1", "-b", "16", wav, "synth", "0.5", "sawtooth", "220"});
    struct Case
    {
        char const* name;
        std::string path;
        bool stored;
        Shown want;
    };
    // The three cases with stored set differ in what lies behind the path: gone.wav is not
    // created, text.wav exists but holds no audio, and tone.wav is half a second of sawtooth,
    // 22000 samples. No case fills Sample itself, so the last one shows that opening reads the
    // stored file.
    Case const cases[] = {
        {"no sample, no stored harmonics", "", false, {false, false, false, false, false}},
        {"stored harmonics, file missing", folder.File("gone.wav"), true, {true, false, false, false, false}},
        {"stored file that is not audio", folder.File("text.wav"), true, {true, false, false, false, false}},
        {"stored file present", wav, true, {true, true, true, true, true}},
    };
    tooltest::WriteText(folder.File("text.wav"), "not audio\n");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the fields and controls of one case from reaching the
        // next.
        Rig rig;
        rig.oscillator.SettingsHarmonics.SampleFilePath = Text(c.path);
        rig.oscillator.SettingsHarmonics.SampleAvailable = c.stored;
        Window& w = rig.Open();
        Shown const got = Visibility(w);
        EXPECT_EQ(got.ratio, c.want.ratio);
        EXPECT_EQ(got.averaging, c.want.averaging);
        EXPECT_EQ(got.detection, c.want.detection);
        EXPECT_EQ(got.graphs, c.want.graphs);
        EXPECT_EQ(got.log, c.want.log);
        // The generator's and post-processor's knobs and "Load file" always show.
        for (char const* name : {"Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "Sharpen", "Noise", "Clean",
                                 "Compress", "Harmonize", "NewSeed", "File"})
            EXPECT_TRUE(rig.Find<NControl>(name).HasA(NControl::kVisible)) << name;
        // Opening writes no stored field.
        EXPECT_EQ(rig.oscillator.SettingsHarmonics.SampleAvailable, c.stored);
        EXPECT_EQ(Utf8(rig.oscillator.SettingsHarmonics.SampleFilePath), c.path);
    }
}

TEST_F(HarmonicsGeneratorTest, LoadFileAnalysesASawtoothAtOnceAndItsHarmonicsFallAsOneOverK)
{
    Rig rig;
    // Browsing from "/" lists the places, among them the home folder as the process first saw
    // it: the file lives in a fresh folder there.
    std::string const home = Utf8(NFilePlaces::GetSystem().homeFolder);
    // The home folder may not exist on the test machine; an existing one is no error. It has to be
    // there before the temporary folder is made inside it.
    std::filesystem::create_directories(home);
    tooltest::TempFolder takes("zn_harmonics_generator_load", home);
    std::string const folderPath = takes.path;
    std::string const wav = folderPath + "/saw220.wav";
    // 220 Hz at 44 kHz: one period is exactly 200 samples.
    Sox({"-r", "44000", "-c", "1", "-b", "16", wav, "synth", "1", "sawtooth", "220", "vol", "0.8"});
    // The script cuts round(44000 / 220) = 200 samples starting at sample 4400, which is 22 whole
    // periods in. With a window of exactly one period, bin k of the FFT is harmonic k, with no
    // leakage between bins.
    tooltest::ToolResult const oracle = tooltest::RunPython(kPeriodOracle, {wav, "220"});
    ASSERT_EQ(oracle.status, 0) << oracle.output;
    std::vector<double> numpy;
    {
        std::istringstream in(oracle.output);
        double v = 0.0;
        while (in >> v)
            numpy.push_back(v);
    }
    ASSERT_EQ(numpy.size(), 8u);
    // Checks the reference before the analyser is judged by it. The tolerance shrinks with the
    // harmonic: k = 2 must lie within 0.5 ± 0.025, k = 8 within 0.125 ± 0.00625.
    for (int k = 1; k <= 8; ++k)
        ASSERT_NEAR(numpy[k - 1], 1.0 / k, 0.05 / k) << "the sox sawtooth itself, harmonic " << k;

    Window& w = rig.Open();
    EXPECT_FALSE(rig.oscillator.SettingsHarmonics.SampleAvailable);
    int changes = 0;
    struct Counter : NEventTarget
    {
        void On(NOnNotifyParams&) { ++*count; }
        int* count;
    } counter;
    // Set before the handler is added, because On writes through the pointer without a test.
    counter.count = &changes;
    rig.editor->OnChange.Add(&counter, &Counter::On);

    std::string caption, identifier;
    // The script has to be in place before OnLoadSample opens the file window. It copies the
    // caption and id out, so they can be checked after the window has closed. The ASSERT inside
    // leaves the lambda, not the test; a file that was not found then shows up in the checks
    // below.
    rig.desk.Script([&](NFileDialog& d) {
        caption = Utf8(d.GetCaptionText());
        identifier = Utf8(d.id);
        d.SetSubPath(Text(folderPath), 1);
        ASSERT_TRUE(filedialogtest::ClickFile(d, "saw220.wav"));
        filedialogtest::Click(d, *d.okButton);
    });
    NOnNotifyParams click(nullptr, 0);
    // Calls the button's handler directly with empty parameters; the beat after it lets the
    // remaining events run before anything is checked.
    w.OnLoadSample(click);
    filedialogtest::Beat();
    EXPECT_EQ(caption, "Analyse audio file");
    EXPECT_EQ(identifier, "File_AudioFileAnalysis");
    EXPECT_TRUE(rig.desk.messages.empty());

    NOscillator::NSettingsHarmonics const& sh = rig.oscillator.SettingsHarmonics;
    EXPECT_EQ(Utf8(sh.SampleFilePath), wav);
    // One second of mono audio at 44 kHz gives 44000 samples, so the file arrives at its own rate
    // without resampling.
    ASSERT_EQ(sh.Sample.size(), 44000u);
    EXPECT_EQ(sh.SampleRate, 44000.0);
    ASSERT_TRUE(sh.SampleAvailable) << Utf8(sh.AnalysisMessage);
    EXPECT_EQ(Utf8(w.logEdit->GetText()), Utf8(sh.AnalysisMessage));
    // rfind with start position 0 is a prefix test: the message may go on with details after this
    // sentence.
    EXPECT_EQ(Utf8(w.logEdit->GetText()).rfind("Sample was analyzed successfully.", 0), 0u);
    // A lower bound, since loading may raise the event more than once.
    EXPECT_GE(changes, 1) << "the editor hears of the new harmonics";
    Shown const shown = Visibility(w);
    EXPECT_TRUE(shown.ratio && shown.averaging && shown.detection && shown.graphs && shown.log);
    // The images point into buffers that belong to the window. The sample buffer spans the whole
    // file, while the period buffer has the oscillator's kPoints entries, not the 200 samples one
    // period has in the file.
    EXPECT_EQ(w.sampleImage.buffer, &w.sampleBuffer);
    EXPECT_EQ(w.sampleBuffer.length, 44000);
    EXPECT_EQ(w.periodImage.buffer, &w.periodBuffer);
    EXPECT_EQ(w.periodBuffer.length, NOscillator::kPoints);

    // Sample ratio 100 %: the shown harmonics are the sample's. The oscillator keeps the square
    // root of each normalised amplitude, so the amplitude ratio is the squared level ratio.
    NOscillator::ParameterSetHarmonics const& h = rig.oscillator.editedHarmonics;
    // The first harmonic is the divisor of each ratio below, so a zero here has to stop the test.
    ASSERT_GT(h.magnitudes[0], 0.0f);
    for (int k = 1; k <= 8; ++k)
    {
        double const level = double(h.magnitudes[k - 1]) / h.magnitudes[0];
        EXPECT_FLOAT_EQ(h.magnitudes[k - 1] / h.magnitudes[0], sh.SampleMagnitudes[k - 1] / sh.SampleMagnitudes[0]);
        // For k = 2 the amplitude ratio is about 0.5, so the stored level ratio is about 0.707,
        // and squaring it gives 0.5 again, allowed to differ from numpy by 5 %. Comparing the
        // levels unsquared would fail from the second harmonic on.
        EXPECT_NEAR(level * level, numpy[k - 1], 0.05 * numpy[k - 1]) << "harmonic " << k;
    }
}

TEST_F(HarmonicsGeneratorTest, RandomSeedTakesTheNextDrawOfTheSeededGlobalGenerator)
{
    Rig rig;
    Window& w = rig.Open();
    uint64_t const seed = 0x1234ABCD5678ull;
    // Seeded after Open, so a draw made while the window opens cannot shift the sequence the
    // presses are compared with.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
    // The drand48 step: x <- x * 25214903917 + 11 mod 2^48, the draw is bits 16 to 47.
    uint64_t state = seed;
    std::vector<uint64_t> expected;
    for (int i = 0; i < 2; ++i)
    {
        // The product may overflow 64 bits, which does no harm: unsigned arithmetic wraps modulo
        // 2^64, and the mask keeps the low 48 bits, which are unaffected. Shifting those 48 bits
        // right by 16 leaves a 32-bit draw.
        state = (state * 25214903917ull + 11ull) & ((uint64_t(1) << 48) - 1);
        expected.push_back(state >> 16);
    }
    // libc's own mrand48 over the same state gives the same 32 bits.
    unsigned short libcState[3] = {uint16_t(seed), uint16_t(seed >> 16), uint16_t(seed >> 32)};
    // seed48 takes the state as three 16-bit words, lowest first: 0x5678, 0xABCD, 0x1234. It also
    // puts back libc's standard multiplier and addend, so earlier use of the generator in this
    // process has no effect.
    seed48(libcState);
    // mrand48 returns a signed value, so both sides are cut to 32 unsigned bits before they are
    // compared.
    for (uint64_t e : expected)
        ASSERT_EQ(uint32_t(mrand48()), uint32_t(e));

    auto& button = rig.Find<NButton>("NewSeed");
    std::vector<uint64_t> seeds;
    std::vector<float> firstMagnitudes;
    for (int press = 0; press < 2; ++press)
    {
        // The two seeds must equal the two consecutive draws, so a press that took a second value
        // from the global generator would fail the comparison.
        filedialogtest::Click(w, button);
        seeds.push_back(rig.oscillator.SettingsHarmonics.Seed);
        firstMagnitudes.push_back(rig.oscillator.editedHarmonics.magnitudes[5]);
    }
    EXPECT_EQ(seeds, expected);
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_EQ(w.oscillator.SettingsHarmonics.Seed, expected[1]);
}

TEST_F(HarmonicsGeneratorTest, TheDetectionModeValueMapsIndicesRatiosAndTexts)
{
    int32_t field = 0;
    // The value works on a plain integer through a pointer, so its mapping can be tested without a
    // window or an oscillator.
    NValueHarmonicDetectionMode v(&field);
    EXPECT_EQ(v.defaultPosition, 2);
    EXPECT_EQ(v.GetAvailableValueCount(), 3);
    struct Case
    {
        char const* name;
        int32_t stored;
        char const* text;
        double ratio;
    };
    // The ratio is the index divided by 2, the highest index: 0, 0.5 and 1. Stored numbers outside
    // 0 to 2 are read as the nearest mode, and the field keeps what it held.
    Case const stored[] = {
        {"quick", 0, "Quick", 0.0},
        {"by detection", 1, "Accurate by detection", 0.5},
        {"by pitch", 2, "Accurate by pitch", 1.0},
        {"7 shows the last mode", 7, "Accurate by pitch", 1.0},
        {"-1 shows the first mode", -1, "Quick", 0.0},
    };
    for (Case const& c : stored)
    {
        SCOPED_TRACE(c.name);
        field = c.stored;
        EXPECT_EQ(Utf8(v.GetText()), c.text);
        EXPECT_EQ(v.GetRatio(), c.ratio);
        EXPECT_EQ(field, c.stored) << "reading writes nothing";
    }
    // rint(3 r - 0.5): 0.4 gives rint(0.7) = 1.
    struct RatioCase
    {
        double ratio;
        int32_t index;
    };
    // The ends depend on rint rounding halves to even: 1.0 gives rint(2.5) = 2 and 0.0 gives
    // rint(-0.5) = 0. Rounding halves upwards would turn 1.0 into 3, outside the list. 0.3 gives
    // rint(0.4) = 0 and 0.9 gives rint(2.2) = 2, and ratios beyond 0 to 1 end on the first or last
    // mode.
    for (RatioCase const& c : {RatioCase{0.0, 0}, RatioCase{0.3, 0}, RatioCase{0.4, 1}, RatioCase{0.5, 1},
                               RatioCase{0.9, 2}, RatioCase{1.0, 2}, RatioCase{-3.0, 0}, RatioCase{4.0, 2}})
    {
        v.SetRatio(c.ratio);
        EXPECT_EQ(field, c.index) << c.ratio;
    }
    // Matching ignores case, and a text that names no mode, the empty one included, selects index
    // 2, the default position.
    for (auto const& [text, index] : std::vector<std::pair<char const*, int32_t>>{
             {"quick", 0}, {"ACCURATE BY DETECTION", 1}, {"", 2}, {"nonsense", 2}})
    {
        // Starting from 0 means that a 2 in the field can only have been written by SetText_.
        field = 0;
        v.SetText_(Text(text));
        EXPECT_EQ(field, index) << text;
    }
    // One step down from a stored 7 lands on "Accurate by detection", not on the clamped 2.
    field = 7;
    v.UpDown(-1, 0);
    // The stored 7 is read as 2 before the step, and 2 - 1 = 1. Stepping first would give 6, which
    // clamps back to 2, and the control would seem stuck.
    EXPECT_EQ(field, 1);
}

TEST_F(HarmonicsGeneratorTest, OpeningShowsOutOfRangeFieldsClampedAndOnlyAnEditWritesThem)
{
    Rig rig;
    NOscillator& o = rig.oscillator;
    o.SettingsHarmonics.SampleAveraging = 300.0;
    o.SettingsHarmonics.DetectionMode = 7;
    o.editedHarmonics.Harmonicity = 3.0;
    o.editedHarmonics.Slope = -5.0;
    o.editedHarmonics.PostProcess.Noise = 2.0;
    int changes = 0;
    struct Counter : NEventTarget
    {
        void On(NOnNotifyParams&) { ++*count; }
        int* count;
    } counter;
    counter.count = &changes;
    // Added before Open, so that an event raised while the window opens is counted too.
    o.OnChange.Add(&counter, &Counter::On);
    Window& w = rig.Open();
    (void)w;

    // shownAs is the nearest limit of the control's range, the value it must appear to hold while
    // the field keeps its stored number.
    struct Case
    {
        char const* knob;
        double* field;
        double stored, shownAs;
    };
    Case const cases[] = {
        {"SampleAveraging", &o.SettingsHarmonics.SampleAveraging, 300.0, 256.0},
        {"Harmonicity", &o.editedHarmonics.Harmonicity, 3.0, 1.0},
        {"Slope", &o.editedHarmonics.Slope, -5.0, -1.0},
        {"Noise", &o.editedHarmonics.PostProcess.Noise, 2.0, 1.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.knob);
        EXPECT_EQ(*c.field, c.stored) << "opening wrote the field";
        // The value reads the oscillator's field each time it is asked. The loop uses this: it
        // notes the text and ratio for the stored number, writes the clamped number straight into
        // the field, expects the same text and ratio, and puts the stored number back for the
        // checks that follow.
        NValue& value = *rig.Find<NControlValue>(c.knob).value;
        std::string const shown = Utf8(value.GetText());
        double const ratio = value.GetRatio();
        *c.field = c.shownAs;
        EXPECT_EQ(shown, Utf8(value.GetText()));
        EXPECT_EQ(ratio, value.GetRatio());
        *c.field = c.stored;
    }
    EXPECT_EQ(rig.TextOf("SampleAveraging"), "256.0x");
    EXPECT_EQ(rig.TextOf("DetectionMode"), "Accurate by pitch");
    EXPECT_EQ(o.SettingsHarmonics.DetectionMode, 7);
    EXPECT_EQ(changes, 0) << "opening raised the oscillator's change event";

    // An edit goes the normal way: the field is written within the range, the analysis runs
    // (no sample: its message says so), the harmonics are generated.
    EXPECT_TRUE(o.SettingsHarmonics.AnalysisMessage.IsEmpty());
    // One wheel notch down starts from the shown 256, not from the stored 300, so the result must
    // lie just below the limit. Subtracting from 300 and clamping would leave 256 or more, which
    // the two bounds alone would partly let through; the message below shows that the analysis
    // ran.
    rig.Find<NControlValue>("SampleAveraging").IncreaseMouseWheel(-1, 0);
    filedialogtest::Beat();
    EXPECT_LE(o.SettingsHarmonics.SampleAveraging, 256.0);
    EXPECT_GE(o.SettingsHarmonics.SampleAveraging, 250.0);
    EXPECT_EQ(Utf8(o.SettingsHarmonics.AnalysisMessage), "Sample was not loaded or is too short.");
    EXPECT_GE(changes, 1);

    // 0.4 selects index 1 by the rounding of the detection-mode value, and index 1 reads back as
    // 0.5: the control snaps to its mode and does not keep the ratio it was given.
    rig.Find<NControlValue>("DetectionMode").SetRatio(0.4, 0);
    filedialogtest::Beat();
    EXPECT_EQ(o.SettingsHarmonics.DetectionMode, 1);
    EXPECT_EQ(rig.TextOf("DetectionMode"), "Accurate by detection");
    EXPECT_EQ(rig.Find<NControlValue>("DetectionMode").value->GetRatio(), 0.5);

    // The stored 3 counts as 1, and one notch takes off less than 0.01.
    rig.Find<NControlValue>("Harmonicity").IncreaseMouseWheel(-1, 0);
    filedialogtest::Beat();
    EXPECT_LT(o.editedHarmonics.Harmonicity, 1.0);
    EXPECT_GT(o.editedHarmonics.Harmonicity, 0.99);
    EXPECT_EQ(o.editedHarmonics.Slope, -5.0) << "only the edited field is written";
}

TEST_F(HarmonicsGeneratorTest, ResetsRestoreTheDefaultsOfTheTable)
{
    Rig rig;
    Window& w = rig.Open();
    NOscillator& o = rig.oscillator;
    // A null text means that the loop checks just the number; the percent texts of several of
    // these knobs are checked after it.
    struct Case
    {
        char const* knob;
        double* field;
        double byDefault;
        char const* text;
    };
    // None of these defaults equals the 0.25 that the loop writes first, so a reset that does
    // nothing cannot pass.
    Case const cases[] = {
        {"Slope", &o.editedHarmonics.Slope, -0.5, nullptr},
        {"FundamentalMinimum", &o.editedHarmonics.FundamentalMinimum, 0.75, nullptr},
        {"Harmonicity", &o.editedHarmonics.Harmonicity, 0.5, nullptr},
        {"Fullness", &o.editedHarmonics.Fullness, 0.5, nullptr},
        {"SampleRatio", &o.editedHarmonics.SampleRatio, 1.0, nullptr},
        {"SampleAveraging", &o.SettingsHarmonics.SampleAveraging, 1.0, "1.0x"},
        {"Sharpen", &o.editedHarmonics.PostProcess.Sharpen, 0.0, nullptr},
        {"Harmonize", &o.editedHarmonics.PostProcess.Harmonize, 0.0, nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.knob);
        *c.field = 0.25;
        NControlValue& control = rig.Find<NControlValue>(c.knob);
        control.Default(nullptr);
        filedialogtest::Beat();
        EXPECT_EQ(*c.field, c.byDefault);
        if (c.text != nullptr)
        {
            EXPECT_EQ(Utf8(control.value->GetText()), c.text);
        }
    }
    // The percent texts of the resets.
    EXPECT_EQ(rig.TextOf("Slope"), Utf8(NValuePercents(NTypeStorage<double, double>(-0.5), -1, 1).GetText()));
    // Position 0 makes this a prefix test, which leaves open the decimals and the unit after the
    // digits.
    EXPECT_EQ(rig.TextOf("Slope").find("-50"), 0u);
    EXPECT_EQ(rig.TextOf("FundamentalMinimum").find("75"), 0u);
    EXPECT_EQ(rig.TextOf("Harmonicity").find("50"), 0u);
    EXPECT_EQ(rig.TextOf("Fullness").find("50"), 0u);
    EXPECT_EQ(rig.TextOf("SampleRatio").find("100"), 0u);
    // The steps: a four-thousandth of the range, ten times that for the coarse one.
    auto* const slope = dynamic_cast<NValueNumber<double, double, 0, 0>*>(rig.Find<NControlValue>("Slope").value);
    // The steps are members of the numeric value class, so the cast has to succeed before they can
    // be read.
    ASSERT_NE(slope, nullptr);
    // The slope runs from -1 to 1, a width of 2, so the fine step is 0.0005 and the coarse one
    // 0.005.
    EXPECT_DOUBLE_EQ(slope->increment, 2.0 * 0.00025);
    EXPECT_DOUBLE_EQ(slope->largeIncrement, 2.0 * 0.0025);
    // The knob holds the address of the oscillator's own field, with no copy that would have to be
    // kept in step.
    EXPECT_EQ(slope->value, &o.editedHarmonics.Slope);
    (void)w;
}

// The first rig saves and is destroyed at the end of its block. The second starts from default
// settings, so the values it shows after loading have come through the store.
TEST_F(HarmonicsGeneratorTest, PresetsRoundTripThroughTheirStoreFile)
{
    std::vector<float> savedMagnitudes;
    {
        Rig rig;
        Window& w = rig.Open();
        EXPECT_EQ(Utf8(w.presetManager.FileBaseName), "NOscillator_HarmonicGenerator");
        NOscillator& o = rig.oscillator;
        o.editedHarmonics.Harmonicity = 0.2;
        o.editedHarmonics.Slope = 0.3;
        o.editedHarmonics.Fullness = 0.8;
        o.editedHarmonics.FundamentalMinimum = 0.4;
        o.editedHarmonics.SampleRatio = 0.6;
        // The order is Sharpen, Noise, Clean, Compress, Harmonize, as the checks after loading
        // spell out. Five different numbers make a swap of two fields visible.
        o.editedHarmonics.PostProcess = {0.1, 0.2, 0.05, 0.3, 0.4};
        o.SettingsHarmonics.Seed = 123456789;
        o.SettingsHarmonics.SamplePosition = 0.7;
        o.SettingsHarmonics.SampleAveraging = 12.0;
        o.SettingsHarmonics.DetectionMode = 0;
        // The fields were written directly, past the knobs, so the harmonics have to be generated
        // here before they are copied for the later comparison.
        w.Generate(1);
        savedMagnitudes.assign(o.editedHarmonics.magnitudes.begin(), o.editedHarmonics.magnitudes.end());
        w.presetManager.AddNamedPreset(w, NStringT<60>("Bright"), 0, 1);
    }
    ASSERT_TRUE(std::filesystem::exists(user + "/NOscillator_HarmonicGenerator.presets"));

    Rig rig;
    Window& w = rig.Open();
    w.presetManager.LoadXML();
    NXmlItem* preset = nullptr;
    // Walks the linked list of top-level items. An item without a name gets the empty fallback,
    // which does not match; if several had the name, the last would be taken.
    for (NXmlItem* child = w.presetManager.Root.children.first; child != nullptr; child = child->next)
        if (Utf8(child->GetAttribute(NStringT<60>("name"), NStringT<60>())) == "Bright")
            preset = child;
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(w.presetManager.LoadPreset(*preset, &w));
    NOscillator& o = rig.oscillator;
    // Compared exactly, not within a tolerance: the store must write its numbers with enough
    // digits to bring back the same double.
    EXPECT_EQ(o.editedHarmonics.Harmonicity, 0.2);
    EXPECT_EQ(o.editedHarmonics.Slope, 0.3);
    EXPECT_EQ(o.editedHarmonics.Fullness, 0.8);
    EXPECT_EQ(o.editedHarmonics.FundamentalMinimum, 0.4);
    EXPECT_EQ(o.editedHarmonics.SampleRatio, 0.6);
    EXPECT_EQ(o.editedHarmonics.PostProcess.Sharpen, 0.1);
    EXPECT_EQ(o.editedHarmonics.PostProcess.Noise, 0.2);
    EXPECT_EQ(o.editedHarmonics.PostProcess.Clean, 0.05);
    EXPECT_EQ(o.editedHarmonics.PostProcess.Compress, 0.3);
    EXPECT_EQ(o.editedHarmonics.PostProcess.Harmonize, 0.4);
    EXPECT_EQ(o.SettingsHarmonics.Seed, 123456789u);
    EXPECT_EQ(o.SettingsHarmonics.SamplePosition, 0.7);
    EXPECT_EQ(o.SettingsHarmonics.SampleAveraging, 12.0);
    EXPECT_EQ(o.SettingsHarmonics.DetectionMode, 0);
    EXPECT_EQ(rig.TextOf("DetectionMode"), "Quick");
    // Checked before the loop, which indexes the saved copy up to kMaxHarmonics.
    ASSERT_EQ(savedMagnitudes.size(), size_t(NOscillator::kMaxHarmonics));
    for (int k = 0; k < NOscillator::kMaxHarmonics; ++k)
        ASSERT_EQ(o.editedHarmonics.magnitudes[k], savedMagnitudes[size_t(k)]) << "regenerated alike, harmonic " << k;
}

TEST_F(HarmonicsGeneratorTest, APresetWithStoredSampleHarmonicsAndAMissingFileKeepsThem)
{
    Rig rig;
    Window& w = rig.Open();
    NXmlItem preset;
    {
        // A separate oscillator fills the preset item directly, so the window under test has seen
        // none of these values before LoadPreset. It is gone by then, and the item alone carries
        // the data.
        NOscillator source;
        source.SettingsHarmonics.SampleFilePath = Text(folder.path + "/gone.wav");
        source.SettingsHarmonics.SampleAvailable = true;
        for (int k = 0; k < NOscillator::kMaxHarmonics; ++k)
        {
            // The first 32 levels are 1, 1/2, 1/3 and so on, the rest zero. With a sample ratio of
            // 1 the result is made from the sample's harmonics alone, so these numbers must come
            // out unchanged.
            source.SettingsHarmonics.SampleMagnitudes[k] = k < 32 ? 1.0f / float(k + 1) : 0.0f;
            source.SettingsHarmonics.SamplePhases[k] = 0.25f;
        }
        source.editedHarmonics.SampleRatio = 1.0;
        NXmlStore store(&preset, NXmlStore::kStoring);
        source.StoreHarmonicGenerator(store);
    }
    ASSERT_TRUE(w.LoadPreset(preset, &w));
    NOscillator& o = rig.oscillator;
    // The flag stays set although no samples could be loaded, because the stored harmonics are
    // usable without the audio.
    EXPECT_TRUE(o.SettingsHarmonics.SampleAvailable);
    EXPECT_TRUE(o.SettingsHarmonics.Sample.empty());
    for (int k = 0; k < 32; ++k)
        EXPECT_FLOAT_EQ(o.editedHarmonics.magnitudes[k], 1.0f / float(k + 1)) << k;
    Shown const shown = Visibility(w);
    // The same picture as a window opened on stored harmonics whose file is missing: the ratio
    // still has something to act on, while the other analyser controls have no audio.
    EXPECT_TRUE(shown.ratio);
    EXPECT_FALSE(shown.averaging || shown.detection || shown.graphs || shown.log);
}

TEST_F(HarmonicsGeneratorTest, AGeneratorKnobTellsItsSettingAndReRendersUnlessABoundParameterSetDoesIt)
{
    struct Case
    {
        char const* name;
        bool bound, assignable, reinitialised;
    };
    // The processing set is left alone in one combination, when a parameter set is bound and the
    // oscillator is assignable. If either is lacking, the knob has to bring the processing
    // harmonics up to date itself.
    Case const cases[] = {
        {"plain oscillator", false, true, true},
        {"bound and assignable", true, true, false},
        {"bound, not assignable", true, false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        NOscillator& o = rig.oscillator;
        o.mode = NOscillatorMode::kHarmonics;
        NParameterExtOscillator set;
        o.BoundParameters = c.bound ? &set : nullptr;
        o.Assignable = c.assignable;
        rig.Open();
        // One counter for the setting that is turned and one for another setting, to show that the
        // event goes to the slope's listeners and not to all of them.
        int told = 0, other = 0;
        struct Counter : NEventTarget
        {
            void On(NOnNotifyParams&) { ++*count; }
            int* count;
        } slope, fullness;
        slope.count = &told;
        fullness.count = &other;
        o.OnSettingChange[NOscillator::kSlopeSetting].Add(&slope, &Counter::On);
        o.OnSettingChange[NOscillator::kFullnessSetting].Add(&fullness, &Counter::On);
        // Fullness 100 %: every harmonic is drawn, so a brighter slope changes the spectrum.
        o.editedHarmonics.Fullness = 1.0;
        o.processingHarmonics.Fullness = 1.0;
        // Copies the magnitudes, so a snapshot taken before the edit is not changed by it.
        auto const spectrum = [](NOscillator::ParameterSetHarmonics const& h) {
            return std::vector<float>(h.magnitudes.begin(), h.magnitudes.end());
        };
        std::vector<float> const before = spectrum(o.editedHarmonics);
        std::vector<float> const processedBefore = spectrum(o.processingHarmonics);
        // Ratio 1 is the top of the range from -1 to 1, so the slope becomes 1.0.
        rig.Find<NControlValue>("Slope").SetRatio(1.0, 0);
        filedialogtest::Beat();
        EXPECT_EQ(o.editedHarmonics.Slope, 1.0);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(other, 0);
        EXPECT_NE(spectrum(o.editedHarmonics), before) << "regenerated with the brighter slope";
        if (c.reinitialised)
        {
            EXPECT_EQ(o.processingHarmonics.Slope, 1.0);
            EXPECT_EQ(spectrum(o.processingHarmonics), spectrum(o.editedHarmonics));
        }
        else
        {
            // -0.5 is the slope's default, which the processing set still holds.
            EXPECT_EQ(o.processingHarmonics.Slope, -0.5);
            EXPECT_EQ(spectrum(o.processingHarmonics), processedBefore) << "left to the parameter set";
        }
        // The parameter set is declared after the rig and so is destroyed before it; the
        // oscillator must not hold its address while the rig is taken down.
        o.BoundParameters = nullptr;
    }
}

TEST_F(HarmonicsGeneratorTest, RandomisingDrawsNewSettingsAndDropsTheSample)
{
    Rig rig;
    NOscillator& o = rig.oscillator;
    // The samples are put in memory with no file path, which is enough for the graphs to show when
    // the window opens.
    o.SettingsHarmonics.Sample.assign(20000, 0.5f);
    o.SettingsHarmonics.SampleRate = 48000.0;
    Window& w = rig.Open();
    EXPECT_TRUE(Visibility(w).graphs);
    // A fixed seed, set after opening, makes the random draws the same in each run, so the
    // comparison with the earlier seed cannot fail by chance now and then.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(99);
    uint64_t const seedBefore = o.SettingsHarmonics.Seed;
    w.RandomizeUsingPresets();
    EXPECT_NE(o.SettingsHarmonics.Seed, seedBefore);
    EXPECT_TRUE(o.SettingsHarmonics.Sample.empty());
    EXPECT_FALSE(Visibility(w).graphs);
    // With the sample dropped, the image must let go of the window's buffer as well, or it would
    // go on drawing the old audio.
    EXPECT_EQ(w.sampleImage.buffer, nullptr);
    EXPECT_GE(o.editedHarmonics.Harmonicity, -1.0);
    EXPECT_LE(o.editedHarmonics.Harmonicity, 1.0);
}
