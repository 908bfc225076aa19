// The modulation-effect base behind a small test effect (its outputs are the
// LFO), driven through the test host's engine: parameters, the generator
// against the sine it draws, the override and its ramp, the de-click of a
// shape change, single-shot MIDI reset, voice mode, the stored settings, and
// the checks every audio path passes (any block split, no allocation, no
// waiting).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "testhost/NTestHost.h"
#include "tests/modules/modulation/base/NModulationTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

class NModulationPluginBaseTest : public NPluginTest
{
};

std::vector<NTestHostEvent> Script(std::string const& text)
{
    std::vector<NTestHostEvent> events;
    std::string error;
    EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
    return events;
}

NTestHostAudio Silence(long long frames, int channels = 2)
{
    NTestHostAudio a;
    a.rate = kRate;
    a.channels.assign(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
    return a;
}

// A test effect behind a host, set up at 48 kHz; Block runs one block.
template <class P = NModulationTestPlugin>
struct Rig
{
    explicit Rig(bool voiced = false, double fade = 480.0)
        : plugin(new P(params, voiced)), host(Configure(plugin, fade))
    {
        EXPECT_TRUE(host.initialized);
        Render(Silence(1), "");
        plugin->global.LFOPhase = 0.0;
    }
    static NAudioPlugin* Configure(P* p, double fade)
    {
        p->fadeLength = fade;
        return p;
    }
    NTestHostAudio Render(NTestHostAudio const& in, std::string const& script, std::vector<int> blocks = {512})
    {
        NTestHostOptions options;
        options.blocks = std::move(blocks);
        NTestHostAudio out;
        std::string error;
        EXPECT_TRUE(host.Render(in, Script(script), options, out, error)) << error;
        return out;
    }
    std::vector<std::vector<float>> Block(int n)
    {
        std::vector<std::vector<float>> in(2, std::vector<float>(size_t(n), 0.0f));
        std::vector<std::vector<float>> out(2, std::vector<float>(size_t(n), 0.0f));
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        host.ProcessAudio(ins, outs, n);
        return out;
    }
    // The override's host ratio for a value in -1.1..1.
    void Override(double value) { plugin->LFOOverride.SetParameterProcessing((value + 1.1) / 2.1); }

    NPluginCreateParams params{NStringT<60>("Modulation Test"), NStringT<60>()};
    P* plugin;
    NTestHost host;
};

// Rate in Hz through its host ratio.
template <class P>
void SetRate(P& plugin, double hz)
{
    plugin.Rate.SetParameterProcessing(plugin.Rate.value.ValueToRatio(hz));
}

::testing::AssertionResult SameBits(NTestHostAudio const& a, NTestHostAudio const& b)
{
    if (a.channels.size() != b.channels.size())
        return ::testing::AssertionFailure() << "channel counts differ";
    for (size_t c = 0; c < a.channels.size(); ++c)
    {
        if (a.channels[c].size() != b.channels[c].size())
            return ::testing::AssertionFailure() << "lengths differ";
        for (size_t i = 0; i < a.channels[c].size(); ++i)
            if (std::memcmp(&a.channels[c][i], &b.channels[c][i], sizeof(float)) != 0)
                return ::testing::AssertionFailure()
                       << "channel " << c << " sample " << i << ": " << a.channels[c][i] << " vs " << b.channels[c][i];
    }
    return ::testing::AssertionSuccess();
}

std::string Text(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

TEST_F(NModulationPluginBaseTest, ParametersOfTheEffectAndOfVoiceMode)
{
    Rig<> effect;
    NModulationTestPlugin& p = *effect.plugin;
    int const rate = p.GetParameterByIDIfExists(NStringT<60>("rate"));
    ASSERT_GE(rate, 0);
    EXPECT_EQ(p.GetParameter(rate), &p.Rate);
    EXPECT_EQ(Text(p.Rate.name), "Rate");
    EXPECT_DOUBLE_EQ(p.Rate.Minimum(), 0.01);
    EXPECT_DOUBLE_EQ(p.Rate.Maximum(), 20.0);
    EXPECT_DOUBLE_EQ(p.Rate.GetEdited(), 1.0);
    EXPECT_EQ(p.Rate.modulationProcessor, nullptr);
    int const override = p.GetParameterByIDIfExists(NStringT<60>("LFOOverride"));
    ASSERT_GE(override, 0);
    EXPECT_EQ(Text(p.LFOOverride.name), "LFO override");
    EXPECT_EQ(p.LFOOverride.requestedHostIndex, 805);
    EXPECT_DOUBLE_EQ(p.LFOOverride.GetEdited(), -1.1);
    EXPECT_EQ(Text(p.LFOOverride.GetParameterValueText()), "Off");
    EXPECT_LT(p.GetParameterByIDIfExists(NStringT<60>("VoicePhase")), 0);
    // MIDI reset is used: the reset rules are in the MIDI tree.
    EXPECT_TRUE(p.IsMIDIResetUsed());
    EXPECT_EQ(p.GetMIDIChildCount(), 1);
    EXPECT_NE(p.featureFlags & NPluginFeatureFlags::MIDIInput, 0u);

    // Voice mode: no override, no MIDI reset; a modulatable Rate and a
    // "Voice phase" whose maximum reads "Random".
    Rig<> voiced(true);
    NModulationTestPlugin& v = *voiced.plugin;
    EXPECT_LT(v.GetParameterByIDIfExists(NStringT<60>("LFOOverride")), 0);
    EXPECT_FALSE(v.LFOOverrideDefined);
    EXPECT_FALSE(v.IsMIDIResetUsed());
    EXPECT_EQ(v.GetMIDIChildCount(), 0);
    EXPECT_NE(v.Rate.modulationProcessor, nullptr);
    ASSERT_GE(v.GetParameterByIDIfExists(NStringT<60>("VoicePhase")), 0);
    EXPECT_EQ(Text(v.VoicePhase.name), "Voice phase");
    EXPECT_EQ(Text(v.VoicePhase.GetParameterValueTextFrom01(1.0)), "Random");
    v.PrepareShapeOverride(64);
    EXPECT_FALSE(v.LFOOverrideActive);

    // A module that switches the registration off keeps the settings but
    // takes no notes.
    NPluginCreateParams params(NStringT<60>("Modulation Test"), NStringT<60>());
    NModulationTestPlugin quiet(params);
    quiet.RegisterMIDIResetProcessor = false;
    quiet.InitializePlugin();
    EXPECT_TRUE(quiet.IsMIDIResetUsed());
    EXPECT_EQ(quiet.GetMIDIChildCount(), 0);
    EXPECT_EQ(quiet.featureFlags & NPluginFeatureFlags::MIDIInput, 0u);
}

// The default shape is a sine: channel c reads 0.3 cycle later.
TEST_F(NModulationPluginBaseTest, TheLFOIsTheSineAtTheRate)
{
    for (bool rateBuffer : {false, true})
    {
        SCOPED_TRACE(rateBuffer);
        Rig<> rig;
        rig.plugin->rateBuffer = rateBuffer;
        SetRate(*rig.plugin, 3.0);
        NTestHostAudio const out = rig.Render(Silence(16000), "");
        ASSERT_EQ(out.channels.size(), 2u);
        double worst = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 16000; ++i)
            {
                double const expected = std::sin(kTwoPi * (3.0 * i / kRate + NModulationTestPlugin::kChannelOffset * c));
                worst = std::fmax(worst, std::fabs(out.channels[size_t(c)][size_t(i)] - expected));
            }
        // The 32-bit fixed-point phase truncates the step: a drift below
        // 16000 x 2^-32 cycles, and linear interpolation of 8192 points.
        EXPECT_LT(worst, 5e-5);
    }
}

TEST_F(NModulationPluginBaseTest, OutputIsTheSameForAnyBlockSplitAndAllocatesNothing)
{
    struct Case
    {
        char const* name;
        bool rateBuffer;
        bool simple;
        bool reset;
        bool singleShot;
    };
    Case const cases[] = {
        {"constant rate", false, false, false, false},
        {"rate buffer", true, false, false, false},
        {"simple sync", false, true, false, false},
        {"MIDI reset at notes", false, false, true, false},
        {"single shot", false, false, true, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto render = [&](std::vector<int> blocks) {
            NTestHostAudio in = Silence(9000);
            std::string const script = c.reset ? "1000 midi 90 3C 64\n4321 midi 90 3E 64\n" : "";
            if (c.simple)
            {
                Rig<NModulationTestPluginSimple> rig;
                SetRate(*rig.plugin, 7.3);
                return rig.Render(in, script, blocks);
            }
            Rig<> rig;
            rig.plugin->rateBuffer = c.rateBuffer;
            rig.plugin->MIDIResetProcessor.resetEnabled = c.reset;
            rig.plugin->MIDIResetProcessor.singleShot = c.singleShot;
            rig.plugin->MIDIResetProcessor.phase = 0.3;
            SetRate(*rig.plugin, 7.3);
            return rig.Render(in, script, blocks);
        };
        NTestHostAudio const whole = render({9000});
        for (auto const& blocks : std::vector<std::vector<int>>{{1}, {7}, {64}, {1, 7, 64, 511, 13}})
            EXPECT_TRUE(SameBits(render(blocks), whole)) << blocks.size() << " " << blocks[0];
    }

    // After set-up the blocks allocate nothing and stay finite.
    Rig<> rig;
    rig.plugin->MIDIResetProcessor.resetEnabled = true;
    SetRate(*rig.plugin, 7.3);
    rig.Block(512);
    std::vector<float> in(512, 0.0f), l(512), r(512);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {l.data(), r.data()};
    zntest::AllocationScope scope;
    for (int k = 0; k < 20; ++k)
    {
        rig.Override(k == 10 ? 0.5 : -1.1);
        rig.plugin->MIDIReset();
        rig.host.ProcessAudio(ins, outs, 512);
    }
    EXPECT_EQ(scope.Count(), 0);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(std::isfinite(l[size_t(i)]) && std::isfinite(r[size_t(i)]));
}

// -1.1 leaves the LFO running; -1 exactly is an active override of -1; a
// move ramps within the block from the old to the new value.
TEST_F(NModulationPluginBaseTest, OverrideFillsAndRampsWithinTheBlock)
{
    Rig<> rig;
    SetRate(*rig.plugin, 5.0);
    auto lfo = rig.Block(256);
    EXPECT_NE(lfo[0][10], lfo[0][200]);
    EXPECT_FALSE(rig.plugin->LFOOverrideActive);

    // From off to -1: the block that sees the move starts at the old value
    // (off, so the LFO still runs); the next one holds -1 everywhere.
    rig.Override(-1.0);
    rig.Block(256);
    auto held = rig.Block(256);
    EXPECT_TRUE(rig.plugin->LFOOverrideActive);
    for (int c = 0; c < 2; ++c)
        for (float v : held[size_t(c)])
            ASSERT_EQ(v, -1.0f);

    rig.Override(0.5);
    auto ramp = rig.Block(300);
    float const step = float(1.5 / 300.0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_NEAR(ramp[size_t(c)][size_t(i)], -1.0 + i * double(step), 1e-6) << i;
    auto after = rig.Block(100);
    for (float v : after[0])
        ASSERT_EQ(v, 0.5f);
    // Back below -1: the LFO again.
    rig.Override(-1.1);
    rig.Block(100);
    auto again = rig.Block(300);
    EXPECT_FALSE(rig.plugin->LFOOverrideActive);
    EXPECT_NE(again[0][0], again[0][299]);
    EXPECT_GE(rig.plugin->Shape.PlayPosition, 0.0);

    // The double form fills the single-precision value widened.
    rig.Override(0.3);
    rig.Block(64);
    rig.plugin->PrepareShapeOverride(64);
    std::vector<double> d(64);
    NStaticList<double, 0> list;
    rig.plugin->ModulationGeneratorProcess<double>(rig.plugin->global, 1, 0.0, 0.01, d.data(), 64);
    for (double v : d)
        ASSERT_EQ(v, double(float(0.3)));
    rig.plugin->ModulationGeneratorProcess<double>(rig.plugin->global, 1, 0.0, 0.01, nullptr, 40, nullptr, &list);
    ASSERT_EQ(list.GetCount(), 40);
    EXPECT_EQ(list[39], double(float(0.3)));
}

// A shape change with "InterpolateShapeChanges" adds a correction that
// starts at the jump (the straight continuation of the last two samples
// minus the new first sample) and falls to 0 over one fade length; with the
// option off the step passes unchanged.
TEST_F(NModulationPluginBaseTest, ShapeChangeDeClicksOverOneFadeLength)
{
    constexpr int kFade = 700;
    auto run = [](bool interpolate, std::vector<float>& before) {
        Rig<> rig(false, kFade);
        rig.plugin->Shape.InterpolateShapeChanges = interpolate;
        SetRate(*rig.plugin, 2.0);
        before = rig.Block(512)[0];
        // Saw: the table changes under a running LFO.
        auto& shape = rig.plugin->ShapeParameters.Shape;
        shape.SetParameterProcessing(shape.value.ValueToRatio(double(NOscillator::Saw)));
        rig.plugin->ProcessUpdate();
        std::vector<float> out = rig.Block(512)[0];
        std::vector<float> more = rig.Block(512)[0];
        out.insert(out.end(), more.begin(), more.end());
        return out;
    };
    std::vector<float> before, beforeRaw;
    std::vector<float> const corrected = run(true, before);
    std::vector<float> const raw = run(false, beforeRaw);
    ASSERT_EQ(before, beforeRaw);
    double const jump = 2.0 * before[511] - before[510] - raw[0];
    ASSERT_GT(std::fabs(jump), 0.05) << "the shape change must jump";
    for (int i = 0; i < 1024; ++i)
    {
        double const expected = i < kFade ? jump - (i + 1) * jump / kFade : 0.0;
        ASSERT_NEAR(corrected[size_t(i)] - raw[size_t(i)], expected, 1e-5) << i;
    }
    EXPECT_NEAR(corrected[0] - raw[0], jump, std::fabs(jump) / kFade + 1e-6);
    // Without the option nothing is added: the raw run is the new shape.
    EXPECT_NEAR(raw[1] - raw[0], raw[2] - raw[1], 1e-3);
}

// Single shot: after a retrigger the LFO runs up to the oscillator maximum
// and holds there (1.0 with "SingleShotReset", else 8191/8192); skipped
// blocks clamp the same way.
TEST_F(NModulationPluginBaseTest, SingleShotMIDIResetHoldsAtTheEnd)
{
    for (bool resetToOne : {true, false})
    {
        SCOPED_TRACE(resetToOne);
        Rig<> rig;
        NMIDIResetProcessor& reset = rig.plugin->MIDIResetProcessor;
        reset.resetEnabled = true;
        reset.singleShot = true;
        reset.singleShotReset = resetToOne;
        reset.phase = 0.25;
        SetRate(*rig.plugin, 20.0);
        NTestHostAudio const out = rig.Render(Silence(12000), "1000 midi 90 3C 64\n", {256});
        double const end = resetToOne ? 1.0 : 0.9998779296875;
        EXPECT_EQ(rig.plugin->global.LFOPhase, end);
        // At the note the LFO restarts at the reset phase: sin(pi / 2).
        EXPECT_NEAR(out.channels[0][1000], 1.0, 1e-6);
        float const hold = rig.plugin->Shape.Get(end);
        for (int i = 1000 + 2400; i < 12000; ++i)
            ASSERT_EQ(out.channels[0][size_t(i)], hold) << i;
        rig.plugin->global.LFOPhase = 0.1;
        rig.plugin->ProcessSpace(100000);
        EXPECT_EQ(rig.plugin->global.LFOPhase, end);
    }
}

// A note restarts the phase at its own sample; a reset from another thread
// while a block holds the lock is left for the next block instead of
// waiting.
TEST_F(NModulationPluginBaseTest, MIDIResetWritesAtTheNoteOrDefersWithoutWaiting)
{
    Rig<> rig;
    rig.plugin->MIDIResetProcessor.resetEnabled = true;
    rig.plugin->MIDIResetProcessor.phase = 0.5;
    SetRate(*rig.plugin, 1.0);
    NTestHostAudio const out = rig.Render(Silence(3000), "1777 midi 90 3C 64\n", {512});
    EXPECT_NEAR(out.channels[0][1776], std::sin(kTwoPi * 1776.0 / kRate), 5e-5);
    for (int i = 1777; i < 3000; ++i)
        ASSERT_NEAR(out.channels[0][size_t(i)], std::sin(kTwoPi * (0.5 + (i - 1777) / kRate)), 5e-5) << i;

    // Another thread reads the lock as a block does.
    std::atomic<int> state{0};
    std::thread block([&] {
        rig.plugin->processingLock.Enter(true, 0, false);
        state = 1;
        while (state.load() != 2)
            std::this_thread::yield();
        rig.plugin->processingLock.Exit(0);
    });
    while (state.load() != 1)
        std::this_thread::yield();
    rig.plugin->global.LFOPhase = 0.125;
    rig.plugin->MIDIResetProcessor.phase = 0.75;
    rig.plugin->MIDIReset();
    EXPECT_EQ(rig.plugin->global.LFOPhase, 0.125);
    EXPECT_TRUE(rig.plugin->MIDIResetPending.load());
    state = 2;
    block.join();
    rig.plugin->ModulationBeforeProcessingNSG(rig.plugin->global, 64);
    EXPECT_EQ(rig.plugin->global.LFOPhase, 0.75);
    EXPECT_FALSE(rig.plugin->MIDIResetPending.load());
}

// "Voice phase" gives the start phase of a voice: 0.5 starts half a cycle
// in; the maximum draws from the voice's own generator, so voices differ.
TEST_F(NModulationPluginBaseTest, VoiceStartPhase)
{
    Rig<> voiced(true);
    NModulationTestPlugin& v = *voiced.plugin;
    NModulationTestPlugin::NVoiceBase voice;
    NVoiceInfo info;
    info.randomState = 12345;
    v.VoicePhase.SetParameterProcessing(0.5);
    voice.StartVoice(info, v);
    EXPECT_DOUBLE_EQ(voice.LFOPhase, 0.5);
    v.VoicePhase.SetParameterProcessing(1.0);
    voice.StartVoice(info, v);
    NVoiceInfo copy = info;
    EXPECT_NEAR(voice.LFOPhase, NVoiceRandom01(copy), 1e-9);
    NVoiceInfo other;
    other.randomState = 999;
    NModulationTestPlugin::NVoiceBase second;
    second.StartVoice(other, v);
    EXPECT_NE(second.LFOPhase, voice.LFOPhase);
    EXPECT_GE(second.LFOPhase, 0.0);
    EXPECT_LT(second.LFOPhase, 1.0);

    // Outside voice mode there is no "Voice phase": every voice starts at 0.
    Rig<> plain;
    NModulationTestPlugin::NVoiceBase third;
    third.LFOPhase = 0.4;
    third.StartVoice(info, *plain.plugin);
    EXPECT_EQ(third.LFOPhase, 0.0);
}

// Per-sample rates advance the phase by rate / sample rate each sample and
// read the shape at those positions; constant rates equal the constant form.
TEST_F(NModulationPluginBaseTest, RateBufferFormFollowsEverySampleRate)
{
    Rig<> voiced(true);
    NModulationTestPlugin& v = *voiced.plugin;
    v.ProcessVoicesBefore(100);
    ASSERT_NE(v.Rate.modulationProcessor, nullptr);
    v.RateConstant = false;
    std::vector<double> rates(100);
    for (int i = 0; i < 100; ++i)
        rates[size_t(i)] = 100.0 + 40.0 * i;
    std::vector<float> out(100);
    std::vector<double> outD(100);
    double phase = 0.9;
    double phaseD = 0.9;
    v.ModulationGeneratorProcess<float>(v.global, 1, phase, rates.data(), out.data(), 100);
    v.ModulationGeneratorProcess<double>(v.global, 1, phaseD, rates.data(), outD.data(), 100);
    double p = 0.9;
    for (int i = 0; i < 100; ++i)
    {
        float const expected = NOscReadout::ReadLinear(v.Shape.table, float(p));
        ASSERT_EQ(out[size_t(i)], expected) << i;
        ASSERT_EQ(outD[size_t(i)], double(expected)) << i;
        p += rates[size_t(i)] / kRate;
        p -= std::floor(p);
    }
    EXPECT_NEAR(phase, p, 1e-12);
    EXPECT_EQ(phase, phaseD);

    // Constant over the block: the same values as the constant form.
    v.RateConstant = true;
    std::vector<double> flat(100, 250.0);
    std::vector<float> a(100), b(100);
    double q = 0.3;
    v.ModulationGeneratorProcess<float>(v.global, 1, q, flat.data(), a.data(), 100);
    v.ModulationGeneratorProcess<float>(v.global, 1, 0.3, 250.0 / kRate, b.data(), 100);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(q, 0.3 + 100 * 250.0 / kRate, 1e-7);
}

// Host tempo sets the step (quarter notes at 120 bpm: 2 cycles a second
// at the default length); with the transport stopped the phase keeps its
// own course.
TEST_F(NModulationPluginBaseTest, HostSyncSetsTheStep)
{
    Rig<> rig;
    NModulationTestPlugin& p = *rig.plugin;
    p.Sync.enabled.SetParameterEdited(1.0);
    p.Sync.enabled.SetParameterProcessing(1.0);
    p.Sync.Update();
    ASSERT_GT(p.Sync.noteFactor, 0.0);
    rig.Render(Silence(1024), "0 tempo 120\n", {512});
    EXPECT_NEAR(p.global.PhaseStep, p.Sync.noteFactor * 120.0 / (kRate * 240.0), 1e-15);
    EXPECT_GT(p.global.LFOPhase, 0.0);
}

// The settings: "MIDIReset" and "shape" round-trip; an older document
// without "shape" loads the default shape with its "shape" value;
// "ShapeCollapsed" is written only when false and missing reads as true.
TEST_F(NModulationPluginBaseTest, StoreRoundTripsAndReadsOlderDocuments)
{
    Rig<> a;
    a.plugin->MIDIResetProcessor.resetEnabled = true;
    a.plugin->MIDIResetProcessor.phase = 0.375;
    a.plugin->MIDIResetProcessor.singleShot = true;
    a.plugin->Shape.edited.Shape = double(NOscillator::Triangle);
    a.plugin->Shape.InitializeByEdited();
    a.plugin->Shape.Initialize();
    a.plugin->ShapeCollapsed = false;
    NXmlItem saved;
    {
        NXmlStore store(&saved, NXmlStore::kStoring);
        a.plugin->Store(store);
    }
    EXPECT_TRUE(saved.HasSubItem(NStringT<60>("MIDIReset")));
    EXPECT_TRUE(saved.HasSubItem(NStringT<60>("shape")));
    EXPECT_EQ(NTestAttributeText(saved, "ShapeCollapsed"), "0");

    Rig<> b;
    {
        NXmlStore store(&saved, 0);
        b.plugin->Store(store);
    }
    EXPECT_TRUE(b.plugin->MIDIResetProcessor.resetEnabled);
    EXPECT_EQ(b.plugin->MIDIResetProcessor.phase, 0.375);
    EXPECT_TRUE(b.plugin->MIDIResetProcessor.singleShot);
    EXPECT_EQ(b.plugin->Shape.processing.Shape, double(NOscillator::Triangle));
    EXPECT_EQ(std::memcmp(a.plugin->Shape.table, b.plugin->Shape.table, sizeof(float) * NOscillator::kPoints), 0);
    EXPECT_FALSE(b.plugin->ShapeCollapsed);
    // The whole chunk round-trips byte for byte.
    NMemoryStream first, second;
    ASSERT_TRUE(a.host.SaveSettings(first));
    NBuffer chunk;
    std::memcpy(chunk.Allocate(first.GetSize()), first.GetData(), size_t(first.GetSize()));
    ASSERT_TRUE(b.host.LoadSettings(chunk));
    ASSERT_TRUE(b.host.SaveSettings(second));
    ASSERT_EQ(first.GetSize(), second.GetSize());
    EXPECT_EQ(std::memcmp(first.GetData(), second.GetData(), size_t(first.GetSize())), 0);

    // An older document: no "shape" item, the module's "shape" attribute.
    Rig<> c;
    c.plugin->ShapeCollapsed = false;
    NXmlItem old;
    NTestSetAttribute(old, "shape", NVariant(double(NOscillator::Saw)));
    {
        NXmlStore store(&old, 0);
        c.plugin->Store(store);
    }
    EXPECT_EQ(c.plugin->Shape.processing.Shape, double(NOscillator::Saw));
    EXPECT_TRUE(c.plugin->ShapeCollapsed);
    EXPECT_FALSE(c.plugin->MIDIResetProcessor.resetEnabled);
    NXmlItem older;
    {
        NXmlStore store(&older, 0);
        c.plugin->Store(store);
    }
    EXPECT_EQ(c.plugin->Shape.processing.Shape, double(NOscillator::Default));
}
} // namespace

namespace
{
// The Rate's per-voice buffer works on the logarithm: a block from 1 Hz to
// 4 Hz runs 4^(i / n) Hz.
TEST_F(NModulationPluginBaseTest, RateBufferOfAVoiceRampsInTheLogarithm)
{
    Rig<> voiced(true);
    NModulationTestPlugin& v = *voiced.plugin;
    SetRate(v, 1.0);
    v.ProcessVoicesBefore(16);
    SetRate(v, 4.0);
    v.ProcessVoicesBefore(8);
    EXPECT_TRUE(v.RateChanged);
    EXPECT_FALSE(v.RateConstant);
    std::vector<double> hz(8);
    v.Rate.GetDVoicedModulated(nullptr, 8, hz.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(hz[size_t(i)], std::pow(4.0, i / 8.0), 1e-9 * hz[size_t(i)]) << i;
    v.ProcessVoicesBefore(8);
    EXPECT_FALSE(v.RateChanged);
    EXPECT_TRUE(v.RateConstant);
}
} // namespace

namespace
{
// With the transport playing the host sets the phase, unless MIDI reset is
// on: a retriggered LFO keeps its own phase and the host only sets the step.
TEST_F(NModulationPluginBaseTest, MIDIResetKeepsItsOwnPhaseUnderHostSync)
{
    for (bool reset : {false, true})
    {
        SCOPED_TRACE(reset);
        Rig<> rig;
        NModulationTestPlugin& p = *rig.plugin;
        p.Sync.enabled.SetParameterEdited(1.0);
        p.Sync.enabled.SetParameterProcessing(1.0);
        p.MIDIResetProcessor.resetEnabled = reset;
        p.MIDIResetProcessor.phase = 0.5;
        rig.Render(Silence(4800), "0 tempo 120\n0 play on\n0 midi 90 3C 64\n", {480});
        double const factor = p.Sync.noteFactor;
        ASSERT_GT(factor, 0.0);
        double const step = factor * 120.0 / (kRate * 240.0);
        // 4800 samples at 120 bpm are 0.2 quarter notes; the own run drifts
        // by the 2^-32 truncation of its step.
        double const expected = reset ? 0.5 + step * 4800.0 : p.Sync.GetPhase() + factor * 0.2 * 0.25;
        EXPECT_NEAR(p.global.LFOPhase, expected - std::floor(expected), 5e-6);
    }
}
} // namespace
