/*
 * Runs a plug-in without a real host: it feeds audio and timed events through the plug-in
 * interface and logs what the plug-in reports back. A caller picks a plug-in by kind, may set its
 * bus counts, wraps it in NTestHost and calls Render. Render sets the plug-in up, then alternates
 * between applying events, processing a block, writing it and running timers and queued events.
 * Time is counted in rendered frames, not read from the wall clock. That clock is global to the
 * process, so two renders must not overlap.
 */
#include "hosts/test/NTestHost.h"
#include "hosts/test/NTestHostModules.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <new>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/modular/NAudioPluginModularBase.h"
#include "plugin/modular/NPluginDescriptor.h"
#include "plugin/modular/NRackPlugin.h"
#include "system/timers/NTimer.h"
#include "modules/registry/NModules.h"

namespace
{
// A function-local static exists from its first use, so factories can be registered even while
// other globals are still being initialised.
std::map<std::string, NTestHostModuleFactory>& Modules()
{
    static std::map<std::string, NTestHostModuleFactory> modules;
    return modules;
}

std::string Text(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// The main-loop clock in rendered milliseconds.
int64_t renderedMs = 0;
int64_t RenderedClock()
{
    return renderedMs;
}

// Timers run on rendered time while this object lives. The destructor puts the default clock back
// on every way out of Render, including early returns and exceptions.
struct ClockScope
{
    ClockScope()
    {
        renderedMs = 0;
        NTimer::SetClock(&RenderedClock);
    }
    ~ClockScope() { NTimer::SetClock(nullptr); }
};
} // namespace

// A kind registered twice keeps the later factory.
void NTestHostRegisterModule(std::string const& kind, NTestHostModuleFactory factory)
{
    Modules()[kind] = factory;
}

// An empty kind gives the complete plug-in. Otherwise the test factories are searched first, so
// one registered under the name of a registry kind hides it.
NAudioPlugin* NTestHostCreatePlugin(std::string const& kind)
{
    NRegisterModules();
    // The comma expression makes the registration part of initialising a static, so it runs on the
    // first call only.
    static bool const testModules = (NTestHostRegisterTestModules(), true);
    (void)testModules;
    if (kind.empty())
    {
        NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
        return &NAudioPlugin::CreatePlugin(params);
    }
    auto it = Modules().find(kind);
    if (it != Modules().end())
        return it->second();
    // Every kind of the module registry, made by its factory as the top-level plug-in.
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    return NCreateModuleByKind(NStringT<60>(kind.c_str()), params);
}

// Gives a plug-in with variable buses the counts a rack cell would get from its connections.
// Render checks and sizes its buffers by these counts, so this must come first. An empty or
// unknown kind, or a fixed count in the descriptor, changes nothing.
void NTestHostConnectBuses(NAudioPlugin& plugin, std::string const& kind, int inputs, int outputs)
{
    if (kind.empty())
        return;
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    NAudioPluginModularBase registry(params);
    NModularPluginWithAllModulesT<NAudioPluginModular>::FillRegistry(registry, false);
    NPluginDescriptor const* descriptor = registry.GetPluginDescriptorByID(NStringT<60>(kind.c_str()));
    if (descriptor == nullptr)
        return;
    // Negative counts vary with the cell's connections.
    if (descriptor->DefaultInputCount < 0)
    {
        // A variable bus count never goes below one: asking for 0 inputs gives 1. The count in use
        // follows along, so that the two agree.
        plugin.inputBusCount = std::clamp(inputs, 1, int(NAudioPluginInterface::kMaxBuses));
        plugin.inputBusCountInUse = plugin.inputBusCount;
    }
    if (descriptor->DefaultOutputCount < 0)
        plugin.outputBusCount = std::clamp(outputs, 1, kTestHostMaxOutputBuses);
}

// Reports the first rule broken and leaves `error` untouched when all hold. Asking for 3 buses of
// a plug-in with one gives "the plug-in has 1 output bus, not 3". The second input must match the
// first in channels, rate and frames, because Render reads both at the same position with the same
// block length.
bool NTestHostCheckBuses(NTestHostSource const& in, NTestHostOptions const& options, int inputBuses, int outputBuses,
                         std::string& error)
{
    std::string why;
    auto buses = [](int n) { return std::to_string(n) + (n == 1 ? " output bus" : " output buses"); };
    if (options.outputBuses < 1)
        why = "the output needs at least one bus";
    else if (options.outputBuses > outputBuses)
        why = "the plug-in has " + buses(outputBuses) + ", not " + std::to_string(options.outputBuses);
    else if (options.input2 != nullptr && inputBuses < 2)
        why = "the plug-in has no second input bus";
    else if (options.input2 != nullptr &&
             (options.input2->Channels() != in.Channels() || options.input2->Rate() != in.Rate() ||
              options.input2->Frames() != in.Frames()))
    {
        auto shape = [](NTestHostSource const& s) {
            char text[96];
            std::snprintf(text, sizeof text, "%d channels at %g Hz, %lld frames", s.Channels(), s.Rate(), s.Frames());
            return std::string(text);
        };
        why = "the second input (" + shape(*options.input2) + ") does not match the input (" + shape(in) + ")";
    }
    if (why.empty())
        return true;
    error = why;
    return false;
}

NTestHost::NTestHost(NAudioPlugin* plugin_)
{
    // The result is kept because a constructor cannot return it; Render refuses to start when it
    // is false.
    initialized = SetPlugin(plugin_, "TEST");
    hostName = "zn-host";
}

NTestHost::~NTestHost() = default;

void NTestHost::Log(int64_t sample, std::string const& text)
{
    log.push_back(std::to_string(sample) + " " + text);
}

std::string NTestHost::IdentifierOf(int index) const
{
    return Text(plugin->GetParameterID(index));
}

void NTestHost::StartAutomation(int index)
{
    Log(blockStart, "start " + IdentifierOf(index));
}

void NTestHost::PerformAutomation(int index, double ratio)
{
    char number[32];
    // Seventeen significant digits are enough to read back exactly the same double, so two logs
    // differ whenever the values do.
    std::snprintf(number, sizeof number, "%.17g", ratio);
    Log(blockStart, "perform " + IdentifierOf(index) + " " + number);
}

void NTestHost::FinishAutomation(int index)
{
    Log(blockStart, "finish " + IdentifierOf(index));
}

void NTestHost::ReportLatency(int samples)
{
    NAudioPluginInterface::ReportLatency(samples);
    Log(blockStart, "latency " + std::to_string(samples));
}

void NTestHost::GenerateMIDIEvent(int offset, uint8_t const* bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "midi %02X %02X %02X", bytes[0], bytes[1], bytes[2]);
    // The offset counts from the start of the block: offset 10 in a block starting at 1024 is
    // logged at sample 1034.
    Log(blockStart + offset, text);
}

void NTestHost::SendBypassAutomation(char on)
{
    Log(blockStart, on != 0 ? "bypass on" : "bypass off");
}

// With several output buses, Render sets `busOutputs` to a table covering all of them, and that
// table replaces the one passed in. With one bus it is null and the call goes through unchanged.
void NTestHost::RunPlugin(float** inputs, float** outputs, int frames)
{
    NAudioPluginInterface::RunPlugin(inputs, busOutputs != nullptr ? busOutputs : outputs, frames);
}

// Accepts "#" with an index, such as "#12", or an identifier. Both are limited to the parameters
// counted by GetParameterCount, so a row that ParameterTable marks with host 0 cannot be reached.
// Returns -1 for anything else.
int NTestHost::ResolveParameter(std::string const& target) const
{
    if (plugin == nullptr || target.empty())
        return -1;
    int const count = plugin->GetParameterCount();
    if (target[0] == '#')
    {
        char* end = nullptr;
        long const i = std::strtol(target.c_str() + 1, &end, 10);
        // The whole rest must be digits strtol accepts: "#3x" stops before the end, and a bare "#"
        // is caught by the size test. A number too large for long is clamped by strtol and then
        // fails the range test.
        return *end == '\0' && target.size() > 1 && i >= 0 && i < count ? int(i) : -1;
    }
    int const i = plugin->GetParameterByIDIfExists(NStringT<60>(const_cast<char*>(target.c_str())));
    return i >= 0 && i < count ? i : -1;
}

std::string NTestHost::ParameterTable()
{
    std::string out = "latency\t" + std::to_string(plugin->GetLatency()) + "\n";
    out += "tail\t" + std::to_string(plugin->GetTailSamples()) + "\n";
    std::string const channels = std::to_string(plugin->channelCount);
    for (int b = 0; b < std::clamp(int(plugin->inputBusCount), 0, int(kMaxBuses)); ++b)
        out += "bus\tinput\t" + std::to_string(b) + "\t" + Text(GetInputBusName(b)) + "\t" + channels + "\n";
    // At least one output row is printed, even for a bus count of zero, matching the minimum
    // Render uses. Inputs may have no row at all.
    for (int b = 0; b < std::max(int(plugin->outputBusCount), 1); ++b)
        out += "bus\toutput\t" + std::to_string(b) + "\t" + Text(GetOutputBusName(b)) + "\t" + channels + "\n";
    out += "index\tidentifier\tname\tvalue\thost\n";
    for (int i = 0; i < plugin->GetRegisteredCount(); ++i)
    {
        NParameter* p = plugin->GetParameter(i);
        out += std::to_string(i) + "\t" + IdentifierOf(i) + "\t" + Text(plugin->GetEntry(i)->GetName()) + "\t" +
               Text(p->GetParameterValueText()) + "\t" + (i < plugin->GetParameterCount() ? "1" : "0") + "\n";
    }
    return out;
}

bool NTestHost::SaveState(std::string const& path, std::string& error)
{
    NMemoryStream bytes;
    // The settings are collected in memory before the file is opened, so a failed save does not
    // truncate an existing file.
    if (!SaveSettings(bytes))
    {
        error = Text(plugin->lastSettingsError);
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(bytes.GetData()), std::streamsize(bytes.GetSize()));
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool NTestHost::LoadState(std::string const& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read " + path;
        return false;
    }
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    NBuffer buffer;
    // An empty file is not caught here: LoadSettings gets the untouched buffer and decides.
    if (!bytes.empty())
    {
        buffer.Allocate((long long)bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer.data);
    }
    if (!plugin->LoadSettings(buffer))
    {
        error = Text(plugin->lastSettingsError);
        return false;
    }
    // As a host's interface does: what the load noted is shown once it is over.
    plugin->ShowLoadErrors();
    return true;
}

// Carries out one event. Only Set and MIDI use `offset`; the other verbs act at once, which is why
// Render applies them between blocks. On failure `error` starts with the script line of the event.
bool NTestHost::Apply(NTestHostEvent const& e, int offset, std::string& error)
{
    auto where = [&] { return "line " + std::to_string(e.line) + ": "; };
    switch (e.verb)
    {
    case NTestHostEvent::Verb::Set:
    case NTestHostEvent::Verb::Text:
    {
        int const index = ResolveParameter(e.target);
        if (index < 0)
        {
            error = where() + "unknown parameter " + e.target;
            return false;
        }
        if (e.verb == NTestHostEvent::Verb::Set)
        {
            // Set takes the path of host automation, with its offset in the block. Text instead
            // parses the words as the parameter shows them and acts like an edit.
            ProcessHostAutomation(offset, index, e.number);
            return true;
        }
        NParameter* p = plugin->GetParameter(index);
        double const ratio = p->ParseParameterValueText(NStringT<60>(const_cast<char*>(e.text.c_str())));
        p->SetParameterEdited(ratio);
        p->NotifyChanged(1, 0, 1);
        return true;
    }
    case NTestHostEvent::Verb::MIDI:
    {
        char const bytes[4] = {char(e.bytes[0]), char(e.bytes[1]), char(e.bytes[2]), 0};
        plugin->ScheduleMIDIEvent(offset, bytes);
        return true;
    }
    case NTestHostEvent::Verb::Tempo:
        transport.tempo = e.number;
        return true;
    case NTestHostEvent::Verb::Play:
        transport.flags = e.on ? uint8_t(transport.flags | NAudioPluginTransportInfo::kPlaying)
                               : uint8_t(transport.flags & ~NAudioPluginTransportInfo::kPlaying);
        // Marked on every Play event, whether it starts or stops. Render clears the mark after the
        // next block, so the plug-in sees it during one block only.
        transport.flags |= NAudioPluginTransportInfo::kChanged;
        return true;
    case NTestHostEvent::Verb::Bypass:
        plugin->SetBypass(e.on ? 1 : 0);
        return true;
    case NTestHostEvent::Verb::Save:
        if (!SaveState(e.text, error))
        {
            error = where() + error;
            return false;
        }
        return true;
    case NTestHostEvent::Verb::Load:
        if (!LoadState(e.text, error))
        {
            // LoadState has already written its own message; the line number is put in front of
            // it.
            error = where() + error;
            return false;
        }
        return true;
    case NTestHostEvent::Verb::Panic:
        plugin->Panic();
        return true;
    }
    return true;
}

bool NTestHost::Render(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                       NTestHostOptions const& options, NTestHostAudio& out, std::string& error)
{
    NTestHostMemorySource source(in);
    NTestHostMemorySink sink(out);
    return Render(source, events, options, sink, error);
}

// Expects `events` in ascending order of sample, since `next` only moves forward. The arguments
// are checked before the clock or the plug-in is touched, so a refused call leaves no trace beyond
// `error`.
bool NTestHost::Render(NTestHostSource& in, std::vector<NTestHostEvent> const& events,
                       NTestHostOptions const& options, NTestHostSink& out, std::string& error)
{
    if (plugin == nullptr || !initialized)
    {
        error = "the plug-in could not be initialised";
        return false;
    }
    if (in.Channels() < 1 || in.Rate() <= 0.0)
    {
        error = "no input audio";
        return false;
    }
    // Uses the same minimum of one bus each way as NTestHostConnectBuses and ParameterTable's
    // output rows.
    if (!NTestHostCheckBuses(in, options, std::clamp(int(plugin->inputBusCount), 1, int(kMaxBuses)),
                             std::max(int(plugin->outputBusCount), 1), error))
        return false;
    std::vector<int> blocks = options.blocks;
    if (blocks.empty())
        blocks.push_back(512);
    for (int b : blocks)
        if (b < 1)
        {
            error = "block sizes must be at least 1";
            return false;
        }
    ClockScope clock;
    // Comes after the clock is installed, so the timer starts on rendered time.
    RestartTimer();
    // `busOutputs` will point into buffers local to this call. Resetting it on every way out keeps
    // a later RunPlugin from using them after they are freed.
    struct OutputsScope
    {
        float**& outputs;
        ~OutputsScope() { outputs = nullptr; }
    } const outputsScope{busOutputs};
    try
    {
        int const inChannels = in.Channels();
        double const rate = in.Rate();
        SetSampleRate(rate);
        SetChannels(inChannels, inChannels);
        // The largest listed size is a true upper bound: a block may be cut short by an event or
        // the end, but never grows.
        SetMaxBlockSize(*std::max_element(blocks.begin(), blocks.end()));
        SetOffline(options.offline);
        blockStart = 0;
        transport = NAudioPluginTransportInfo();
        transport.tempo = 120.0;
        transport.beatPosition = 0.0;
        beat = 0.0;
        Setup(false);
        // The state is loaded after Setup and before the channel layout is read below, so the
        // buffers are sized by what the plug-in has once loaded.
        if (!options.stateIn.empty() && !LoadState(options.stateIn, error))
            return false;
        int const channels = plugin->channelCount;
        int const stride = plugin->channelStride;
        int const outBuses = options.outputBuses;
        long long const inFrames = in.Frames();
        // The tail is rounded to the nearest frame: 44100 input frames at 44100 Hz with a tail of
        // 0.5 seconds make 66150 in total.
        long long const total = inFrames + (long long)(options.tailSeconds * rate + 0.5);
        if (!out.Start(channels * outBuses, rate, total))
        {
            error = "cannot write the output";
            return false;
        }
        int const maxBlock = *std::max_element(blocks.begin(), blocks.end());
        // Each input bus is read whole; the plug-in sees at most its stride of channels.
        NTestHostBlockBuffers main(inChannels, maxBlock), side(options.input2 != nullptr ? inChannels : 0, maxBlock);
        NTestHostBlockBuffers scratch(stride * outBuses, maxBlock);
        std::vector<float*> inPointers(size_t(stride) * size_t(kMaxBuses), nullptr);
        // Pointers are grouped by bus, `stride` entries each, so the second input starts at index
        // `stride`. Channels the input does not have, and buses not fed, stay null.
        for (int c = 0; c < stride && c < inChannels; ++c)
        {
            inPointers[size_t(c)] = main.pointers[size_t(c)];
            if (options.input2 != nullptr)
                inPointers[size_t(stride + c)] = side.pointers[size_t(c)];
        }
        // The sink gets the channels in use without the gaps the stride leaves. With 1 channel, a
        // stride of 2 and 2 buses, it gets scratch pointers 0 and 2.
        std::vector<float*> written(size_t(channels) * size_t(outBuses));
        for (int b = 0; b < outBuses; ++b)
            for (int c = 0; c < channels; ++c)
                written[size_t(b * channels + c)] = scratch.pointers[size_t(b * stride + c)];
        if (outBuses > 1)
            busOutputs = scratch.pointers.data();
        size_t next = 0;
        size_t cycle = 0;
        long long pos = 0;
        // Set and MIDI can land inside a block. Every other verb needs a block boundary.
        auto betweenBlocks = [](NTestHostEvent const& e) {
            return e.verb != NTestHostEvent::Verb::Set && e.verb != NTestHostEvent::Verb::MIDI;
        };
        while (pos < total)
        {
            blockStart = pos;
            // Editor-side events happen between blocks.
            while (next < events.size() && events[next].sample <= pos)
            {
                if (!Apply(events[next], 0, error))
                    return false;
                ++next;
            }
            long long n = std::min<long long>(blocks[cycle % blocks.size()], total - pos);
            ++cycle;
            // Cuts the block at the first event that needs a boundary. With blocks of 512, a Save
            // at sample 100 gives a block of 100 frames, and the Save is applied at the top of the
            // next pass. The length stays at least 1, since everything due at `pos` is already
            // applied. The cut block has used up its entry in `blocks`.
            for (size_t k = next; k < events.size() && events[k].sample < pos + n; ++k)
                if (betweenBlocks(events[k]))
                {
                    n = events[k].sample - pos;
                    break;
                }
            // Host automation and MIDI at their offsets within the block.
            while (next < events.size() && events[next].sample < pos + n && !betweenBlocks(events[next]))
            {
                if (!Apply(events[next], int(events[next].sample - pos), error))
                    return false;
                ++next;
            }
            main.Read(in, pos, n);
            if (options.input2 != nullptr)
                side.Read(*options.input2, pos, n);
            // Taken before processing, so the beat moves on by the state this block was played
            // with.
            bool const playing = (transport.flags & NAudioPluginTransportInfo::kPlaying) != 0;
            transport.beatPosition = beat;
            ProcessAudio(inPointers.data(), scratch.pointers.data(), int(n));
            if (!out.Write(written.data(), n))
            {
                error = "cannot write the output";
                return false;
            }
            transport.flags &= uint8_t(~NAudioPluginTransportInfo::kChanged);
            // Frames to beats: 480 frames at 48000 Hz and 120 beats a minute add 0.02. While
            // stopped, the position stands still.
            if (playing)
                beat += double(n) * transport.tempo / (60.0 * rate);
            pos += n;
            blockStart = pos;
            // The main loop between blocks: timers on rendered time, queued events.
            renderedMs = (long long)(double(pos) * 1000.0 / rate);
            NTimer::Pump();
            NEventProcessor::Global.ExecuteEvents();
            if (options.progress)
                options.progress(pos, total);
        }
        blockStart = total;
        // Events at or past the end still happen (a save at the end).
        for (; next < events.size(); ++next)
            if (betweenBlocks(events[next]) && !Apply(events[next], 0, error))
                return false;
        // Open gestures end as they would a second later.
        for (int64_t end = renderedMs + 2 * kGestureIdleMs; renderedMs < end;)
        {
            renderedMs += kTimerMs;
            NTimer::Pump();
        }
        if (!out.Finish(error))
            return false;
        if (!options.stateOut.empty() && !SaveState(options.stateOut, error))
            return false;
        return true;
    }
    catch (NException const& e)
    {
        error = Text(e.message);
    }
    catch (std::bad_alloc const&)
    {
        error = "out of memory";
    }
    return false;
}
