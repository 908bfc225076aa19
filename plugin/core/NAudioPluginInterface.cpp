#include "plugin/core/NAudioPluginInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"
#include "base/locks/NRWLock.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginArp.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "system/module/NMessageBox.h"

NAudioPluginInterface::NAudioPluginInterface()
{
    timer.Start(kTimerMs, [this] { OnTimer(); });
}

void NAudioPluginInterface::RestartTimer()
{
    timer.Start(kTimerMs, [this] { OnTimer(); });
}

NAudioPluginInterface::~NAudioPluginInterface()
{
    timer.Stop();
    if (plugin == nullptr)
        return;
    try
    {
        plugin->DestroyPlugin();
    }
    catch (NException const& e)
    {
        NShowMessageBox(NStringT<60>::Format("SYSTEM EXCEPTION! {0}")
                            .arg(NStringT<60>("NAudioPluginInterface::~NAudioPluginInterface")));
    }
    delete plugin;
    plugin = nullptr;
}

bool NAudioPluginInterface::SetPlugin(NAudioPlugin* plugin_, NStringT<60> const& formatName_)
{
    plugin = plugin_;
    formatName = formatName_;
    if (plugin == nullptr)
        return false;
    plugin->hostInterface = this;
    bool ok = true;
    try
    {
        plugin->InitializePlugin();
    }
    catch (NException const& e)
    {
        NShowMessageBox(e.message);
        ok = false;
    }
    inputChannels = plugin->maxChannels;
    outputChannels = plugin->maxChannels;
    plugin->channelCount = plugin->maxChannels;
    return ok;
}

bool NAudioPluginInterface::SetSampleRate(double rate)
{
    if (plugin == nullptr || !(std::fabs(rate - plugin->sampleRate) >= 1e-10))
        return false;
    plugin->sampleRate = rate;
    plugin->processingSampleRate = rate * plugin->oversamplingFactor;
    return true;
}

bool NAudioPluginInterface::SetChannels(int inputs, int outputs)
{
    bool const changed = inputs != inputChannels || outputs != outputChannels;
    inputChannels = inputs;
    outputChannels = outputs;
    return changed;
}

bool NAudioPluginInterface::SetOffline(bool on)
{
    if (plugin == nullptr || plugin->offline == on)
        return false;
    plugin->offline = on;
    return true;
}

void NAudioPluginInterface::SetOfflineAndInitialize(bool on)
{
    if (SetOffline(on))
        Setup(false);
}

void NAudioPluginInterface::SetMaxBlockSize(int frames)
{
    if (plugin == nullptr)
        return;
    plugin->hostMaxBlockSize = frames < 1 ? 1 : frames;
    plugin->UpdateMaxBlockSize();
}

void NAudioPluginInterface::Setup(bool onlyWhenChannelsChanged)
{
    if (plugin == nullptr)
        return;
    int count = std::max(inputChannels, outputChannels);
    count = std::max(count, int(plugin->minChannels));
    count = std::min(count, kMaxPluginChannels / kMaxBuses);
    if (onlyWhenChannelsChanged && isSetUp && count == plugin->channelCount)
        return;
    plugin->channelCount = count;
    plugin->channelStride = std::max({2, count, int(plugin->channelStride)});
    if (plugin->channelStride * kMaxBuses > kMaxPluginChannels)
        plugin->channelStride = kMaxPluginChannels / kMaxBuses;
    plugin->Setup();
    size_t const room = size_t(std::max(plugin->hostMaxBlockSize, plugin->maxBlockSize));
    silence.assign(room, 0.0f);
    guardedInputs.assign(room * size_t(plugin->channelStride) * size_t(kMaxBuses), 0.0f);
    ReportLatency(GetLatencyToReport());
    isSetUp = true;
}

int NAudioPluginInterface::GetLatencyToReport() const
{
    // At the host's rate: an oversampled plug-in's own latency counts in its faster samples.
    return plugin != nullptr && latencyReporting ? plugin->GetLatencyToReportToDAW() : 0;
}

void NAudioPluginInterface::ReportLatency(int samples)
{
    reportedLatency = samples;
    if (samples != 0)
        latencyReportPending = true;
}

NStringT<60> NAudioPluginInterface::GetInputBusName(int bus)
{
    return bus == 0 ? NStringT<60>("In") : NStringT<60>("Sidechain");
}

NStringT<60> NAudioPluginInterface::GetOutputBusName(int)
{
    return NStringT<60>("Out");
}

namespace
{
// Whether a channel is safe to pass on: a first sample within the guard and
// no NaN or infinity (all exponent bits set). Integer tests in fixed-length
// groups, which the compiler turns into vector code.
bool InputIsSane(float const* x, int frames, double guard) noexcept
{
    if (!(std::fabs(double(x[0])) <= guard))
        return false;
    auto const bad = [x](int i) noexcept {
        uint32_t bits;
        std::memcpy(&bits, x + i, sizeof bits);
        return uint32_t((bits & 0x7F800000u) == 0x7F800000u);
    };
    uint32_t lanes[8] = {};
    int i = 0;
    for (; i + 8 <= frames; i += 8)
        for (int k = 0; k < 8; ++k)
            lanes[k] |= bad(i + k);
    uint32_t any = 0;
    for (; i < frames; ++i)
        any |= bad(i);
    for (uint32_t const lane : lanes)
        any |= lane;
    return any == 0;
}
} // namespace

void NAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int frames)
{
    if (plugin == nullptr || frames <= 0 || outputs == nullptr)
        return;
    NAudioThreadScope const audio;
    NAudioPlugin& p = *plugin;
    int const stride = std::min(int(p.channelStride), kMaxPluginChannels / kMaxBuses);
    int const buses = std::clamp(int(p.inputBusCount), 1, kMaxBuses);
    bool const haveSilence = int(silence.size()) >= frames;
    for (int b = 0; b < buses; ++b)
        for (int c = 0; c < stride; ++c)
        {
            int const i = b * stride + c;
            float* in = inputs != nullptr ? inputs[i] : nullptr;
            if (in != nullptr && !InputIsSane(in, frames, kInputGuard))
                in = GuardedInput(inputs, i, frames);
            if (in == nullptr && haveSilence)
                in = silence.data();
            inputPointers[i] = in;
        }
    for (int c = 0; c < stride; ++c)
        outputPointers[c] = outputs[c];

    // Tempo and position as the plug-in's output is heard: latency earlier.
    NMIDIState& state = blockState;
    state.tempo = transport.tempo;
    state.transportFlags = 0;
    state.songPosition = -1.0;
    if (transport.beatPosition >= 0.0 || (transport.flags & NAudioPluginTransportInfo::kPlaying) != 0)
    {
        double beat = transport.beatPosition;
        if (transport.tempo > 0.0 && p.sampleRate > 0.0)
            beat -= double(reportedLatency) * transport.tempo / (60.0 * p.sampleRate);
        state.songPosition = beat;
        state.transportFlags |= NMIDIState::kPositionValid;
    }
    if ((transport.flags & NAudioPluginTransportInfo::kPlaying) != 0)
        state.transportFlags |= NMIDIState::kPlaying;
    RunPlugin(inputPointers, outputPointers, frames);
}

float* NAudioPluginInterface::GuardedInput(float** inputs, int i, int frames) noexcept
{
    float* const given = inputs[i];
    // A buffer the host gave for several slots stays one buffer (slots before
    // i are done: their stand-in is in place).
    for (int k = 0; k < i; ++k)
        if (inputs[k] == given)
            return inputPointers[k];
    size_t const room = silence.size();
    if (size_t(frames) <= room && (size_t(i) + 1) * room <= guardedInputs.size())
    {
        float* const own = guardedInputs.data() + size_t(i) * room;
        // Zeroed each time: a plug-in may write into its inputs.
        std::fill(own, own + frames, 0.0f);
        return own;
    }
    // A block longer than the set-up announced: zeroed where the host gave it.
    std::fill(given, given + frames, 0.0f);
    return given;
}

void NAudioPluginInterface::RunPlugin(float** inputs, float** outputs, int frames)
{
    plugin->Full_Process(inputs, outputs, frames, blockState);
}

bool NAudioPluginInterface::SaveSettings(NStream& out)
{
    return plugin != nullptr && plugin->SaveSettings(out);
}

bool NAudioPluginInterface::LoadSettings(NBuffer& data)
{
    if (plugin == nullptr)
        return false;
    bool const ok = plugin->LoadSettings(data);
    // A loaded oversampling or module changes what the host must compensate.
    ReportLatencyIfChanged();
    // Shown once the load is over, never from inside it.
    plugin->ShowLoadErrors();
    return ok;
}

void NAudioPluginInterface::ProcessHostAutomation(int offset, int index, double ratio)
{
    if (plugin == nullptr || plugin->automationInProgress.load(std::memory_order_relaxed) != 0)
        return;
    plugin->ProcessHostAutomationRequest(offset, index, ratio);
}

void NAudioPluginInterface::Touch(int index, bool perform, double ratio)
{
    // The change's end sends what changed, once.
    if (editorChangeDepth > 0)
        return;
    int64_t const now = NTimer::Now();
    auto it = FindGesture(index);
    if (it == gestures.end())
    {
        StartAutomation(index);
        gestures.push_back(NGesture{index, now});
    }
    else
        it->lastTouch = now;
    if (perform)
        PerformAutomation(index, ratio);
}

void NAudioPluginInterface::SendAutomation(int index, double ratio)
{
    Touch(index, true, ratio);
}

void NAudioPluginInterface::TouchAutomation(int index)
{
    Touch(index, false, 0.0);
}

std::vector<NAudioPluginInterface::NGesture>::iterator NAudioPluginInterface::FindGesture(int index)
{
    return std::find_if(gestures.begin(), gestures.end(), [index](NGesture const& g) { return g.index == index; });
}

void NAudioPluginInterface::FinishGestures()
{
    while (!gestures.empty())
    {
        int const index = gestures.back().index;
        gestures.pop_back();
        FinishAutomation(index);
    }
}

std::vector<double> NAudioPluginInterface::HostValues()
{
    std::vector<double> values;
    if (plugin == nullptr)
        return values;
    NLockerT<1> wait(plugin->automationLock, true, 0);
    int const count = plugin->GetParameterCount();
    values.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        NParameter* const p = plugin->GetParameter(i);
        values.push_back(p != nullptr ? p->GetParameterEdited() : 0.0);
    }
    return values;
}

void NAudioPluginInterface::BeginEditorChange() noexcept
{
    // Counted whatever happens: the scope's end always comes. A snapshot that failed
    // leaves nothing to compare, so the change tells nothing rather than everything.
    if (editorChangeDepth++ > 0)
        return;
    try
    {
        valuesBeforeChange = HostValues();
    }
    catch (...)
    {
        valuesBeforeChange.clear();
    }
}

void NAudioPluginInterface::EndEditorChange() noexcept
{
    if (editorChangeDepth <= 0 || --editorChangeDepth > 0)
        return;
    try
    {
        std::vector<double> const after = HostValues();
        size_t const n = std::min(after.size(), valuesBeforeChange.size());
        int64_t const now = NTimer::Now();
        for (size_t i = 0; i < n; ++i)
        {
            if (after[i] == valuesBeforeChange[i])
                continue;
            int const index = int(i);
            // A gesture the musician still holds stays theirs.
            if (auto const open = FindGesture(index); open != gestures.end())
            {
                open->lastTouch = now;
                PerformAutomation(index, after[i]);
                continue;
            }
            StartAutomation(index);
            PerformAutomation(index, after[i]);
            FinishAutomation(index);
        }
        valuesBeforeChange.clear();
        ReportLatencyIfChanged();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginInterface::EndEditorChange");
    }
}

void NAudioPluginInterface::ReportLatencyIfChanged()
{
    if (plugin == nullptr)
        return;
    int const latency = GetLatencyToReport();
    // What the blocks would count down to is told now.
    plugin->TakeLatencyReportDue();
    if (latency != reportedLatency)
        ReportLatency(latency);
}

void NAudioPluginInterface::OnTimer()
{
    // A latency change the blocks counted down is told to the host here.
    if (plugin != nullptr && plugin->TakeLatencyReportDue())
        ReportLatency(GetLatencyToReport());
    int64_t const now = NTimer::Now();
    for (size_t i = 0; i < gestures.size();)
    {
        if (now - gestures[i].lastTouch > kGestureIdleMs)
        {
            int const index = gestures[i].index;
            gestures.erase(gestures.begin() + long(i));
            FinishAutomation(index);
        }
        else
            ++i;
    }
    // Without a shown editor nothing else gives the plug-in its main-thread
    // heartbeat: storage its blocks asked for, the modulators' rebuilds.
    if (plugin != nullptr && (plugin->editor == nullptr || !plugin->editorDisplayed))
    {
        try
        {
            plugin->ProcessUpdate();
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NReportSystemException("NAudioPluginInterface::OnTimer");
        }
    }
}

namespace
{
// Held while the main loop runs; taken only by a try, never waited for.
std::atomic<bool> mainLoopRunning{false};
} // namespace

bool NAudioPluginInterface::IsRunningMainLoop() noexcept
{
    return mainLoopRunning.load(std::memory_order_acquire);
}

void NAudioPluginInterface::RunMainLoop() noexcept
{
    bool expected = false;
    if (!mainLoopRunning.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        return;
    // What audio blocks caught since the last pass is shown here, on the main thread.
    NShowDeferredReports();
    // A failing timer leaves the queued events to run all the same.
    try
    {
        NTimer::Pump();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginInterface::RunMainLoop");
    }
    try
    {
        NEventProcessor::Global.ExecuteEvents();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginInterface::RunMainLoop");
    }
    mainLoopRunning.store(false, std::memory_order_release);
}

void NAudioPluginInterface::PumpWindowSystem(bool display) noexcept
{
    // Main thread only, so a plain flag keeps a handler that calls back into a face from
    // pumping again inside its own pass.
    static bool pumping = false;
    if (pumping)
        return;
    pumping = true;
    NShowDeferredReports();
    try
    {
        zn::appkit::ZnRunLoopPoll(display);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginInterface::PumpWindowSystem");
    }
    pumping = false;
}
