/*
 * Runs the audio of a multiband plugin: a block is cut into pieces, split into bands, sent through
 * the band plugins and merged again. ProcessBlock first turns parameter changes into start and end
 * values kept in a MultiBandProcessingState. For each band it then calls
 * ProcessMultiBand_Crossover, which fills the band input, and ProcessMultiBand_Band, which reads
 * it, so that order matters. Parallel bands add into shared sum buffers, while serial bands pass
 * one buffer down a chain. Output gain and the optional master plugin come last. Reading a
 * parameter ramp consumes it, so a parameter must be read once per block.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NArrayStereo.h"
#include "dsp/kernels/NBlockPieces.h"
#include "platform/layers/vdsp/ZnVdspVector.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/multiband/NAudioPluginMB.h"

namespace
{
// Serves as the threshold for parameter changes, for per-sample steps and for the distance of a
// gain from 1, so a tiny value picks the constant or do-nothing path.
constexpr double kTiny = 1e-10;
constexpr int kMaxSlots = 2 * NAudioPlugin::kMaxProcessChannels;

// The block's ramp of a continuous parameter: from the previous block's value to the current
// one when it moved by 1e-10 or more (the previous value is consumed), else constant.
template <class P>
bool TakeRamp(P& p, double& start, double& end)
{
    double const c = double(*p.processing);
    double const prev = double(p.previous);
    // A smaller change leaves previous untouched, so slow drifts add up over several blocks until
    // they are large enough to ramp. With previous 0 and current 1 this call yields 0 to 1 and
    // true; the next one yields 1 to 1 and false, so a change is ramped over the first piece of a
    // host block and later pieces hold the new value.
    if (std::fabs(c - prev) >= kTiny)
    {
        start = prev;
        end = c;
        p.previous = *p.processing;
        return true;
    }
    start = end = c;
    return false;
}

// Adding decibels equals multiplying these gains, which lets ProcessBlock stack its gain stages as
// products; 0 dB gives exactly 1.
double DecibelsToGain(double x)
{
    return std::exp(x * NAudioPluginMB::kDecibelToLn);
}
} // namespace

// Takes a ramp, a constant multiply or a plain copy, whichever is the least that g and step need.
// src and dst may be the same buffer, and unity gain then does no work. Null pointers and empty
// blocks are skipped, so a caller may pass an unconnected output channel.
void NAudioPluginMB::CopyWithGain(float const* src, float* dst, int n, float g, float step) noexcept
{
    if (n < 1 || src == nullptr || dst == nullptr)
        return;
    if (std::fabs(step) >= kTiny)
        NArray_MultiplyIncreasing_Float(dst, src, n, double(g), double(step));
    else if (std::fabs(double(g) - 1.0) >= kTiny)
        zn::vdsp::vsmul(src, g, dst, n);
    else if (src != dst)
        std::memcpy(dst, src, sizeof(float) * size_t(n));
}

// Carries out pending switches, then feeds the block to ProcessBlock in pieces. Exceptions end
// here and do not reach the caller: an NException ends the call quietly, anything else is
// reported.
void NAudioPluginMB::ProcessBasicPlugin(float** in, float** out, int n)
{
    try
    {
        // Pending work is looked at before the checks on n and out, so even an empty call picks it
        // up. The acquire load makes what another thread wrote before a matching release store
        // visible here.
        if (crossoverReinitPending.load(std::memory_order_acquire))
            TryReInitializeCrossoverFromBlock(false);
        if (displaySwitchPending.load(std::memory_order_relaxed))
            SwitchBandLimitDisplays(displayedType, false);
        if (n < 1 || out == nullptr)
            return;
        int const frames = scratchFrames;
        if (frames < 1)
            return;
        // The core hands channel arrays of kMaxProcessChannels entries.
        int const slots =
            std::min(std::min(std::max(inputBusCount, outputBusCount), 2) * channelStride, int(kMaxProcessChannels));
        // Zero-initialised, so entries past slots reach ProcessBlock as null and not as stray
        // pointers.
        float* inPart[kMaxSlots] = {};
        float* outPart[kMaxSlots] = {};
        for (auto const [done, chunk] : NBlockPieces::Of(n, frames))
        {
            for (int s = 0; s < slots && s < kMaxSlots; ++s)
            {
                // A missing input array or channel stays null instead of being offset; the
                // crossover step later turns a null source into silence or skips it.
                inPart[s] = (in != nullptr && in[s] != nullptr) ? in[s] + done : nullptr;
                outPart[s] = out[s] != nullptr ? out[s] + done : nullptr;
            }
            ProcessBlock(inPart, outPart, chunk);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::ProcessBasicPlugin");
    }
}

// Channel arrays are flat: channel c of bus b sits at b * S + c, with bus 0 as the main signal and
// bus 1 as the side chain on the input side. n must be at least 1, because the ramps divide by it.
void NAudioPluginMB::ProcessBlock(float** in, float** out, int n)
{
    // Both band methods work out the same minimum, so a band index stays within the bands and the
    // plugins that exist.
    int const N = std::min(bandCount, GetBandPluginCount());
    int const C = GetProcessedChannels();
    int const S = channelStride;
    int const O = std::min(outputBusCount, 2);
    int const active = activeCrossoverType;
    bool const serial = active == NCrossoverType::Serial;
    bool const analyse = (featureMask & FixedBands) == 0 && ((editor != nullptr && editorDisplayed) || analyzer.alwaysRun) &&
                         inputBusCount >= 1 && in != nullptr;

    // With one input bus the main input also stands in for the second argument. This runs before a
    // band or the master can write to out, so the analyzer still sees the untouched input if the
    // two share memory.
    if (analyse)
        analyzer.ProcessInput(in, inputBusCount == 2 ? in + S : in, n, C);

    MultiBandProcessingState state;
    // a0 and a1 are the linear input gain at the start and end of the block, g0 and g1 the output
    // gain. The optional stages below multiply into them.
    double a0 = 1.0, a1 = 1.0;
    double g0 = outputCompensationFactor, g1 = outputCompensationFactor;
    if ((featureMask & HasInputGain) != 0)
    {
        double x0, x1;
        TakeRamp(inputGain, x0, x1);
        a0 = DecibelsToGain(x0);
        a1 = DecibelsToGain(x1);
    }
    if ((featureMask & HasOutputGain) != 0)
    {
        double x0, x1;
        TakeRamp(outputGain, x0, x1);
        g0 *= DecibelsToGain(x0);
        g1 *= DecibelsToGain(x1);
    }
    if ((featureMask & HasTempGain) != 0)
    {
        double x0, x1;
        TakeRamp(tempGain, x0, x1);
        a0 *= DecibelsToGain(x0);
        a1 *= DecibelsToGain(x1);
        // The output takes back part of what the input gained. With a temp gain of 6 dB and a
        // reverse factor of 0.5, the input rises by 6 dB and the output falls by 3 dB; a factor of
        // 1 cancels the gain around the bands.
        g0 *= DecibelsToGain(-tempGainReverseFactor * x0);
        g1 *= DecibelsToGain(-tempGainReverseFactor * x1);
    }
    state.inputGainStart = a0;
    state.inputGainEnd = a1;
    if ((featureMask & HasDryWet) != 0)
    {
        double w0 = 1.0, w1 = 1.0;
        // A pinned mix overrides the parameter, and a pin at 1 wins over a pin at 0. TakeRamp is
        // not called then, so the parameter's previous value stays as it was until the pin is
        // gone.
        if (wetPinned1)
            w0 = w1 = 1.0;
        else if (wetPinned0)
            w0 = w1 = 0.0;
        else
            state.wetRamps = TakeRamp(dryWet, w0, w1);
        state.wetStart = float(w0);
        // Per-sample step: a mix going from 0 to 1 over 100 samples moves by 0.01 per sample.
        // wetEnd is rebuilt from the rounded float step, so it matches where the ramp really
        // arrives.
        state.wetStep = float((w1 - w0) / n);
        state.wetEnd = state.wetStart + state.wetStep * float(n);
        if ((featureMask & HasSeparateDry) != 0)
        {
            double d0 = 1.0, d1 = 1.0;
            if (dryPinned1)
                d0 = d1 = 1.0;
            else if (dryPinned0)
                d0 = d1 = 0.0;
            else
                state.dryRamps = TakeRamp(dry, d0, d1);
            state.dryStart = float(d0);
            state.dryStep = float((d1 - d0) / n);
        }
    }

    // Sums start silent; the bands' channels the module does not process stay silent.
    int const all = std::min(channelCount, S);
    // Parallel bands are added onto these buffers, so anything left from the previous block would
    // be heard again.
    for (int b = 0; b < O; ++b)
        for (int c = 0; c < C; ++c)
            zn::vdsp::vclr(sumPointers[b * S + c], n);
    for (int b = 0; b < std::min(inputBusCount, 2); ++b)
        for (int c = C; c < all; ++c)
            zn::vdsp::vclr(bandInputPointers[b * S + c], n);
    // The bands write every channel they run, so they write into the output directly only
    // when the module processes all of them.
    bool const direct = C >= all;

    // Level control in dB per sample.
    float* levels = nullptr;
    // The Level crossover splits by a control value, not by frequency, so it needs one level in dB
    // per sample before the first band is processed.
    if (active == NCrossoverType::Level)
    {
        displaysMayWait = false;
        InitCrossover(NCrossoverType::Level, true);
        displaysMayWait = true;
        levels = levelBuffer;
        double v0, v1;
        if (!TakeRamp(levelValue, v0, v1))
        {
            float const v = float(v0);
            // The value is squared and floored at 1e-4, which keeps the logarithm finite and
            // bounds the level at -80 dB. For example, 0.5 gives 0.25 and about -12.04 dB, while
            // 0.01 and anything nearer to zero give -80 dB.
            float const sq = std::max(v * v, 1e-4f);
            zn::vdsp::vfill(float(20.0 * std::log10(double(sq))), levels, n);
        }
        else
        {
            double const step = (v1 - v0) / n;
            for (int k = 0; k < n; ++k)
            {
                float const v = float(v0 + k * step);
                levelRamp[k] = std::max(v * v, 1e-4f);
            }
            zn::vdsp::vlog(levelRamp, levels, n);
            // The factor is 20 / ln(10), which brings the natural logarithm to the same scale as
            // the constant path: ln(0.25) is about -1.386 and becomes -12.04 dB.
            zn::vdsp::vsmul(levels, 8.685889f, levels, n);
        }
    }

    float** bandInput = bandInputPointers;
    float** sums = sumPointers;
    float** bandOutput = nullptr;
    if (N <= 1)
    {
        // A single band can write straight into the output unless a master plugin has to run after
        // it or some channels are not processed; then the sum buffers act as the intermediate
        // store.
        bandOutput = (masterPlugin != nullptr || !direct) ? sums : out;
        if (N == 1)
        {
            ProcessMultiBand_Crossover(state, 0, in, bandInput, n, levels);
            ProcessMultiBand_Band(state, 0, bandInput, bandOutput, sums, n);
        }
    }
    else if (serial)
    {
        // The chain is source, output and sum for each stage, so stage 1 reads what stage 0 wrote.
        // Band inputs are separate buffers, which means a plugin does not overwrite the signal it
        // reads or its dry part.
        float** chain = direct ? out : sums;
        for (int i = 0; i < N; ++i)
        {
            ProcessMultiBand_Crossover(state, i, i == 0 ? in : chain, bandInput, n, levels);
            ProcessMultiBand_Band(state, i, bandInput, chain, chain, n);
        }
        bandOutput = chain;
    }
    else
    {
        for (int i = 0; i < N; ++i)
        {
            // Each parallel band reads the original input, so out must stay unwritten until the
            // last band is done. That is why the result gathers in the sum buffers and reaches out
            // afterwards, which also holds if the host uses one buffer for both.
            ProcessMultiBand_Crossover(state, i, in, bandInput, n, levels);
            ProcessMultiBand_Band(state, i, bandInput, scratchBandOutput, sums, n);
        }
        bandOutput = sums;
    }

    // Output gain, faded with the mix when asked.
    if (std::fabs(g0 - 1.0) >= kTiny || std::fabs(g1 - 1.0) >= kTiny)
    {
        if ((featureMask & HasDryWet) != 0 && mbDryWetAffectsOutputGain)
        {
            // Fades the gain towards 1 as the mix goes dry: a gain of 2 at a mix of 0.25 becomes
            // 0.75 + 0.25 * 2 = 1.25, and at a mix of 0 the output gain has no effect.
            g0 = (1.0 - state.wetStart) + state.wetStart * g0;
            g1 = (1.0 - state.wetEnd) + state.wetEnd * g1;
        }
        float const step = float((g1 - g0) / n);
        for (int b = 0; b < O; ++b)
            for (int c = 0; c < C; ++c)
            {
                float* x = bandOutput[b * S + c];
                if (std::fabs(g1 - g0) < kTiny)
                    CopyWithGain(x, x, n, float(g0), 0.0f);
                else
                    CopyWithGain(x, x, n, float(g0), step);
            }
    }

    // A running master reads the merged signal and writes the output itself. Otherwise the result
    // is copied, unless the bands already wrote into out. Unconnected output channels are skipped.
    if (IsMasterOn())
        masterPlugin->Full_Process(bandOutput, out, n, midiState);
    else if (masterPlugin != nullptr || (N >= 2 && !serial) || !direct)
    {
        if (bandOutput != out)
            for (int b = 0; b < O; ++b)
                for (int c = 0; c < C; ++c)
                    if (out[b * S + c] != nullptr)
                        std::memcpy(out[b * S + c], bandOutput[b * S + c], sizeof(float) * size_t(n));
    }

    if (analyse)
        analyzer.ProcessOutput(out, n, C);
}

// Fills bandInput for band i: gain, split by the active crossover type, latency alignment, then
// panorama. Call it once per band and block, since it consumes the band's gain and pan ramps and
// advances filter and delay states.
void NAudioPluginMB::ProcessMultiBand_Crossover(MultiBandProcessingState const& state, int i, float** source,
                                                float** bandInput, int n, float* levels)
{
    int const N = std::min(bandCount, GetBandPluginCount());
    int const C = GetProcessedChannels();
    int const S = channelStride;
    int const I = std::min(inputBusCount, 2);
    int const O = std::min(outputBusCount, 2);
    int const active = activeCrossoverType;
    bool const serial = active == NCrossoverType::Serial;
    bool const hasDryWet = (featureMask & HasDryWet) != 0;

    // 1.-3. Gain of the band signal.
    double x0, x1;
    TakeRamp(*bandGains[size_t(i)], x0, x1);
    double const bg0 = DecibelsToGain(x0), bg1 = DecibelsToGain(x1);
    double a0 = state.inputGainStart, a1 = state.inputGainEnd;
    // The input gain belongs to the whole chain and is applied at its first stage; repeating it
    // would multiply it once per band.
    if (serial && i > 0)
        a0 = a1 = 1.0;
    double const w0 = state.wetStart, w1 = state.wetEnd;
    double G0, G1;
    // Decides which gains fade out with the mix. With a band gain of 2, an input gain of 2 and a
    // mix of 0.5, this case gives 4 * 0.5 + 0.5 = 2.5, so both fade. The next case gives (2 * 0.5
    // + 0.5) * 2 = 3, because the input gain stays in full. Without either, the product is 4.
    if (hasDryWet && dryWetAffectsInputGain && mbDryWetAffectsInputGain)
    {
        G0 = bg0 * a0 * w0 + (1.0 - w0);
        G1 = bg1 * a1 * w1 + (1.0 - w1);
    }
    else if (hasDryWet && dryWetAffectsInputGain)
    {
        G0 = (bg0 * w0 + 1.0 - w0) * a0;
        G1 = (bg1 * w1 + 1.0 - w1) * a1;
    }
    else
    {
        G0 = bg0 * a0;
        G1 = bg1 * a1;
    }
    float const g = float(G0);
    float const s = float((G1 - G0) / n);
    auto src = [&](int b, int c) -> float* { return source != nullptr ? source[b * S + c] : nullptr; };
    auto dst = [&](int b, int c) -> float* { return bandInput[b * S + c]; };
    // A channel without a source must be cleared, since its band buffer still holds the previous
    // band's signal.
    auto copyOrSilence = [&](int b, int c) {
        if (src(b, c) != nullptr)
            CopyWithGain(src(b, c), dst(b, c), n, g, s);
        else
            zn::vdsp::vclr(dst(b, c), n);
    };
    auto gainInPlace = [&](int b, int c) { CopyWithGain(dst(b, c), dst(b, c), n, g, s); };
    bool const split = sideChainSplitNeeded;

    // 4. Split.
    if (serial)
    {
        // Later stages read the chain, which has output buses only, so buses beyond the smaller
        // count cannot be read here.
        for (int b = 0; b < std::min(I, O); ++b)
            for (int c = 0; c < C; ++c)
                copyOrSilence(b, c);
    }
    else if (N == 1 || active == NCrossoverType::Parallel)
    {
        for (int b = 0; b < I; ++b)
            for (int c = 0; c < C; ++c)
                copyOrSilence(b, c);
    }
    else if (active == NCrossoverType::Analog)
    {
        for (int b = 0; b < I; ++b)
            for (int c = 0; c < C; ++c)
            {
                size_t const slot = size_t(b * S + c);
                // Bus 0 comes first because, when no separate side chain is needed, bus 1 is a
                // copy of the finished bus 0 with its gain already in it. A needed side chain is
                // filtered like the main signal or, without filterSideChain, passed at full range
                // with gain.
                if (b == 0 || (split && filterSideChain))
                {
                    if (src(b, c) == nullptr || slot >= generalizedStates.size())
                        zn::vdsp::vclr(dst(b, c), n);
                    else
                        generalized.ProcessOptimized<float>(*generalizedStates[slot], i, src(b, c), dst(b, c), n);
                    gainInPlace(b, c);
                }
                else if (!split)
                    std::memcpy(dst(b, c), dst(0, c), sizeof(float) * size_t(n));
                else
                    copyOrSilence(b, c);
            }
    }
    else if (active == NCrossoverType::AnalogLP || active == NCrossoverType::LinearPhase ||
             active == NCrossoverType::Hybrid)
    {
        for (int b = 0; b < I; ++b)
            for (int c = 0; c < C; ++c)
            {
                size_t const slot = size_t(b * S + c);
                if (b == 0 || (split && filterSideChain))
                {
                    // Gain goes in before the filter here, while the Analog case filters first, so
                    // in this case gain ramps pass through the FIR as part of the signal.
                    copyOrSilence(b, c);
                    if (fir != nullptr && slot < firStates.size() && i < fir->bandCount &&
                        size_t(i) < firStates[slot]->bands.size())
                        fir->filters[size_t(i)]->ProcessSamplesFFT(*firStates[slot]->bands[size_t(i)], dst(b, c),
                                                                    dst(b, c), n);
                }
                else if (!split)
                    std::memcpy(dst(b, c), dst(0, c), sizeof(float) * size_t(n));
                else
                    copyOrSilence(b, c);
            }
    }
    else if (active == NCrossoverType::Level)
    {
        for (int b = 0; b < I; ++b)
            for (int c = 0; c < C; ++c)
            {
                copyOrSilence(b, c);
                if (levels == nullptr || (b != 0 && !filterSideChain))
                    continue;
                if (n > 1 && levels[0] != levels[1])
                    level.Process<float>(i, dst(b, c), dst(b, c), n, levels);
                else
                {
                    float const k = level.Gain(i, double(levels[0]));
                    zn::vdsp::vsmul(dst(b, c), k, dst(b, c), n);
                }
            }
    }
    else if (active == NCrossoverType::Panorama || active == NCrossoverType::MidSide)
    {
        for (int b = 0; b < I; ++b)
        {
            for (int c = 0; c < C; ++c)
                copyOrSilence(b, c);
            if (C >= 2 && (b == 0 || filterSideChain))
                panorama.Process<float>(i, dst(b, 0), dst(b, 1), dst(b, 0), dst(b, 1), n);
            // Panorama works on the first two channels. The others go to each band at 1/N so the
            // sum restores them: with 4 bands, each one carries a quarter.
            if (C >= 3)
                for (int c = 2; c < C; ++c)
                    zn::vdsp::vsmul(dst(b, c), float(1.0 / N), dst(b, c), n);
        }
    }
    else if (active == NCrossoverType::Spectrum || active == NCrossoverType::TonalTransient)
    {
        for (int b = 0; b < I; ++b)
        {
            if ((b == 0 || filterSideChain) && size_t(b) < spectral.size() && source != nullptr)
                spectral[size_t(b)]->Process(i, source + b * S, bandInput + b * S, n);
            else
                for (int c = 0; c < C; ++c)
                {
                    // Copied without gain on purpose, as the loop below applies the gain to every
                    // channel of the bus; using copyOrSilence here would apply it twice.
                    if (src(b, c) != nullptr)
                        std::memcpy(dst(b, c), src(b, c), sizeof(float) * size_t(n));
                    else
                        zn::vdsp::vclr(dst(b, c), n);
                }
            for (int c = 0; c < C; ++c)
                gainInPlace(b, c);
        }
    }
    else
    {
        for (int b = 0; b < I; ++b)
            for (int c = 0; c < C; ++c)
                copyOrSilence(b, c);
    }

    // 5. Latency alignment.
    if (!serial && (featureMask & BandLatencyCompensation) != 0 && i < alignGroups)
        for (int b = 0; b < I; ++b)
            for (int c = 0; c < C; ++c)
            {
                // Delay lines are packed with C channels per bus, unlike the audio arrays with
                // their stride S. With C = 2, channel 1 of bus 1 in band 1 uses line lineStride +
                // 3. Each line keeps its own history, so two channels must not share an index.
                size_t const line = size_t(i * lineStride + b * C + c);
                if (line < alignDelays.size())
                    alignDelays[line].ProcessSamples(dst(b, c), n);
            }

    // 6. Band panorama of a stereo pair.
    if (C == 2)
    {
        double p0, p1;
        TakeRamp(*bandPans[size_t(i)], p0, p1);
        double P = p0;
        double const D = p1 - p0;
        double step = D / n;
        if (hasDryWet && dryWetAffectsInputPan)
        {
            P *= w0;
            step = D * double(float(w0 / n));
        }
        // Both tests are needed: a ramp that starts at the centre has P = 0 but a step that is not
        // zero, and it still has to run.
        if (!(std::fabs(step) < kTiny && std::fabs(P) < kTiny))
            for (int b = 0; b < I; ++b)
            {
                float* l = dst(b, 0);
                float* r = dst(b, 1);
                if (std::fabs(step) < kTiny)
                {
                    NArray_Panorama_Float(l, r, l, r, n, 1.0f, float(P), 0, nullptr);
                    continue;
                }
                for (int k = 0; k < n; ++k)
                {
                    double const p = P + k * step;
                    // Both samples are read before either is written, because the result replaces
                    // its own input.
                    float const x = l[k], y = r[k];
                    if (p >= 0.0)
                    {
                        // Panning moves signal across and keeps l + r unchanged. With p = 0.25, a
                        // left sample of 1 and a right sample of 0 become 0.75 and 0.25; a
                        // negative p moves the right channel to the left in the same way.
                        l[k] = float(x * (1.0 - p));
                        r[k] = float(y + x * p);
                    }
                    else
                    {
                        l[k] = float(x + y * -p);
                        r[k] = float(y * (1.0 + p));
                    }
                }
            }
    }
}

// Runs the plugin of band i on bandInput, mixes in the dry signal and adds the result to sum. The
// dry signal is the band's own input after gain, alignment and pan, not the raw plugin input, so
// the dry parts of all bands add up like the bands do.
void NAudioPluginMB::ProcessMultiBand_Band(MultiBandProcessingState const& state, int i, float** bandInput,
                                           float** bandOutput, float** sum, int n)
{
    int const N = std::min(bandCount, GetBandPluginCount());
    int const C = GetProcessedChannels();
    int const S = channelStride;
    int const I = std::min(inputBusCount, 2);
    int const O = std::min(outputBusCount, 2);
    int const common = std::min(I, O);
    bool const serial = activeCrossoverType == NCrossoverType::Serial;
    bool const bypassed = bandBypasses[size_t(i)]->GetState();
    bool const muted = bandMutes[size_t(i)]->GetState();
    auto copy = [&](float** from, float** to, int buses) {
        if (n < 1)
            return;
        for (int b = 0; b < buses; ++b)
            for (int c = 0; c < C; ++c)
                if (from[b * S + c] != to[b * S + c] && to[b * S + c] != nullptr)
                    std::memcpy(to[b * S + c], from[b * S + c], sizeof(float) * size_t(n));
    };

    // A bypassed stage must still pass its input on, or the next stage would read old data. Its
    // gain and pan remain in effect, since they are already in bandInput.
    if (bypassed && serial)
    {
        copy(bandInput, bandOutput, common);
        return;
    }
    if (!bypassed)
    {
        bandPlugins[size_t(i)]->Full_Process(bandInput, bandOutput, n, midiState);

        if ((featureMask & HasDryWet) != 0)
        {
            bool const separate = (featureMask & HasSeparateDry) != 0;
            bool const delayed = !serial && (featureMask & BandLatencyCompensation) != 0 && i < dryGroups;
            float const w = state.wetStart;
            float const ws = state.wetStep;
            float const d = state.dryStart;
            float const ds = state.dryStep;
            bool const rampWet = std::fabs(ws) >= kTiny;
            // This looks at the step size, while ramps tells whether the parameter moved. A move
            // of 1e-9 over 500 samples sets ramps, but its step of 2e-12 is below the threshold,
            // so the constant combine is used.
            bool const rampAny = rampWet || (separate && std::fabs(ds) >= kTiny);
            bool const ramps = state.wetRamps || (separate && state.dryRamps);
            for (int b = 0; b < common; ++b)
                for (int c = 0; c < C; ++c)
                {
                    float* o = bandOutput[b * S + c];
                    float const* dryIn = bandInput[b * S + c];
                    if (delayed)
                    {
                        size_t const line = size_t(i * lineStride + b * C + c);
                        if (line < dryDelays.size())
                        {
                            // The delay runs at any mix, even fully wet, so its history is current
                            // when the mix changes. dryScratch is shared by all channels and is
                            // used up before the next channel overwrites it.
                            dryDelays[line].ProcessSamples(dryIn, dryScratch, n);
                            dryIn = dryScratch;
                        }
                    }
                    if (delayed || ramps)
                    {
                        if (!separate)
                        {
                            // The dry factor falls as fast as the wet one rises, so the two add up
                            // to 1 at each sample. Note the argument order: dry comes first here,
                            // but the separate mix and the in-place combine below put the wet
                            // factor first.
                            if (rampWet)
                                NArray_CombineIncreasing_Float(o, dryIn, o, n, 1.0 - double(w), -double(ws), double(w),
                                                               double(ws));
                            else
                                NArray_Combine_Float(o, dryIn, o, n, 1.0f - w, w);
                        }
                        else if (rampAny)
                            NArray_CombineIncreasing_Float(o, o, dryIn, n, double(w), double(ws), double(d), double(ds));
                        else
                            NArray_Combine_Float(o, o, dryIn, n, w, d);
                    }
                    else if (!separate)
                    {
                        if (std::fabs(double(w) - 1.0) >= kTiny)
                            NArray_CombineI_Float(o, dryIn, n, w, 1.0f - w);
                    }
                    else
                    {
                        // Wet and dry levels are independent here and need not add up to 1, so
                        // each is applied by itself and skipped when it changes nothing: wet at 1,
                        // dry at 0.
                        if (std::fabs(double(w) - 1.0) >= kTiny)
                            zn::vdsp::vsmul(o, w, o, n);
                        if (std::fabs(double(d)) >= kTiny)
                            NArray_MultiplyAdd_Float(o, dryIn, n, d);
                    }
                }
            // Output buses beyond the common ones take the wet factor alone.
            if (separate && !(delayed || ramps) && std::fabs(double(w) - 1.0) >= kTiny)
                for (int b = common; b < O; ++b)
                    for (int c = 0; c < C; ++c)
                        zn::vdsp::vsmul(bandOutput[b * S + c], w, bandOutput[b * S + c], n);
        }
    }

    // 4. Sum.
    if (sum == bandOutput || serial)
        return;
    if (N >= 2)
    {
        // A muted band is left out of the sum after its plugin has run, so plugin and delay states
        // keep moving and unmuting does not resume from old audio. Mute is tested first and
        // therefore wins over bypass.
        if (muted)
            return;
        if (bypassed)
        {
            // The plugin did not run, so scratchBandOutput still holds other data; the band's
            // input is added instead, for the buses that exist on both sides.
            for (int b = 0; b < common; ++b)
                for (int c = 0; c < C; ++c)
                    zn::vdsp::vadd(sum[b * S + c], bandInput[b * S + c], sum[b * S + c], n);
        }
        else
        {
            for (int b = 0; b < O; ++b)
                for (int c = 0; c < C; ++c)
                    zn::vdsp::vadd(sum[b * S + c], bandOutput[b * S + c], sum[b * S + c], n);
        }
        return;
    }
    // Reached by a single band whose output is not the sum buffer. Output channels can be null
    // here, hence the check before clearing.
    if (muted)
    {
        for (int b = 0; b < common; ++b)
            for (int c = 0; c < C; ++c)
                if (bandOutput[b * S + c] != nullptr)
                    zn::vdsp::vclr(bandOutput[b * S + c], n);
    }
    else if (bypassed)
        copy(bandInput, bandOutput, common);
}

// Runs one channel in place through the bypass path of the Analog crossover, using the same
// per-channel states as normal processing. With fewer than two bands, another crossover type or a
// channel without a state, the buffer is left as it is.
void NAudioPluginMB::ProcessBypassed(float* buffer, int n, int channel)
{
    try
    {
        if (bandCount >= 2 && activeCrossoverType == NCrossoverType::Analog && channel >= 0 &&
            size_t(channel) < generalizedStates.size() && buffer != nullptr)
            generalized.ProcessBypassed<float>(*generalizedStates[size_t(channel)], channel, buffer, buffer, n);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::ProcessBypassed");
    }
}

// Passes the update on to the base class while the editor is on display and otherwise does
// nothing.
void NAudioPluginMB::ProcessUpdate()
{
    try
    {
        if (editor != nullptr && editorDisplayed)
            NAudioPlugin::ProcessUpdate();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginMB::ProcessUpdate");
    }
}
