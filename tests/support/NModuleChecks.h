#pragma once

// The module tests' one harness: the registry's kinds, a module of the
// registry driven through the test host's engine, and the checks every module
// passes: block-split invariance, no allocation after set-up, finite output
// for any input, byte-identical state round trip. Modules driven outside a
// host: tests/support/NDirectModule.h; the voice and chunked paths against the
// block path's law: tests/support/NVoiceChecks.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/modular/NRackPlugin.h"
#include "testhost/NTestHost.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace zntest
{
// Runs a numpy/scipy script that reads float32 samples from stdin
// (np.frombuffer(sys.stdin.buffer.read(), np.float32)) and prints numbers;
// returns them. A failing interpreter fails the test.
inline std::vector<double> PythonNumbers(std::string const& script, std::vector<float> const& data = {})
{
    tooltest::Bytes bytes(reinterpret_cast<unsigned char const*>(data.data()),
                          reinterpret_cast<unsigned char const*>(data.data() + data.size()));
    tooltest::ToolResult const r = tooltest::RunPython("import sys, numpy as np\n" + script, {}, bytes);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<double> numbers;
    std::istringstream in(r.output);
    for (double x; in >> x;)
        numbers.push_back(x);
    return numbers;
}

inline std::vector<NTestHostEvent> ModuleScript(std::string const& text)
{
    std::vector<NTestHostEvent> events;
    std::string error;
    EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
    return events;
}

// The identifier of every kind of the module registry, in its order.
inline std::vector<std::string> RegistryKinds()
{
    NRegisterModules();
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> rack(&NRackPluginBasicInterface(params));
    auto const* registry = dynamic_cast<NAudioPluginModularBase const*>(rack.get());
    std::vector<std::string> kinds;
    if (registry != nullptr)
        for (auto const& descriptor : registry->Descriptors)
            kinds.push_back(Utf8(descriptor->ID));
    return kinds;
}

// A module of the registry behind a test host.
struct ModuleHost
{
    explicit ModuleHost(std::string const& kind) : plugin(NTestHostCreatePlugin(kind)), host(plugin)
    {
        EXPECT_NE(plugin, nullptr) << kind;
        EXPECT_TRUE(host.initialized) << kind;
    }
    NAudioPlugin* plugin;
    NTestHost host;

    NTestHostAudio Render(NTestHostAudio const& in, std::string const& script, std::vector<int> blocks = {512},
                          double tailSeconds = 0.0)
    {
        NTestHostOptions options;
        options.blocks = std::move(blocks);
        options.tailSeconds = tailSeconds;
        NTestHostAudio out;
        std::string error;
        EXPECT_TRUE(host.Render(in, ModuleScript(script), options, out, error)) << error;
        return out;
    }
    std::vector<uint8_t> State()
    {
        NMemoryStream bytes;
        EXPECT_TRUE(host.SaveSettings(bytes));
        auto const* p = static_cast<uint8_t const*>(bytes.GetData());
        return std::vector<uint8_t>(p, p + bytes.GetSize());
    }
    bool Load(std::vector<uint8_t> const& state)
    {
        NBuffer buffer;
        buffer.Allocate((long long)state.size());
        std::memcpy(buffer.data, state.data(), state.size());
        return plugin->LoadSettings(buffer);
    }
    int Index(char const* id) const { return host.ResolveParameter(id); }
    NParameter& Parameter(char const* id)
    {
        int const i = Index(id);
        EXPECT_GE(i, 0) << id;
        return *plugin->GetParameter(i < 0 ? 0 : i);
    }
    // Sets a parameter from its typed text, as an editor does, between blocks.
    void SetText(char const* id, char const* text)
    {
        NParameter& p = Parameter(id);
        p.SetParameterEdited(p.ParseParameterValueText(NStringT<60>(const_cast<char*>(text))));
        p.NotifyChanged(1, 0, 1);
    }
};

inline NTestHostAudio StereoNoise(double rate, int frames, uint64_t seed = 11, float scale = 0.5f)
{
    NTestHostAudio a;
    a.rate = rate;
    for (int c = 0; c < 2; ++c)
    {
        a.channels.push_back(Noise(frames, seed + uint64_t(c)));
        for (float& v : a.channels.back())
            v *= scale;
    }
    return a;
}

// Stereo levels held in steps: (frames, level) in turn, both channels alike.
inline NTestHostAudio StereoSteps(double rate, std::vector<std::pair<int, float>> const& parts)
{
    NTestHostAudio a;
    a.rate = rate;
    a.channels.assign(2, {});
    for (auto const& [frames, level] : parts)
        for (auto& ch : a.channels)
            ch.insert(ch.end(), size_t(frames), level);
    return a;
}

// The same sine on both channels.
inline NTestHostAudio StereoSine(double rate, double amplitude, double hz, int frames)
{
    NTestHostAudio a;
    a.rate = rate;
    a.channels.assign(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
        a.channels[0][size_t(i)] = a.channels[1][size_t(i)] =
            float(amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate));
    return a;
}

inline bool SameBits(NTestHostAudio const& a, NTestHostAudio const& b)
{
    if (a.channels.size() != b.channels.size())
        return false;
    for (size_t c = 0; c < a.channels.size(); ++c)
        if (a.channels[c].size() != b.channels[c].size()
            || std::memcmp(a.channels[c].data(), b.channels[c].data(), a.channels[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

// Settings applied to a fresh module object before it renders.
using ModuleConfigure = std::function<void(NAudioPlugin&)>;

struct ModuleCheckOptions
{
    std::string script;          // events at sample 0
    ModuleConfigure configure;   // or settings set on the object
    double rate = 48000.0;
    int frames = 6000;
    float inputScale = 0.5f;
    bool compareParameters = false; // also every edited value after the state round trip
};

// Renders the settings into a fresh module over 4096 samples of noise (so
// every ramp has settled), then in through the host's engine in blocks of
// the given sizes, used in turn. Two channels.
inline NTestHostAudio RenderSettled(std::string const& kind, ModuleCheckOptions const& o, NTestHostAudio const& in,
                                    std::vector<int> const& blocks)
{
    ModuleHost m(kind);
    if (o.configure)
        o.configure(*m.plugin);
    m.Render(StereoNoise(in.rate, 4096, 3), o.script, {512});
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

inline NTestHostAudio RenderSettled(std::string const& kind, std::string const& script, NTestHostAudio const& in,
                                    std::vector<int> const& blocks)
{
    ModuleCheckOptions o;
    o.script = script;
    return RenderSettled(kind, o, in, blocks);
}

// The four checks of every module. Per-block ramps follow the block split by
// design, so the split check starts once the settings have settled.
inline void ExpectModuleChecks(std::string const& kind, ModuleCheckOptions const& o)
{
    SCOPED_TRACE(kind + ": " + o.script);
    NTestHostAudio const in = StereoNoise(o.rate, o.frames, 11, o.inputScale);
    NTestHostAudio const reference = RenderSettled(kind, o, in, {512});
    for (std::vector<int> blocks : std::vector<std::vector<int>>{{1}, {7}, {64}, {1, 7, 64, 511, 13}})
    {
        SCOPED_TRACE(blocks.size() == 1 ? blocks[0] : -1);
        EXPECT_TRUE(SameBits(RenderSettled(kind, o, in, blocks), reference)) << "output depends on the block split";
    }

    // After set-up nothing allocates, and no NaN or Inf escapes.
    ModuleHost m(kind);
    if (o.configure)
        o.configure(*m.plugin);
    m.Render(in, o.script, {512});
    NTestHostAudio hostile = StereoNoise(o.rate, 512, 5, 4.0f);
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

    // State: save, load into a fresh module, save again: the same bytes.
    std::vector<uint8_t> const first = m.State();
    ModuleHost fresh(kind);
    fresh.Render(StereoNoise(o.rate, 64), "", {64});
    EXPECT_TRUE(fresh.Load(first));
    EXPECT_EQ(fresh.State(), first) << "state round trip";
    if (o.compareParameters)
    {
        for (int i = 0; i < m.plugin->GetRegisteredCount(); ++i)
        {
            EXPECT_EQ(m.plugin->GetParameter(i)->GetParameterEdited(),
                      fresh.plugin->GetParameter(i)->GetParameterEdited())
                << "parameter " << i << " after the state round trip";
        }
    }
}

inline void ExpectModuleInvariants(std::string const& kind, std::string const& script, double rate = 48000.0,
                                   int frames = 6000)
{
    ModuleCheckOptions o;
    o.script = script;
    o.rate = rate;
    o.frames = frames;
    ExpectModuleChecks(kind, o);
}
} // namespace zntest
