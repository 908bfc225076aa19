#pragma once

// Helpers of the dynamics module tests: set a parameter's value directly
// between blocks, and the shared module checks with settings applied to the
// module object before it renders.

#include <functional>
#include <string>

#include "tests/modules/building_blocks/NModuleTestSupport.h"

namespace zntest
{
// Edited, processing and previous value at once (no ramp), and the any-change request.
template <class P>
void SetValue(NAudioPlugin& plugin, P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
    plugin.SetParametersChanged();
}

using Configure = std::function<void(NAudioPlugin&)>;

inline NTestHostAudio RenderConfigured(std::string const& kind, Configure const& configure, NTestHostAudio const& in,
                                       std::vector<int> const& blocks)
{
    ModuleHost m(kind);
    configure(*m.plugin);
    m.Render(StereoNoise(in.rate, 4096, 3), "", {512});
    NTestHostAudio out;
    out.rate = in.rate;
    out.channels.assign(2, std::vector<float>(in.channels[0].size(), 0.0f));
    long long const total = in.Frames();
    std::vector<float> l(in.channels[0]), r(in.channels[1]);
    size_t cycle = 0;
    for (long long pos = 0; pos < total;)
    {
        int const n = int(std::min<long long>(blocks[cycle++ % blocks.size()], total - pos));
        float* ins[4] = {l.data() + pos, r.data() + pos, nullptr, nullptr};
        float* outs[2] = {out.channels[0].data() + pos, out.channels[1].data() + pos};
        m.host.ProcessAudio(ins, outs, n);
        pos += n;
    }
    return out;
}

// The four checks of every module (see ExpectModuleInvariants) with settings
// applied to the module object after creation.
inline void ExpectDynamicsInvariants(std::string const& kind, Configure const& configure, double rate = 48000.0,
                                     int frames = 6000)
{
    SCOPED_TRACE(kind);
    NTestHostAudio const in = StereoNoise(rate, frames, 11, 2.0f);
    NTestHostAudio const reference = RenderConfigured(kind, configure, in, {512});
    for (std::vector<int> blocks : std::vector<std::vector<int>>{{1}, {7}, {64}, {1, 7, 64, 511, 13}})
    {
        SCOPED_TRACE(blocks.size() == 1 ? blocks[0] : -1);
        EXPECT_TRUE(SameBits(RenderConfigured(kind, configure, in, blocks), reference))
            << "output depends on the block split";
    }

    ModuleHost m(kind);
    configure(*m.plugin);
    m.Render(in, "", {512});
    NTestHostAudio hostile = StereoNoise(rate, 512, 5, 4.0f);
    hostile.channels[0][3] = std::nanf("");
    hostile.channels[1][9] = INFINITY;
    hostile.channels[0][100] = 1e30f;
    hostile.channels[1][200] = -1e30f;
    std::vector<float> outL(512), outR(512);
    float* outs[2] = {outL.data(), outR.data()};
    int64_t allocations = 0;
    bool finite = true;
    for (int pass = 0; pass < 2; ++pass)
    {
        NTestHostAudio const& src = pass == 0 ? in : hostile;
        std::vector<float> l(src.channels[0].begin(), src.channels[0].begin() + 512);
        std::vector<float> r(src.channels[1].begin(), src.channels[1].begin() + 512);
        float* ins[4] = {l.data(), r.data(), nullptr, nullptr};
        AllocationScope scope;
        for (int block = 0; block < 8; ++block)
            m.host.ProcessAudio(ins, outs, block % 2 == 0 ? 512 : 77);
        allocations += scope.Count();
        for (float v : outL)
            finite = finite && std::isfinite(v);
        for (float v : outR)
            finite = finite && std::isfinite(v);
    }
    EXPECT_EQ(allocations, 0) << "allocation on the audio thread";
    EXPECT_TRUE(finite) << "NaN or Inf escaped";

    std::vector<uint8_t> const first = m.State();
    ModuleHost fresh(kind);
    fresh.Render(StereoNoise(rate, 64), "", {64});
    NBuffer buffer;
    buffer.Allocate((long long)first.size());
    std::memcpy(buffer.data, first.data(), first.size());
    EXPECT_TRUE(fresh.plugin->LoadSettings(buffer));
    EXPECT_EQ(fresh.State(), first) << "state round trip";
}
} // namespace zntest
