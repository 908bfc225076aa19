#pragma once

#include <stdexcept>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"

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
