#include "plugin/product/NCustomPlugin.h"

#include <cstring>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "plugin/core/NPluginWindowLayer.h"

NCustomPlugin::NCustomPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID("Zentrave", NStringT<60>());
}

NCustomPlugin::~NCustomPlugin() = default;

void NCustomPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int count)
{
    if (outputs == nullptr || count <= 0)
        return;
    for (int c = 0; c < channelCount; ++c)
    {
        float* out = outputs[c];
        if (out == nullptr)
            continue;
        float const* in = inputs != nullptr ? inputs[c] : nullptr;
        if (in == nullptr)
            std::memset(out, 0, sizeof(float) * size_t(count));
        else if (in != out)
            std::memmove(out, in, sizeof(float) * size_t(count));
    }
}

NAudioPlugin& NAudioPlugin::CreatePlugin(NPluginCreateParams& params)
{
    try
    {
        return *new NCustomPlugin(params);
    }
    catch (NException const& e)
    {
        NShowPluginError(NStringT<60>(
            NStringT<60>::Format("Could not create plugin {0}.\n\nError: {1}").arg(params.name).arg(e.message)));
        throw;
    }
}
