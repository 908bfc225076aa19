#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/multiband/NAudioPluginMB.h"
#include "tests/plugin/NTestModuleKinds.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

// A band of known law (the test kinds of the grid) with a bounded tail, so that the module's
// tail can be checked.
template <class Base>
class NTestBandT : public Base
{
public:
    explicit NTestBandT(NPluginCreateParams& params) : Base(params) {}
    int GetTailSamples() override { return tail; }
    int tail = 0;
};
using NTestPassBand = NTestBandT<NTestModule>;
using NTestGainBand = NTestBandT<NTestGainModule>;

// A multiband module of six bands of kind T; feature bits and default count are set before
// initialisation, as a subclass constructor sets them.
template <class T>
class NTestMB : public NAudioPluginMB
{
public:
    explicit NTestMB(NPluginCreateParams& params, int bands = 6, uint16_t setFeatures = 0, uint16_t clearFeatures = 0,
                     int defaultCount = 3)
        : NAudioPluginMB(params)
    {
        InitializePluginID(NStringT<60>("NTestMB"), NStringT<60>());
        CreateBandPlugins<T>(bands);
        featureMask = uint16_t((featureMask | setFeatures) & ~clearFeatures);
        defaultBandCount = defaultCount;
    }
    ~NTestMB() override { Clear(); }

    T& Band(int i) { return static_cast<T&>(GetBand(i)); }
};

struct NMBOptions
{
    int bands = 6;
    uint16_t set = 0;
    uint16_t clear = 0;
    int defaultCount = 3;
    double rate = 48000.0;
    int maxBlock = 512;
    int channels = 2;
};

template <class T = NTestPassBand>
std::unique_ptr<NTestMB<T>> MakeMB(NMBOptions const& o = NMBOptions(), bool setup = true)
{
    NPluginCreateParams params;
    auto mb = std::make_unique<NTestMB<T>>(params, o.bands, o.set, o.clear, o.defaultCount);
    mb->InitializePlugin();
    mb->sampleRate = o.rate;
    mb->hostMaxBlockSize = o.maxBlock;
    mb->channelCount = o.channels;
    mb->channelStride = o.channels < 2 ? 2 : o.channels;
    mb->maxChannels = o.channels;
    if (setup)
        mb->Setup();
    return mb;
}

// Sets the crossover type and slope as a load does (no handler), then sets up again.
inline void SetCrossover(NAudioPluginMB& mb, int type, int mode = NCrossoverGeneralizedType::k24dBOct)
{
    *mb.crossoverType.value.value = type;
    *mb.analogMode.value.value = mode;
    mb.Setup();
}

// Renders planar channels through the module's whole pipeline in blocks of the given size.
inline std::vector<std::vector<float>> Render(NAudioPlugin& plugin, std::vector<std::vector<float>> const& input,
                                              int block = 256)
{
    size_t const channels = input.size();
    size_t const n = input[0].size();
    std::vector<std::vector<float>> in = input;
    std::vector<std::vector<float>> out(channels, std::vector<float>(n, 0.0f));
    std::vector<float*> ip(channels), op(channels);
    NMIDIState midi;
    for (size_t done = 0; done < n;)
    {
        int const len = int(std::min(size_t(block), n - done));
        for (size_t c = 0; c < channels; ++c)
        {
            ip[c] = in[c].data() + done;
            op[c] = out[c].data() + done;
        }
        plugin.Full_Process(ip.data(), op.data(), len, midi);
        done += size_t(len);
    }
    return out;
}

inline std::vector<std::vector<float>> Impulse(int channels, int n, int at = 0)
{
    std::vector<std::vector<float>> x(size_t(channels), std::vector<float>(size_t(n), 0.0f));
    for (auto& c : x)
        c[size_t(at)] = 1.0f;
    return x;
}

inline std::vector<std::vector<float>> Constant(int channels, int n, float v)
{
    return std::vector<std::vector<float>>(size_t(channels), std::vector<float>(size_t(n), v));
}

// Registry index of an identifier, -1 when none.
inline int IndexOf(NAudioPlugin& plugin, char const* id)
{
    return plugin.GetParameterByIDIfExists(NStringT<60>(id));
}

inline std::string NameOf(NParameter* p)
{
    auto* g = dynamic_cast<NParameterWithGUI*>(p);
    return g == nullptr ? std::string() : Narrow(NStringT<60>(g->name));
}

inline std::string IdOf(NParameter* p)
{
    return p == nullptr ? std::string() : Narrow(NStringT<60>(p->id));
}

// Samples as text for a numpy script reading stdin.
inline tooltest::Bytes AsText(std::vector<float> const& x)
{
    std::ostringstream s;
    s.precision(9);
    for (float v : x)
        s << v << '\n';
    std::string const t = s.str();
    return tooltest::Bytes(t.begin(), t.end());
}

// Runs a numpy check on the samples; the script prints "ok" or the reason.
inline std::string NumpyCheck(std::string const& body, std::vector<float> const& x,
                              std::vector<std::string> const& args = {})
{
    std::string const script = "import sys, numpy as np\nx = np.loadtxt(sys.stdin)\n" + body;
    tooltest::ToolResult r = tooltest::RunPython(script, args, AsText(x));
    std::string out = r.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}
