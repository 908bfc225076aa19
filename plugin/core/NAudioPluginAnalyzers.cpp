/*
 * Hands tapped samples to analyzers and tuners, and keeps the phases of grouped callers in step.
 * InitializeCustomAnalyzers prepares the slots and sets the ready flag under analyzerLock; while
 * that flag is clear, processing and display updates return at once. Phase sync keeps one shared
 * phase and step per group on the top-level plug-in, led by the first caller in each block.
 */
#include <cmath>

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValue.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NCustomPluginData.h"

void NAudioPlugin::ProcessCustomAnalyzers()
{
    NCustomPluginData* data = customData;
    if (data == nullptr || analysisTaps == nullptr || !data->analyzersReady)
        return;
    // The editor holds the lock only briefly; the audio thread never waits
    // for it and keeps the taps for the next block instead.
    if (!data->analyzerLock.Enter(false, 1, false))
        return;
    // Tested again because InitializeCustomAnalyzers can rewrite the flag between the first test,
    // made without the lock, and Enter.
    if (data->analyzersReady)
    {
        for (int i = 0; i < kAnalysisTaps; ++i)
        {
            NAnalysisTap& tap = analysisTaps[i];
            if (data->analyzers[i] == nullptr && data->tuners[i] == nullptr)
                continue;
            if (tap.count > 0)
            {
                int const channels = channelCount < kMaxMeterChannels ? channelCount : kMaxMeterChannels;
                if (data->analyzers[i] != nullptr)
                    data->analyzers[i]->ProcessAnalysis(tap.buffers, tap.buffers, tap.buffers, tap.count, channels);
                if (data->tuners[i] != nullptr && tap.buffers[0] != nullptr)
                    data->tuners[i]->ProcessTuner(tap.buffers[0], tap.count);
            }
            tap.count = 0;
        }
    }
    data->analyzerLock.Exit(1);
}

void NAudioPlugin::InitializeCustomAnalyzers(char force)
{
    NCustomPluginData* data = customData;
    if (data == nullptr)
        return;
    data->analyzerLock.Enter(true, 1, false);
    double const rate = GetProcessingRate();
    for (int i = 0; i < kAnalysisTaps; ++i)
    {
        if (data->analyzers[i] != nullptr)
            data->analyzers[i]->InitializeAnalysis(&processingLock, rate);
        if (data->tuners[i] != nullptr)
            data->tuners[i]->InitializeAnalysis(&processingLock, rate);
    }
    // A nonzero force marks the set ready even with every slot empty; otherwise one analyzer or
    // tuner is enough.
    bool any = force != 0;
    for (int i = 0; i < kAnalysisTaps && !any; ++i)
        any = data->analyzers[i] != nullptr || data->tuners[i] != nullptr;
    data->analyzersReady = any;
    data->analyzerLock.Exit(1);
}

void NAudioPlugin::UpdateCustomAnalyzers()
{
    NCustomPluginData* data = customData;
    if (data == nullptr || !data->analyzersReady)
        return;
    for (int i = 0; i < kAnalysisTaps; ++i)
    {
        if (data->analyzers[i] != nullptr)
            data->analyzers[i]->UpdateDisplay();
        if (data->tuners[i] != nullptr)
            data->tuners[i]->UpdateDisplay();
    }
}

void NAudioPlugin::SynchronizePhase(NPhaseSyncData& data, int group, double& phase, double& step, int count)
{
    if (group < 0 || group >= NPhaseSyncData::kGroups)
        return;
    NPhaseSyncData::Group& g = data.groups[group];
    if (g.block != data.block)
    {
        // First member of the group in this block.
        g.block = data.block;
        g.stepTaken = false;
        // A group used before continues from the end of its last block; a new one adopts its first
        // caller's phase and step.
        if (g.valid)
        {
            g.phase = g.next;
        }
        else
        {
            g.phase = phase;
            g.step = step;
            g.valid = true;
            g.stepTaken = true;
        }
    }
    // Just the first caller in a block may change the step, and differences below 1e-10 are
    // ignored; later callers get the group's values.
    if (!g.stepTaken && std::fabs(step - g.step) >= 1e-10)
        g.step = step;
    g.stepTaken = true;
    step = g.step;
    phase = g.phase;
    // Phase counts in cycles, so only the fraction is kept: 0.9 with step 0.01 over 64 samples
    // gives 1.54, stored as 0.54. Floor wraps a negative step correctly too.
    double const next = g.phase + g.step * double(count);
    g.next = next - std::floor(next);
}

void NAudioPlugin::SynchronizePhase(double& phase, double& step, int count, NParameterDoubleBase* followingRate)
{
    NAudioPlugin* root = GetTopLevelPlugin();
    if (root->phaseSync != nullptr)
        SynchronizePhase(*root->phaseSync, phaseSyncIndex, phase, step, count);
    if (followingRate == nullptr)
        return;
    // Taken after syncing, so the parameter shows the group's rate: step 0.0001 at 48000 Hz gives
    // 4.8 cycles per second.
    double const rate = step * processingSampleRate;
    NValue* value = followingRate->GetValue();
    if (value == nullptr || !std::isfinite(rate))
        return;
    // Through the ratio, so the range clamps and the owner hears of it.
    double ratio = value->ValueToRatio(rate);
    ratio = ratio < 0.0 ? 0.0 : (ratio > 1.0 ? 1.0 : ratio);
    followingRate->SetParameterProcessing(ratio);
}
