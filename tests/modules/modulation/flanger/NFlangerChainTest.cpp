// The 32 block instances against a plain per-sample chain that tests its
// features per sample, and the voice path against the block path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "tests/modules/modulation/flanger/NFlangerTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

using namespace znflangertest;

namespace
{
using State = NFlangerPlugin::ProcessBlockState;

// The five switches stand for bits 16, 8, 4, 2 and 1 of an instance index, in declaration order:
// index 5 is 4 + 1, so glide and tremolo. RunInstance and the test each decode the index on their
// own, so the two must keep the same order, or the chain is compared with an instance that has
// other features on.
struct Flags
{
    bool dryLine, saturate, glide, depthRamp, tremolo;
};

// The chain read plainly from its description, one sample at a time.
void Reference(NFlangerPlugin& m, State const& st, Flags const& k, float** in, float** out, int n)
{
    NFlangerPlugin::NVoice& v = m.globalVoice;
    bool const sinc = m.SincReads();
    double const p = *m.PhaseDifference.processing;
    // For a negative difference the offset of eight differences keeps o + c * p at or above zero
    // for channel indices up to 8. With p = -0.3 it is 2.4, so from a phase of 0.4 channel 0
    // starts at 2.8 and channel 1 at 2.5.
    double const o = p < 0.0 ? -8.0 * p : 0.0;
    double const mr = *m.MinRange.processing;
    double const inc = v.PhaseStep;
    double endR = v.rangeNow, endS = v.rangeStep;
    std::vector<double> g(static_cast<size_t>(n), 0.0);
    for (int c = 0; c < int(m.channelCount); ++c)
    {
        double const phase = v.LFOPhase + o + c * p;
        m.ModulationGeneratorProcess<double>(v, c, phase, inc, g.data(), n);
        // Turns the sweep into a read offset in units of the range, zero or negative, which means
        // back in time. The minimum range squeezes it from the near end: at 0.15 an x of 0 becomes
        // -0.3, while -2 stays -2.
        for (double& x : g)
        {
            x = std::min(std::max(x - 1.0, -2.0), 0.0);
            if (mr > 1e-8)
                x = x * (1.0 - mr) - 2.0 * mr;
        }
        auto& M = v.lines[size_t(c)];
        auto& F = v.feedLines[size_t(c)];
        auto& Y = v.dryLines[size_t(c)];
        NFilterState& L = v.lowPassStates[size_t(c)];
        NFilterState& H = v.highPassStates[size_t(c)];
        // Every channel glides on local copies from the same start, so all channels read with the
        // same range at the same sample.
        double R = v.rangeNow, s = v.rangeStep;
        double const T = v.rangeTarget;
        double d = st.depth, j = st.jet, q = st.jetPhase, f = st.feedback;
        auto filter = [](NFilter const& c_, NFilterState& z, double x) {
            // The feedback coefficients are stored negated, hence sums throughout. The results are
            // compared for exact equality, so the grouping of the additions matters: another order
            // can round differently in the last bit.
            double a = ((c_.b0 * x + c_.b1 * z.x1) + (c_.b2 * z.x2 + c_.negA2 * z.y2)) + c_.negA1 * z.y1;
            a = std::min(std::max(a, -100000.0), 100000.0);
            z.y2 = z.y1;
            z.x2 = z.x1;
            z.y1 = a;
            z.x1 = x;
            return a;
        };
        for (int i = 0; i < n; ++i)
        {
            // The read uses the range from before this sample's step. Once a step reaches or
            // passes the target, the range lands on it exactly and the step becomes zero, after
            // which next equals T and the value stays put.
            double const readR = R;
            if (k.glide)
            {
                double next = R + s;
                if ((s > 0.0 && next >= T) || (s <= 0.0 && next < T))
                {
                    s = 0.0;
                    next = T;
                }
                R = next;
            }
            float const r = sinc ? M.GetSinc(g[size_t(i)] * readR) : M.Get(g[size_t(i)] * readR);
            double shape = 0.0;
            if (k.tremolo)
            {
                // The phase after i + 1 steps on the generator's grid.
                double const t = NFlangerPlugin::AdvancePhase(phase, inc, i + 1);
                shape = double(m.Shape.Get(t + q));
            }
            float const x = in[c][i];
            // Reading the slot before overwriting it makes this a delay of exactly F.count
            // samples. The dry line below works the same way with its own length.
            float const y = F.buffer.data[F.position];
            F.buffer.data[F.position] = x;
            F.position = F.position + 1 == F.count ? 0 : F.position + 1;
            double const b = filter(m.HighPass, H, filter(m.LowPass, L, double(y)));
            float const wetIn =
                k.saturate ? v.saturation.ProcessSample(v.saturationStates[size_t(c)], float(b)) : float(b);
            // Feedback joins after the filters and the saturation, so they shape the input but not
            // the returned signal directly. r was read before this sample is stored, and the clamp
            // at 10 bounds what a high feedback can build up in the line.
            float w = wetIn + float(f * double(r));
            w = std::min(std::max(w, -10.0f), 10.0f);
            M.buffer.data[M.position] = w;
            // The mask wraps correctly for a power-of-two count; the other two lines wrap by
            // comparison and so may have any length.
            M.position = (M.position + 1) & (M.count - 1);
            float z = x;
            if (k.dryLine)
            {
                z = Y.buffer.data[Y.position];
                Y.buffer.data[Y.position] = x;
                Y.position = Y.position + 1 == Y.count ? 0 : Y.position + 1;
            }
            // Up to a depth of 1 the dry signal stays at full level and the wet one rises; beyond
            // that the wet level holds and the dry one falls. A depth of 1.4 gives wet 1 and dry
            // 0.6.
            double const wet = std::min(std::max(d, -1.0), 1.0);
            double const dry = std::min(2.0 - std::fabs(d), 1.0);
            // The tremolo attenuates and does not boost while shape lies within -1 to 1. At j =
            // 0.7 the gain runs from 0.3 at shape -1 to 1 at shape 1; a negative j turns this
            // round, with the dip at shape 1.
            double gain = 1.0;
            if (k.tremolo)
                gain = j >= 0.0 ? 1.0 + j * (0.5 * shape - 0.5) : 1.0 + j * (0.5 * shape + 0.5);
            out[c][i] = float(wet * double(r) * gain + double(z) * dry);
            if (k.depthRamp)
                d += st.depthStep;
            if (k.tremolo)
            {
                j += st.jetStep;
                q += st.jetPhaseStep;
            }
            f += st.feedbackStep;
        }
        endR = R;
        endS = s;
    }
    // Stored after the channel loop, because writing it inside would start channel 1 where channel
    // 0 ended.
    if (k.glide)
    {
        v.rangeNow = endR;
        v.rangeStep = endS;
    }
}

using Instance = void (*)(NFlangerPlugin&, State&, float**, float**, int);
template <int I>
void RunInstance(NFlangerPlugin& m, State& st, float** in, float** out, int n)
{
    m.ProcessBlock<(I & 16) != 0, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>(st, in, out, n);
}
template <int... I>
constexpr std::array<Instance, 32> MakeInstances(std::integer_sequence<int, I...>)
{
    return {&RunInstance<I>...};
}
constexpr std::array<Instance, 32> kInstances = MakeInstances(std::make_integer_sequence<int, 32>());

// A module with every feature's state in motion: a glide under way, a tape
// dry line, saturation, a running sweep with a phase difference.
void Prepare(Direct& d, bool sinc)
{
    NFlangerPlugin& m = *d.f;
    SetValue(m.PhaseDifference, -0.3);
    SetValue(m.MinRange, 0.15);
    SetValue(m.Delay, 0.0004);
    // The glide is set by hand: 3.5 samples at 0.01 per sample take about 350 steps, so the
    // landing on the target falls within the second 300-sample block and both sides of it are
    // compared.
    NFlangerPlugin::NVoice& v = m.globalVoice;
    v.rangeNow = 200.0;
    v.rangeTarget = 203.5;
    v.rangeLastTarget = 203.5;
    v.rangeStep = 0.01;
    v.UpdateLines(m, 1, sinc, *m.Delay.processing);
    v.saturation.mix = 0.6f;
    v.LFOPhase = 0.4;
    v.PhaseStep = 3.7 / 48000.0;
}

// Two modules are prepared alike and fed the same noise, one through Reference and one through the
// instance. Their delay lines, filters and glide carry over between blocks, so a difference in
// stored state can also show in a later block's output.
TEST(NFlangerChainTest, EveryInstanceEqualsThePlainChain)
{
    int const n = 300;
    std::vector<float> const noise0 = zntest::Noise(3 * n, 5);
    std::vector<float> const noise1 = zntest::Noise(3 * n, 6);
    for (bool const sinc : {false, true})
        for (int index = 0; index < 32; ++index)
        {
            Flags const k{(index & 16) != 0, (index & 8) != 0, (index & 4) != 0, (index & 2) != 0, (index & 1) != 0};
            SCOPED_TRACE(index + (sinc ? 100 : 0));
            Direct a(2, 48000.0, false, sinc);
            Direct b(2, 48000.0, false, sinc);
            Prepare(a, sinc);
            Prepare(b, sinc);
            State st;
            // The ramps cross the places where the formulas change within a block of 300: depth
            // falls from 1.4 through 1 after about 100 samples, and jet from 0.7 through 0 after
            // about 234.
            st.depth = 1.4;
            st.depthStep = k.depthRamp ? -0.004 : 0.0;
            st.jet = 0.7;
            st.jetStep = -0.003;
            st.jetPhase = 0.1;
            st.jetPhaseStep = 0.0005;
            st.feedback = 0.9;
            st.feedbackStep = -0.002;
            for (int block = 0; block < 3; ++block)
            {
                std::vector<float> in0(noise0.begin() + block * n, noise0.begin() + (block + 1) * n);
                std::vector<float> in1(noise1.begin() + block * n, noise1.begin() + (block + 1) * n);
                std::vector<float> ra(static_cast<size_t>(n)), rb(ra), ia(ra), ib(ra);
                float* inputs[2] = {in0.data(), in1.data()};
                float* refOut[2] = {ra.data(), rb.data()};
                float* instOut[2] = {ia.data(), ib.data()};
                // Each side gets its own copy, so every block starts from the same ramp values
                // whatever a run does to its state.
                State sa = st, sb = st;
                Reference(*a.f, sa, k, inputs, refOut, n);
                kInstances[size_t(index)](*b.f, sb, inputs, instOut, n);
                ASSERT_EQ(ra, ia) << "block " << block;
                ASSERT_EQ(rb, ib) << "block " << block;
                EXPECT_EQ(a.f->globalVoice.rangeNow, b.f->globalVoice.rangeNow);
                EXPECT_EQ(a.f->globalVoice.rangeStep, b.f->globalVoice.rangeStep);
                for (Direct* d : {&a, &b})
                {
                    // Reference leaves the LFO phase alone, so the test advances it by one block
                    // for both modules and wraps it into 0 to 1.
                    auto& v = d->f->globalVoice;
                    v.LFOPhase += v.PhaseStep * n;
                    v.LFOPhase -= std::floor(v.LFOPhase);
                }
            }
        }
}

// Without modulation sources the voice path hears what the block path hears,
// also with a negative phase difference whose base offset (-8 x difference) is
// no whole cycle: channel 0's sweep starts at that offset in both paths. Blocks
// longer than the paths' pieces included. With analog drift on "Jet phase"
// (Jet 0, so inaudible) the five single-precision values run as per-sample
// buffers, which for values exact in single precision changes nothing either.
// After the voice's creation nothing allocates.
TEST(NFlangerChainTest, VoicePathEqualsBlockPathWithoutModulation)
{
    struct
    {
        double difference;
        bool drift;
    } const rows[] = {{-0.3, false}, {0.0, false}, {0.375, false}, {-0.3, true}};
    for (auto const& row : rows)
    {
        SCOPED_TRACE(row.difference + (row.drift ? 10.0 : 0.0));
        Direct block(2, 48000.0);
        Direct voiced(2, 48000.0, true);
        ASSERT_TRUE(voiced.f->perVoiceMode);
        ASSERT_NE(voiced.f->Depth.modulationProcessor, nullptr);
        for (Direct* d : {&block, &voiced})
        {
            NFlangerPlugin& m = *d->f;
            SetValue(m.PhaseDifference, row.difference);
            SetValue(m.Rate, 2.5);
            SetValue(m.Jet, row.drift ? 0.0 : 0.5);
            // 0.2 has no exact single-precision form, unlike the jet, feedback and depth values
            // here. In the drift row Jet is 0, which makes the tremolo gain 1 whatever the phase.
            SetValue(m.JetPhase, 0.2);
            SetValue(m.Feedback, 0.625);
            SetValue(m.Depth, 1.25);
            SetValue(m.Range, 0.003);
            SetValue(m.MinRange, 0.1);
            *m.Mode.value.value = 1;
        }
        if (row.drift)
        {
            voiced.f->GetModulationManager().analogDriftOn = true;
            voiced.f->JetPhase.modulationProcessor->SetDefaultAnalogDrift(0.5);
            ASSERT_TRUE(voiced.f->JetPhase.modulationProcessor->IsAnalogDriftEnabled());
        }
        // Raw, suitably aligned bytes shared by all rows. The null call asks for the size, the
        // next one sets the voice up in place, and the explicit destructor call at the end of the
        // row must come before the storage is used again.
        alignas(std::max_align_t) static unsigned char storage[sizeof(NFlangerPlugin::NVoice) + 64];
        ASSERT_EQ(voiced.f->AllocateVoice(nullptr), int(sizeof(NFlangerPlugin::NVoice)));
        voiced.f->AllocateVoice(reinterpret_cast<NVoiceData*>(storage));
        auto* voice = reinterpret_cast<NFlangerPlugin::NVoice*>(storage);
        NVoiceInfo info;

        std::vector<float> const l = zntest::Noise(7000, 8);
        std::vector<float> const r = zntest::Noise(7000, 9);
        Planar const expected = block.Render({l, r}, {512, 3000, 77});
        Planar got(2, std::vector<float>(l.size()));
        std::vector<float> li = l, ri = r;
        int const sizes[] = {512, 3000, 77};
        int64_t allocations = 0;
        {
            // The buffers are made before this scope and the renders compared after it, so their
            // allocations do not enter the count.
            zntest::AllocationScope scope;
            EXPECT_EQ(voiced.f->CreateVoice(info, voice), 1);
            EXPECT_EQ(voice->LFOPhase, 0.0);
            size_t k = 0;
            // The sizes repeat in turn, as 512, 3000, 77, 512 and then the remaining 2899 of 7000.
            // ProcessVoicesBefore comes ahead of ProcessVoice for every piece, with the same
            // length.
            for (size_t done = 0; done < l.size();)
            {
                int const len = int(std::min(size_t(sizes[k++ % 3]), l.size() - done));
                float* in[2] = {li.data() + done, ri.data() + done};
                float* out[2] = {got[0].data() + done, got[1].data() + done};
                voiced.f->ProcessVoicesBefore(len);
                voiced.f->ProcessVoice(info, voice, in, out, len, 0);
                done += size_t(len);
            }
            allocations = scope.Count();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(got[0], expected[0]);
        EXPECT_EQ(got[1], expected[1]);
        EXPECT_EQ(voice->LFOPhase, block.f->globalVoice.LFOPhase) << "the voice's own phase";
        voice->~NVoice();
    }
}
} // namespace
