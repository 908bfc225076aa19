/*
 * Blends the main input with a side-chain by one ratio. The input is first written to out through
 * volume, panorama and gain, then the side-chain is mixed over it in place with the two gains from
 * the blender. That order matters, because the blend reads its first signal from out. Without a
 * separate side-chain the processed input is the whole result. Block processing glides from the
 * previous block's ratio to the current one, while voice processing follows the voice's modulation
 * when the ratio has a modulation processor.
 */
#include "modules/building_blocks/ratio/NRatioPlugin.h"

#include <cmath>

#include "dsp/kernels/NBlockPieces.h"
#include "modules/building_blocks/NBuildingBlocks.h"

namespace
{
// Scratch of the gain buffers lives on the stack in chunks of this size.
constexpr int kChunk = 1024;
} // namespace

NRatioPlugin::NRatioPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    ratio.value.increment = 0.00025;
    ratio.value.largeIncrement = 0.0025;
    blender.mode = NRatioBlender::ConstantPower;
    InitializePluginID(NStringT<60>("Ratio"), NStringT<60>("Tools"));
    multiParameterCount = 2;
    modulatorCount = 2;
    inputBusCount = 2;
    inputBusCountInUse = 2;
}

NRatioPlugin::~NRatioPlugin()
{
    Clear();
}

void NRatioPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    NParameterRange(ratio, 0.0, 1.0, 0.5);
    ratio.SetD(this, "Ratio", "Ratio",
               "<name>Ratio</name> defines ratio between the 2 inputs, the main one and side-chain. It is the main "
               "feature of this plugin. It is often handy when having 2 different signals to mix them in requested "
               "ratio.");
    NBuildingBlockModulatable(*this, ratio);
    // A derived class can clear inputControls in its constructor to go without these three
    // parameters; ratio and mode are set up in either case.
    if (inputControls)
    {
        NParameterRange(gain, -24.0, 24.0, 0.0);
        gain.SetD(this, "Gain", "Gain",
                  "<name>Input gain</name> defines the input gain applied to the input only, not the side-chain. It "
                  "serves as compensation for volume differences between input and side-chain.");
        NBuildingBlockModulatable(*this, gain);
        gain.shortName = "Input";
        NParameterRange(volume, 0.0, 1.0, 1.0);
        volume.SetD(this, "Volume", "Volume",
                    "<name>Volume</name> defines the input volume adjustment applied to the input only, not the "
                    "side-chain. It is basically only alternative to gain with different range.");
        NBuildingBlockModulatable(*this, volume);
        NParameterRange(panorama, -1.0, 1.0, 0.0);
        panorama.SetD(this, "Panorama", "panorama", "<name>Panorama</name> defines the panorama applied to the input.");
        NBuildingBlockModulatable(*this, panorama);
    }
    // The selected index is cast straight to the blender's mode, so the order of this list and of
    // NRatioBlender::Mode must stay the same.
    mode.SetE(this, "Mode", "Mode",
              "<name>Mode</name> defines how the 2 signals are merged. You can see the profile in the bottom of the "
              "plugin.",
              2);
    for (NParameter* p : {static_cast<NParameter*>(&ratio), static_cast<NParameter*>(&gain),
                          static_cast<NParameter*>(&volume), static_cast<NParameter*>(&panorama)})
        NParameterNotifyOwner(*p, false);
    for (NParameter* p : {static_cast<NParameter*>(&gain), static_cast<NParameter*>(&volume),
                          static_cast<NParameter*>(&panorama), static_cast<NParameter*>(&mode)})
        p->SetFlag(NParameterFlags::ForwardTouch, false);
}

void NRatioPlugin::AnyChangeNotify()
{
    RequestEditorUpdate(kUpdateInvalidate);
}

float* const* NRatioPlugin::SideChain(float** in) const noexcept
{
    int const stride = GetChannelStride();
    if (in == nullptr || stride < 1)
        return nullptr;
    // The side-chain channels follow the main ones: with a stride of 2, in[0] and in[1] are the
    // input, in[2] and in[3] the side-chain. One missing channel rejects the whole side-chain, so
    // the blend loops can read each channel without a test.
    for (int c = 0; c < GetChannelCount(); ++c)
        if (in[stride + c] == nullptr)
            return nullptr;
    // A shared first buffer means there is no separate side-chain. Blending would add the input to
    // itself, at about 1.41 times its level for constant power at ratio 0.5.
    if (in[stride] == in[0])
        return nullptr;
    return in + stride;
}

void NRatioPlugin::Blend(float* const* side, float** out, int n) noexcept
{
    blender.mode = uint32_t(*mode.value.value);
    double const cur = *ratio.processing;
    double const prev = ratio.previous;
    int const channels = GetChannelCount();
    if (std::fabs(cur - prev) < 1e-10)
    {
        // These presets leave out unchanged if the mode is outside the blender's range, since
        // GetRatioValue then writes nothing.
        float a = 0.0f;
        float b = 1.0f;
        blender.GetRatioValue(cur, a, b);
        for (int c = 0; c < channels; ++c)
        {
            float* y = out[c];
            float const* x = side[c];
            for (int i = 0; i < n; ++i)
                y[i] = y[i] * b + x[i] * a;
        }
        return;
    }
    ratio.previous = cur;
    // The ramp stops one step short of cur, and the next block starts there because previous now
    // holds it. From 0.2 to 0.6 over 4 samples the ratios are 0.2, 0.3, 0.4 and 0.5. n must not be
    // 0 here; the caller returns early for that.
    double const step = (cur - prev) / n;
    alignas(32) float a[kChunk];
    alignas(32) float b[kChunk];
    for (auto const [done, m] : NBlockPieces::Of(n, kChunk))
    {
        // Each piece starts where the last one ended: going from 0 to 1 over 2048 samples, the
        // second piece begins at 1024 / 2048 = 0.5.
        blender.GetRatioValues(prev + double(done) * step, step, m, a, b);
        for (int c = 0; c < channels; ++c)
        {
            float* y = out[c] + done;
            float const* x = side[c] + done;
            for (int i = 0; i < m; ++i)
                y[i] = y[i] * b[i] + x[i] * a[i];
        }
    }
}

void NRatioPlugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    // Fills out with the processed input before the side-chain is looked up. The side-chain is
    // read only after this, so out must not share its buffers.
    ProcessGainPan(volume, panorama, in, out, n, 1.0, 0.0, 0);
    ProcessGain(gain, out, n, 1.0);
    float* const* side = SideChain(in);
    if (side == nullptr)
        return;
    Blend(side, out, n);
}

void NRatioPlugin::ProcessVoicesBefore(int n)
{
    NAudioPlugin::ProcessVoicesBefore(n);
    // Ramps are prepared just for parameters that have a modulation processor. Gain, volume and
    // panorama are skipped when the class was built without them.
    auto prepare = [](auto& p) {
        if (p.modulationProcessor != nullptr)
            p.PrepareBlockRamp();
    };
    prepare(ratio);
    if (inputControls)
    {
        prepare(gain);
        prepare(volume);
        prepare(panorama);
    }
}

int NRatioPlugin::ProcessVoice(NVoiceInfo const& info, NVoiceData*, float** in, float** out, int n, char)
{
    if (n < 1)
        return 0;
    ProcessVoiceVolumePanorama(info, volume, panorama, in, out, n, 0);
    ProcessVoiceGain(info, gain, out, out, n, 1.0f, GetChannelCount());
    float* const* side = SideChain(in);
    if (side == nullptr)
        return 0;
    blender.mode = uint32_t(*mode.value.value);
    auto* voice = const_cast<NVoiceInfo*>(&info);
    double constant = *ratio.processing;
    // The ratio comes from one of three sources: the plain parameter without a modulation
    // processor, a ratio per sample when the modulation is not constant over the block, or one
    // modulated value for the whole block.
    if (ratio.modulationProcessor != nullptr)
    {
        if (ratio.blockConstant == 0)
        {
            alignas(32) float r[kChunk];
            alignas(32) float a[kChunk];
            alignas(32) float b[kChunk];
            // The voiced ramp is generated per chunk from the chunk's own start.
            for (auto const [done, m] : NBlockPieces::Of(n, kChunk))
            {
                ratio.GetDVoicedModulated(voice, m, r);
                blender.GetRatioValues(r, m, a, b);
                for (int c = 0; c < GetChannelCount(); ++c)
                {
                    float* y = out[c] + done;
                    float const* x = side[c] + done;
                    for (int i = 0; i < m; ++i)
                        y[i] = y[i] * b[i] + x[i] * a[i];
                }
            }
            return 0;
        }
        // With modulation inactive, the plain parameter value read above stays in use.
        if (ratio.modulationActive != 0)
            constant = ratio.GetDVoicedConstant(voice, 0);
    }
    float a = 0.0f;
    float b = 1.0f;
    // The ratio is rounded to single precision before the curve is evaluated in double.
    blender.GetRatioValue(double(float(constant)), a, b);
    for (int c = 0; c < GetChannelCount(); ++c)
    {
        float* y = out[c];
        float const* x = side[c];
        for (int i = 0; i < n; ++i)
            y[i] = y[i] * b + x[i] * a;
    }
    return 0;
}

// Returns a heap object by reference; the receiver has to see to its deletion.
NAudioPlugin& NRatioPluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NRatioPluginBasic(params);
}
