/*
 * Runs one voice's block and provides the stages a voice can use: volume, gain, panorama, widening
 * and dry/wet mix. Full_ProcessVoice wraps ProcessVoice with the read lock and error handling. The
 * stages ask PerSample whether their parameter moves within the block; if so they work in pieces,
 * each starting at frame done and m frames long, otherwise they take one value for the block.
 * Volume and gain share voiceScratch for their per-sample curves.
 */
#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NArrayStereo.h"
#include "dsp/kernels/NBlockPieces.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"

namespace
{
constexpr double kEpsilon = 1e-10;

// Whether a voice's value varies within the block.
inline bool PerSample(NParameterDoubleBase const& p) noexcept
{
    return p.modulationProcessor != nullptr && p.blockConstant == 0;
}

void WriteScaled(float* out, float const* in, int n, float gain, char add) noexcept
{
    if (add == 0)
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * gain;
    }
    else
    {
        NArray_MultiplyAdd_Float(out, in, n, gain);
    }
}

// Input and output may be the same buffer; the copy is then skipped, since memcpy must not be
// given overlapping memory.
void WriteCopy(float* out, float const* in, int n, char add) noexcept
{
    if (add == 0)
    {
        if (out != in)
            std::memcpy(out, in, sizeof(float) * size_t(n));
    }
    else
    {
        for (int i = 0; i < n; ++i)
            out[i] += in[i];
    }
}
} // namespace

void NAudioPlugin::DefaultInstrumentSettings()
{
    // The stages that work in steps read a moving value once per this many samples. They use 16 as
    // well when the interval is not positive.
    modulationInterval = 16;
}

// Returns what ProcessVoice returns, or 0 for an empty block, a lock that could not be taken or an
// NException. A nonzero noLock skips the locking here and is passed on.
int NAudioPlugin::Full_ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n,
                                    char noLock)
{
    if (n < 1)
        return 0;
    bool held = false;
    if (noLock == 0)
    {
        // Only tried, as the block's entry: a writer of either lock never
        // holds the voice's block up; it sounds nothing instead.
        held = processingLock.TryRead();
        if (!held)
        {
            // Every output bus, so no bus repeats what it held before.
            int const buses = outputBusCount > 1 && channelStride >= channelCount ? int(outputBusCount) : 1;
            // Channel c of bus o sits at o * channelStride + c, so with a stride of 2 the first
            // channel of bus 1 is out[2]. Null channels are skipped.
            for (int o = 0; o < buses; ++o)
                for (int c = 0; c < channelCount; ++c)
                    if (float* y = out[size_t(o) * size_t(channelStride) + size_t(c)]; y != nullptr)
                        std::memset(y, 0, sizeof(float) * size_t(n));
            return 0;
        }
    }
    int result = 0;
    try
    {
        result = ProcessVoice(info, data, in, out, n, noLock);
    }
    catch (NException const&)
    {
        result = 0;
    }
    // Only a lock taken by this call is given back.
    if (held)
        processingLock.ExitTriedRead();
    return result;
}

void NAudioPlugin::ProcessVoiceVolume(NVoiceInfo const& info, NParameterVolumeSqrT<NValueVolumeSqr>& volume,
                                      float** in, float** out, int n, char add)
{
    if (n < 1)
        return;
    auto* voice = const_cast<NVoiceInfo*>(&info);
    if (PerSample(volume) && voiceScratch != nullptr)
    {
        // The curve has to fit into voiceScratch, so a longer block is split into pieces of at
        // most this size.
        int const room = scratchFrames * maxOversamplingFactor;
        for (auto const [done, m] : NBlockPieces::Of(n, room))
        {
            volume.GetDVoicedModulated(voice, m, voiceScratch);
            // The parameter holds the square root of the gain, so a value of 0.5 means a gain of
            // 0.25.
            for (int i = 0; i < m; ++i)
                voiceScratch[i] *= voiceScratch[i];
            for (int c = 0; c < channelCount; ++c)
            {
                float* y = out[c] + done;
                float const* x = in[c] + done;
                for (int i = 0; i < m; ++i)
                    y[i] = add == 0 ? x[i] * voiceScratch[i] : y[i] + x[i] * voiceScratch[i];
            }
        }
        return;
    }
    // Also reached when the value moves but there is no scratch buffer; the value at the start
    // then holds for the whole block.
    float const v = float(volume.GetDVoicedConstant(voice, 0));
    for (int c = 0; c < channelCount; ++c)
    {
        // Because v is a float, and the floats next to 1 are about 6e-8 away, just an exact 1
        // takes the plain copy.
        if (std::fabs(double(v) - 1.0) < kEpsilon)
            WriteCopy(out[c], in[c], n, add);
        else
            WriteScaled(out[c], in[c], n, v * v, add);
    }
}

// Converts decibels to a linear gain and multiplies it by factor. Unlike the volume stage it
// overwrites the output and cannot add to it. Output channels from channelLimit upwards are left
// untouched.
void NAudioPlugin::ProcessVoiceGain(NVoiceInfo const& info, NParameterGainT<NValueGainCO>& gain, float** in,
                                    float** out, int n, float factor, int channelLimit)
{
    if (n < 1)
        return;
    int const channels = channelLimit < channelCount ? channelLimit : channelCount;
    auto* voice = const_cast<NVoiceInfo*>(&info);
    if (PerSample(gain) && voiceScratch != nullptr)
    {
        int const room = scratchFrames * maxOversamplingFactor;
        for (auto const [done, m] : NBlockPieces::Of(n, room))
        {
            gain.GetDVoicedModulated(voice, m, voiceScratch);
            for (int i = 0; i < m; ++i)
                voiceScratch[i] = float(std::exp(double(voiceScratch[i]) * NParameterDecibelLevel::kDecibelToLn)) * factor;
            for (int c = 0; c < channels; ++c)
            {
                float* y = out[c] + done;
                float const* x = in[c] + done;
                for (int i = 0; i < m; ++i)
                    y[i] = x[i] * voiceScratch[i];
            }
        }
        return;
    }
    double const g = std::exp(gain.GetDVoicedConstant(voice, 0) * NParameterDecibelLevel::kDecibelToLn) * factor;
    for (int c = 0; c < channels; ++c)
    {
        if (std::fabs(g - 1.0) < kEpsilon)
            WriteCopy(out[c], in[c], n, 0);
        else
            WriteScaled(out[c], in[c], n, float(g), 0);
    }
}

void NAudioPlugin::ProcessVoicePanorama(NVoiceInfo const& info, NParameterDoubleT<NValuePanorama, double>& pan,
                                        NParameterGainT<NValueGainCO>& law, float** in, float** out, int n, char add)
{
    if (n < 1)
        return;
    if (channelCount != 2)
    {
        for (int c = 0; c < channelCount; ++c)
            WriteCopy(out[c], in[c], n, add);
        return;
    }
    auto* voice = const_cast<NVoiceInfo*>(&info);
    // A law of 6 gives a factor of 1 and a law of 0 about 0.5. Results within 1e-5 of 1 are set to
    // exactly 1, which removes rounding left by the power. The law is read once for the block,
    // without regard to the voice.
    double const g = std::pow(10.0, (*law.processing - 6.0) / 20.0);
    float const lawFactor = std::fabs(g - 1.0) < 1e-5 ? 1.0f : float(g);
    // A moving position is applied in steps: with 40 frames and an interval of 16 it is read at
    // frames 0, 16 and 32. A steady one needs a single piece.
    int const chunk = PerSample(pan) ? (modulationInterval > 0 ? modulationInterval : 16) : n;
    for (auto const [done, m] : NBlockPieces::Of(n, chunk))
    {
        // Modulation can push the position past either end, so it is limited to the range from -1
        // to 1.
        double const p = NParameterClamp(pan.GetDVoicedConstant(voice, done), -1.0, 1.0);
        NArray_PanoramaLaw_Float(out[0] + done, out[1] + done, in[0] + done, in[1] + done, m, 1.0f, float(p),
                                 lawFactor, add, nullptr);
    }
}

void NAudioPlugin::ProcessVoiceVolumePanorama(NVoiceInfo const& info, NParameterVolumeSqrT<NValueVolumeSqr>& volume,
                                              NParameterDoubleT<NValuePanorama, double>& pan, float** in,
                                              float** out, int n, char add)
{
    if (n < 1)
        return;
    if (channelCount != 2)
    {
        ProcessVoiceVolume(info, volume, in, out, n, add);
        return;
    }
    auto* voice = const_cast<NVoiceInfo*>(&info);
    float const v = float(volume.GetDVoicedConstant(voice, 0));
    int const chunk = PerSample(pan) || PerSample(volume) ? (modulationInterval > 0 ? modulationInterval : 16) : n;
    for (auto const [done, m] : NBlockPieces::Of(n, chunk))
    {
        // Here a moving volume changes once per piece, not per sample as in ProcessVoiceVolume, so
        // no scratch buffer is needed. It is squared below for the same reason as there.
        float const vv = PerSample(volume) ? float(volume.GetDVoicedConstant(voice, done)) : v;
        double const p = NParameterClamp(pan.GetDVoicedConstant(voice, done), -1.0, 1.0);
        NArray_Panorama_Float(out[0] + done, out[1] + done, in[0] + done, in[1] + done, m, vv * vv, float(p), add,
                              nullptr);
    }
}

// Works in place on the first two channels. The value 0 leaves the signal as it is, -1 makes both
// channels equal, and positive values widen.
void NAudioPlugin::ProcessVoiceWidening(NVoiceInfo const& info, NParameterDoubleT<NValueWidening, double>& width,
                                        float** io, int n)
{
    if (n < 1 || channelCount < 2)
        return;
    auto* voice = const_cast<NVoiceInfo*>(&info);
    bool const perSample = PerSample(width);
    int const chunk = perSample ? (modulationInterval > 0 ? modulationInterval : 16) : n;
    for (auto const [done, m] : NBlockPieces::Of(n, chunk))
    {
        double const w = width.GetDVoicedConstant(voice, done);
        if (std::fabs(w) < kEpsilon)
            continue;
        double const d = w + 1.0;
        // A level correction in decibels: at w = 1 it is 0.55 - 4.85 = -4.3, so k is about 0.61;
        // at w = -1 it is 2.3, so k is about 1.30.
        double const c = w >= 0.0 ? 0.55 * w * w - 4.85 * w : -2.3 * w;
        double const k = std::pow(10.0, c / 20.0);
        // Together a and b scale the sum of the channels by k and their difference by d * k. For w
        // = -1, d is 0 and both come to about 0.65, hence mono; for w = 1 they are about 0.91 and
        // -0.30.
        float const a = float(0.5 * (1.0 + d) * k);
        float const b = float(0.5 * (1.0 - d) * k);
        float* l = io[0] + done;
        float* r = io[1] + done;
        for (int i = 0; i < m; ++i)
        {
            // Both samples are read before either is written, as each output needs both inputs.
            float const x = l[i];
            float const y = r[i];
            l[i] = a * x + b * y;
            r[i] = b * x + a * y;
        }
    }
}

void NAudioPlugin::ProcessVoiceDryWet(NVoiceInfo const& info, NParameterDoubleT<NValuePercents, double>& mix,
                                      float** dry, float** wet, int n, char)
{
    if (n < 1)
        return;
    auto* voice = const_cast<NVoiceInfo*>(&info);
    int const chunk = PerSample(mix) ? (modulationInterval > 0 ? modulationInterval : 16) : n;
    for (auto const [done, m] : NBlockPieces::Of(n, chunk))
    {
        double const w = mix.GetDVoicedConstant(voice, done);
        // Fully wet is already what the buffer holds.
        if (w == 1.0)
            continue;
        float const wg = float(w);
        float const dg = float(1.0 - w);
        for (int c = 0; c < channelCount; ++c)
        {
            float* y = wet[c] + done;
            float const* x = dry[c] + done;
            for (int i = 0; i < m; ++i)
                y[i] = wg * y[i] + dg * x[i];
        }
    }
}
