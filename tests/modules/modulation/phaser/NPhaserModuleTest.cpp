// The phaser module: its parameters, the all-pass chain against scipy, the stage counts,
// channel phases, restarts, state and the multiband form.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/modulation/phaser/NPhaserMBPlugin.h"
#include "params/modulation/NModulationManager.h"
#include "params/modulation/NModulationProcessorData.h"
#include "tests/modules/modulation/phaser/NPhaserTestSupport.h"

using namespace znphasertest;

// The phaser's own parameters in creation order, their defaults, and the tail.
TEST(NPhaserModule, ParametersAndTail)
{
    zntest::ModuleHost m("Phaser");
    NAudioPlugin& p = *m.plugin;
    std::vector<std::string> ids;
    for (int i = 0; i < p.GetRegisteredCount(); ++i)
        ids.push_back(Utf8(p.GetParameterID(i)));
    std::vector<std::string> const own = {"Depth",  "MinFreq",   "MaxFreq",    "rate",      "feedback",
                                          "delays", "phasediff", "Saturation", "ShapeMode", "InvertFeedback"};
    size_t at = 0;
    for (std::string const& id : ids)
        if (at < own.size() && id == own[at])
            ++at;
    EXPECT_EQ(at, own.size()) << "own parameters out of order";
    EXPECT_NE(std::find(ids.begin(), ids.end(), "LFOOverride"), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "VoicePhase"), ids.end()) << "only in voice mode";

    auto& d = static_cast<NPhaserPlugin&>(p);
    EXPECT_DOUBLE_EQ(d.DryWet.GetProcessing(), 0.4);
    EXPECT_DOUBLE_EQ(d.MinFrequency.GetProcessing(), 400.0);
    EXPECT_DOUBLE_EQ(d.MaxFrequency.GetProcessing(), 2000.0);
    EXPECT_DOUBLE_EQ(d.Rate.GetProcessing(), 2.0);
    EXPECT_DOUBLE_EQ(d.Rate.Maximum(), d.extendedRate ? 100.0 : 20.0);
    EXPECT_DOUBLE_EQ(d.Feedback.GetProcessing(), 0.7);
    EXPECT_EQ(d.Mode.GetInt(), 4);
    EXPECT_DOUBLE_EQ(d.PhaseDifference.GetProcessing(), 0.5);
    EXPECT_DOUBLE_EQ(d.PhaseDifference.Minimum(), -1.0);
    EXPECT_DOUBLE_EQ(d.PhaseDifference.value.origin, 0.5);
    EXPECT_DOUBLE_EQ(d.Saturation.GetProcessing(), 0.0);
    EXPECT_EQ(d.ShapeMode.GetIndex(), 0);
    EXPECT_FALSE(d.InvertFeedback.GetState());
    EXPECT_EQ(Utf8(d.PhaseDifference.shortName), "Width");
    for (NParameter* q : {static_cast<NParameter*>(&d.DryWet), static_cast<NParameter*>(&d.MinFrequency),
                          static_cast<NParameter*>(&d.Feedback), static_cast<NParameter*>(&d.Saturation)})
        EXPECT_FALSE(q->HasFlag(NParameterFlags::NotifyOwner)) << Utf8(q->GetParameterName(0));
    EXPECT_TRUE(d.Mode.HasFlag(NParameterFlags::NotifyOwner));
    EXPECT_TRUE(d.PhaseDifference.HasFlag(NParameterFlags::NotifyOwner));

    for (double rate : {44100.0, 96000.0})
        EXPECT_EQ(Direct(2, rate).d->GetTailSamples(), 1024) << rate;

    // With the plain phase-sync feature the width cannot go below 0.
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> owner(&NPhaserPluginBasicInterface_Create(params));
    owner->featureFlags |= NPluginFeatureFlags::PhaseSyncPlain;
    owner->InitializePlugin();
    auto& plain = static_cast<NPhaserPlugin&>(*owner);
    EXPECT_DOUBLE_EQ(plain.PhaseDifference.Minimum(), 0.0);
    EXPECT_DOUBLE_EQ(plain.PhaseDifference.value.origin, 0.0);
}

// The sweep held at its bottom by the override: four stages at w = 2 * 400 / 48000, no
// feedback, half wet. The measured response is 0.5 (1 + H^4) of the first-order all-pass
// H = (z^-1 - a) / (1 - a z^-1), a = (1 - w) / (1 + w), with its notches near 105.5 Hz and
// 614.4 Hz, against scipy's freqz.
TEST(NPhaserModule, NotchesOfTheHeldSweep)
{
    Direct m(1, 48000.0);
    m.Override(-1.0);
    m.Plain(4, 0.5);
    std::vector<float> const h = m.Render(Impulse(1, 8192))[0];
    std::vector<double> const r = zntest::PythonNumbers(R"(
from scipy.signal import freqz
from scipy.optimize import minimize_scalar
h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)
fs = 48000.0
w = 2 * 400 / fs
a = (1 - w) / (1 + w)
f = np.linspace(20, 20000, 4000)
_, got = freqz(h, worN=f, fs=fs)
_, H = freqz([-a, 1], [1, -a], worN=f, fs=fs)
print(np.max(np.abs(got - 0.5 * (1 + H**4))))
for lo, hi in ((90, 120), (590, 640)):
    mag = lambda x: abs(freqz(h, worN=[x], fs=fs)[1][0])
    best = minimize_scalar(mag, bounds=(lo, hi), method='bounded', options={'xatol': 1e-5})
    print(best.x, 20 * np.log10(mag(best.x)))
)",
                                                        h);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_LT(r[0], 2e-5) << "response differs from 0.5 (1 + H^4)";
    EXPECT_NEAR(r[1], 105.5, 0.1);
    EXPECT_LT(r[2], -40.0);
    EXPECT_NEAR(r[3], 614.4, 0.1);
    EXPECT_LT(r[4], -40.0);
}

// The coefficient at the bottom of a Linear sweep at 44.1 kHz (w = 2 f / fs, not pre-warped).
TEST(NPhaserModule, CoefficientAtTheBottomOfTheSweep)
{
    float x = -1.0f;
    float w = 0.0f;
    NPhaserMapSweep(NPhaserShape::Linear, &x, &w, 1, 400.0 * 2.0 / 44100.0, 2000.0 * 2.0 / 44100.0, 2.0 / 44100.0);
    // The sweep runs in single precision: within a few units of w's last place.
    EXPECT_NEAR(NPhaserCoefficient(w), 0.9643652561247216, 5e-9);
    // The other shapes meet the same ends.
    for (int shape : {NPhaserShape::Squared, NPhaserShape::Logarithmic})
    {
        bool const lg = shape == NPhaserShape::Logarithmic;
        double const lo = lg ? std::log(400.0) : 400.0 * 2.0 / 44100.0;
        double const hi = lg ? std::log(2000.0) : 2000.0 * 2.0 / 44100.0;
        float ends[2] = {-1.0f, 1.0f};
        NPhaserMapSweep(shape, ends, ends, 2, lo, hi, 2.0 / 44100.0);
        EXPECT_NEAR(ends[0], 800.0 / 44100.0, 2e-7) << shape;
        EXPECT_NEAR(ends[1], 4000.0 / 44100.0, 2e-7) << shape;
    }
    // "Squared" spends more of the cycle near the bottom: at the middle of the sweep it is a
    // quarter of the way up.
    float mid = 0.0f;
    NPhaserMapSweep(NPhaserShape::Squared, &mid, &mid, 1, 0.0, 1.0, 1.0);
    EXPECT_FLOAT_EQ(mid, 0.25f);
}

// Mode 1 runs one all-pass stage and Mode 100 a hundred, each the first-order all-pass of
// scipy's lfilter at the held coefficient (fully wet, no feedback, 44.1 kHz).
TEST(NPhaserModule, ModeIsTheStageCount)
{
    for (int stages : {1, 4, 100})
    {
        SCOPED_TRACE(stages);
        Direct m(1, 44100.0);
        m.Override(-1.0);
        m.Plain(stages, 1.0);
        std::vector<float> const y = m.Render(Impulse(1, 16384))[0];
        std::vector<double> const r = zntest::PythonNumbers(std::string(R"(
from scipy.signal import lfilter
y = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)
w = np.float64(np.float32(2 * 400 / 44100.0))
a = (1 - w) / (1 + w)
x = np.zeros(len(y)); x[0] = 1
for _ in range()") + std::to_string(stages) + R"():
    x = lfilter([-a, 1], [1, -a], x)
print(np.max(np.abs(x - y)), np.max(np.abs(x)))
)",
                                                            y);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_LT(r[0], 2e-5 * r[1] + 1e-6);
    }
}

// Channel k runs k x Phase difference cycles ahead of channel 0: 0.5 puts channel 1 half a
// cycle ahead, 0, 1 and -1 make no difference. With the override every channel gets the
// same values.
TEST(NPhaserModule, PhaseDifferenceBetweenChannels)
{
    struct Case
    {
        double difference;
        double offset;
    };
    for (Case c : {Case{0.5, 1.5}, Case{-0.5, 0.5}, Case{0.0, 1.0}, Case{1.0, 2.0}, Case{-1.0, 0.0}, Case{0.25, 1.25}})
    {
        Direct m(2, 48000.0);
        SetValue(m.d->PhaseDifference, c.difference);
        m.d->AnyChangeNotify();
        EXPECT_DOUBLE_EQ(m.d->PhaseOffsets[1], c.offset) << c.difference;
    }

    std::vector<float> const noise = zntest::Noise(20000, 3);
    Planar const same = {noise, noise};
    for (double difference : {0.0, 1.0, -1.0})
    {
        Direct m(2, 48000.0);
        SetValue(m.d->PhaseDifference, difference);
        m.d->AnyChangeNotify();
        Planar const y = m.Render(same);
        for (size_t i = 0; i < noise.size(); ++i)
            ASSERT_EQ(y[0][i], y[1][i]) << difference << " " << i;
    }

    Direct stereo(2, 48000.0);
    Planar const y = stereo.Render(same);
    Direct ahead(1, 48000.0);
    ahead.d->Voice.LFOPhase = 0.5;
    std::vector<float> const z = ahead.Render({noise})[0];
    double most = 0.0, apart = 0.0;
    for (size_t i = 0; i < noise.size(); ++i)
    {
        most = std::max(most, double(std::fabs(y[1][i] - z[i])));
        apart = std::max(apart, double(std::fabs(y[1][i] - y[0][i])));
    }
    EXPECT_LT(most, 1e-5) << "channel 1 is not half a cycle ahead";
    EXPECT_GT(apart, 0.01) << "the channels should differ";

    Direct held(2, 48000.0);
    held.Override(0.3);
    Planar const h = held.Render(same);
    EXPECT_EQ(h[0], h[1]);
}

// A skipped stretch restarts the sweep at phase 0 with empty states: what follows equals a
// fresh phaser.
TEST(NPhaserModule, SkippedStretchRestarts)
{
    Planar const before = Noise(2, 3000, 1);
    Planar const after = Noise(2, 4000, 9);
    Direct used(2, 48000.0);
    used.Render(before);
    used.d->ProcessSpace(256);
    EXPECT_EQ(used.d->Voice.LFOPhase, 0.0);
    Direct fresh(2, 48000.0);
    EXPECT_EQ(used.Render(after), fresh.Render(after));
}

// Dry/Wet 0 passes the input; Dry/Wet moved from 0.2 to 0.6 ramps over the next block by
// 0.00625 per sample of 64, then holds. The chain does not depend on the mix, so a fully wet
// twin gives the chain's output y and out = x + wet (y - x).
TEST(NPhaserModule, DryWetMixAndRamp)
{
    Planar const x = Noise(1, 64 * 3, 4);
    {
        Direct m(1, 48000.0);
        SetValue(m.d->DryWet, 0.0);
        EXPECT_EQ(m.Render(x, {64}), x);
    }
    Direct wet(1, 48000.0);
    SetValue(wet.d->DryWet, 1.0);
    Planar const y = wet.Render(x, {64});
    Direct m(1, 48000.0);
    SetValue(m.d->DryWet, 0.2);
    Planar out(1, std::vector<float>(x[0].size()));
    for (int b = 0; b < 3; ++b)
    {
        if (b == 1)
            *m.d->DryWet.processing = 0.6;
        Planar const part = m.Render({std::vector<float>(x[0].begin() + b * 64, x[0].begin() + (b + 1) * 64)}, {64});
        std::copy(part[0].begin(), part[0].end(), out[0].begin() + b * 64);
    }
    for (int i = 0; i < 64 * 3; ++i)
    {
        double const d = double(y[0][size_t(i)]) - double(x[0][size_t(i)]);
        if (std::fabs(d) < 0.05)
            continue;
        double const factor = (double(out[0][size_t(i)]) - double(x[0][size_t(i)])) / d;
        double const want = i < 64 ? 0.2 : i < 128 ? 0.2 + 0.00625 * (i - 64) : 0.6;
        EXPECT_NEAR(factor, want, 2e-5) << i;
    }
}

// Feedback 1 (inverted or not) with loud input: no stage leaves -10..10, the output stays
// finite and bounded; saturation on still gives finite output.
TEST(NPhaserModule, FullFeedbackStaysBounded)
{
    for (bool invert : {false, true})
        for (double saturation : {0.0, 1.0})
        {
            SCOPED_TRACE(std::to_string(invert) + " " + std::to_string(saturation));
            Direct m(2, 48000.0);
            SetValue(m.d->Feedback, 1.0);
            SetValue(m.d->Saturation, saturation);
            SetValue(m.d->DryWet, 1.0);
            *m.d->Mode.value.value = 100;
            *m.d->InvertFeedback.state = invert;
            Planar x = Noise(2, 8000, 2);
            for (auto& c : x)
                for (float& v : c)
                    v *= 8.0f;
            for (auto const& c : m.Render(x))
                for (float v : c)
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 10.0f);
            for (double s : m.d->Voice.Stages)
                ASSERT_LE(std::fabs(s), 10.0);
        }
}

// A stored Mode outside 1..100 ("delays" 500 in an old document) loads clamped.
TEST(NPhaserModule, StoredModeLoadsWithinRange)
{
    struct Case
    {
        char const* text;
        int mode;
    };
    for (Case c : {Case{"500", 100}, Case{"-3", 1}, Case{"12", 12}})
    {
        Direct m(2, 48000.0);
        NXmlItem item;
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>("parameterdelays")), NVariant(NStringT<60>(c.text)));
        NXmlStore store(&item, 0);
        m.d->Store(store);
        EXPECT_EQ(m.d->Mode.GetInt(), c.mode) << c.text;
    }
}

// Split invariance, no allocation after set-up, nothing non-finite escaping, the state's
// round trip, at the defaults and with everything moved.
TEST(NPhaserModule, ModuleChecks)
{
    zntest::ExpectModuleInvariants("Phaser", "");
    zntest::ExpectModuleInvariants("Phaser", "0 text feedback 100 %\n0 text delays 100\n0 text phasediff -90\n"
                                             "0 text Saturation 60 %\n0 text ShapeMode Logarithmic\n"
                                             "0 text InvertFeedback On\n0 text MinFreq 3000 Hz\n"
                                             "0 text MaxFreq 90 Hz\n0 text rate 7 Hz\n");
    zntest::ExpectModuleInvariants("Phaser", "0 text LFOOverride 20 %\n0 text ShapeMode Squared\n");
    zntest::ExpectModuleInvariants("PhaserMB", "");
}

// A voice of a phaser whose parameters have no live modulation runs as the block path does:
// the current values, unramped, its own phase from 0; a mono voice uses channel 0 only.
TEST(NPhaserVoiced, SteadyVoiceEqualsTheBlockPath)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        Planar const x = Noise(channels, 4096, 6);
        Direct block(channels, 48000.0);
        Planar const want = block.Render(x, {256});

        Direct m(channels, 48000.0, true);
        NPhaserPlugin& d = *m.d;
        ASSERT_NE(d.DryWet.modulationProcessor, nullptr);
        std::vector<unsigned char> storage(size_t(d.AllocateVoice(nullptr)) + 64);
        void* aligned = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
        auto* voice = reinterpret_cast<NPhaserPlugin::NVoice*>(aligned);
        d.AllocateVoice(voice);
        NVoiceInfo info;
        EXPECT_EQ(d.CreateVoice(info, voice), 1);
        d.AnyChangeNotify();
        Planar got(size_t(channels), std::vector<float>(x[0].size()));
        for (size_t at = 0; at < x[0].size(); at += 256)
        {
            float* ip[2] = {const_cast<float*>(x[0].data()) + at,
                            channels > 1 ? const_cast<float*>(x[1].data()) + at : nullptr};
            float* op[2] = {got[0].data() + at, channels > 1 ? got[1].data() + at : nullptr};
            d.ProcessVoicesBefore(256);
            EXPECT_EQ(d.ProcessVoice(info, voice, ip, op, 256, 0), 0);
        }
        for (int c = 0; c < channels; ++c)
            for (size_t i = 0; i < x[0].size(); ++i)
                ASSERT_NEAR(got[size_t(c)][i], want[size_t(c)][i], 1e-5) << c << " " << i;
        voice->~NVoice();
    }
}

// "PhaserMB": six basic phaser bands owned by it, four modulators and 64 macro controls.
TEST(NPhaserMBModule, Structure)
{
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> owner(&NPhaserMBPluginInterface_Create(params));
    auto& mb = static_cast<NPhaserMBPlugin&>(*owner);
    mb.InitializePlugin();
    ASSERT_EQ(mb.GetBandPluginCount(), 6);
    for (int b = 0; b < 6; ++b)
    {
        auto* band = dynamic_cast<NPhaserPluginBasic*>(&mb.GetBand(b));
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->IsBasic());
        EXPECT_EQ(band->GetParent(), &mb);
        EXPECT_EQ(band->GetModulatorCount(), 0);
    }
    EXPECT_EQ(mb.modulatorCount, 4);
    EXPECT_EQ(mb.multiParameterCount, 64);
    EXPECT_EQ(mb.GetModulatorCount(), 4);
    EXPECT_EQ(mb.multiParameters.GetCount(), 64);
    EXPECT_FALSE(mb.IsBasic());
}

// A block longer than set-up promised runs in pieces of the scratch reserved at set-up: no
// allocation, no per-sample arrays sized by the block, the same output as those pieces.
TEST(NPhaserModule, OversizedBlockRunsInReservedPieces)
{
    for (bool voiced : {false, true})
    {
        SCOPED_TRACE(voiced);
        Planar const x = Noise(2, 5000, 8);
        auto run = [&](std::vector<int> const& blocks) {
            Direct m(2, 48000.0, voiced, 256);
            NPhaserPlugin& d = *m.d;
            std::vector<unsigned char> storage(size_t(d.AllocateVoice(nullptr)) + 64);
            auto* voice = reinterpret_cast<NPhaserPlugin::NVoice*>(storage.data() + 64 -
                                                                   reinterpret_cast<uintptr_t>(storage.data()) % 64);
            d.AllocateVoice(voice);
            NVoiceInfo info;
            d.CreateVoice(info, voice);
            d.AnyChangeNotify();
            Planar in = x, out(2, std::vector<float>(x[0].size()));
            zntest::AllocationScope scope;
            size_t k = 0;
            for (size_t at = 0; at < x[0].size();)
            {
                int const n = int(std::min<size_t>(size_t(blocks[k++ % blocks.size()]), x[0].size() - at));
                float* ip[2] = {in[0].data() + at, in[1].data() + at};
                float* op[2] = {out[0].data() + at, out[1].data() + at};
                if (voiced)
                {
                    d.ProcessVoicesBefore(n);
                    d.ProcessVoice(info, voice, ip, op, n, 0);
                }
                else
                {
                    d.ProcessBasicPlugin(ip, op, n);
                }
                at += size_t(n);
            }
            EXPECT_EQ(scope.Count(), 0);
            voice->~NVoice();
            return out;
        };
        EXPECT_EQ(run({5000}), run({1024, 1024, 1024, 1024, 904}));
    }
}

namespace
{
// A source whose value is the voice's note / 120, constant within a block.
class NoteSource : public NModulationSource
{
public:
    NoteSource() : NModulationSource(NStringT<60>("Note")) { flags = kConstant; }
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return true; }
    double GetSourceValue(NVoiceInfo& voice, void*, NParameter*, int, bool) override { return voice.note / 120.0; }
    void FillStream(NVoiceInfo& voice, void*, NParameter*, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = float(voice.note / 120.0);
    }
};
} // namespace

// Two voices whose Min frequency a per-note source moves apart sweep different ranges in the
// same block: each equals the block path at its own Min frequency.
TEST(NPhaserVoiced, VoicesSweepTheirOwnRanges)
{
    Direct m(2, 48000.0, true);
    NPhaserPlugin& d = *m.d;
    NoteSource source;
    d.GetModulationManager().AddSource(source);
    NModulationProcessor& p = *d.MinFrequency.modulationProcessor;
    int const counts[4] = {1, 0, 0, 0};
    p.SetCounts(1, counts);
    p.data->rows[0][0].source = 0;
    *p.data->rows[0][0].amount.processing = 1.0;
    *p.data->rows[0][0].amount.value.value = 1.0;
    *p.data->Depth.processing = 1.0;
    SetValue(d.MaxFrequency, 5000.0);
    d.AnyChangeNotify();

    Planar const x = Noise(2, 2048, 12);
    struct Voice
    {
        std::vector<unsigned char> storage;
        NPhaserPlugin::NVoice* voice = nullptr;
        NModulationManagerVoice records;
        NVoiceInfo info;
        Planar out;
    };
    Voice voices[2];
    int const notes[2] = {0, 30};
    for (int v = 0; v < 2; ++v)
    {
        Voice& e = voices[v];
        e.storage.resize(size_t(d.AllocateVoice(nullptr)) + 64);
        e.voice = reinterpret_cast<NPhaserPlugin::NVoice*>(e.storage.data() + 64 -
                                                           reinterpret_cast<uintptr_t>(e.storage.data()) % 64);
        d.AllocateVoice(e.voice);
        e.records.Prepare(1, 1024);
        e.records.SetSourceActive(0, true);
        e.info.note = notes[v];
        e.info.modulationVoice = &e.records;
        d.CreateVoice(e.info, e.voice);
        e.out.assign(2, std::vector<float>(x[0].size()));
    }
    double minimum[2] = {};
    for (size_t at = 0; at < x[0].size(); at += 256)
    {
        d.ProcessVoicesBefore(256);
        for (int v = 0; v < 2; ++v)
        {
            Voice& e = voices[v];
            e.records.BeginBlock(256);
            minimum[v] = d.MinFrequency.GetDVoicedConstant(&e.info, 0);
            float* ip[2] = {const_cast<float*>(x[0].data()) + at, const_cast<float*>(x[1].data()) + at};
            float* op[2] = {e.out[0].data() + at, e.out[1].data() + at};
            d.ProcessVoice(e.info, e.voice, ip, op, 256, 0);
        }
    }
    EXPECT_NEAR(minimum[0], 400.0, 1e-6);
    EXPECT_GT(minimum[1], 1000.0);
    for (int v = 0; v < 2; ++v)
    {
        SCOPED_TRACE(v);
        Direct block(2, 48000.0);
        SetValue(block.d->MinFrequency, minimum[v]);
        SetValue(block.d->MaxFrequency, 5000.0);
        Planar const want = block.Render(x, {256});
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < x[0].size(); ++i)
                ASSERT_NEAR(voices[v].out[size_t(c)][i], want[size_t(c)][i], 1e-5) << c << " " << i;
        voices[v].voice->~NVoice();
    }
}

// The four-stage pair loop keeps its states in registers and tests the limits once per
// sample; with loud input, full feedback, non-finite samples and saturation on and off it
// gives the general loop's bits.
TEST(NPhaserKernel, FourStagePairEqualsTheGeneralLoop)
{
    for (bool saturate : {false, true})
    {
        SCOPED_TRACE(saturate);
        int const n = 4000;
        Planar x = Noise(2, n, 5);
        for (auto& c : x)
            for (float& v : c)
                v *= 8.0f;
        x[0][100] = NAN;
        x[1][200] = INFINITY;
        x[0][300] = -INFINITY;
        Planar w = Noise(2, n, 9);
        for (auto& c : w)
            for (float& v : c)
                v = 0.02f + 0.01f * v;
        float const* in[2] = {x[0].data(), x[1].data()};
        float const* sweep[2] = {w[0].data(), w[1].data()};
        Planar outs[2];
        std::vector<double> ends[2];
        for (int run = 0; run < 2; ++run)
        {
            std::vector<double> stages(2 * kPhaserMaxStages, 0.0), feedback(2, 0.0);
            NSaturationState sat[2];
            NSaturation saturation;
            saturation.even = 1.0f;
            saturation.Initialize(NSaturationMode::Clip2, 0.0, 1, 0);
            NPhaserChannelState state[2] = {{stages.data(), &feedback[0], &sat[0]},
                                            {stages.data() + kPhaserMaxStages, &feedback[1], &sat[1]}};
            outs[run] = Planar(2, std::vector<float>(size_t(n)));
            float* out[2] = {outs[run][0].data(), outs[run][1].data()};
            NPhaserRamp const g{1.0, 0.0}, mix{saturate ? 0.7 : 0.0, 0.0}, wet{0.5, 0.0};
            // Odd pieces, so the states cross calls too.
            for (int done = 0, piece = 1; done < n; done += piece, piece = piece * 3 % 509 + 1)
            {
                int const m = std::min(piece, n - done);
                float const* i2[2] = {in[0] + done, in[1] + done};
                float const* w2[2] = {sweep[0] + done, sweep[1] + done};
                float* o2[2] = {out[0] + done, out[1] + done};
                auto go = [&]<bool S>() {
                    if (run == 0)
                        NPhaserProcessPair<S>(i2, o2, w2, m, 4, state, saturation, g, mix, wet);
                    else
                        NPhaserProcessPairFixed<4, S>(i2, o2, w2, m, state, saturation, g, mix, wet);
                };
                saturate ? go.template operator()<true>() : go.template operator()<false>();
            }
            ends[run] = stages;
            ends[run].insert(ends[run].end(), feedback.begin(), feedback.end());
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(outs[0][size_t(c)][size_t(i)]),
                          std::bit_cast<uint32_t>(outs[1][size_t(c)][size_t(i)]))
                    << c << " " << i;
        for (size_t k = 0; k < ends[0].size(); ++k)
            ASSERT_EQ(std::bit_cast<uint64_t>(ends[0][k]), std::bit_cast<uint64_t>(ends[1][k])) << k;
    }
}
