// The Crossover module: filter sums against scipy, latencies and tails, the
// level and panorama splits, mute storage and the split-ordering rule.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NUnitText.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "modules/building_blocks/crossover/NCrossoverPlugin.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Counts calls of the plug-in's latency event. CrossRig attaches it after the set-up render, so
// tests read count as a baseline and compare differences.
struct LatencyCounter : NEventTarget
{
    void OnLatency(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// Drives the crossover by direct calls after one host render has set it up. The working order is
// Limit and Set first, then Type, which makes the plug-in take over the new values, then Run,
// whose result stays in outputs until the next Run.
struct CrossRig
{
    // The bus count is set before the render, so the plug-in is set up with its final number of
    // bands. The 512 silent frames carry the sample rate under test and leave no signal behind in
    // the filters.
    explicit CrossRig(int bands, double rate = 48000.0) : m("Cross")
    {
        m.plugin->outputBusCount = bands;
        NTestHostAudio a;
        a.rate = rate;
        a.channels.assign(2, std::vector<float>(512, 0.0f));
        m.Render(a, "", {512});
        plugin = static_cast<NCrossoverPlugin*>(m.plugin);
        plugin->OnLatencyChange.Add(&counter, &LatencyCounter::OnLatency);
        outputs.assign(size_t(bands) * 2, std::vector<float>());
    }
    // Writes the parameter's stored, processing and previous values directly, without
    // NotifyChanged. The engines learn of the new value from a later AnyChangeNotify, so a test
    // calls Type after Set, even when the type stays the same.
    template <class P>
    static void Set(P& p, double v)
    {
        *p.value.value = v;
        *p.processing = v;
        p.previous = v;
    }
    void Type(int type, int slope = NCrossoverGeneralizedType::k24dBOct)
    {
        *plugin->crossover.value.value = type;
        *plugin->slope.value.value = slope;
        // Called here without a hold of processingLock, so a rebuild that allocates is also
        // finished on return: FIRStorageFollowsTheType finds FIR storage right after Type. Under a
        // block's shared hold the same call leaves such a rebuild to the main thread.
        plugin->AnyChangeNotify();
    }
    // For the frequency types the value is log10 of Hz, so 3.0 is 1 kHz. The level and panorama
    // tests store a position p as 3 * (p + 0.43367...), which equals log10(20) + 3p: position 0.5
    // becomes about 2.801.
    void Limit(int k, double value) { Set(*plugin->bandLimits[size_t(k)], value); }
    // Runs x (both channels: left x, right xr) in blocks of 512; outputs[b * 2 + c].
    void Run(std::vector<float> x, std::vector<float> xr = {})
    {
        // An empty right channel means the same signal on both sides. The vectors are taken by
        // value because the plug-in is handed non-const pointers into them.
        if (xr.empty())
            xr = x;
        int const n = int(x.size());
        // Sized to the input and cleared before pointers are taken, so the previous run's samples
        // are gone. The plug-in's own state is not reset: a second Run continues filters and
        // glides where the first one stopped.
        for (auto& o : outputs)
            o.assign(x.size(), 0.0f);
        for (int t = 0; t < n; t += 512)
        {
            // The last block is shorter when the length is no multiple of 512: 1000 samples run as
            // 512 and 488. A block is thus never longer than the one used at set-up.
            int const k = std::min(512, n - t);
            float* in[2] = {x.data() + t, xr.data() + t};
            std::vector<float*> out;
            for (auto& o : outputs)
                out.push_back(o.data() + t);
            plugin->ProcessBasicPlugin(in, out.data(), k);
        }
    }
    // n must be at least 1, since the first sample is written unconditionally.
    static std::vector<float> Impulse(int n)
    {
        std::vector<float> x(static_cast<size_t>(n), 0.0f);
        x[0] = 1.0f;
        return x;
    }
    // Puts the left channels of the bands end to end, band 0 first, which is the layout the Python
    // side restores with reshape(bands, -1). That needs equal lengths, which Run guarantees, and
    // the same band count in both places.
    std::vector<float> Joined(int bands) const
    {
        std::vector<float> all;
        for (int b = 0; b < bands; ++b)
            all.insert(all.end(), outputs[size_t(b) * 2].begin(), outputs[size_t(b) * 2].end());
        return all;
    }
    zntest::ModuleHost m;
    // Points at the plug-in that m holds; the rig does not delete it.
    NCrossoverPlugin* plugin;
    LatencyCounter counter;
    // Two channels per band: band 1 of a stereo run is at indices 2 and 3.
    std::vector<std::vector<float>> outputs;
};
} // namespace

TEST(NCrossoverPluginTest, AnalogTwoBandsAreLinkwitzRileyAgainstScipy)
{
    CrossRig rig(2);
    rig.Limit(0, 3.0); // 1 kHz
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    rig.Run(CrossRig::Impulse(16384));
    // The recorded impulse responses are treated as FIR coefficients and evaluated at 200
    // frequencies. The comparison is between complex values, so a phase error fails it as well as
    // a wrong magnitude. A squared second-order Butterworth is 6 dB down at 1 kHz in both bands,
    // and there the two add up to unity.
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import butter, freqz\n"
        "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(2, -1)\n"
        "f = np.geomspace(20.0, 20000.0, 200)\n"
        "H = [freqz(x, [1.0], worN=f, fs=48000.0)[1] for x in h]\n"
        "lp = freqz(*butter(2, 1000.0, 'low', fs=48000.0), worN=f, fs=48000.0)[1] ** 2\n"
        "hp = freqz(*butter(2, 1000.0, 'high', fs=48000.0), worN=f, fs=48000.0)[1] ** 2\n"
        "print(np.abs(H[0] - lp).max(), np.abs(H[1] - hp).max(),\n"
        "      np.abs(20 * np.log10(np.abs(H[0] + H[1]))).max())\n",
        rig.Joined(2));
    // Stops the test before r is indexed if the script printed fewer numbers than expected.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_LT(r[0], 1e-4) << "band 0 = low-pass squared";
    EXPECT_LT(r[1], 1e-4) << "band 1 = high-pass squared";
    EXPECT_LT(r[2], 0.01) << "dB: the sum is flat";
    EXPECT_EQ(rig.plugin->GetLatency(), 0);
    EXPECT_EQ(rig.plugin->GetTailSamples(), 4096);
}

// The product needs the lowest band to carry the phase of the upper split too: LP300 * AP3000 +
// HP300 * (LP3000 + HP3000) = AP300 * AP3000. Without that all-pass on the low band the sum would
// ripple around the upper split.
TEST(NCrossoverPluginTest, ThreeBandsSumToTheProductOfTheSplitAllPasses)
{
    CrossRig rig(3);
    rig.Limit(0, std::log10(300.0));
    rig.Limit(1, std::log10(3000.0));
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    rig.Run(CrossRig::Impulse(16384));
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import butter, freqz\n"
        "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(3, -1).sum(0)\n"
        "f = np.geomspace(20.0, 20000.0, 200)\n"
        "H = freqz(h, [1.0], worN=f, fs=48000.0)[1]\n"
        "ap = lambda fc: (freqz(*butter(2, fc, 'low', fs=48000.0), worN=f, fs=48000.0)[1] ** 2 +\n"
        "                 freqz(*butter(2, fc, 'high', fs=48000.0), worN=f, fs=48000.0)[1] ** 2)\n"
        "print(np.abs(H - ap(300.0) * ap(3000.0)).max())\n",
        rig.Joined(3));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_LT(r[0], 1e-4);
}

// At 12 dB/oct the two halves of a Linkwitz-Riley split are in opposite phase at the split
// frequency, so (1 + s²) / (1 + s)² has a null there. Negating one half gives (1 - s²) / (1 + s)²
// = (1 - s) / (1 + s), an all-pass. Hence the magnitude alone is compared with 0 dB here.
TEST(NCrossoverPluginTest, TwelveDecibelFourBandsSumFlat)
{
    CrossRig rig(4);
    rig.Limit(0, std::log10(200.0));
    rig.Limit(1, std::log10(1000.0));
    rig.Limit(2, std::log10(5000.0));
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog, NCrossoverGeneralizedType::k12dBOct);
    rig.Run(CrossRig::Impulse(16384));
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import butter, freqz\n"
        "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(4, -1)\n"
        "f = np.geomspace(20.0, 20000.0, 200)\n"
        "H = [freqz(x, [1.0], worN=f, fs=48000.0)[1] for x in h]\n"
        "print(np.abs(20 * np.log10(np.abs(sum(H)))).max())\n",
        rig.Joined(4));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_LT(r[0], 0.01) << "dB: bands 1 and 3 are negated so that the sum is flat";
}

TEST(NCrossoverPluginTest, LinearPhaseLatencyTailAndPureDelaySum)
{
    CrossRig rig(2);
    rig.Limit(0, 3.0);
    // Baseline taken after construction, so that the change from latency 0 to 3072 accounts for
    // exactly one event.
    int const before = rig.counter.count;
    rig.Type(NCrossoverPlugin::NCrossoverType::LinearPhase);
    EXPECT_EQ(rig.plugin->GetLatency(), 3072);
    EXPECT_EQ(rig.plugin->GetTailSamples(), 6144);
    EXPECT_EQ(rig.counter.count, before + 1) << "the latency event fires once";
    rig.Run(CrossRig::Impulse(8192));
    // Indices 0 and 2 are the left channels of both bands. Their sum must be the impulse moved by
    // the reported latency, with nothing before or after it; a filter pair that is not
    // complementary would leave residue around sample 3072.
    for (int i = 0; i < 8192; ++i)
        ASSERT_NEAR(rig.outputs[0][size_t(i)] + rig.outputs[2][size_t(i)], i == 3072 ? 1.0 : 0.0, 2e-5) << i;
    // The same latency again: no event.
    rig.Type(NCrossoverPlugin::NCrossoverType::Hybrid);
    EXPECT_EQ(rig.counter.count, before + 1);
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    EXPECT_EQ(rig.plugin->GetLatency(), 0);
    EXPECT_EQ(rig.plugin->GetTailSamples(), 4096);
    // Going from 3072 back to 0 is the second change of latency; the switch to "Hybrid" in between
    // added none.
    EXPECT_EQ(rig.counter.count, before + 2);
    rig.Type(NCrossoverPlugin::NCrossoverType::AnalogLP, NCrossoverGeneralizedType::k6dBOctB);
    EXPECT_EQ(rig.plugin->GetLatency(), 0) << "Analog LP at 6dB/oct B is Analog";
    EXPECT_EQ(rig.plugin->GetTailSamples(), 4096);
}

TEST(NCrossoverPluginTest, HybridSplitAtOneKilohertzKeeps601ActiveTaps)
{
    CrossRig rig(2);
    rig.Limit(0, 3.0);
    rig.Type(NCrossoverPlugin::NCrossoverType::Hybrid);
    NFIRFFT<float> const& band0 = *rig.plugin->fir.filters[0];
    int active = 0;
    // Compares with exactly 0.0f, so a tap that has merely become tiny still counts as active. The
    // result depends on the split at 1 kHz and the rig's 48 kHz rate.
    for (int i = 0; i < band0.GetTapCount(); ++i)
        active += band0.taps[i] != 0.0f ? 1 : 0;
    EXPECT_EQ(active, 601);
}

TEST(NCrossoverPluginTest, SpectrumLatencies)
{
    CrossRig rig(2);
    rig.Type(NCrossoverPlugin::NCrossoverType::Spectrum);
    // With an FFT size of 2^(9 + rint(4 r)), 2048 means that the default resolution r rounds to
    // step 2. Resolution 1.0 below gives 2^13 = 8192.
    EXPECT_EQ(rig.plugin->GetLatency(), 2048);
    EXPECT_EQ(rig.plugin->GetTailSamples(), 4096);
    CrossRig::Set(rig.plugin->spectralResolution, 1.0);
    // Same type as before; the call is needed because Set alone tells the plug-in nothing.
    rig.Type(NCrossoverPlugin::NCrossoverType::Spectrum);
    EXPECT_EQ(rig.plugin->GetLatency(), 8192);
    rig.Type(NCrossoverPlugin::NCrossoverType::Reserved3);
    // The reserved index is not kept as a type of its own: it runs as "Tonal/Transient".
    EXPECT_EQ(rig.plugin->currentType, NCrossoverPlugin::NCrossoverType::TonalTransient);
}

TEST(NCrossoverPluginTest, LevelSplitGains)
{
    // Thresholds -40 and -20 dB (positions 0.1 and sqrt(0.1)), slope 1.
    CrossRig rig(3);
    // A position is 10^(dB / 40), so -40 dB lies at 0.1 and -20 dB at sqrt(0.1), about 0.316.
    rig.Limit(0, 3.0 * (0.1 + 0.4336766652213271));
    rig.Limit(1, 3.0 * (std::sqrt(0.1) + 0.4336766652213271));
    // Steepness is 10 p³ + 0.1, so p³ = 0.09 gives 10 * 0.09 + 0.1 = 1.
    CrossRig::Set(rig.plugin->levelSlope, std::cbrt(0.09));
    struct
    {
        double levelDb;
        double gains[3];
    } const cases[] = {{-40.0, {-6.0, -6.0, -32.0}}, {-30.0, {-16.0, 0.0, -16.0}}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.levelDb);
        CrossRig::Set(rig.plugin->levelValue, std::pow(10.0, c.levelDb / 40.0));
        rig.Type(NCrossoverPlugin::NCrossoverType::Level);
        // The first block glides to the new level; the second holds it.
        rig.Run(std::vector<float>(1024, 1.0f));
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(20.0 * std::log10(rig.outputs[size_t(b) * 2][1000]), c.gains[b], 0.01) << b;
    }
}

// A band limit's display follows the type, switched under the limit's own
// lock, which is only tried: a limit the editor holds keeps its old display
// until the first block after it is free.
TEST(NCrossoverPluginTest, BandLimitDisplaysSwitchUnderTheirLocksAndABusyOneAtTheNextBlock)
{
    using T = NCrossoverPlugin::NCrossoverType;
    CrossRig rig(3);
    auto& limits = rig.plugin->bandLimits;
    ASSERT_GE(limits.size(), 2u);
    for (auto& l : limits)
        EXPECT_NE(l->proxyLock, nullptr);
    // Separate locks let one limit switch its display while another is held.
    EXPECT_NE(limits[0]->proxyLock, limits[1]->proxyLock);

    rig.Type(T::Panorama);
    for (auto& l : limits)
        EXPECT_EQ(l->proxy, &rig.plugin->panoramaDisplay);
    EXPECT_EQ(Utf8(limits[0]->GetParameterValueText()),
              Utf8(rig.plugin->panoramaDisplay.GetRatioText(limits[0]->GetParameterEdited())));

    // The editor holds limit 0 while the type changes to "Level".
    std::atomic<int> stage{0};
    // The handshake through stage: 1 means the lock is held, 2 asks for its release, 3 confirms
    // it. Up to the join the checks are EXPECT and not ASSERT, because leaving the test with a
    // joinable std::thread would end the program.
    std::thread editor([&] {
        limits[0]->proxyLock->Enter(true, 1, false);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        limits[0]->proxyLock->Exit(1);
        stage = 3;
    });
    // Waits until the lock is really held; otherwise Type could win the race and switch limit 0 at
    // once.
    while (stage.load() != 1)
        std::this_thread::yield();
    rig.Type(T::Level);
    EXPECT_EQ(limits[0]->proxy, &rig.plugin->panoramaDisplay) << "a busy limit is not waited for";
    EXPECT_EQ(limits[1]->proxy, &rig.plugin->volumeDisplay);
    rig.Run(std::vector<float>(512, 0.0f));
    EXPECT_EQ(limits[0]->proxy, &rig.plugin->panoramaDisplay) << "still busy at this block";
    stage = 2;
    // The next block must not start before the lock is free, or its try would fail again and the
    // display would stay old.
    while (stage.load() != 3)
        std::this_thread::yield();
    editor.join();
    rig.Run(std::vector<float>(512, 0.0f));
    EXPECT_EQ(limits[0]->proxy, &rig.plugin->volumeDisplay) << "switched at the next block";
    EXPECT_FALSE(rig.plugin->displaySwitchPending.load());

    rig.Type(T::Analog);
    // "Analog" uses no proxy: the parameter formats its own value, as the Hz text below shows.
    for (auto& l : limits)
        EXPECT_EQ(l->proxy, nullptr);
    EXPECT_NE(Utf8(limits[0]->GetParameterValueText()).find("Hz"), std::string::npos);
}

TEST(NCrossoverPluginTest, PanoramaSplitsSumToTheInputAndGlideOverOneBlock)
{
    // Two bands at position 0.5: band 0 takes 2/3 of the left and 1/3 of
    // the right; mid/side: band 0's mid weight 1/3, side weight 1/6.
    CrossRig rig(2);
    rig.Limit(0, 3.0 * (0.5 + 0.4336766652213271));
    rig.Type(NCrossoverPlugin::NCrossoverType::Panorama);
    std::vector<float> const l(1024, 0.6f), r(1024, -0.3f);
    rig.Run(l, r);
    // Sample 700 is in the second block, after any glide of the first. With L = 0.6 and R = -0.3,
    // band 0 gets 0.4 and -0.1, and band 1 the remainder, 0.2 and -0.2.
    EXPECT_NEAR(rig.outputs[0][700], 0.4f, 1e-6);
    EXPECT_NEAR(rig.outputs[1][700], -0.1f, 1e-6);
    EXPECT_NEAR(rig.outputs[2][700], 0.2f, 1e-6);
    EXPECT_NEAR(rig.outputs[3][700], -0.2f, 1e-6);
    // A new position glides over exactly one block, the bands summing to the input throughout.
    rig.Limit(0, 3.0 * (0.25 + 0.4336766652213271));
    rig.Type(NCrossoverPlugin::NCrossoverType::Panorama);
    rig.Run(l, r);
    EXPECT_NEAR(rig.outputs[0][0], 0.4f, 1e-3) << "the glide starts at the old weights";
    // The last sample of the glide has not yet reached the target; the new weights are reached
    // with the first sample of the following block.
    EXPECT_GT(std::fabs(rig.outputs[0][511] - rig.outputs[0][512]), 0.0f);
    EXPECT_NEAR(rig.outputs[0][512], rig.outputs[0][1000], 1e-7) << "from the next block on the new weights hold";
    // Covers the start, middle and last sample of the glide and two samples after it, since the
    // bands must add up to the input while the weights move too.
    for (int i : {0, 300, 511, 512, 1000})
    {
        EXPECT_NEAR(rig.outputs[0][size_t(i)] + rig.outputs[2][size_t(i)], 0.6f, 1e-6) << i;
        EXPECT_NEAR(rig.outputs[1][size_t(i)] + rig.outputs[3][size_t(i)], -0.3f, 1e-6) << i;
    }
    // Mid/side: band 0 = (L + R) / 3 + (L - R) / 6 on the left, (L + R) / 3 - (L - R) / 6 on the right.
    CrossRig ms(2);
    // A fresh rig, so no weights from the panorama runs above are involved.
    ms.Limit(0, 3.0 * (0.5 + 0.4336766652213271));
    ms.Type(NCrossoverPlugin::NCrossoverType::MidSide);
    ms.Run(l, r);
    double const sum = 0.6 - 0.3, difference = 0.6 + 0.3;
    // With L + R = 0.3 and L - R = 0.9, band 0 is 0.1 + 0.15 = 0.25 on the left and 0.1 - 0.15 =
    // -0.05 on the right. Band 1 holds the rest, 0.35 and -0.25.
    EXPECT_NEAR(ms.outputs[0][700], sum / 3.0 + difference / 6.0, 1e-6);
    EXPECT_NEAR(ms.outputs[1][700], sum / 3.0 - difference / 6.0, 1e-6);
    EXPECT_NEAR(ms.outputs[0][700] + ms.outputs[2][700], 0.6f, 1e-6);
    EXPECT_NEAR(ms.outputs[1][700] + ms.outputs[3][700], -0.3f, 1e-6);
}

TEST(NCrossoverPluginTest, MutesAreStoredAsFlagsAndDriveTheSoloFlags)
{
    CrossRig rig(3);
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    rig.plugin->mute[0] = 1;
    rig.plugin->mute[2] = 1;
    NXmlItem item;
    NXmlStore saving(&item, NXmlStore::kStoring);
    rig.plugin->Store(saving);
    // With bands 0 and 2 muted, band 1 is the one left playing. The flag is read after Store
    // because the mutes were written directly, with no other call in between.
    EXPECT_EQ(rig.plugin->solo[1], 1);
    // Attribute names count bands from 0, and an unmuted band writes no attribute.
    EXPECT_TRUE(item.HasAttribute(NStringAndHashT<24>("Mute2")));
    EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>("Mute1")));
    rig.Run(CrossRig::Impulse(512));
    EXPECT_EQ(rig.outputs[0][0], 0.0f);
    EXPECT_NE(rig.outputs[2][0], 0.0f) << "band 1 plays";
    NXmlItem empty;
    NXmlStore loading(&empty, 0);
    // A missing attribute loads as "not muted", so an empty item clears the mutes and the solo
    // flag derived from them instead of keeping the old ones.
    rig.plugin->Store(loading);
    EXPECT_EQ(rig.plugin->mute[0], 0);
    EXPECT_EQ(rig.plugin->mute[2], 0);
    EXPECT_EQ(rig.plugin->solo[1], 0);
}

TEST(NCrossoverPluginTest, SplitsReachTheEnginesAscendingAndBelowNyquist)
{
    // The limits are independent parameters: descending limits and 20 kHz at
    // 32 kHz used to reach the engines as they were.
    CrossRig rig(3, 32000.0);
    rig.Limit(0, std::log10(20000.0));
    rig.Limit(1, std::log10(500.0));
    // Three bands have two splits; the array needs one entry fewer than there are bands.
    double f[2];
    rig.plugin->SplitFrequencies(3, f);
    EXPECT_NEAR(f[0], 500.0, 1e-9);
    // 20 kHz lies above the 16 kHz Nyquist frequency of this rig and is lowered to 15968 = 0.499 *
    // 32000. Sorting then puts the 500 Hz limit first, though it is the second parameter.
    EXPECT_DOUBLE_EQ(f[1], 15968.0);
    EXPECT_NEAR(*rig.plugin->bandLimits[0]->processing, std::log10(20000.0), 1e-12) << "the parameter keeps its value";
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    rig.Run(CrossRig::Impulse(4096));
    double sum = 0.0;
    for (int b = 0; b < 3; ++b)
        for (float v : rig.outputs[size_t(b) * 2])
        {
            ASSERT_TRUE(std::isfinite(v));
            sum += v;
        }
    // The sum of an impulse response's samples is its gain at DC, and an all-pass of this kind has
    // gain 1 there.
    EXPECT_NEAR(sum, 1.0, 1e-3) << "the bands still sum to an all-pass (unity at DC)";
}

TEST(NCrossoverPluginTest, AnalogAndLevelBlocksAllocateNothing)
{
    CrossRig rig(3);
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    std::vector<float> x(512, 0.25f);
    std::vector<std::vector<float>> o(6, std::vector<float>(512));
    float* in[2] = {x.data(), x.data()};
    float* out[6] = {o[0].data(), o[1].data(), o[2].data(), o[3].data(), o[4].data(), o[5].data()};
    // One block before counting, so that work done on the first block after a type change is not
    // measured.
    rig.plugin->ProcessBasicPlugin(in, out, 512);
    // A band limit moved in the editor: its change event (main thread) marks
    // the rebuild, which the next block makes without allocating.
    NParameter& limit = *rig.plugin->bandLimits[0];
    // Takes a ratio from 0 to 1, while processing holds log10 Hz: 0.8 becomes log10(20) + 2.4,
    // about 3.701 or 5.02 kHz.
    limit.SetParameterEdited(0.8);
    *rig.plugin->bandLimits[0]->processing = rig.plugin->bandLimits[0]->GetEdited();
    limit.NotifyChanged(1, 0, 1);
    // Runs the queued change event on this thread. For "Analog" the handler just marks the
    // rebuild; the FIR types are built in the handler itself, as the next test shows.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(rig.plugin->rebuildPending.load());
    // The buffers and pointer arrays exist before the scope opens, so they are not part of the
    // count.
    zntest::AllocationScope scope;
    rig.plugin->ProcessBasicPlugin(in, out, 512);
    rig.plugin->AnyChangeNotify();
    rig.plugin->ProcessBasicPlugin(in, out, 512);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_FALSE(rig.plugin->rebuildPending.load());
    double const expected = std::pow(10.0, std::log10(20.0) + 0.8 * 3.0);
    // Ascending: the moved first limit (5 kHz) is now the upper split.
    EXPECT_NEAR(rig.plugin->generalized.lowPass[1].filters[0].frequency, expected, expected * 1e-9);
}

TEST(NCrossoverPluginTest, AnFIRTypeIsBuiltOnTheMainThreadFromTheChangeEvent)
{
    CrossRig rig(2);
    rig.Type(NCrossoverPlugin::NCrossoverType::Analog);
    NParameter& type = rig.plugin->crossover;
    // The edited value is a ratio, so the type's index is divided by 12 to select it.
    type.SetParameterEdited(double(NCrossoverPlugin::NCrossoverType::LinearPhase) / 12.0);
    type.NotifyChanged(1, 0, 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(rig.plugin->rebuildPending.load());
    // No block has run since the change, so the new latency can come from the event handler alone.
    EXPECT_EQ(rig.plugin->GetLatency(), 3072) << "rebuilt by the event handler, not by a block";
}

// The FIR and spectral engines are built on the main thread; their blocks
// allocate nothing, nor does a block-start change call after a limit moved:
// an allocating rebuild is handed to the main thread through the change event.
TEST(NCrossoverPluginTest, FIRAndSpectralBlocksAllocateNothing)
{
    using T = NCrossoverPlugin::NCrossoverType;
    for (int type : {int(T::AnalogLP), int(T::LinearPhase), int(T::Hybrid), int(T::Spectrum), int(T::TonalTransient)})
    {
        SCOPED_TRACE(type);
        CrossRig rig(3);
        rig.Type(type, NCrossoverGeneralizedType::k48dBOct);
        std::vector<float> x = zntest::Noise(512, 7);
        std::vector<std::vector<float>> o(6, std::vector<float>(512));
        float* in[2] = {x.data(), x.data()};
        float* out[6] = {o[0].data(), o[1].data(), o[2].data(), o[3].data(), o[4].data(), o[5].data()};
        rig.plugin->ProcessBasicPlugin(in, out, 512);
        int64_t allocations = 0;
        {
            zntest::AllocationScope scope;
            for (int block = 0; block < 4; ++block)
                rig.plugin->ProcessBasicPlugin(in, out, 512);
            // Read inside the scope but checked outside it, so that a check's own allocations
            // cannot disturb the count.
            allocations = scope.Count();
        }
        EXPECT_EQ(allocations, 0) << "blocks";
        // Automation moves a limit; the core's pending change calls
        // AnyChangeNotify at the next block start, inside the block's shared
        // hold of the processing lock.
        double const moved = *rig.plugin->bandLimits[0]->processing + 0.1;
        *rig.plugin->bandLimits[0]->processing = moved;
        // A shared hold, as a running block has. Without it AnyChangeNotify could rebuild and
        // allocate right here, as it does when Type calls it.
        ASSERT_TRUE(rig.plugin->processingLock.Enter(false, 0, false));
        {
            zntest::AllocationScope scope;
            rig.plugin->AnyChangeNotify();
            rig.plugin->ProcessBasicPlugin(in, out, 512);
            allocations = scope.Count();
        }
        // Released before the events run, since the main thread's rebuild happens between blocks
        // and not under a block's hold.
        rig.plugin->processingLock.Exit(0);
        EXPECT_EQ(allocations, 0) << "block-start change";
        // The main thread makes a rebuild the block left to it.
        NEventProcessor::Global.ExecuteEvents();
        // Slot 10 of the build settings carries the first band limit. The comparison is exact
        // because the value is stored, not recomputed.
        EXPECT_EQ(rig.plugin->built.values[10], moved) << "built from the moved limit";
        for (auto const& band : o)
            for (float v : band)
                ASSERT_TRUE(std::isfinite(v));
    }
}

// A FIR redesign that keeps the tap count (limit moves, "Linear-phase" <->
// "Hybrid", "Analog LP" slopes up to 48 dB/oct) runs in the block's change call
// in the storage and FFT plans sized at set-up, allocating nothing, and gives
// the same filters as a fresh build. A new tap count needs new FFT plans: that
// rebuild still goes to the main thread.
TEST(NCrossoverPluginTest, FIRRedesignsOfTheBuiltTapCountRunInTheBlock)
{
    using T = NCrossoverPlugin::NCrossoverType;
    using G = NCrossoverGeneralizedType;
    // limitShift is in log10 Hz and adds to the limit left by the step before: 0.1 and then -0.3
    // end 0.2 below the start. inBlock tells whether the rebuild must be complete before the main
    // thread's events run.
    struct Step
    {
        int type, slope;
        double limitShift;
        bool inBlock;
    };
    // From "Linear-phase" (2048 taps at 48 kHz) unless the row says otherwise.
    struct Case
    {
        // The engine is first built from fromType and fromSlope, which fixes the tap count that
        // the first step can reuse. "Analog" holds no FIR storage, so a step from there cannot be
        // done in the block.
        char const* name;
        int fromType, fromSlope;
        std::vector<Step> steps;
    } const cases[] = {
        {"limit moves",
         T::LinearPhase,
         G::k24dBOct,
         {{T::LinearPhase, G::k24dBOct, 0.1, true}, {T::LinearPhase, G::k24dBOct, -0.3, true}}},
        {"hybrid and back",
         T::LinearPhase,
         G::k24dBOct,
         {{T::Hybrid, G::k24dBOct, 0.05, true}, {T::LinearPhase, G::k24dBOct, 0.0, true}}},
        {"analog LP slopes",
         T::AnalogLP,
         G::k48dBOct,
         {{T::AnalogLP, G::k24dBOct, 0.1, true}, {T::AnalogLP, G::k12dBOct, 0.0, true}}},
        {"analog LP to linear-phase (same taps)", T::AnalogLP, G::k24dBOct, {{T::LinearPhase, G::k24dBOct, 0.0, true}}},
        {"new tap count",
         T::LinearPhase,
         G::k24dBOct,
         {{T::AnalogLP, G::k120dBOct, 0.0, false}, {T::AnalogLP, G::k72dBOct, 0.0, false}}},
        {"from analog", T::Analog, G::k24dBOct, {{T::Hybrid, G::k24dBOct, 0.0, false}}},
    };
    std::vector<float> x = zntest::Noise(512, 11);
    std::vector<std::vector<float>> o(6, std::vector<float>(512));
    float* in[2] = {x.data(), x.data()};
    float* out[6] = {o[0].data(), o[1].data(), o[2].data(), o[3].data(), o[4].data(), o[5].data()};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrossRig rig(3);
        rig.Type(c.fromType, c.fromSlope);
        // Clears events left by the set-up, so that a later ExecuteEvents handles just what the
        // step itself caused.
        NEventProcessor::Global.ExecuteEvents();
        rig.plugin->ProcessBasicPlugin(in, out, 512);
        for (auto const& step : c.steps)
        {
            SCOPED_TRACE(step.type * 100 + step.slope);
            double const moved = *rig.plugin->bandLimits[0]->processing + step.limitShift;
            *rig.plugin->bandLimits[0]->processing = moved;
            *rig.plugin->crossover.value.value = step.type;
            *rig.plugin->slope.value.value = step.slope;
            int64_t allocations = 0;
            ASSERT_TRUE(rig.plugin->processingLock.Enter(false, 0, false));
            {
                zntest::AllocationScope scope;
                rig.plugin->AnyChangeNotify();
                rig.plugin->ProcessBasicPlugin(in, out, 512);
                allocations = scope.Count();
            }
            rig.plugin->processingLock.Exit(0);
            EXPECT_EQ(allocations, 0);
            // Must be checked before ExecuteEvents: afterwards both kinds of step are built and
            // the difference is gone. In the rows with a new tap count the block keeps running on
            // the old engine, still without allocating.
            EXPECT_EQ(rig.plugin->built == rig.plugin->CurrentBuildSettings(), step.inBlock) << "built in the block";
            NEventProcessor::Global.ExecuteEvents();
            ASSERT_EQ(rig.plugin->built.values[10], moved) << "built at last";
            ASSERT_EQ(rig.plugin->currentType, step.type);

            // The redesigned filters equal those of an engine built afresh.
            CrossRig fresh(3);
            *fresh.plugin->bandLimits[0]->processing = moved;
            fresh.Type(step.type, step.slope);
            NEventProcessor::Global.ExecuteEvents();
            // Equal to a fresh build means that nothing from the earlier design survives in the
            // reused storage, such as old taps outside a shorter filter.
            ASSERT_EQ(fresh.plugin->latency, rig.plugin->latency);
            for (int b = 0; b < 3; ++b)
            {
                auto const& f = *fresh.plugin->fir.filters[size_t(b)];
                auto const& r = *rig.plugin->fir.filters[size_t(b)];
                ASSERT_EQ(f.GetTapCount(), r.GetTapCount()) << b;
                ASSERT_EQ(f.fftSize, r.fftSize) << b;
                // Exact equality, with no tolerance: both paths must do the same arithmetic. taps
                // is a plain pointer, so the tap counts are compared first to keep the range
                // valid.
                ASSERT_TRUE(std::equal(f.taps, f.taps + f.GetTapCount(), r.taps)) << b;
                // The form with both end iterators also fails when the spectra differ in length.
                ASSERT_TRUE(std::equal(f.spectrum.begin(), f.spectrum.end(), r.spectrum.begin(), r.spectrum.end()))
                    << b;
            }
            rig.plugin->ProcessBasicPlugin(in, out, 512);
            for (auto const& band : o)
                for (float v : band)
                    ASSERT_TRUE(std::isfinite(v));
        }
    }
}

TEST(NCrossoverPluginTest, GraphEditorUnitTexts)
{
    // The first argument is passed as null, so neither callback may depend on it. The frequency
    // callback takes log10 Hz: 3.0 reads as 1000 Hz.
    EXPECT_EQ(Utf8(NGraphEditor::GainUnitNameCallback(nullptr, 3.0)), "+3.00 dB");
    EXPECT_EQ(Utf8(NGraphEditor::LogFrequencyUnitNameCallback(nullptr, 3.0)), Utf8(NFREQUENCYTOSTRING(1000.0)));
}

TEST(NCrossoverPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("Cross", "0 set Slope 0.6\n0 set BandGain1 0.7\n");
}

TEST(NCrossoverPluginTest, AChangeCallWithUnchangedSettingsRebuildsNothing)
{
    // After a state load the core marks a change; the main thread's set-up has
    // already built the linear-phase engine, so the block's call must not
    // rebuild (and allocate) again.
    CrossRig rig(2);
    rig.Type(NCrossoverPlugin::NCrossoverType::LinearPhase);
    // Taken after Type, which fires a latency event of its own.
    int const events = rig.counter.count;
    zntest::AllocationScope scope;
    rig.plugin->AnyChangeNotify();
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(rig.counter.count, events);
}

// A crossover set up with a filter type holds no FIR storage; a change to an FIR type is
// built (and sized) off the audio thread, and its blocks and redesigns of the same tap
// count allocate nothing.
TEST(NCrossoverPluginTest, FIRStorageFollowsTheType)
{
    using T = NCrossoverPlugin::NCrossoverType;
    CrossRig rig(3);
    NCrossoverPlugin& p = *rig.plugin;
    // The test relies on "Analog" being the default type; with an FIR type as default the zero
    // below would not hold.
    ASSERT_EQ(int(*p.crossover.value.value), int(T::Analog));
    // Counts filters and per-state band entries, not bytes: zero means that neither container has
    // been filled.
    auto held = [&] {
        size_t n = p.fir.filters.size();
        for (auto const& s : p.firStates)
            n += s.bands.size();
        return n;
    };
    EXPECT_EQ(held(), size_t(0));
    rig.Type(T::LinearPhase);
    EXPECT_GT(held(), size_t(0));
    std::vector<float> x = zntest::Noise(512, 3);
    std::vector<std::vector<float>> o(6, std::vector<float>(512));
    float* in[2] = {x.data(), x.data()};
    float* out[6] = {o[0].data(), o[1].data(), o[2].data(), o[3].data(), o[4].data(), o[5].data()};
    p.ProcessBasicPlugin(in, out, 512);
    *p.bandLimits[0]->processing += 0.1;
    // Held over the change call and the blocks, so the redesign has to fit the storage that Type
    // has just sized.
    ASSERT_TRUE(p.processingLock.Enter(false, 0, false));
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        p.AnyChangeNotify();
        for (int block = 0; block < 4; ++block)
            p.ProcessBasicPlugin(in, out, 512);
        allocations = scope.Count();
    }
    p.processingLock.Exit(0);
    EXPECT_EQ(allocations, 0);
    // No events have been executed since the limit moved, so matching settings prove that the
    // block's own call did the redesign.
    EXPECT_TRUE(p.built == p.CurrentBuildSettings()) << "redesigned in the block";
}
