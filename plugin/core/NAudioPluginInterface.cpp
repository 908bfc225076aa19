#include "plugin/core/NAudioPluginInterface.h"

#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "plugin/core/NAudioPlugin.h"

NAudioPluginInterface::~NAudioPluginInterface()
{
    if (plugin == nullptr)
        return;
    try
    {
        plugin->DestroyPlugin();
    }
    catch (...)
    {
    }
    delete plugin;
    plugin = nullptr;
}

void NAudioPluginInterface::ReportLatency(int samples)
{
    latency = samples;
    if (samples != 0)
        latencyPending = true;
}

void NAudioPluginInterface::SetPlugin(NAudioPlugin& p, char const* format)
{
    plugin = &p;
    p.hostInterface = this;
    formatName = format;
    p.InitializePlugin();
    inputChannels = outputChannels = p.maxChannels;
    p.channelCount = p.maxChannels;
}

bool NAudioPluginInterface::SetSampleRate(double rate)
{
    if (plugin == nullptr || std::fabs(plugin->sampleRate - rate) < 1e-10)
        return false;
    plugin->sampleRate = rate;
    return true;
}

bool NAudioPluginInterface::SetChannels(int inputs, int outputs)
{
    bool const changed = inputs != inputChannels || outputs != outputChannels;
    inputChannels = inputs;
    outputChannels = outputs;
    return changed;
}

bool NAudioPluginInterface::SetOffline(char off)
{
    if (plugin == nullptr || plugin->offline == (off != 0))
        return false;
    plugin->offline = off != 0;
    return true;
}

void NAudioPluginInterface::Setup(char onlyIfChanged)
{
    if (plugin == nullptr)
        return;
    int count = inputChannels > outputChannels ? inputChannels : outputChannels;
    if (count < plugin->minChannels)
        count = plugin->minChannels;
    if (onlyIfChanged && isSetUp && count == plugin->channelCount)
        return;
    plugin->channelCount = count;
    if (plugin->channelStride < count)
        plugin->channelStride = count;
    if (plugin->channelStride < 2)
        plugin->channelStride = 2;
    plugin->Setup();
    ReportLatency(plugin->GetLatency());
    isSetUp = true;
}

void NAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int frames)
{
    if (plugin == nullptr || outputs == nullptr || frames <= 0)
        return;
    plugin->ProcessBasicPlugin(inputs, outputs, frames);
}

void NAudioPluginInterface::SaveSettings(NStream&) {}

bool NAudioPluginInterface::LoadSettings(NBuffer&) { return false; }
