#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostFace.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NTestData.h"

// A plug-in for the faces: one host parameter whose default is 0.1, a
// side-chain input bus and the MIDI switches on request, and switches that
// make set-up or a block fail. It records the MIDI the face schedules.
class NFacePlugin : public NAudioPlugin
{
public:
    explicit NFacePlugin(bool sideChain = false, bool midi = false)
    {
        level.SetD(this, "Level", "Level", "Level");
        AddParameter(level, NStringT<60>());
        InitializeParameters(0);
        if (sideChain)
            inputBusCount = 2;
        if (midi)
            featureFlags |= NPluginFeatureFlags::MIDIInput | NPluginFeatureFlags::MIDIOutput;
    }
    ~NFacePlugin() override { Clear(); }

    void Setup() override
    {
        if (failSetup)
            throw std::runtime_error("set-up failed");
        NAudioPlugin::Setup();
    }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        if (failBlock)
            throw std::runtime_error("block failed");
        for (int c = 0; c < channelCount; ++c)
            if (out[c])
                for (int i = 0; i < n; ++i)
                    out[c][i] = in && in[c] ? in[c][i] * 0.5f : 0.0f;
    }
    void ProcessMIDIEvent(int offset, uint8_t const* bytes) override
    {
        if (midiLog.size() < midiLog.capacity())
            midiLog.push_back({offset, bytes[0], bytes[1], bytes[2]});
    }
    struct Midi
    {
        int offset;
        unsigned char b0, b1, b2;
    };
    std::vector<Midi> midiLog = [] {
        std::vector<Midi> v;
        v.reserve(256);
        return v;
    }();
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.1};
    bool failSetup = false;
    bool failBlock = false;
};

// A face plug-in with a finite tail: its output is its input delayed by
// kTail samples, so silence is due kTail samples after the input ends.
class NFaceTailPlugin : public NFacePlugin
{
public:
    static constexpr int kTail = 64;
    int GetTailSamples() override { return kTail; }
    void Setup() override
    {
        NFacePlugin::Setup();
        ring.assign(size_t(channelStride), std::vector<float>(kTail, 0.0f));
        at = 0;
    }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < channelCount; ++c)
            {
                float const x = in && in[c] ? in[c][i] : 0.0f;
                float& slot = ring[size_t(c)][size_t(at)];
                if (out[c])
                    out[c][i] = slot;
                slot = x;
            }
            at = (at + 1) % kTail;
        }
    }
    std::vector<std::vector<float>> ring;
    int at = 0;
};

// A plug-in whose output shows every host input: the level parameter at its
// sample-accurate split points, the MIDI it is given (all four bytes), and
// the transport and time signature of each block.
class NFaceWitnessPlugin : public NFacePlugin
{
public:
    NFaceWitnessPlugin() : NFacePlugin(false, true) {}
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        NAudioPluginTransportInfo const& t = hostInterface->transport;
        double const transport = 1e-3 * t.tempo + 1e-4 * t.beatPosition + 1e-5 * t.barStartPosition +
                                 1e-9 * double(t.samplePosition) + 1e-2 * t.flags + 1e-6 * t.timeSignatureNumerator +
                                 1e-7 * t.timeSignatureDenominator;
        double const gain = level.GetParameterProcessing();
        for (int c = 0; c < channelCount; ++c)
            if (out[c])
                for (int i = 0; i < n; ++i)
                    out[c][i] = float((in && in[c] ? in[c][i] : 0.0f) * gain + midiState + transport);
    }
    void ProcessMIDIEvent(int, uint8_t const* bytes) override
    {
        midiState = midiState * 0.5 + bytes[0] * 1e-3 + bytes[1] * 1e-5 + bytes[2] * 1e-7 + bytes[3] * 1e-1;
    }
    double midiState = 0.0;
};

// The plug-in (a witness when none is given) called directly under a face's
// rules: what a face driving it must give bit for bit.
inline NTestHostAudio NFaceRenderDirect(NTestHostDirectFace::Rules rules, NTestHostAudio const& in,
                                        std::vector<NTestHostEvent> const& events, NTestHostOptions const& options,
                                        NAudioPlugin* plugin = nullptr)
{
    NTestHost host(plugin != nullptr ? plugin : new NFaceWitnessPlugin);
    NTestHostDirectFace face(host, rules);
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(NTestHostRenderFace(face, in, events, options, out, error)) << error;
    return out;
}

// 60 ms of stereo noise at the given rate.
inline NTestHostAudio NFaceInput(double rate, double seconds = 0.06)
{
    NTestHostAudio in;
    in.rate = rate;
    int const n = int(rate * seconds);
    in.channels = {zntest::Noise(n, 11), zntest::Noise(n, 12)};
    return in;
}

// Block plans: single samples, a small, an odd and a large size, and
// `count` sizes drawn from 1..largest with the given seed.
inline std::vector<std::vector<int>> NFaceBlockPlans(unsigned int seed, int count, unsigned int largest)
{
    NRandT<NRandBase, unsigned int>::Global.SetSeed(seed);
    std::vector<int> varying;
    for (int i = 0; i < count; ++i)
        varying.push_back(1 + int(NRandT<NRandBase, unsigned int>::Global.Get() % largest));
    return {{1}, {64}, {511}, {4096}, varying};
}
