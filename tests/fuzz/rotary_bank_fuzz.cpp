// libFuzzer target: arbitrary bytes read as a simulator bank stream (at its own
// rate and resampled) and as a level-factor list, then processed in every
// interpolation mode with changing length limits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "modules/rotary/NMultiConvolution.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    for (double rate : {44100.0, 32000.0})
    {
        NMultiConvolution bank;
        try
        {
            NMemoryStream stream;
            stream.Attach(const_cast<uint8_t*>(data), (long long)size);
            bank.Load(stream, rate, 1);
            NMemoryStream gains;
            gains.Attach(const_cast<uint8_t*>(data), (long long)size);
            bank.LoadGains(gains);
        }
        catch (NException const&)
        {
        }
        NMultiConvolution::State state;
        bank.Reserve(state);
        std::vector<float> x(64, 0.5f), y(64);
        for (int mode = 0; mode < 3; ++mode)
        {
            bank.interpolation = mode;
            state.lengthLimit = 1 + mode * 37;
            state.increment = 0.013 * (mode - 1);
            bank.ProcessSamples(state, x.data(), y.data(), 64);
        }
    }
    return 0;
}
