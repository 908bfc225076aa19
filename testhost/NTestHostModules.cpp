/*
 * Provides a multiband module whose six bands copy their input to their output, so a render of it
 * shows the multiband base's own processing. NTestHostRegisterTestModules ties the kind's name to
 * MakeMultiband, which builds a new module on each call.
 */
#include "testhost/NTestHostModules.h"

#include <algorithm>

#include "plugin/multiband/NAudioPluginMB.h"
#include "testhost/NTestHost.h"

namespace
{
// A band that passes its input through: what remains is the multiband base itself.
class NTestHostPassBand : public NAudioPlugin
{
public:
    explicit NTestHostPassBand(NPluginCreateParams& params) : NAudioPlugin(params) { SetBasic(true); }
    ~NTestHostPassBand() override { Clear(); }
    int GetTailSamples() override { return 0; }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // Bounded by both the channel count and the stride. A channel processed in place (same
        // pointer in and out) is skipped, as its samples are already there.
        for (int c = 0; c < channelCount && c < channelStride; ++c)
            if (in[c] != out[c])
                std::copy(in[c], in[c] + n, out[c]);
    }
};

class NTestHostMultiband : public NAudioPluginMB
{
public:
    explicit NTestHostMultiband(NPluginCreateParams& params) : NAudioPluginMB(params)
    {
        InitializePluginID(NStringT<60>("TestMB3Analog"), NStringT<60>());
        CreateBandPlugins<NTestHostPassBand>(6);
    }
    ~NTestHostMultiband() override { Clear(); }
};

NAudioPlugin* MakeMultiband()
{
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    return new NTestHostMultiband(params);
}
} // namespace

void NTestHostRegisterTestModules()
{
    NTestHostRegisterModule("TestMB3Analog", MakeMultiband);
}
