/*
 * Makes a plug-in from a kind name and drives it offline as a host would. Render wraps the source
 * and sink, builds an OwnFace around the host and passes it to NTestHostRenderFace, which renders
 * through that face. The face sets up the plug-in, lays the bus pointers out by channelStride and
 * feeds it blocks, while the host's overrides write what the plug-in sends back into log, stamped
 * from blockStart. Time is renderedMs, which NTimer reads while a ClockScope lives and which
 * AfterBlock and Stop advance before pumping. Start must precede Process, and EndRender returns
 * the clock and the lent pointers.
 */
#include "testhost/NTestHost.h"
#include "testhost/NTestHostModules.h"
#include "testhost/NTestHostFace.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <optional>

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
// Held in a function so that the map is built on first use, even if a registration runs during
// static initialisation elsewhere.
std::map<std::string, NTestHostModuleFactory>& Modules()
{
    static std::map<std::string, NTestHostModuleFactory> modules;
    return modules;
}

// Built from pointer and size, so the result does not depend on a terminating zero in the buffer.
std::string Text(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// The main-loop clock in rendered milliseconds.
int64_t renderedMs = 0;
// A plain function over a namespace variable, because SetClock takes a bare function pointer that
// can carry no state.
int64_t RenderedClock()
{
    return renderedMs;
}

// Puts NTimer on rendered time for its lifetime. Only one may live at a time: a second would set
// the shared count back to 0, and its end would take the clock away from the first.
struct ClockScope
{
    ClockScope()
    {
        // Zeroed before the clock goes in, so no timer can read the end time of the previous
        // render.
        renderedMs = 0;
        NTimer::SetClock(&RenderedClock);
    }
    ~ClockScope() { NTimer::SetClock(nullptr); }
};
} // namespace

void NTestHostRegisterModule(std::string const& kind, NTestHostModuleFactory factory)
{
    // Registering a kind again replaces its earlier factory.
    Modules()[kind] = factory;
}

NAudioPlugin* NTestHostCreatePlugin(std::string const& kind)
{
    NRegisterModules();
    // The static's initialiser runs the registration once, on the first call, and before the table
    // is searched below.
    static bool const testModules = (NTestHostRegisterTestModules(), true);
    (void)testModules;
    if (kind.empty())
    {
        NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
        return &NAudioPlugin::CreatePlugin(params);
    }
    // The table is searched before the module registry, so a factory registered here wins over a
    // registry kind of the same name.
    auto it = Modules().find(kind);
    if (it != Modules().end())
        return it->second();
    // Every kind of the module registry, made by its factory as the top-level plug-in.
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    return NCreateModuleByKind(NStringT<60>(kind.c_str()), params);
}

void NTestHostConnectBuses(NAudioPlugin& plugin, std::string const& kind, int inputs, int outputs)
{
    if (kind.empty())
        return;
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    // A registry filled only to read the kind's descriptor; it goes away on return, and the
    // plug-in itself is changed only through its bus counts.
    NAudioPluginModularBase registry(params);
    NModularPluginWithAllModulesT<NAudioPluginModular>::FillRegistry(registry, false);
    NPluginDescriptor const* descriptor = registry.GetPluginDescriptorByID(NStringT<60>(kind.c_str()));
    if (descriptor == nullptr)
        return;
    // Negative counts vary with the cell's connections.
    if (descriptor->DefaultInputCount < 0)
    {
        // At least one bus stays connected: a request for 0 inputs gives 1, and one above
        // kMaxBuses gives kMaxBuses.
        plugin.inputBusCount = std::clamp(inputs, 1, int(NAudioPluginInterface::kMaxBuses));
        plugin.inputBusCountInUse = plugin.inputBusCount;
    }
    if (descriptor->DefaultOutputCount < 0)
        plugin.outputBusCount = std::clamp(outputs, 1, kTestHostMaxOutputBuses);
}

bool NTestHostCheckBuses(NTestHostSource const& in, NTestHostOptions const& options, int inputBuses, int outputBuses,
                         std::string& error)
{
    // The first test that fails supplies the reason. The order matters for the wording only; each
    // test that reads input2 checks it for null itself.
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
            // Gives for example "2 channels at 48000 Hz, 96000 frames", so a mismatch message
            // shows both shapes side by side.
            std::snprintf(text, sizeof text, "%d channels at %g Hz, %lld frames", s.Channels(), s.Rate(), s.Frames());
            return std::string(text);
        };
        why = "the second input (" + shape(*options.input2) + ") does not match the input (" + shape(in) + ")";
    }
    if (why.empty())
        return true;
    // Written on failure only; a passing check leaves the caller's text as it was.
    error = why;
    return false;
}

// A failed SetPlugin does not stop construction. The result is kept, and OwnFace::Ready turns it
// into an error when a render asks.
NTestHost::NTestHost(NAudioPlugin* plugin_)
{
    initialized = SetPlugin(plugin_, "TEST");
    hostName = "zn-host";
}

NTestHost::~NTestHost() = default;

// Puts the sample position first, as in "512 latency 64".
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
    // 17 significant digits are enough to read the same double back, so logs can be compared
    // exactly; 0.1 appears as 0.10000000000000001.
    char number[32];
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

// The offset counts from the start of the block: with blockStart 1024 and offset 10 the line
// begins "1034 midi". Three bytes are read whatever the message, so the caller must supply three.
void NTestHost::GenerateMIDIEvent(int offset, uint8_t const* bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "midi %02X %02X %02X", bytes[0], bytes[1], bytes[2]);
    Log(blockStart + offset, text);
}

void NTestHost::SendBypassAutomation(char on)
{
    Log(blockStart, on != 0 ? "bypass on" : "bypass off");
}

void NTestHost::RunPlugin(float** inputs, float** outputs, int frames)
{
    // Within this file busOutputs is set from the first block of a render with several output
    // buses until EndRender; otherwise the interface's own pointers pass through.
    NAudioPluginInterface::RunPlugin(inputs, busOutputs != nullptr ? busOutputs : outputs, frames);
}

int NTestHost::ResolveParameter(std::string const& target) const
{
    if (plugin == nullptr || target.empty())
        return -1;
    int const count = plugin->GetParameterCount();
    if (target[0] == '#')
    {
        char* end = nullptr;
        long const i = std::strtol(target.c_str() + 1, &end, 10);
        // "#" alone parses nothing and would read as 0, so the length test refuses it; "#12x"
        // stops at the x and is refused too. With 3 parameters "#2" is the last accepted.
        return *end == '\0' && target.size() > 1 && i >= 0 && i < count ? int(i) : -1;
    }
    int const i = plugin->GetParameterByIDIfExists(NStringT<60>(const_cast<char*>(target.c_str())));
    // An identifier found at or past the host's parameter count is treated as unknown, the same
    // limit as for "#N".
    return i >= 0 && i < count ? i : -1;
}

std::string NTestHost::ParameterTable()
{
    std::string out;
    WriteParameterTable([&out](std::string const& line) { out += line; });
    return out;
}

void NTestHost::WriteParameterTable(std::function<void(std::string const&)> const& write)
{
    // One line at a time: a product's table is megabytes.
    std::string line = "latency\t" + std::to_string(plugin->GetLatency()) + "\n";
    line += "tail\t" + std::to_string(plugin->GetTailSamples()) + "\n";
    std::string const channels = std::to_string(plugin->channelCount);
    // Input lines may be absent altogether, while the output loop below writes at least one even
    // when the plug-in's count is 0.
    for (int b = 0; b < std::clamp(int(plugin->inputBusCount), 0, int(kMaxBuses)); ++b)
        line += "bus\tinput\t" + std::to_string(b) + "\t" + Text(GetInputBusName(b)) + "\t" + channels + "\n";
    for (int b = 0; b < std::max(int(plugin->outputBusCount), 1); ++b)
        line += "bus\toutput\t" + std::to_string(b) + "\t" + Text(GetOutputBusName(b)) + "\t" + channels + "\n";
    line += "index\tidentifier\tname\tvalue\thost\n";
    write(line);
    // Runs over the registered parameters, which may outnumber those the host can reach; the last
    // column tells them apart by the limit ResolveParameter uses.
    for (int i = 0; i < plugin->GetRegisteredCount(); ++i)
    {
        NParameter* p = plugin->GetParameter(i);
        line.clear();
        line += std::to_string(i);
        line += '\t';
        line += IdentifierOf(i);
        line += '\t';
        line += Text(plugin->GetEntry(i)->GetName());
        line += '\t';
        line += Text(p->GetParameterValueText());
        line += i < plugin->GetParameterCount() ? "\t1\n" : "\t0\n";
        write(line);
    }
}

bool NTestHost::SaveState(std::string const& path, std::string& error)
{
    // The state is collected in memory first, so a plug-in that fails to save leaves an existing
    // file at this path untouched.
    NMemoryStream bytes;
    if (!SaveSettings(bytes))
    {
        error = Text(plugin->lastSettingsError);
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(bytes.GetData()), std::streamsize(bytes.GetSize()));
    // One test covers both a failed open and a failed write call, since writing to an unopened
    // stream also marks it as failed.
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
    // An empty file leaves the buffer as constructed and still goes to LoadSettings, which decides
    // whether that is acceptable.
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

// ---- the host's own face: the plug-in object as this host's interface calls it ----

class NTestHost::OwnFace final : public NTestHostFace
{
public:
    // Keeps a reference, so the host must outlive the face; Render ensures this by making the face
    // a local.
    explicit OwnFace(NTestHost& host_) : host(host_) {}

    // Has to be asked before the other calls, which use host.plugin without testing it for null.
    bool Ready(std::string& error) override
    {
        if (host.plugin != nullptr && host.initialized)
            return true;
        error = "the plug-in could not be initialised";
        return false;
    }
    bool BusesKnownBeforeStart() const override { return true; }
    // A plug-in without input buses still counts as having one here.
    int InputBuses() const override { return std::clamp(int(host.plugin->inputBusCount), 1, int(kMaxBuses)); }
    int OutputBuses() const override { return std::max(int(host.plugin->outputBusCount), 1); }

    bool Start(double rate, int channels_, int maxBlock, bool offline, std::string& /*error*/) override
    {
        // The clock is installed before RestartTimer, so a timer started there counts from
        // rendered time 0. On a repeated Start, emplace ends the old scope before beginning the
        // new one.
        clock.emplace();
        host.RestartTimer();
        channels = channels_;
        host.SetSampleRate(rate);
        host.SetChannels(channels, channels);
        host.SetMaxBlockSize(maxBlock);
        host.SetOffline(offline);
        host.blockStart = 0;
        host.transport = NAudioPluginTransportInfo();
        host.transport.tempo = 120.0;
        host.transport.beatPosition = 0.0;
        host.beat = 0.0;
        // Follows the rate, channels, block size and offline flag, and precedes Arrange, which
        // needs the stride as it stands after set-up.
        host.Setup(false);
        // Every channel of the stride gets a buffer; those past the plug-in's channels are its own.
        buses = OutputBuses();
        blockFrames = maxBlock;
        Arrange(host.plugin->channelStride);
        return true;
    }
    int OutputChannels() const override { return host.plugin->channelCount; }

    void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& t) override
    {
        int const stride = host.plugin->channelStride;
        // The length of inPointers records the stride it was arranged for. This comes before the
        // pointers are filled or lent to the host, because Arrange may move both arrays.
        if (size_t(stride) * size_t(kMaxBuses) != inPointers.size())
            Arrange(stride); // a state load changed the layout
        int const outChannels = OutputChannels();
        // Slots not filled below must read as null, not as pointers left from the previous block.
        std::fill(inPointers.begin(), inPointers.end(), nullptr);
        std::fill(outPointers.begin(), outPointers.end(), nullptr);
        // The caller packs buses by channel count, the plug-in by stride. With 2 channels and a
        // stride of 4, bus 1 channel 0 moves from inputs[2] to inPointers[4].
        for (int b = 0; b < inputBusesInUse; ++b)
            for (int c = 0; c < channels && c < stride; ++c)
                inPointers[size_t(b * stride + c)] = inputs[b * channels + c];
        // With 2 plug-in channels and a stride of 4, bus 1 channel 1 writes to outputs[3] through
        // slot 5, while slots 6 and 7 get spare buffers.
        for (int b = 0; b < outputBusesInUse && b < buses; ++b)
            for (int c = 0; c < stride; ++c)
                outPointers[size_t(b * stride + c)] =
                    c < outChannels ? outputs[b * outChannels + c] : spare->pointers[size_t(b * stride + c)];
        if (outputBusesInUse > 1)
            host.busOutputs = outPointers.data();
        host.transport.beatPosition = t.beat;
        host.ProcessAudio(inPointers.data(), outPointers.data(), frames);
        // Cleared once the block has run, so a transport change is flagged for one block; kPlaying
        // stays.
        host.transport.flags &= uint8_t(~NAudioPluginTransportInfo::kChanged);
    }

    void AfterBlock(long long pos, double rate) override
    {
        // Set before the pump, so what the timers and events log carries this position.
        host.blockStart = pos;
        // The main loop between blocks: timers on rendered time, queued events.
        renderedMs = (long long)(double(pos) * 1000.0 / rate);
        NTimer::Pump();
        NEventProcessor::Global.ExecuteEvents();
    }

    void Stop() override
    {
        // Open gestures end as they would a second later.
        for (int64_t end = renderedMs + 2 * kGestureIdleMs; renderedMs < end;)
        {
            renderedMs += kTimerMs;
            NTimer::Pump();
        }
    }

    void EndRender() override
    {
        // busOutputs points into this face's outPointers, so it must be dropped before the face is
        // destroyed.
        host.busOutputs = nullptr;
        clock.reset();
    }

    bool SaveState(std::vector<uint8_t>& bytes, std::string& error) override
    {
        NMemoryStream stream;
        if (!host.SaveSettings(stream))
        {
            error = Text(host.plugin->lastSettingsError);
            return false;
        }
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetSize());
        return true;
    }

    bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) override
    {
        NBuffer buffer;
        if (!bytes.empty())
        {
            buffer.Allocate((long long)bytes.size());
            std::copy(bytes.begin(), bytes.end(), buffer.data);
        }
        if (!host.plugin->LoadSettings(buffer))
        {
            error = Text(host.plugin->lastSettingsError);
            return false;
        }
        // As a host's interface does: what the load noted is shown once it is over.
        host.plugin->ShowLoadErrors();
        return true;
    }

    std::string Announcement() override { return host.ParameterTable(); }

protected:
    Call SetParameter(NTestHostEvent const& e, int offset) override
    {
        int const index = host.ResolveParameter(e.target);
        if (index < 0)
            return Call::UnknownParameter;
        host.ProcessHostAutomation(offset, index, e.number);
        return Call::Done;
    }
    // The text is parsed by the parameter itself and applied at once, with no block offset. The
    // value is set before NotifyChanged, so listeners find the new one.
    Call SetParameterText(NTestHostEvent const& e) override
    {
        int const index = host.ResolveParameter(e.target);
        if (index < 0)
            return Call::UnknownParameter;
        NParameter* p = host.plugin->GetParameter(index);
        double const ratio = p->ParseParameterValueText(NStringT<60>(const_cast<char*>(e.text.c_str())));
        p->SetParameterEdited(ratio);
        p->NotifyChanged(1, 0, 1);
        return Call::Done;
    }
    void SendMIDI(NTestHostEvent const& e, int offset) override
    {
        char const bytes[4] = {char(e.bytes[0]), char(e.bytes[1]), char(e.bytes[2]), 0};
        host.plugin->ScheduleMIDIEvent(offset, bytes);
    }
    void SetTransport(NTestHostEvent const& e) override
    {
        NAudioPluginTransportInfo& transport = host.transport;
        // A tempo event returns without raising kChanged; the other verbs set or clear kPlaying
        // and raise it, even if the playing state stays the same.
        if (e.verb == NTestHostEvent::Verb::Tempo)
        {
            transport.tempo = e.number;
            return;
        }
        transport.flags = e.on ? uint8_t(transport.flags | NAudioPluginTransportInfo::kPlaying)
                               : uint8_t(transport.flags & ~NAudioPluginTransportInfo::kPlaying);
        transport.flags |= NAudioPluginTransportInfo::kChanged;
    }
    void SetBypass(bool on) override { host.plugin->SetBypass(on ? 1 : 0); }
    Call Panic() override
    {
        host.plugin->Panic();
        return Call::Done;
    }
    char const* HostCallName() const override { return "test host"; }

private:
    void Arrange(int stride)
    {
        // One spare buffer per stride slot of each output bus, maxBlock frames long, so slots past
        // the plug-in's channels have somewhere to write.
        spare.emplace(stride * buses, blockFrames);
        inPointers.assign(size_t(stride) * size_t(kMaxBuses), nullptr);
        outPointers.assign(size_t(stride) * size_t(buses), nullptr);
    }

    NTestHost& host;
    std::optional<ClockScope> clock;
    int channels = 2;
    int buses = 1;
    int blockFrames = 0;
    std::optional<NTestHostBlockBuffers> spare;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
};

bool NTestHost::Render(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                       NTestHostOptions const& options, NTestHostAudio& out, std::string& error)
{
    NTestHostMemorySource source(in);
    NTestHostMemorySink sink(out);
    return Render(source, events, options, sink, error);
}

bool NTestHost::Render(NTestHostSource& in, std::vector<NTestHostEvent> const& events,
                       NTestHostOptions const& options, NTestHostSink& out, std::string& error)
{
    // Lives for this one render; the plug-in and its state stay with the host for the next.
    OwnFace face(*this);
    return NTestHostRenderFace(face, in, events, options, out, error);
}
