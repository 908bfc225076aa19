// Every one of the 1536 kernel instances against a plain scalar model written from the
// reference order of the combined kernel: seeded random lines, states and input, 1, 2 and 3
// channels, blocks of 1, 7, 64 and 513, with and without ramps. Bit for bit.

#include <gtest/gtest.h>

#include "base/core/NRandT.h"
#include "modules/delay/NDelayPlugin.h"
#include "modules/delay/NDelayReferenceKernel.h"
#include "tests/support/NDirectModule.h"

using namespace zntest;
using Direct = zntest::DirectModule<NDelayPlugin, NDelayPluginBasicInterface_Create>;
using Switches = NDelayReferenceKernel::Switches;

namespace
{
using Rand = NRandT<NRandBase, unsigned int>;

// The cast sets the range. A draw of 0 gives -1, 2^31 gives 0, and the largest 32-bit draw,
// 4294967295, rounds to exactly 1.0f, so both ends can occur.
float Uniform()
{
    return float(double(Rand::Global.Get()) / 2147483648.0 - 1.0);
}
// Gives 0 to n - 1, and n must be positive because it is the divisor. The modulo is done unsigned,
// so large draws cannot turn negative.
int Below(int n)
{
    return int(Rand::Global.Get() % unsigned(n));
}

// --- one scenario, built twice from the same seed ---

struct Scenario
{
    uint64_t seed;
    Switches k;
    int channels;
    bool shuffle;
    bool transition;
};

// Reseeds the shared generator and then draws in a fixed order, so two calls with the same
// scenario leave two voices with equal lines and settings. How many draws are made depends on the
// scenario, so both voices must be prepared from the same one.
void Prepare(NDelayPlugin& m, NDelayPlugin::NVoice& v, Scenario const& s, ProcessBlockState& st)
{
    Rand::Global.SetSeed(s.seed);
    v.Setup(m);
    int const tap = 0;
    v.ShuffleActive[tap] = s.shuffle;
    auto size = [&](NDelayMod<float>& l, int n, bool modern) {
        l.Reserve(4096);
        if (modern)
            l.SetCountB(n);
        else
            l.SetCount(n);
        // Fills the whole ring and not just the n samples in use, so a kernel that reads at a
        // wrong position meets a different random value instead of a zero.
        for (int i = 0; i < l.Size; ++i)
            l.Buffer[i] = Uniform();
    };
    for (int c = 0; c < s.channels; ++c)
    {
        size(v.Lines[tap][size_t(c)], 3 + Below(300), s.k.modern);
        size(v.ShuffleLines[tap][size_t(c)], 1 + Below(200), s.k.modern);
        if (s.transition)
        {
            // A glide or a cross-fade running, with a further change pending for the latter.
            for (NDelayMod<float>* l : {&v.Lines[tap][size_t(c)], &v.ShuffleLines[tap][size_t(c)]})
            {
                l->FadeLength = 5 + Below(40);
                if (s.k.modern)
                {
                    l->SetCountB(3 + Below(500));
                    l->SetCountB(3 + Below(500));
                }
                else
                    l->SetCount(3 + Below(500));
            }
        }
    }
    for (int side = 0; side < 2; ++side)
    {
        // The offset lines go through SetCount even when the instance is a modern one; the flag
        // passed here is fixed to false.
        size(v.OffsetLines[tap][side], 1 + Below(50), false);
        if (s.transition)
            v.OffsetLines[tap][side].SetCount(1 + Below(60));
    }
    double const rate = m.Rate();
    // The cutoff lies between 100 and 2080 Hz, and that of the low-pass below between 3000 and
    // 11910 Hz, so the two never cross.
    v.HighPass.Initialize(NFilterType::HighPass, 0.0, 100.0 + 2000.0 * double(Below(100)) / 100.0, rate,
                          0.1 + 0.8 * double(Below(100)) / 100.0);
    v.LowPass.Initialize(NFilterType::LowPass, 0.0, 3000.0 + 9000.0 * double(Below(100)) / 100.0, rate,
                         0.1 + 0.8 * double(Below(100)) / 100.0);
    v.HighPassActive = v.LowPassActive = true;
    v.FeedbackFilter = true;
    // 999 / 999 makes 1.0 reachable, and 0 is too. The step below has a size of 1 / 480 at 48 kHz.
    v.FreezeLevel[tap] = float(Below(1000)) / 999.0f;
    v.FreezeStep[tap] = (Below(2) == 0 ? 1.0f : -1.0f) * float(100.0 / rate);
    st.Panorama = double(Uniform());
    st.Gain = double(Uniform()) * 0.5 + 0.5;
    st.Feedback = double(Uniform()) * 0.45 + 0.5;
    st.Saturation = double(Uniform()) * 0.5 + 0.5;
    st.PanoramaStep = double(Uniform()) * 1e-3;
    st.GainStep = double(Uniform()) * 1e-3;
    st.FeedbackStep = double(Uniform()) * 1e-4;
    st.SaturationStep = double(Uniform()) * 1e-3;
}

TEST(NDelayKernel, EveryInstanceEqualsTheModel)
{
    int const blockSizes[] = {1, 7, 64, 513};
    std::vector<int> failures;
    for (int channels : {1, 2, 3})
    {
        Direct host(channels, 48000.0, 1024);
        NDelayPlugin& m = *host.d;
        // Set up afresh for every scenario; kept across them so the rings are not reallocated.
        NDelayPlugin::NVoice a, b;
        for (int index = 0; index < 1536; ++index)
            for (int block : blockSizes)
            {
                Switches const k(index);
                // Shuffle flips every 3 indices and transition every 5, so over 30 neighbouring
                // indices all four pairs occur: index 3 has shuffle alone, 5 has both, 6 has
                // transition alone.
                Scenario const s{uint64_t(index) * 7919u + uint64_t(channels) + uint64_t(block) * 131u, k, channels,
                                 (index / 3) % 2 == 1, (index / 5) % 2 == 1};
                ProcessBlockState st;
                Prepare(m, a, s, st);
                // Writes the same values into st a second time, so it fits both voices.
                Prepare(m, b, s, st);
                Rand::Global.SetSeed(uint64_t(index) + 17u);
                Planar in(size_t(channels), std::vector<float>(size_t(block) * 2));
                for (auto& ch : in)
                    for (float& x : ch)
                        x = Uniform();
                // Both outputs start at 0.25, so a kernel that leaves a sample unwritten, or adds
                // where the model overwrites, shows up.
                Planar outA(size_t(channels), std::vector<float>(size_t(block) * 2, 0.25f)), outB = outA;
                std::vector<float*> ip(static_cast<size_t>(channels)), oa(ip), ob(ip);
                for (int c = 0; c < channels; ++c)
                {
                    ip[size_t(c)] = in[size_t(c)].data();
                    oa[size_t(c)] = outA[size_t(c)].data();
                    ob[size_t(c)] = outB[size_t(c)].data();
                }
                NDelayPlugin::KernelFn const kernel = NDelayPlugin::GetKernel(index);
                // The second part starts from the state the first one left, so an error in what a
                // kernel stores at the end of a block also reaches the output.
                for (int part = 0; part < 2; ++part)
                {
                    (m.*kernel)(st, a, 0, ip.data(), oa.data(), part * block, block);
                    NDelayReferenceKernel::Process(m, k, st, b, 0, ip.data(), ob.data(), part * block, block);
                }
                // A NaN compares unequal to itself, so an instance that produces one counts as
                // differing.
                bool same = outA == outB && a.FreezeLevel[0] == b.FreezeLevel[0];
                for (int c = 0; c < channels && same; ++c)
                    for (NDelayMod<float>* pair : {&a.Lines[0][size_t(c)], &a.ShuffleLines[0][size_t(c)]})
                    {
                        NDelayMod<float>& other =
                            pair == &a.Lines[0][size_t(c)] ? b.Lines[0][size_t(c)] : b.ShuffleLines[0][size_t(c)];
                        same = same && pair->Size == other.Size && pair->WritePos == other.WritePos &&
                               pair->ReadPos == other.ReadPos && pair->Countdown == other.Countdown &&
                               std::equal(pair->Buffer, pair->Buffer + pair->Size, other.Buffer);
                    }
                if (!same)
                    failures.push_back(block * 100000 + channels * 10000 + index);
            }
    }
    // The message is built only when the check fails, so failures[0] is not read from an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " instances differ, first " << failures[0];
}
} // namespace
