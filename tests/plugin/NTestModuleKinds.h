/*
 * Provides modules whose output a test can predict by hand. A voice block goes through
 * ProcessVoice to ProcessBasicPlugin, which applies the gain and tag and sends output group 0
 * through a delay ring. SetupBasicPlugin sizes that ring from the latency, so the latency must be
 * set before setup, and setup must run before processing. Public fields let a test change the
 * behaviour and count calls, while the derived kinds register the gain as a parameter or fix the
 * latency by template argument.
 */
#pragma once

#include <stdexcept>
#include <vector>

#include "params/parameters/NParameterDouble.h"
#include "plugin/core/NAudioPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"

// Module kinds small enough to compute by hand: every one reads input group
// g and writes output group g with a known law.
class NTestModule : public NAudioPlugin
{
public:
    NTestModule()
    {
        SetBasic(true);
        gain.InitializeByEdited();
    }
    // The form a multiband module's CreateBandPlugins makes.
    explicit NTestModule(NPluginCreateParams& params) : NAudioPlugin(params)
    {
        SetBasic(true);
        gain.InitializeByEdited();
    }
    // Virtual calls made during Clear still reach the overrides here; from the base destructor
    // they no longer would.
    ~NTestModule() override { Clear(); }
    int GetLatency() override { return latency; }
    // Null memory makes this a pure size query. Otherwise the voice data is constructed in place
    // in the caller's memory, and the same size is returned.
    int AllocateVoice(NVoiceData* memory) override
    {
        if (memory != nullptr)
            new (memory) NVoiceData();
        return voiceBytes;
    }
    int CreateVoice(NVoiceInfo const&, NVoiceData*) override { return acceptVoices ? 1 : 0; }
    void ReleaseVoice(NVoiceInfo const&, NVoiceData*) override { ++released; }
    int ProcessVoice(NVoiceInfo const&, NVoiceData*, float** in, float** out, int n, char) override
    {
        ProcessBasicPlugin(in, out, n);
        return 0;
    }
    void DestroyPlugin() override
    {
        // The base tear-down finishes first, so a requested failure is thrown from an object that
        // is already torn down.
        NAudioPlugin::DestroyPlugin();
        if (failDestroy)
            throw std::runtime_error("tear-down failed");
    }
    void SetupBasicPlugin() override
    {
        NAudioPlugin::SetupBasicPlugin();
        // Each channel of a group gets its own run of latency slots: with stride 2 and latency 3
        // there are six, and channel 1 starts at slot 3.
        ring.assign(size_t(channelStride) * size_t(latency > 0 ? latency : 1), 0.0f);
        position = 0;
    }
    // The law: output group g = input group (g < inputs ? g : 0) times the
    // gain plus tag, delayed by the latency; a generator writes the tag.
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        ++blocks;
        int const S = channelStride;
        double const g = gain.GetProcessing();
        for (int o = 0; o < outputBusCount; ++o)
            for (int k = 0; k < channelCount && k < S; ++k)
            {
                // Outputs beyond the last input group fall back to group 0. Pointers are laid out
                // flat, so with S = 2, group 1 channel 0 is index 2.
                int const group = o < inputBusCount ? o : 0;
                float const* x = (in != nullptr && inputBusCount > 0) ? in[group * S + k] : nullptr;
                float* y = out[o * S + k];
                for (int i = 0; i < n; ++i)
                {
                    float v = x != nullptr ? x[i] : 0.0f;
                    if (sumInputs && in != nullptr)
                        for (int extra = 1; extra < inputBusCount; ++extra)
                            v += in[extra * S + k][i];
                    v = float(v * g) + tag;
                    if (latency > 0 && o == 0)
                    {
                        // The slot is read before it is overwritten, so it yields the value stored
                        // latency samples ago, or zero at the start. With latency 3 and position
                        // 2, sample i = 2 uses slot 1.
                        float& slot = ring[size_t(k) * size_t(latency) + size_t((position + i) % latency)];
                        float const delayed = slot;
                        slot = v;
                        v = delayed;
                    }
                    y[i] = v;
                }
            }
        // The position moves once, after all channels, so that each of them starts the block at
        // the same slot.
        if (latency > 0)
            position = (position + n) % latency;
    }

    NParameterDoubleT<NTestLinear> gain{0.0, 4.0, 1.0};
    int latency = 0;
    float tag = 0.0f;
    bool sumInputs = false;
    bool acceptVoices = true;
    bool failDestroy = false;
    int voiceBytes = 0;
    int blocks = 0;
    int released = 0;
    std::vector<float> ring;
    int position = 0;
};

class NTestGainModule : public NTestModule
{
public:
    NTestGainModule() { Register(); }
    explicit NTestGainModule(NPluginCreateParams& params) : NTestModule(params) { Register(); }

private:
    void Register()
    {
        gain.SetD(this, "Gain", "Gain", "Gain");
        gain.SetFlag(NParameterFlags::SubBlockAutomation, true);
        AddParameter(gain, NStringT<60>());
        gain.InitializeByEdited();
    }
};

// A pass-through module of a fixed latency in samples.
template <int L>
class NTestLatencyModule : public NTestModule
{
public:
    // The base constructor leaves latency at 0, so it is set here, ahead of the setup that sizes
    // the ring.
    explicit NTestLatencyModule(NPluginCreateParams& params) : NTestModule(params) { latency = L; }
};
