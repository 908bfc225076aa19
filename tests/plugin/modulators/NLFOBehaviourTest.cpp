#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

class NLFOBehaviourTest : public NPluginTest
{
};

// Two channels of input for blocks.
struct Input
{
    Input(int n, float a, float b) : left(size_t(n), a), right(size_t(n), b) {}
    float** Get()
    {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }
    std::vector<float> left, right;
    float* pointers[2] = {};
};

// The shape table read by linear interpolation in single precision, wrapped.
double ReadShape(NOscillator const& o, double p)
{
    double const y = p * 8192.0;
    double const whole = std::floor(y);
    float const f = float(y - whole);
    long long i = (long long)whole % 8192;
    if (i < 0)
        i += 8192;
    float const* t = o.table;
    return double(t[i] + f * (t[i + 1] - t[i]));
}

void Prepare(NModulatorTestPlugin& plugin, double rate = 48000.0)
{
    plugin.InitializePlugin();
    plugin.sampleRate = rate;
    plugin.Setup();
}

template <class P>
void SetValue(P& p, double v)
{
    *p.value.value = v;
    p.InitializeByEdited();
}
} // namespace

// Normal mode: the target takes the shape at frac(phase) once per block, as
// edited and as processing value.
TEST_F(NLFOBehaviourTest, LFOTargetFollowsTheShapeOncePerBlock)
{
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    *lfo.Frequency.value.value = 1.37;
    lfo.Frequency.InitializeByEdited();
    plugin.AddTarget(lfo, 3);
    Input in(480, 0.0f, 0.0f);
    NModulatorTestPlugin::Target& t = *plugin.targets[2];
    for (int block = 0; block < 40; ++block)
    {
        double const phase = lfo.LFOPhase;
        lfo.Process(in.Get(), 480, 2);
        double const v = ReadShape(lfo.Signal, phase - std::floor(phase));
        double const expected = std::fmin(1.0, std::fmax(0.0, v * 0.5 + 0.5));
        EXPECT_NEAR(t.GetParameterEdited(), expected, 1e-12) << block;
        EXPECT_NEAR(t.GetParameterProcessing(), expected, 1e-12) << block;
        EXPECT_NEAR(lfo.LFOPhase, phase + 480.0 * 1.37 / 48000.0, 1e-12);
    }
    // A block of 0 samples writes the targets but leaves the phase.
    double const phase = lfo.LFOPhase;
    lfo.Process(nullptr, 0, 2);
    EXPECT_EQ(lfo.LFOPhase, phase);
}

// A target's transfer curve: the modulator's value v in -1..1 reaches the target as
// 2 Shape(v / 2 + 1 / 2) - 1 before its range (here 0..1, so the target is the curve's
// value). The curve is a broken line through (0, 0), (0.2, 0.7), (1, 1); the blocks' values
// spread over the whole cycle, most of them far from the curve's ends and middle.
TEST_F(NLFOBehaviourTest, TargetCurveShapesTheModulatorValue)
{
    auto brokenLine = [](double x) { return x < 0.2 ? 3.5 * x : 0.7 + 0.3 * (x - 0.2) / 0.8; };
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    *lfo.Frequency.value.value = 1.37;
    lfo.Frequency.InitializeByEdited();
    NAudioPlugin::NLFOParameter& target = plugin.AddTarget(lfo, 3);
    NEnvelope& shape = target.MakeShape();
    shape.points.Add(new NEnvelopeItem(0.2, 0.7, 0.0));
    shape.Sort();
    shape.BumpChangeStamp();
    ASSERT_TRUE(target.shapeEvaluator->Initialize(shape, 0, 1));
    target.ShapeEnabled = true;
    Input in(480, 0.0f, 0.0f);
    NModulatorTestPlugin::Target& t = *plugin.targets[2];
    int offCentre = 0;
    for (int block = 0; block < 40; ++block)
    {
        double const phase = lfo.LFOPhase;
        lfo.Process(in.Get(), 480, 2);
        double const x = 0.5 * ReadShape(lfo.Signal, phase - std::floor(phase)) + 0.5;
        EXPECT_NEAR(t.GetParameterProcessing(), brokenLine(x), 1e-9) << block;
        offCentre += std::fabs(x - 0.5) > 0.1 && x > 0.05 && x < 0.95 ? 1 : 0;
    }
    EXPECT_GE(offCentre, 3);
}

// Envelope mode maps the detector's raw level by the follower mode, and the
// mapped level reaches the targets one block later.
TEST_F(NLFOBehaviourTest, FollowerMapsLevelsByModeWithOneBlockLag)
{
    auto map = [](int mode, double L, double levelMin, double levelMax) {
        double const top = std::fmax(levelMax, levelMin + 1.0);
        double const a = std::pow(10.0, levelMin / 20.0), b = std::pow(10.0, top / 20.0);
        double x = 0.0;
        if (mode == 0)
            x = (L - a) / (b - a);
        else if (mode == 1)
            x = std::sqrt(std::fmin(1.0, std::fmax(0.0, (L - a) / (b - a))));
        else if (mode == 2)
            x = (20.0 * std::log10(std::fmin(std::fmax(L, a), b)) - levelMin) / (top - levelMin);
        else
            x = (L + a) / (b + a);
        return std::fmin(1.0, std::fmax(0.0, x));
    };
    struct Case
    {
        char const* name;
        int mode;
        double levelMin, levelMax;
    } const cases[] = {
        {"Linear", 0, -40.0, -6.0},      {"Squared", 1, -40.0, -6.0}, {"Logarithmic", 2, -40.0, -6.0},
        {"Direct", 3, -40.0, -6.0},      {"Linear, max below min + 1 dB", 0, -20.0, -30.0},
    };
    for (Case const& c : cases)
    {
        NModulatorTestPlugin plugin(1, 2);
        plugin.InitializePlugin();
        for (int k = 0; k < 2; ++k)
        {
            NLFO& m = *plugin.LFOs()[k];
            m.SetMode(1);
            m.FollowerSettings.FollowerMode = c.mode;
            SetValue(m.FollowerSettings.LevelMin, c.levelMin);
            SetValue(m.FollowerSettings.LevelMax, c.levelMax);
            SetValue(m.FollowerSettings.Attack, 0.001);
            SetValue(m.FollowerSettings.Release, 0.05);
        }
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        NLFO& lfo = *plugin.LFOs()[0];
        NLFO& twin = *plugin.LFOs()[1];
        plugin.AddTarget(lfo, 1);
        auto& f = twin.FollowerSettings;
        for (int block = 0; block < 30; ++block)
        {
            float const amplitude = float(0.02 + 0.03 * block);
            Input in(256, amplitude, -amplitude * 0.5f);
            double const before = lfo.FollowerLevel;
            lfo.Process(in.Get(), 256, 2);
            twin.ProcessDetector(in.Get(), 256, 2, c.mode == 3, *f.BandPassMin.value.value,
                                 *f.BandPassMax.value.value, *f.BandPassQ.value.value, false);
            double const raw = twin.FollowerLevel;
            EXPECT_NEAR(lfo.FollowerLevel, map(c.mode, raw, c.levelMin, c.levelMax), 1e-12) << c.name << " " << block;
            EXPECT_NEAR(plugin.targets[0]->GetParameterEdited(), before, 1e-12) << c.name << ": one block late";
        }
        EXPECT_GT(lfo.FollowerLevel, 0.0) << c.name;
    }
}

// The audio trigger's gate: opens strictly above "on", stays open at "off".
TEST_F(NLFOBehaviourTest, AudioGateOpensAboveOnAndHoldsAtOff)
{
    struct Case
    {
        char const* name;
        std::vector<float> levels;
        bool open;
        bool expected;
    } const cases[] = {
        {"equal to on stays closed", {0.5f, 0.5f}, false, false},
        {"above on opens", {0.25f, 0.5000001f}, false, true},
        {"equal to off stays open", {0.25f, 0.25f}, true, true},
        {"below off closes", {0.3f, 0.2499999f}, true, false},
        {"closes then opens again", {0.1f, 0.3f, 0.9f}, true, true},
        {"between stays as it is", {0.3f, 0.4f}, false, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NLFO::UpdateGate(c.levels.data(), int(c.levels.size()), 0.5, 0.25, c.open), c.expected) << c.name;
}

// Random mode: Steps with Smoothness 0 (and 0.01) gives two levels; 1 does not quantise.
TEST_F(NLFOBehaviourTest, RandomStepsQuantiseBySmoothness)
{
    struct Case
    {
        double smoothness;
        bool twoLevels;
    } const cases[] = {{0.0, true}, {0.01, true}, {1.0, false}};
    for (Case const& c : cases)
    {
        NModulatorTestPlugin plugin;
        Prepare(plugin);
        NLFO& lfo = *plugin.LFOs()[0];
        lfo.Mode = 3;
        lfo.RandomSettings.Mode = 1;
        SetValue(lfo.RandomSettings.Smoothness, c.smoothness);
        SetValue(lfo.RandomSettings.Speed, 4.0);
        plugin.AddTarget(lfo, 1);
        std::set<double> seen;
        Input in(512, 0.0f, 0.0f);
        for (int block = 0; block < 400; ++block)
        {
            lfo.Process(in.Get(), 512, 2);
            seen.insert(plugin.targets[0]->GetParameterEdited());
        }
        if (c.twoLevels)
            EXPECT_EQ(seen, (std::set<double>{0.0, 1.0})) << c.smoothness;
        else
            EXPECT_GT(seen.size(), 20u) << c.smoothness;
    }
}

// With EachTargetDifferent, at most 64 targets get their own value: 64..69
// reuse those of 0..5.
TEST_F(NLFOBehaviourTest, EachTargetDifferentReusesTheFirst64Values)
{
    NModulatorTestPlugin plugin(1, 1, 70);
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    lfo.Mode = 3;
    lfo.RandomSettings.EachTargetDifferent = true;
    for (int i = 1; i <= 70; ++i)
        plugin.AddTarget(lfo, i);
    Input in(333, 0.0f, 0.0f);
    for (int block = 0; block < 5; ++block)
    {
        lfo.Process(in.Get(), 333, 2);
        std::set<double> first;
        for (int i = 0; i < 64; ++i)
            first.insert(plugin.targets[size_t(i)]->GetParameterEdited());
        EXPECT_GT(first.size(), 50u) << "each target its own value";
        for (int i = 64; i < 70; ++i)
            EXPECT_EQ(plugin.targets[size_t(i)]->GetParameterEdited(), plugin.targets[size_t(i - 64)]->GetParameterEdited())
                << i;
    }
}

// Without audio input, Envelope and Pitch run as Normal and keep the mode.
TEST_F(NLFOBehaviourTest, AudioModesWithoutInputRunAsNormalAndKeepTheirMode)
{
    for (int mode : {1, 4})
    {
        NModulatorTestPlugin plugin(0, 2);
        Prepare(plugin);
        NLFO& lfo = *plugin.LFOs()[0];
        NLFO& normal = *plugin.LFOs()[1];
        lfo.Mode = mode;
        plugin.AddTarget(lfo, 1);
        plugin.AddTarget(normal, 2);
        for (int block = 0; block < 10; ++block)
        {
            lfo.Process(nullptr, 100, 2);
            normal.Process(nullptr, 100, 2);
            EXPECT_EQ(plugin.targets[0]->GetParameterEdited(), plugin.targets[1]->GetParameterEdited()) << mode;
        }
        EXPECT_EQ(lfo.Mode, mode);
        EXPECT_FALSE(lfo.Dynamics) << "no detector without input";
        NXmlItem saved;
        NXmlStore store(&saved, NXmlStore::kStoring);
        lfo.StoreSettings(store);
        EXPECT_EQ(NTestAttributeText(saved, "Mode"), mode == 1 ? "Envelope" : "Pitch") << "a save keeps the mode";
    }
}

// A feedback channel number beyond the plug-in's channels is ignored; a real
// one is read and consumed.
TEST_F(NLFOBehaviourTest, FeedbackChannelBeyondTheChannelsIsIgnored)
{
    struct Case
    {
        int channel;
        bool usesFeedback;
    } const cases[] = {{0, false}, {1, true}, {16, true}, {17, false}, {1000, false}, {-3, false}};
    for (Case const& c : cases)
    {
        NModulatorTestPlugin plugin;
        plugin.InitializePlugin();
        plugin.InitFeedback();
        NLFO& lfo = *plugin.LFOs()[0];
        lfo.SetMode(1);
        lfo.FollowerSettings.FollowerMode = 3;
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        lfo.FeedbackChannel = c.channel;
        std::vector<float> sent(128, 0.75f);
        NPluginFeedbackState& fb = *plugin.shared->feedback;
        int const slot = c.channel >= 1 && c.channel <= 16 ? c.channel - 1 : 0;
        fb.channels[slot].sendBuffers.Add(sent.data());
        fb.channels[slot].sendChannels = 1;
        fb.channels[slot].sendLength = 128;
        Input in(128, 0.25f, 0.25f);
        lfo.Process(in.Get(), 128, 2);
        // Direct mode: the raw level is the block's mid-point (0.75 or 0.25).
        double const raw = c.usesFeedback ? 0.75 : 0.25;
        double const a = std::pow(10.0, -50.0 / 20.0), b = 1.0;
        EXPECT_NEAR(lfo.FollowerLevel, std::fmin(1.0, (raw + a) / (b + a)), 1e-9) << c.channel;
        if (c.usesFeedback)
        {
            EXPECT_EQ(fb.channels[slot].sendLength, 0) << "consumed";
        }
        fb.channels[slot].sendBuffers.Clear();
    }
}

// Restore when disabled: switching on remembers the targets, off gives them
// back; switching to the same state twice runs it once.
TEST_F(NLFOBehaviourTest, RestoreWhenDisabledGivesTheTargetsBack)
{
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    lfo.RestoreWhenDisabled = true;
    plugin.AddTarget(lfo, 1);
    EXPECT_FALSE(plugin.anyLFOProcessing) << "off";
    plugin.targets[0]->SetParameterEdited(0.3);
    lfo.Enabled.SetParameterEdited(1.0);
    lfo.Enabled.SetParameterProcessing(1.0);
    EXPECT_TRUE(plugin.anyLFOProcessing);
    EXPECT_DOUBLE_EQ(lfo.items[0]->ValueBackup, 0.3);
    Input in(64, 0.0f, 0.0f);
    lfo.Process(in.Get(), 64, 2);
    plugin.targets[0]->SetParameterEdited(0.9);
    lfo.Enabled.SetParameterProcessing(1.0);
    EXPECT_DOUBLE_EQ(lfo.items[0]->ValueBackup, 0.3) << "the same state again changes nothing";
    // A target added while on has no backup and stays as it is.
    plugin.AddTarget(lfo, 2);
    plugin.targets[1]->SetParameterEdited(0.8);
    lfo.Enabled.SetParameterEdited(0.0);
    lfo.Enabled.SetParameterProcessing(0.0);
    EXPECT_DOUBLE_EQ(plugin.targets[0]->GetParameterEdited(), 0.3);
    EXPECT_DOUBLE_EQ(plugin.targets[0]->GetParameterProcessing(), 0.3);
    EXPECT_DOUBLE_EQ(plugin.targets[1]->GetParameterEdited(), 0.8);
    EXPECT_FALSE(plugin.anyLFOProcessing);
    // An enabled modulator without targets does not set the flag.
    NLFO& empty = *plugin.LFOs()[1];
    empty.Enabled.SetParameterEdited(1.0);
    empty.Enabled.SetParameterProcessing(1.0);
    EXPECT_FALSE(plugin.anyLFOProcessing);
}

// A plug-in without audio input: no follower set-up, MIDI envelope, no detector.
TEST_F(NLFOBehaviourTest, ConstructionDependsOnAudioInput)
{
    NModulatorTestPlugin none(0, 1), with(1, 1);
    Prepare(none);
    Prepare(with);
    EXPECT_EQ(none.LFOs()[0]->EnvelopeSettings.EnvelopeMode, 0);
    EXPECT_EQ(with.LFOs()[0]->EnvelopeSettings.EnvelopeMode, 1);
    EXPECT_EQ(Utf8(NStringT<60>(none.LFOs()[0]->FollowerSettings.Attack.name)), "") << "bare";
    EXPECT_EQ(Utf8(NStringT<60>(with.LFOs()[0]->FollowerSettings.Attack.name)), "Attack");
    EXPECT_FALSE(with.LFOs()[0]->Dynamics) << "Normal mode needs none";
    EXPECT_DOUBLE_EQ(*with.LFOs()[0]->Frequency.value.value, 1.0);
    EXPECT_EQ(with.LFOs()[0]->LFOPhase, 1.0);
    // Two modulators draw different random starts.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(42);
    NModulatorTestPlugin two(1, 2);
    Prepare(two);
    EXPECT_NE(two.LFOs()[0]->RandomSettings.NoteRandomValue, two.LFOs()[1]->RandomSettings.NoteRandomValue);
}

// Processing allocates nothing after set-up and keeps NaN out of the targets.
TEST_F(NLFOBehaviourTest, BlocksAllocateNothingAndKeepTargetsFinite)
{
    NModulatorTestPlugin plugin(1, 5);
    plugin.InitializePlugin();
    for (int k = 0; k < 5; ++k)
        plugin.LFOs()[k]->SetMode(k);
    plugin.LFOs()[4]->SetMode(4);
    SetValue(plugin.LFOs()[1]->TransientModulation, 0.5);
    SetValue(plugin.LFOs()[1]->PitchModulation, 0.5);
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    for (int k = 0; k < 5; ++k)
        plugin.AddTarget(*plugin.LFOs()[k], k + 1);
    std::vector<float> noise = zntest::Noise(4096, 7);
    Input bad(512, std::nanf(""), INFINITY);
    zntest::AllocationScope scope;
    for (int block = 0; block < 8; ++block)
        for (int k = 0; k < 5; ++k)
        {
            float* p[2] = {noise.data() + block * 512, noise.data() + block * 512};
            plugin.LFOs()[k]->Process(block == 5 ? bad.Get() : p, 512, 2);
        }
    EXPECT_EQ(scope.Count(), 0);
    for (int k = 0; k < 5; ++k)
    {
        double const v = plugin.targets[size_t(k)]->GetParameterEdited();
        EXPECT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0) << k;
    }
}

// The shape's parameters write the oscillator's processing copy on the audio
// thread; the next heartbeat renders the table, which the modulator then reads.
TEST_F(NLFOBehaviourTest, ShapeChangesRenderOnTheHeartbeat)
{
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    EXPECT_EQ(lfo.SignalParameters.version, 5);
    EXPECT_EQ(lfo.SignalParameters.features, uint32_t(NParameterExtOscillator::kEnvelopeGroups));
    std::vector<float> const before(lfo.Signal.table, lfo.Signal.table + 8192);
    // Shape 13 (a saw) instead of the sine.
    lfo.SignalParameters.Shape.SetParameterEdited(13.0 / 15.0);
    lfo.SignalParameters.Shape.SetParameterProcessing(13.0 / 15.0);
    EXPECT_TRUE(lfo.Signal.RenderNeeded.load());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), lfo.Signal.table)) << "nothing renders on the audio side";
    plugin.ProcessUpdate();
    EXPECT_FALSE(lfo.Signal.RenderNeeded.load());
    EXPECT_FALSE(std::equal(before.begin(), before.end(), lfo.Signal.table)) << "rendered by the heartbeat";
    plugin.AddTarget(lfo, 1);
    lfo.LFOPhase = 0.3;
    lfo.Process(nullptr, 0, 2);
    EXPECT_NEAR(plugin.targets[0]->GetParameterEdited(), ReadShape(lfo.Signal, 0.3) * 0.5 + 0.5, 1e-12);
}

// A mode that needs a detector the set-up did not make gets it from the
// heartbeat, not from the audio thread.
TEST_F(NLFOBehaviourTest, DetectorsForANewModeAreBuiltByTheHeartbeat)
{
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    ASSERT_FALSE(lfo.Dynamics);
    lfo.Mode = 4;
    Input in(256, 0.1f, 0.1f);
    {
        zntest::AllocationScope scope;
        lfo.Process(in.Get(), 256, 2);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_FALSE(lfo.Dynamics);
    plugin.ProcessUpdate();
    EXPECT_TRUE(lfo.Dynamics);
    ASSERT_TRUE(lfo.PitchSettings.Detector);
    EXPECT_EQ(lfo.PitchSettings.Detector->NAudioFFTReader::fftSize, 4096);
    // A new FFT size reaches the detector through the heartbeat too.
    *lfo.PitchSettings.FFTSize.value.value = 10;
    lfo.Process(in.Get(), 256, 2);
    EXPECT_EQ(lfo.PitchSettings.Detector->NAudioFFTReader::fftSize, 4096);
    plugin.ProcessUpdate();
    EXPECT_EQ(lfo.PitchSettings.Detector->NAudioFFTReader::fftSize, 1024);
}

// A pitch follower on a sine maps the pitch between Min and Max frequency
// (equal bounds mean 20 Hz .. 20 kHz); below 20 Hz the last pitch stays.
TEST_F(NLFOBehaviourTest, PitchModeMapsTheDetectedPitch)
{
    struct Case
    {
        char const* name;
        double minimum, maximum; // log10 Hz
        double expected;
    } const cases[] = {
        {"20 Hz .. 20 kHz", std::log10(20.0), std::log10(20000.0), (std::log10(440.0) - std::log10(20.0)) / 3.0},
        {"100 Hz .. 1 kHz", 2.0, 3.0, std::log10(440.0) - 2.0},
        {"equal bounds", 3.0, 3.0, (std::log10(440.0) - std::log10(20.0)) / 3.0},
    };
    for (Case const& c : cases)
    {
        NModulatorTestPlugin plugin;
        plugin.InitializePlugin();
        NLFO& lfo = *plugin.LFOs()[0];
        lfo.SetMode(4);
        SetValue(lfo.PitchSettings.Speed, 1.0);
        SetValue(lfo.PitchSettings.Stabilization, 0.0);
        SetValue(lfo.PitchSettings.MinFrequency, c.minimum);
        SetValue(lfo.PitchSettings.MaxFrequency, c.maximum);
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        plugin.AddTarget(lfo, 1);
        std::vector<float> sine(48000);
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = float(0.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / 48000.0));
        for (size_t at = 0; at + 480 <= sine.size(); at += 480)
        {
            float* in[2] = {sine.data() + at, sine.data() + at};
            lfo.Process(in, 480, 2);
        }
        lfo.Process(nullptr, 0, 2);
        EXPECT_NEAR(plugin.targets[0]->GetParameterEdited(), c.expected, 0.01) << c.name;
        // Silence gives no pitch: once the frames hold nothing but silence,
        // the last pitch stays.
        std::vector<float> silence(9600, 0.0f);
        auto quiet = [&] {
            for (size_t at = 0; at + 480 <= silence.size(); at += 480)
            {
                float* in[2] = {silence.data() + at, silence.data() + at};
                lfo.Process(in, 480, 2);
            }
        };
        quiet();
        double const held = plugin.targets[0]->GetParameterEdited();
        quiet();
        EXPECT_EQ(plugin.targets[0]->GetParameterEdited(), held) << c.name;
        EXPECT_GT(held, 0.0) << c.name;
    }
}

// The audio thread never waits for the target list: while another thread
// holds it, the block leaves its writes for the next block.
TEST_F(NLFOBehaviourTest, BusyTargetListDefersTheWrite)
{
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    NLFO& lfo = *plugin.LFOs()[0];
    plugin.AddTarget(lfo, 1);
    lfo.LFOPhase = 0.25;
    std::atomic<int> stage{0};
    std::thread editor([&] {
        lfo.synchronizer.Enter(true, 1, false);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lfo.synchronizer.Exit(1);
        stage = 3;
    });
    while (stage.load() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lfo.Process(nullptr, 0, 2);
    EXPECT_EQ(lfo.SkippedWrites, 1);
    EXPECT_DOUBLE_EQ(plugin.targets[0]->GetParameterEdited(), 0.5) << "left alone while busy";
    stage = 2;
    while (stage.load() != 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    editor.join();
    lfo.Process(nullptr, 0, 2);
    EXPECT_EQ(lfo.SkippedWrites, 1);
    EXPECT_NEAR(plugin.targets[0]->GetParameterEdited(), ReadShape(lfo.Signal, 0.25) * 0.5 + 0.5, 1e-12);
}

// A modulator's target counts as attached for the plug-in.
TEST_F(NLFOBehaviourTest, TargetsCountAsAttached)
{
    NModulatorTestPlugin plugin;
    Prepare(plugin);
    EXPECT_FALSE(plugin.IsParameterAttached(*plugin.targets[3]));
    plugin.AddTarget(*plugin.LFOs()[1], 4);
    EXPECT_TRUE(plugin.IsParameterAttached(*plugin.targets[3]));
    EXPECT_FALSE(plugin.IsParameterAttached(*plugin.targets[2]));
}

// The side chain is read only where its channels follow the main ones.
TEST_F(NLFOBehaviourTest, SideChainReadsTheChannelsAfterTheMainOnes)
{
    for (int given : {0, 2})
    {
        NModulatorTestPlugin plugin(2, 1);
        plugin.InitializePlugin();
        NLFO& lfo = *plugin.LFOs()[0];
        lfo.SetMode(1);
        lfo.FollowerSettings.FollowerMode = 3;
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        *lfo.SideChain.state = true;
        plugin.lfoSideChainChannels = given;
        std::vector<float> main(64, 0.25f), side(64, 0.75f);
        float* in[4] = {main.data(), main.data(), side.data(), side.data()};
        lfo.Process(in, 64, 2);
        double const raw = given == 2 ? 0.75 : 0.25;
        double const a = std::pow(10.0, -50.0 / 20.0);
        EXPECT_NEAR(lfo.FollowerLevel, (raw + a) / (1.0 + a), 1e-9) << given;
    }
}
