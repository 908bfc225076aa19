#include <algorithm>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/kernels/NBlockPieces.h"
#include "plugin/modular/NAudioPluginModular.h"

namespace
{
constexpr int kMaxHostChannels = 128;

inline void Copy(float const* from, float* to, int n) noexcept
{
    if (from != to && from != nullptr && to != nullptr)
        std::memmove(to, from, size_t(n) * sizeof(float));
}

inline void Zero(float* to, int n) noexcept
{
    if (to != nullptr)
        std::memset(to, 0, size_t(n) * sizeof(float));
}

// The feedback channel's set-up for a pass: 0 when it already holds a
// longer pass of the same width (the send adds), 1 when it starts anew.
int InitializeFeedbackChannel(NPluginFeedbackState::Channel& channel, int length, int channels) noexcept
{
    if (channel.sendLength > length && channel.sendChannels == channels)
        return 0;
    channel.sendLength = length;
    channel.sendChannels = channels;
    return 1;
}
// A send into a buffer apart from its source: the same products and sums
// as sample by sample, in fixed-length groups the compiler turns into
// vector code (a loop of unknown length it leaves scalar).
void SendApart(float* __restrict to, float const* __restrict from, float gain, int n, bool fresh) noexcept
{
    int i = 0;
    if (fresh)
    {
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 8; ++k)
                to[i + k] = from[i + k] * gain;
        for (; i < n; ++i)
            to[i] = from[i] * gain;
    }
    else
    {
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 8; ++k)
                to[i + k] += from[i + k] * gain;
        for (; i < n; ++i)
            to[i] += from[i] * gain;
    }
}
// The memo holds what the module's last output scan measured, when it had one.
void TakeScannedPeak(NAudioPlugin::ScannedPeak const& scanned, NAudioPluginWithFX::NMeterPeakMemo& memo) noexcept
{
    if (scanned.count < 1 || scanned.count > NAudioPlugin::ScannedPeak::kChannels)
        return;
    static_cast<NAudioPlugin::ScannedPeak&>(memo) = scanned;
    memo.readings = false;
    memo.decibelsKnown = false;
}
} // namespace

void NAudioPluginModular::LatencyCompensation::Prepare(int lines, int channels)
{
    Lines = lines;
    Channels = channels;
    DelayLines.reset(lines * channels > 0 ? new NDelay<float>[size_t(lines) * size_t(channels)] : nullptr);
    ReservedLines = std::max(lines * channels, 0);
    for (int x = 0; x < lines; ++x)
        if (LineDelays[size_t(x)] >= 1)
            for (int k = 0; k < channels; ++k)
                DelayLines[size_t(x * channels + k)].SetCountZeroIfChanged(LineDelays[size_t(x)]);
}

void NAudioPluginModular::LatencyCompensation::Reserve(int lines, int channels, int maxDelay)
{
    int const count = std::max(lines * channels, 0);
    if (DelayLines == nullptr || ReservedLines < count)
    {
        // Never a stage the schedule runs: its Prepare made lines x channels.
        DelayLines.reset(count > 0 ? new NDelay<float>[size_t(count)] : nullptr);
        ReservedLines = count;
    }
    for (int i = 0; i < count; ++i)
        DelayLines[size_t(i)].Reserve(maxDelay);
    LineDelays.reserve(size_t(std::max(lines, 0)));
    LineBuffers.reserve(size_t(count));
    HostInputBus.reserve(size_t(std::max(lines, 0)));
}

bool NAudioPluginModular::LatencyCompensation::Holds(int lines, int channels, int maxDelay) const noexcept
{
    int const count = lines * channels;
    if (DelayLines == nullptr || ReservedLines < count || LineDelays.capacity() < size_t(std::max(lines, 0))
        || LineBuffers.capacity() < size_t(std::max(count, 0)) || HostInputBus.capacity() < size_t(std::max(lines, 0)))
        return false;
    for (int i = 0; i < count; ++i)
        if (!DelayLines[size_t(i)].Fits(maxDelay))
            return false;
    return true;
}

bool NAudioPluginModular::LatencyCompensation::PrepareInPlace(int lines, int channels) noexcept
{
    if (DelayLines == nullptr || ReservedLines < lines * channels)
        return false;
    for (int x = 0; x < lines; ++x)
        for (int k = 0; k < channels && LineDelays[size_t(x)] >= 1; ++k)
            if (!DelayLines[size_t(x * channels + k)].Fits(LineDelays[size_t(x)]))
                return false;
    Lines = lines;
    Channels = channels;
    for (int x = 0; x < lines; ++x)
        if (LineDelays[size_t(x)] >= 1)
            for (int k = 0; k < channels; ++k)
            {
                // As a fresh line: the length set, every sample silent.
                NDelay<float>& line = DelayLines[size_t(x * channels + k)];
                line.SetCountZeroIfChanged(LineDelays[size_t(x)]);
                std::fill(line.buffer.data, line.buffer.data + line.count, 0.0f);
                line.position = 0;
            }
    return true;
}

void NAudioPluginModular::LatencyCompensation::Process(ProcessingParams& params) noexcept
{
    int const n = params.SampleCount;
    int const C = std::min(params.ChannelCount, Channels);
    if (Lines < 1 || C < 1 || n < 1)
        return;
    int const S = params.ChannelStride;
    for (int x = 0; x < Lines; ++x)
    {
        if (LineBuffers[size_t(x * Channels)] == nullptr || LineDelays[size_t(x)] < 1)
            continue;
        int const bus = HostInputBus[size_t(x)];
        for (int k = 0; k < C; ++k)
        {
            float* const buffer = LineBuffers[size_t(x * Channels + k)];
            if (bus >= 0)
            {
                if (params.HostInputs != nullptr)
                    Copy(params.HostInputs[bus * S + k], buffer, n);
                else
                    Zero(buffer, n);
            }
            DelayLines[size_t(x * Channels + k)].ProcessSamples(buffer, n);
        }
    }
}

void NAudioPluginModular::Processor::Process(ProcessingParams& params) noexcept
{
    NModularSubPlugin& cell = *Cell;
    NAudioPlugin& module = *cell.Plugin;
    int const S = params.ChannelStride;
    int const C = params.ChannelCount;
    int const n = params.SampleCount;
    bool const bypassed = module.IsBypassed();
    NMeterPeakMemo& memo = params.Owner->MeterMemo;
    if (cell.DWB && bypassed)
    {
        // The row's other lines still need their alignment while the module rests.
        if (Compensation != nullptr)
        {
            memo.Forget();
            params.Owner->FinishedOutputs.count = 0;
            Compensation->Process(params);
        }
        return;
    }
    for (int i = 0; i < InputGroups; ++i)
    {
        int const h = InputHostChannels[size_t(i * S)];
        if (h >= 0)
        {
            if (C == 1)
            {
                float* const p = params.HostInputs != nullptr ? params.HostInputs[h] : nullptr;
                InputPointers[size_t(i * S)] = p;
                if (S > 1)
                    InputPointers[size_t(i * S + 1)] = p;
            }
            else
                for (int k = 0; k < C; ++k)
                    InputPointers[size_t(i * S + k)] =
                        params.HostInputs != nullptr ? params.HostInputs[InputHostChannels[size_t(i * S + k)]] : nullptr;
        }
        else if (C == 1 && S > 1)
            InputPointers[size_t(i * S + 1)] = InputPointers[size_t(i * S)];
    }
    bool writesHost = false;
    for (int o = 0; o < OutputGroups; ++o)
    {
        int const h = OutputHostChannels[size_t(o * S)];
        if (h >= 0)
        {
            writesHost = true;
            if (C == 1)
            {
                OutputPointers[size_t(o * S)] = params.HostOutputs[h];
                if (S > 1)
                    OutputPointers[size_t(o * S + 1)] =
                        module.minChannels >= 2 && !Scratch.empty() ? Scratch.data() : params.HostOutputs[h];
            }
            else
                for (int k = 0; k < C; ++k)
                    OutputPointers[size_t(o * S + k)] = params.HostOutputs[OutputHostChannels[size_t(o * S + k)]];
        }
        else if (C == 1 && S > 1)
            OutputPointers[size_t(o * S + 1)] = OutputPointers[size_t(o * S)];
    }
    // A grid without meters (every nested one) measures nothing: no call.
    bool const metered = !bypassed && (params.Owner->FXOptions & NAudioPluginWithFX::FXOptionMeters) != 0;
    try
    {
        // The module's input often is what the one before wrote and metered.
        if (metered && InputGroups > 0)
            cell.ProcessMetersSrc(InputPointers.data(), n, C, &memo);
        memo.Forget();
        // Every input and output group goes through the module's whole
        // pipeline, side buses included.
        float** const in = InputGroups > 0 ? InputPointers.data() : nullptr;
        module.Full_Process(in, OutputPointers.data(), n, params.Owner->midiState);
        if (cell.Mute)
            for (int o = 0; o < OutputGroups; ++o)
                for (int k = 0; k < C; ++k)
                    Zero(OutputPointers[size_t(o * S + k)], n);
        // Only this module's bus 0 as its scan left it; whatever it wrote
        // before replaces what earlier modules left finished.
        if (writesHost)
        {
            params.Owner->FinishedOutputs = module.GetScannedPeak();
            if (cell.Mute)
                params.Owner->FinishedOutputs.count = 0;
        }
        if (metered)
        {
            // The module's output scan already found the peak of what it wrote.
            if (!cell.Mute)
                TakeScannedPeak(module.GetScannedPeak(), memo);
            cell.ProcessMetersDst(OutputPointers.data(), n, C, &memo);
        }
    }
    catch (NException const&)
    {
        memo.Forget();
        params.Owner->FinishedOutputs.count = 0;
    }
    catch (...)
    {
        memo.Forget();
        params.Owner->FinishedOutputs.count = 0;
        NReportSystemException("NAudioPluginModular::Processor::Process plugin");
    }
    NPluginFeedbackState* const feedback = params.Owner->shared->feedback.get();
    // Only the 16 channels exist; any other number sends nowhere.
    if (cell.FeedbackChannel >= 0 && cell.FeedbackChannel < NPluginFeedbackState::kChannels && feedback != nullptr
        && OutputGroups > 0)
    {
        auto& channel = feedback->channels[cell.FeedbackChannel];
        NAudioPluginModular const* const storage = params.Owner->feedbackOwner;
        int const capacity = storage != nullptr ? storage->feedbackFrames : 0;
        int const width = std::min(C, int(channel.sendBuffers.GetCount()));
        int const length = std::min(n, capacity);
        if (width > 0 && length > 0)
        {
            int const fresh = InitializeFeedbackChannel(channel, length, width);
            float const gain = float(cell.FeedbackGain);
            for (int k = 0; k < width; ++k)
            {
                float* const to = channel.sendBuffers[k];
                float const* const from = OutputPointers[size_t(k)];
                if (to == nullptr || from == nullptr)
                    continue;
                if (to + length <= from || from + length <= to)
                    SendApart(to, from, gain, length, fresh != 0);
                else if (fresh != 0)
                    for (int i = 0; i < length; ++i)
                        to[i] = from[i] * gain;
                else
                    for (int i = 0; i < length; ++i)
                        to[i] += from[i] * gain;
            }
        }
    }
    if (Compensation != nullptr)
    {
        memo.Forget();
        params.Owner->FinishedOutputs.count = 0;
        Compensation->Process(params);
    }
}

void NAudioPluginModular::ProcessBasicPlugin(float** inputs, float** outputs, int n)
{
    int const S = std::max(channelStride, 1);
    int const C = std::min(channelCount, S);
    int const O = outputBusCount;
    int const I = inputBusCount;
    if (n < 1 || outputs == nullptr)
        return;
    // A switch moved in a block: this block runs the new schedule when the grid is free.
    if (blockRebuildPending.load(std::memory_order_acquire))
        RebuildInBlock();
    if (SubPlugins.empty())
    {
        for (int o = 0; o < O; ++o)
            for (int k = 0; k < C; ++k)
            {
                int const from = O == 1 ? k : o * S + k;
                if (inputs != nullptr && (O == 1 || o < I) && I > 0)
                    Copy(inputs[from], outputs[o * S + k], n);
                else
                    Zero(outputs[o * S + k], n);
            }
        return;
    }
    // A host that processes in place hands the same memory as input and
    // output: a module bound straight to the output would overwrite input a
    // later processor still reads, so the inputs are read from a copy.
    int const hostChannels = std::max(I, 0) * S;
    bool aliased = false;
    // A bus the caller does not provide (null channels) reads silence.
    bool missing = false;
    if (inputs != nullptr && hostChannels <= kMaxHostChannels)
        for (int a = 0; a < hostChannels && !aliased; ++a)
        {
            if (inputs[a] == nullptr)
            {
                missing = true;
                continue;
            }
            for (int b = 0; b < O * S; ++b)
                if (inputs[a] == outputs[b])
                {
                    aliased = true;
                    break;
                }
        }
    if ((aliased || missing) && hostInputCopyFrames < 1)
        return;
    int const frames = aliased || missing ? hostInputCopyFrames : n;
    float* const silence = hostInputCopy.empty()
                               ? nullptr
                               : hostInputCopy.data() + size_t(hostChannels) * size_t(hostInputCopyFrames);
    if (frames < 1)
        return;
    float* inChunk[kMaxHostChannels];
    float* outChunk[kMaxHostChannels];
    int const outChannels = O * S;
    bool const chunked = n > frames;
    for (auto const [done, m] : NBlockPieces::Of(n, frames))
    {
        float** in = inputs;
        float** out = outputs;
        if (chunked && outChannels <= kMaxHostChannels)
        {
            for (int c = 0; c < outChannels; ++c)
                outChunk[c] = outputs[c] != nullptr ? outputs[c] + done : nullptr;
            out = outChunk;
        }
        if (inputs != nullptr && hostChannels <= kMaxHostChannels)
        {
            for (int c = 0; c < hostChannels; ++c)
            {
                float* const from = inputs[c] != nullptr ? inputs[c] + done : nullptr;
                if (from == nullptr)
                    inChunk[c] = silence;
                else if (aliased)
                {
                    float* const copy = hostInputCopy.data() + size_t(c) * size_t(hostInputCopyFrames);
                    std::memcpy(copy, from, size_t(m) * sizeof(float));
                    inChunk[c] = copy;
                }
                else
                    inChunk[c] = from;
            }
            in = inChunk;
        }
        RunBlock(in, out, m);
    }
}

bool NAudioPluginModular::PassIdleBlock(float** inputs, float** outputs, int n) noexcept
{
    if (!Processors.empty() || SubPlugins.empty() || n < 1 || outputs == nullptr || inputs == nullptr
        || blockRebuildPending.load(std::memory_order_acquire))
        return false;
    int const S = std::max(channelStride, 1);
    int const hostChannels = std::max(inputBusCount, 0) * S;
    int const outChannels = outputBusCount * S;
    if (hostChannels > kMaxHostChannels)
        return false;
    // RunBlock reads each dry channel before it writes it: in one piece it
    // writes what it writes over the copies, unless an input is another
    // channel's output or missing.
    bool aliased = false;
    for (int a = 0; a < hostChannels; ++a)
    {
        if (inputs[a] == nullptr)
            return false;
        for (int b = 0; b < outChannels; ++b)
            if (inputs[a] == outputs[b])
            {
                if (a != b)
                    return false;
                aliased = true;
            }
    }
    // In pieces (the copies' room) the output copies read each piece from
    // their buffers' start.
    if (aliased && !OutputCopies.empty() && n > hostInputCopyFrames)
        return false;
    // Without room for the copies the whole block writes nothing.
    if (!aliased || hostInputCopyFrames >= 1)
        RunBlock(inputs, outputs, n);
    return true;
}

void NAudioPluginModular::RunBlock(float** inputs, float** outputs, int n) noexcept
{
    int const S = std::max(channelStride, 1);
    int const C = std::min(channelCount, S);
    int const O = outputBusCount;
    if (!DryLines.empty() && DryLines[0] != 0 && inputs != nullptr && inputBusCount > 0)
        for (int k = 0; k < C; ++k)
            Copy(inputs[k], outputs[k], n);
    else if (Processors.empty())
    {
        for (int o = 0; o < O; ++o)
            for (int k = 0; k < C; ++k)
                Zero(outputs[o * S + k], n);
        return;
    }
    for (int o = 0; o < O && o < 64; ++o)
        if ((ClearOutputBuses >> o) & 1u)
            for (int k = 0; k < C; ++k)
                Zero(outputs[o * S + k], n);
    ProcessingParams params{this, inputs, outputs, n, C, S, nullptr};
    MeterMemo.Forget();
    FinishedOutputs.count = 0;
    for (auto const& p : Processors)
        p->Process(params);
    MeterMemo.Forget();
    // Cleared or summed into after the modules: the level scans them itself.
    NoteFinishedOutputs(LatencyActive || !OutputCopies.empty() ? ScannedPeak{} : FinishedOutputs);
    if (LatencyActive)
        for (int o = 0; o < O; ++o)
            for (int k = 0; k < C; ++k)
                Zero(outputs[o * S + k], n);
    for (OutputCopy const& copy : OutputCopies)
    {
        int const bus = O > 0 ? copy.OutputLine % O : 0;
        for (int k = 0; k < C; ++k)
        {
            float const* const from = TempBuffers.Get(copy.SourceLine * S + k, copy.BufferSelect);
            float* const to = outputs[bus * S + k];
            if (to == nullptr)
                continue;
            for (int i = 0; i < n; ++i)
                to[i] += from[i];
        }
    }
}
