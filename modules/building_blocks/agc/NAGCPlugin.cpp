/*
 * Measures the power of the main signal and of the side-chain over two sliding windows of equal
 * length and multiplies the main signal by the square root of their ratio. A block applies Gain
 * In, runs Power and the two levels in pieces, limits the ratio, and ends with Gain Out. Window
 * storage is shared between threads: a block only rescales within what a ring holds and posts a
 * request, while the main thread grows the rings under exclusive locks. SetupBasicPlugin has to
 * size states and rings before a block can measure anything.
 */
#include "modules/building_blocks/agc/NAGCPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/filters/NFilterKernels.h"
#include "dsp/filters/NPsychoAcousticFilter.h"
#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NBlockPieces.h"
#include "dsp/kernels/NInterpolationResize.h"
#include "modules/building_blocks/NBuildingBlocks.h"
#include "system/module/NGlobals.h"

namespace
{
// Length of the stack buffers in ProcessBasicPlugin; longer blocks are cut into pieces of this
// size.
constexpr int kChunk = 1024;
// ln(10)/20, so exp(dB * kDecibelToLn) is a linear gain: 20 dB gives exp(2.3026) = 10. The next
// constant is its reciprocal, for the way back.
constexpr double kDecibelToLn = 0.11512925464970228;
constexpr double kLnToDecibel = 8.685889638065037;

int WindowLength(double length)
{
    double const l = std::trunc(length);
    return l >= 1.0 ? int(std::min(l, 2147483647.0)) : 1;
}

// A new window length keeping the history, oldest first, resampled linearly
// and never negative, inside the ring's reserved storage: no allocation.
// Whether the ring held the whole window.
bool ResizeWindowInPlace(NRMS& level, double length)
{
    // The wish is cut to the storage at hand, and the caller learns of the cut through fits, so it
    // can ask for a larger ring.
    int const whole = WindowLength(length);
    int const wanted = std::min(whole, level.ring.GetCapacity());
    bool const fits = wanted == whole;
    int const old = level.ring.count;
    // An unchanged length leaves the ring and its running sum alone; a count below 1 means that no
    // window has been set up yet.
    if (wanted == old || old < 1)
        return fits;
    float* data = level.ring.data;
    // The write position is where the oldest sample sits, so rotating by it puts the history in
    // time order from index 0. Resampling a ring still split at the write position would blend its
    // newest and oldest samples.
    std::rotate(data, data + level.position, data + old);
    if (wanted > old)
        std::fill(data + old, data + wanted, 0.0f);
    NInterpolation::ResizeBuffer(data, old, wanted);
    double sum = 0.0;
    for (int i = 0; i < wanted; ++i)
    {
        // Entries are powers, so a negative one left by the resampling would be wrong in the
        // running sum; the sum is rebuilt from the clamped values.
        data[i] = std::max(data[i], 0.0f);
        sum += double(data[i]);
    }
    // Count, sum, position and reciprocal have to change together. Position 0 makes the next
    // sample replace the oldest one, and the reciprocal must match the new count for the mean to
    // be right.
    level.ring.count = wanted;
    level.sum = sum;
    level.position = 0;
    level.reciprocalWindow = 1.0 / wanted;
    return fits;
}
} // namespace

NAGCPlugin::NAGCPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("AGC"), NStringT<60>("Dynamics"));
    // Bus 0 carries the main signal and bus 1 the side-chain.
    inputBusCount = 2;
    inputBusCountInUse = 2;
    multiParameterCount = 0;
    gainReport = true;
}

NAGCPlugin::~NAGCPlugin()
{
    Clear();
}

void NAGCPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    NParameterRange(gainIn, -24.0, 24.0, 0.0);
    gainIn.SetD(this, "Gain In", "GainIn",
                "<name>Gain In</name> defines the input gain, power modification applied to the input signal, but not "
                "the side-chain.");
    gainIn.shortName = "Input";
    NParameterRange(gainOut, -24.0, 24.0, 0.0);
    gainOut.SetD(this, "Gain Out", "GainOut",
                 "<name>Gain Out</name> defines the power modification applied to the output signal.");
    gainOut.shortName = "Output";
    NParameterRange(range, 0.0, 60.0, 40.0);
    range.SetD(this, "Range", "Range", "<name>Range</name> controls the maximum gain the plugin can perform.");
    NParameterRange(speed, 0.001, kMaxSpeedSeconds, 0.3);
    speed.SetD(this, "Speed", "Speed", "<name>Speed</name> defines the time response of the plugin.");
    prefiltering.SetB(this, "Psycho-acoustic prefiltering", "PsychoAcousticPrefiltering",
                      NStringT<60>("<name>Psycho-acoustic prefiltering</name> ")
                          << NGetGlobals().LoadDocumentation(NStringT<60>("D_PsychoAcousticPrefiltering")),
                      0, NParameterButtonType::Plain, 0);
    setOutputGain.SetB(this, "Set output gain", "Set",
                       "<name>Set output gain</name> when enabled takes the current level compensation and sets it "
                       "as output gain. It also stops processing, so while Set is enabled, the level is kept stable.",
                       0, NParameterButtonType::Plain, 0);
    sideChainListen.SetB(this, "Side-chain listen", "SideChainListen",
                         "<name>Side-chain listen</name> replaces the output with the side-chain signal.", 0,
                         NParameterButtonType::Plain, 0);
    // The blanket call comes first and Speed gets its flag back afterwards, because
    // AnyChangeNotify does nothing but rescale the windows, which depend on Speed alone.
    SetAnyChangeNotifyToAll(false);
    speed.SetFlag(NParameterFlags::NotifyOwner, true);
    // An edit of Speed also grows the rings at once through OnSpeedChange, without waiting for a
    // block to ask.
    speed.OnChange.Add(this, &NAGCPlugin::OnSpeedChange);
}

int NAGCPlugin::RingRoom(double length)
{
    return WindowLength(length);
}

void NAGCPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    // Starting from the switch's present state keeps the first block from seeing an edge, which
    // would overwrite the user's Gain Out.
    previousSet = setOutputGain.GetState();
    double const rate = GetProcessingRate();
    NPsychoAcousticFilterITU1770::Initialize(prefilter, rate);
    int const channels = std::max(GetChannelCount(), 0);
    mainStates.assign(size_t(channels), NMultiFilter<2>::State());
    sideStates.assign(size_t(channels), NMultiFilter<2>::State());
    // Rings for the window the Speed set now (edited or played); a longer one grows
    // on the main thread.
    int const most = int(std::max(std::trunc(kMaxSpeedSeconds * rate), 1.0)) + 1;
    // The window follows the Speed being played, while the room also covers the edited one, so
    // moving to the edited value needs no growth. At 48000 Hz the upper bound is 480001 samples.
    int const window = std::min(WindowLength(*speed.processing * rate), most);
    int const room = std::min(std::max(RingRoom(speed.GetEdited() * rate), window), most);
    for (NRMS* level : {&mainLevel, &sideLevel})
    {
        // Storage is taken for the whole room first, then the count is narrowed to the window in
        // use. The reciprocal has to follow the narrowed count, not the room.
        level->SetWindowSize(double(room));
        level->ring.count = window;
        level->reciprocalWindow = 1.0 / level->ring.count;
        level->Reset();
    }
}

void NAGCPlugin::ReleaseAudioStorage()
{
    mainLevel.Clear();
    sideLevel.Clear();
    // Swapping with an empty vector gives the memory back, which clear() alone would not do.
    std::vector<NMultiFilter<2>::State>().swap(mainStates);
    std::vector<NMultiFilter<2>::State>().swap(sideStates);
    NAudioPlugin::ReleaseAudioStorage();
}

void NAGCPlugin::ProcessUpdate()
{
    NAudioPlugin::ProcessUpdate();
    growth.Serve([this](bool requested) { GrowWindows(requested); });
}

void NAGCPlugin::GrowWindows(bool)
{
    // Without a ring there is no history to keep; SetupBasicPlugin will size the rings itself.
    if (mainLevel.ring.count < 1)
        return;
    double const rate = GetProcessingRate();
    int const most = int(std::max(std::trunc(kMaxSpeedSeconds * rate), 1.0)) + 1;
    int const room = std::min(std::max(RingRoom(speed.GetEdited() * rate), RingRoom(*speed.processing * rate)), most);
    // Only this thread grows the rings, so it may look without the lock.
    if (room <= mainLevel.ring.GetCapacity() && room <= sideLevel.ring.GetCapacity())
        return;
    // Blocks use the same rings, so storage and window change together under the locks. Reserve
    // has to come first, since ResizeWindowInPlace limits the window to the capacity; the second
    // call then gives a shortened window its full length.
    NStorageGrowth::Exclusive(*this, [&] {
        for (NRMS* level : {&mainLevel, &sideLevel})
        {
            level->Reserve(double(room));
            ResizeWindowInPlace(*level, *speed.processing * rate);
        }
    });
}

void NAGCPlugin::AnyChangeNotify()
{
    double const rate = GetProcessingRate();
    double const w = *speed.processing * rate;
    bool const fits = ResizeWindowInPlace(mainLevel, w);
    // The side-chain's resize stands left of the && so that it runs even when the main ring was
    // too short. Skipping it would leave the two levels measured over different lengths.
    if (!(ResizeWindowInPlace(sideLevel, w) && fits))
        growth.Request();
}

void NAGCPlugin::Power(float* const* x, std::vector<NMultiFilter<2>::State>& states, int offset, int n, float* power,
                       float* work)
{
    // Limited to the states that exist, so before setup or after release no channel is read and
    // the power stays zero.
    int const channels = std::min(GetChannelCount(), int(states.size()));
    std::fill_n(power, n, 0.0f);
    bool const filtered = prefiltering.GetState();
    for (int c = 0; c < channels; ++c)
    {
        // A missing channel adds nothing but still counts in the divisor below: a lone channel at
        // 0.5 on a two-channel bus gives 0.25 / 2 = 0.125.
        float const* s = x != nullptr && x[c] != nullptr ? x[c] + offset : nullptr;
        if (s == nullptr)
            continue;
        // The filtered samples go to work, because the source may be the output buffer that is
        // still to be played. Each channel keeps its own filter history between pieces.
        if (filtered)
        {
            NFilterMultiProcessSamples(prefilter, states[size_t(c)].states, 2, s, work, n, 0);
            s = work;
        }
        for (int i = 0; i < n; ++i)
            power[i] += s[i] * s[i];
    }
    if (channels >= 2)
    {
        float const k = 1.0f / float(channels);
        for (int i = 0; i < n; ++i)
            power[i] *= k;
    }
    // A NaN or infinite sample (or a square that overflows) is measured as silence: in the
    // window's running level it would hold the gain at the range's limit.
    for (int i = 0; i < n; ++i)
        power[i] = std::fabs(power[i]) <= std::numeric_limits<float>::max() ? power[i] : 0.0f;
}

void NAGCPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    int const channels = GetChannelCount();
    int const stride = GetChannelStride();
    float** side = nullptr;
    // A null first channel means that no side-chain is connected; Power then measures it as
    // silence.
    if (in != nullptr && in[stride] != nullptr)
        side = in + stride;
    bool const set = setOutputGain.GetState();
    bool const previous = previousSet;
    // While Set stays on, nothing is measured and the windows keep their content; only the output
    // gain is applied to the input.
    if (set && previous)
    {
        CopySourceToDestination(in, out, n);
    }
    else
    {
        previousSet = set;
        // The input gain is written to out, and the main level is then measured there, so Gain In
        // counts in the main level but not in the side-chain's.
        ProcessGain(gainIn, in, out, n, 1.0, 0);
        double const r = *range.processing;
        // Range is symmetric in decibels: 40 dB limits the gain to between 0.01 and 100.
        float const low = float(std::exp(-r * kDecibelToLn));
        float const high = float(std::exp(r * kDecibelToLn));
        alignas(32) float m[kChunk];
        alignas(32) float s[kChunk];
        alignas(32) float work[kChunk];
        float firstGain = 1.0f;
        for (auto const [done, k] : NBlockPieces::Of(n, kChunk))
        {
            // Main power has to be read before the gain is multiplied into the same buffer further
            // down; otherwise the level would include the correction itself.
            Power(out, mainStates, done, k, m, work);
            mainLevel.ProcessSamplesLinear(m, m, k);
            Power(side, sideStates, done, k, s, work);
            sideLevel.ProcessSamplesLinear(s, s, k);
            for (int i = 0; i < k; ++i)
            {
                // The floor avoids a division by zero and settles silence: with both signals
                // silent the ratio is 1, so the gain rests at 0 dB. Otherwise a side level of 0.25
                // against a main level of 0.04 gives 0.5 / 0.2 = 2.5.
                double const main = std::max(double(m[i]), 1e-10);
                double const sc = std::max(double(s[i]), 1e-10);
                m[i] = float(std::sqrt(sc) / std::sqrt(main));
            }
            NArray_Limit_Float(m, m, k, low, high);
            // Kept for the Set edge below, which stores the compensation at the start of the whole
            // block, not of the last piece.
            if (done == 0)
                firstGain = m[0];
            for (int c = 0; c < channels; ++c)
            {
                float* y = out[c] + done;
                for (int i = 0; i < k; ++i)
                    y[i] *= m[i];
            }
            // One gain curve serves all channels, so each report entry points to the same buffer.
            float* gains[NAudioPlugin::kMaxProcessChannels];
            for (int c = 0; c < channels && c < NAudioPlugin::kMaxProcessChannels; ++c)
                gains[c] = m;
            ProcessGainReport(*this, gains, k, channels);
        }
        // Applied before the edge is handled, so the block in which Set changes still uses the old
        // Gain Out together with the live compensation. The stored value takes over in the next
        // block.
        ProcessGain(gainOut, out, n, 1.0);
        if (set != previous)
        {
            // The switch's edge: the compensation becomes the output gain (or 0 dB again).
            double db = set ? kLnToDecibel * std::log(double(firstGain)) : 0.0;
            // Gain Out spans 24 dB either way while Range reaches 60, so a compensation of 40 dB
            // is stored as 24.
            db = std::clamp(db, gainOut.Minimum(), gainOut.Maximum());
            *gainOut.value.value = db;
            *gainOut.processing = db;
            gainOut.NotifyChanged(1, 0, 1);
        }
        // Listening replaces the finished output only, so the levels go on being measured as
        // before.
        if (sideChainListen.GetState() && side != nullptr)
            CopySourceToDestination(side, out, n);
        return;
    }
    ProcessGain(gainOut, out, n, 1.0);
    if (sideChainListen.GetState() && side != nullptr)
        CopySourceToDestination(side, out, n);
}

bool NAGCPlugin::IsFinished(float** in, float** out, int n)
{
    NAudioPlugin::IsFinished(in, out, n);
    // The base call runs for its bookkeeping and its result is dropped. Sleep needs at least one
    // whole block of silence, and an empty block does not count.
    fellAsleep = n > 0 && silentSamples >= int64_t(n) && IsFinishedReady();
    return true;
}

NAudioPlugin& NAGCPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NAGCPluginBasic(params);
}
