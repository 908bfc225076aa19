#pragma once

#include <cstdint>
#include <vector>

#include "dsp/filters/generalized/NVariableGeneralizedFilter.h"
#include "tests/support/NTestData.h"

namespace vgftest
{

using Driver = NVariableGeneralizedFilter<float, float>;
using GF = NGeneralizedFilter<float>;

// A filter object that records what the driver asks of it; its output is 2·x.
class Spy : public GF::FilterBase
{
public:
    struct Call
    {
        char what; // 'I' Initialize, 'S' InitializeState, 'P' ProcessClipped
        int sample;
        int channel; // State index for 'S' and 'P'
        GF::Parameters parameters;
    };
    std::vector<Call> calls;
    Driver::State const* first = nullptr;
    int processed = 0; // ProcessClipped calls so far
    int channels = 1;

    void Initialize(GF::Parameters const& p) override { calls.push_back({'I', Sample(), -1, p}); }
    void InitializeState(GF::State& s) override { calls.push_back({'S', Sample(), Index(s), {}}); }
    float Process(GF::State&, float x) override { return x; }
    float ProcessClipped(GF::State& s, float x) override
    {
        calls.push_back({'P', Sample(), Index(s), {}});
        ++processed;
        return 2.0f * x;
    }
    std::vector<int> InitializeSamples() const
    {
        std::vector<int> v;
        for (Call const& c : calls)
            if (c.what == 'I')
                v.push_back(c.sample);
        return v;
    }

private:
    int Sample() const { return channels > 0 ? processed / channels : 0; }
    int Index(GF::State& s) const { return int(static_cast<Driver::State const*>(&s) - first); }
};

// One driver, one owner, States and buffers for up to `channels` channels of n samples.
struct Rig
{
    Driver driver;
    GF filter;
    std::vector<Driver::State> states;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
    std::vector<float> fm, rm, gm, cm;
    Driver::ProcessingParams p;

    Rig(int channels, int n, double rate = 48000.0) : states(size_t(channels > 0 ? channels : 1))
    {
        for (auto& s : states)
            s.ReserveDelay(rate);
        driver.Reserve(n);
        for (int c = 0; c < (channels > 0 ? channels : 1); ++c)
        {
            in.push_back(zntest::Noise(n, uint64_t(100 + c)));
            out.push_back(std::vector<float>(size_t(n), 0.0f));
        }
        for (size_t c = 0; c < in.size(); ++c)
        {
            inPointers.push_back(in[c].data());
            outPointers.push_back(out[c].data());
        }
        fm.assign(size_t(n), 0.5f);
        p.inputs = inPointers.data();
        p.outputs = outPointers.data();
        p.sampleCount = n;
        p.channelCount = channels;
        p.sampleRate = rate;
        p.states = states.data();
        p.filter = &filter;
        p.updateInterval = 1;
        p.frequencyMin = p.frequencyMax = 3.0;
        p.resonanceMin = p.resonanceMax = 0.3;
        p.qMin = 0.05;
        p.qMax = 100.0;
        p.frequencyModulation = fm.data();
    }
    // Installs a spy in place of a filter object of the given type.
    void Install(Spy& spy, int type)
    {
        filter.type = NGeneralizedFilterType::Enum(type);
        p.filterType = filter.type; // the same type: the driver keeps the spy
        filter.object = &spy;
        spy.first = states.data();
        spy.channels = p.channelCount;
        installed = true;
    }
    ~Rig()
    {
        if (installed)
            filter.object = nullptr; // the spy is not the owner's to destroy
    }
    bool installed = false;
};

} // namespace vgftest
