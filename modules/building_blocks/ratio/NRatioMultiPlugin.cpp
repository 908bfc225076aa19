/*
 * Blends a row of inputs along one ratio: the ratio is scaled to a position whose whole part picks
 * two neighbouring inputs and whose fraction goes through the blend curve. Both process methods
 * first store the number of usable inputs in inputsThisBlock, which the two blend routines rely
 * on. No input gives silence, one input is copied, and from two on the ratio is applied either as
 * one value or per sample. Block processing glides from the previous ratio, while voice processing
 * can take the voice's modulated one.
 */
#include "modules/building_blocks/ratio/NRatioMultiPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/kernels/NBlockPieces.h"

namespace
{
constexpr int kChunk = 1024;
} // namespace

NRatioMultiPlugin::NRatioMultiPlugin(NPluginCreateParams& params) : NRatioPlugin(params)
{
    InitializePluginID(NStringT<60>("RatioMulti"), NStringT<60>("Tools"));
    // Has to be cleared before InitializePluginFeatures runs, because the base class reads it
    // there to decide whether Gain, Volume and Panorama are set up, and again in
    // ProcessVoicesBefore.
    inputControls = false;
}

NRatioMultiPlugin::~NRatioMultiPlugin()
{
    // The base destructor calls Clear as well, so it has to bear a second call on the same object.
    Clear();
}

void NRatioMultiPlugin::InitializePluginFeatures()
{
    NRatioPlugin::InitializePluginFeatures();
    cyclic.SetB(this, "Cyclic mode", "Cyclic",
                "<name>Cyclic mode</name> makes the the ratio switch to the first input for the maximum value. For "
                "example, if there are 3 inputs, normally ratio of 0% would mean input 1, 50% input 2 and 100% input "
                "3. With this option enabled, the ratio of 0% would remain input 1, but then 33% input 2, 66% input 3 "
                "and 100% input 1.",
                0, NParameterButtonType::Plain, 0);
}

int NRatioMultiPlugin::ConnectedInputs(float** in) const noexcept
{
    if (in == nullptr)
        return 0;
    int const stride = std::max(GetChannelStride(), 1);
    int const count = std::max(GetInputBusCount(), 0);
    // Counting stops at the first bus with a missing channel, so a gap hides the buses after it:
    // with buses 0, 1 and 3 present the result is 2. The blend routines can then read each counted
    // input without a null test.
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < GetChannelCount(); ++c)
            if (in[j * stride + c] == nullptr)
                return j;
    return count;
}

void NRatioMultiPlugin::ProcessRatioMultiConstant(float** in, float** out, int n, float r)
{
    int const I = inputsThisBlock;
    bool const isCyclic = cyclic.GetState();
    // S is the number of steps between inputs; cyclic mode adds one from the last back to the
    // first. With 3 inputs and r = 0.75, plain mode gives x = 1.5, halfway between inputs 1 and 2
    // counted from 0. Cyclic mode gives x = 2.25, a quarter of the way from input 2 to input 0.
    int const S = isCyclic ? I : I - 1;
    int const C = GetChannelStride();
    float const x = float(S) * r;
    int const k = std::clamp(int(std::trunc(x)), 0, isCyclic ? S : I - 1);
    float const f = x - std::trunc(x);
    blender.mode = uint32_t(*mode.value.value);
    float a = 0.0f;
    float b = 1.0f;
    blender.GetRatioValue(double(f), a, b);
    int const lower = isCyclic ? k % I : k;
    int const upper = isCyclic ? (k + 1) % I : k + 1;
    for (int c = 0; c < GetChannelCount(); ++c)
    {
        float* y = out[c];
        float const* low = in[lower * C + c];
        // At r = 1 in plain mode k is the last input and has no upper neighbour to read. The
        // fraction is 0 there, so b is 1 and the input passes at full level.
        if (isCyclic || k + 1 < I)
        {
            float const* high = in[upper * C + c];
            for (int i = 0; i < n; ++i)
                y[i] = low[i] * b + high[i] * a;
        }
        else
            for (int i = 0; i < n; ++i)
                y[i] = low[i] * b;
    }
}

void NRatioMultiPlugin::ProcessRatioMulti(float** in, float** out, int n, float* r)
{
    int const I = inputsThisBlock;
    bool const isCyclic = cyclic.GetState();
    int const S = isCyclic ? I : I - 1;
    int const C = GetChannelStride();
    alignas(32) int32_t whole[kChunk];
    alignas(32) float a[kChunk];
    alignas(32) float b[kChunk];
    // Keeps the position just below S so that r = 1 still falls in the last pair: with S = 2, x is
    // about 1.999999, the whole part 1 and the fraction almost 1. S must be at least 1, which the
    // callers ensure by handling fewer than two inputs themselves.
    float const limit = float(S + 1) + -1.000001f;
    for (int i = 0; i < n; ++i)
    {
        float const x = std::min(r[i] * float(S), limit);
        float const t = std::trunc(x);
        // In single precision the limit equals S from S = 17 on: the integer
        // part is bounded in integer arithmetic so no input past the last is read.
        whole[i] = std::clamp(int32_t(t), 0, S - 1);
        r[i] = std::clamp(x - float(whole[i]), 0.0f, 1.0f);
    }
    blender.mode = uint32_t(*mode.value.value);
    blender.GetRatioValues(r, n, a, b);
    for (int c = 0; c < GetChannelCount(); ++c)
    {
        float* y = out[c];
        for (int i = 0; i < n; ++i)
        {
            int const k = whole[i];
            int const lower = isCyclic ? k % I : k;
            int const upper = isCyclic ? (k + 1) % I : k + 1;
            y[i] = a[i] * in[upper * C + c][i] + b[i] * in[lower * C + c][i];
        }
    }
}

void NRatioMultiPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    inputsThisBlock = ConnectedInputs(in);
    if (inputsThisBlock == 0)
    {
        ZeroDestination(out, n);
        return;
    }
    if (inputsThisBlock == 1)
    {
        CopySourceToDestination(in, out, n);
        return;
    }
    double const cur = *ratio.processing;
    double const prev = ratio.previous;
    // A ratio that has not moved needs only one pair of gains for the whole block.
    if (std::fabs(cur - prev) < 1e-10)
    {
        ProcessRatioMultiConstant(in, out, n, float(cur));
        return;
    }
    ratio.previous = cur;
    double const step = (cur - prev) / n;
    alignas(32) float r[kChunk];
    int const C = GetChannelStride();
    int const I = inputsThisBlock;
    for (auto const [done, m] : NBlockPieces::Of(n, kChunk))
    {
        // done + i counts from the start of the block, so the glide runs on across pieces. r has
        // to be refilled for each piece because ProcessRatioMulti overwrites it.
        for (int i = 0; i < m; ++i)
            r[i] = float(prev + double(done + i) * step);
        float* pieceIn[NAudioPlugin::kMaxProcessChannels * 8];
        float* pieceOut[NAudioPlugin::kMaxProcessChannels];
        for (int j = 0; j < I * C && j < int(std::size(pieceIn)); ++j)
            pieceIn[j] = in[j] != nullptr ? in[j] + done : nullptr;
        NBlockPieces::OffsetChannels(out, GetChannelCount(), done, pieceOut);
        ProcessRatioMulti(pieceIn, pieceOut, m, r);
    }
}

int NRatioMultiPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData*, float** in, float** out, int n, char)
{
    if (n < 1)
        return 0;
    inputsThisBlock = ConnectedInputs(in);
    if (inputsThisBlock == 0)
    {
        ZeroDestination(out, n);
        return 0;
    }
    if (inputsThisBlock == 1)
    {
        CopySourceToDestination(in, out, n);
        return 0;
    }
    auto* voice = const_cast<NVoiceInfo*>(&info);
    double constant = *ratio.processing;
    if (ratio.modulationProcessor != nullptr)
    {
        // r holds kChunk ratios, so the per-sample path is limited to blocks of that length;
        // otherwise one ratio serves the whole block.
        if (ratio.blockConstant == 0 && n <= kChunk)
        {
            alignas(32) float r[kChunk];
            ratio.GetDVoicedModulated(voice, n, r);
            ProcessRatioMulti(in, out, n, r);
            return 0;
        }
        if (ratio.modulationActive != 0)
            constant = ratio.GetDVoicedConstant(voice, 0);
    }
    ProcessRatioMultiConstant(in, out, n, float(constant));
    return 0;
}

NRatioMBPlugin::NRatioMBPlugin(NPluginCreateParams& params) : NAudioPluginMB(params)
{
    InitializePluginID(NStringT<60>("RatioMB"), NStringT<60>("Tools"));
    // The bands are the two-input ratio plug-in, not the multi-input one above.
    CreateBandPlugins<NRatioPluginBasic>(6);
    modulatorCount = 4;
    multiParameterCount = 64;
    inputBusCount = 2;
    inputBusCountInUse = 2;
}

NRatioMBPlugin::~NRatioMBPlugin()
{
    Clear();
}

// The object comes from new and is handed out by reference; nothing here deletes it, so its
// release falls to the receiver.
NAudioPlugin& NRatioMultiPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NRatioMultiPluginBasic(params);
}

NAudioPlugin& NRatioMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NRatioMBPlugin(params);
}
