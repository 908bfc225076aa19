/*
 * Renders input audio through a plug-in face under a timed list of events, and holds the face that
 * drives the plug-in object directly. The renderer starts the face, loads a state if one is named,
 * then cuts the timeline into blocks: events go in through Apply, Process turns the block's input
 * into output, and the sink takes it. The direct face either passes an event on at once or parks
 * it in pending until Process, depending on which host format's rules it imitates. Pending entries
 * point into the caller's event list, so that list must stay unchanged until the block has run.
 * Failures come back as false with a text in error, and a script event's text mostly starts with
 * its line number.
 */
#include "testhost/NTestHostFace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <new>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginFlags.h"
#include "testhost/NTestHostAAX.h"

namespace
{

// The buffer's size is passed along with its data, so the copy doesn't depend on a terminating
// zero.
std::string Text(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// MIDI the VST3 face turns into parameter points rather than events.
bool IsControllerMessage(uint8_t status)
{
    // The low four bits hold the MIDI channel and are masked off: 0xB3 (control change on the
    // fourth channel) becomes 0xB0 and matches, 0x93 (a note-on) becomes 0x90 and doesn't. The
    // other two kinds are channel pressure and pitch bend.
    uint8_t const kind = status & 0xF0;
    return kind == 0xB0 || kind == 0xD0 || kind == 0xE0;
}

} // namespace

// What bytes held before is replaced. An empty file is a success with no bytes; a file that can't
// be opened returns false and leaves bytes as they were.
bool NTestHostReadFile(std::string const& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// An existing file is cut to nothing first. If the open fails the stream stays in its failed
// state, the write does nothing, and the test at the end reports it.
bool NTestHostWriteFile(std::string const& path, std::vector<uint8_t> const& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

bool NTestHostFace::SaveStateFile(NTestHostEvent const& e, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!SaveState(bytes, error) || !NTestHostWriteFile(e.text, bytes))
    {
        // A text left by SaveState goes behind the line number; with no text, the message names
        // the file.
        error = "line " + std::to_string(e.line) + ": " + (error.empty() ? "cannot write " + e.text : error);
        return false;
    }
    return true;
}

bool NTestHostFace::LoadStateFile(NTestHostEvent const& e, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!NTestHostReadFile(e.text, bytes))
    {
        error = "line " + std::to_string(e.line) + ": cannot read " + e.text;
        return false;
    }
    if (!LoadState(bytes, error))
    {
        error = "line " + std::to_string(e.line) + ": " + error;
        return false;
    }
    return true;
}

// Hands one script event to the face's own method for its verb and turns the outcome into a
// message. Verbs whose methods return nothing leave call at Done and so succeed. Save and Load
// return directly, because their helpers have already put the line number into error.
bool NTestHostFace::Apply(NTestHostEvent const& e, int offset, std::string& error)
{
    Call call = Call::Done;
    switch (e.verb)
    {
    case NTestHostEvent::Verb::Set:
        call = SetParameter(e, offset);
        break;
    case NTestHostEvent::Verb::Text:
        call = SetParameterText(e);
        break;
    case NTestHostEvent::Verb::MIDI:
        SendMIDI(e, offset);
        break;
    case NTestHostEvent::Verb::Tempo:
    case NTestHostEvent::Verb::Play:
        SetTransport(e);
        break;
    case NTestHostEvent::Verb::Bypass:
        SetBypass(e.on);
        break;
    case NTestHostEvent::Verb::Save:
        return SaveStateFile(e, error);
    case NTestHostEvent::Verb::Load:
        return LoadStateFile(e, error);
    case NTestHostEvent::Verb::Panic:
        call = Panic();
        break;
    }
    std::string const where = "line " + std::to_string(e.line) + ": ";
    switch (call)
    {
    case Call::Done:
        return true;
    case Call::UnknownParameter:
        error = where + "unknown parameter " + e.target;
        break;
    case Call::Unreadable:
        error = where + "the plug-in cannot read " + e.text;
        break;
    case Call::NoHostCall:
        error = where + (e.verb == NTestHostEvent::Verb::Text ? "text" : "panic") + " has no " + HostCallName() +
                " host call";
        break;
    }
    return false;
}

// ---- the plug-in directly ----

NTestHostDirectFace::NTestHostDirectFace(NTestHost& host_, Rules rules_) : host(host_), rules(rules_) {}

// Must succeed before any event or block: the settings reach the host before Setup, and the
// pointer tables used by Process get their size here from the plug-in's channel stride.
bool NTestHostDirectFace::Start(double rate, int channels_, int maxBlock, bool offline, std::string& error)
{
    if (host.plugin == nullptr || !host.initialized)
    {
        error = "the plug-in could not be initialised";
        return false;
    }
    channels = channels_;
    host.SetSampleRate(rate);
    host.SetChannels(channels, channels);
    host.SetMaxBlockSize(maxBlock);
    host.SetOffline(offline);
    host.Setup(false);
    size_t const stride = size_t(host.plugin->channelStride);
    inPointers.assign(stride * size_t(NAudioPluginInterface::kMaxBuses), nullptr);
    // The output table has room for whichever is larger, the plug-in's bus count or kMaxBuses,
    // while the input table needs no more than kMaxBuses because InputBuses is clamped to it.
    outPointers.assign(stride * size_t(std::max(OutputBuses(), int(NAudioPluginInterface::kMaxBuses))), nullptr);
    // The capacity doubles as the queue's limit. Events are added only while size is below
    // capacity, so push_back never reallocates during a render; events that arrive at a full queue
    // are left out.
    pending.reserve(4096);
    return true;
}

int NTestHostDirectFace::OutputChannels() const
{
    return host.plugin != nullptr ? host.plugin->channelCount : channels;
}

int NTestHostDirectFace::InputBuses() const
{
    return host.plugin != nullptr ? std::clamp(int(host.plugin->inputBusCount), 1, int(NAudioPluginInterface::kMaxBuses)) : 1;
}

int NTestHostDirectFace::OutputBuses() const
{
    return host.plugin != nullptr ? std::max(int(host.plugin->outputBusCount), 1) : 1;
}

NTestHostFace::Call NTestHostDirectFace::SetParameter(NTestHostEvent const& e, int offset)
{
    // Looked up here even for the rules that only queue the event, so an unknown name is reported
    // with its script line. Process resolves the same target again and doesn't check the result.
    int const index = host.ResolveParameter(e.target);
    if (index < 0)
        return Call::UnknownParameter;
    switch (rules)
    {
    case Rules::Plain:
        host.ProcessHostAutomation(offset, index, e.number);
        break;
    case Rules::AU:
    {
        // The unit's SetParameter: a float, clamped, at its block offset.
        float const f = float(e.number);
        // Written as "not above zero" so that NaN also becomes 0. The pass through float is kept
        // in the result: 0.1 arrives as about 0.1000000015, and 1.7 as 1.
        double const v = !(f > 0.0f) ? 0.0 : f > 1.0f ? 1.0 : double(f);
        host.plugin->ProcessHostAutomationRequest(offset, index, v);
        break;
    }
    case Rules::AAX:
    {
        // Clamped in double with no rounding to float, and NaN goes through as it is. The request
        // carries INT_MAX in place of the event's offset, so the position inside the block is lost
        // here.
        double const v = std::isnan(e.number) ? e.number : e.number < 0.0 ? 0.0 : e.number > 1.0 ? 1.0 : e.number;
        host.plugin->ProcessHostAutomationRequest(INT_MAX, index, v);
        break;
    }
    case Rules::VST3:
    case Rules::VST2:
        // The face's own order: its calls are made when the block runs.
        if (pending.size() < pending.capacity())
            pending.push_back(Pending{&e, offset});
        break;
    }
    return Call::Done;
}

// Takes effect at once under every rule set: the plug-in's own parser turns the text into a value,
// which is set as an edit and then announced. Nothing is queued, so it doesn't wait for Process.
NTestHostFace::Call NTestHostDirectFace::SetParameterText(NTestHostEvent const& e)
{
    int const index = host.ResolveParameter(e.target);
    if (index < 0)
        return Call::UnknownParameter;
    NParameter* p = host.plugin->GetParameter(index);
    p->SetParameterEdited(p->ParseParameterValueText(NStringT<60>(const_cast<char*>(e.text.c_str()))));
    p->NotifyChanged(1, 0, 1);
    return Call::Done;
}

// Under the plain rules the bytes go to the plug-in immediately. Under the others the event waits
// in pending, because Process decides its order against parameter changes and the value of the
// fourth byte.
void NTestHostDirectFace::SendMIDI(NTestHostEvent const& e, int offset)
{
    if (rules == Rules::Plain)
    {
        char const bytes[4] = {char(e.bytes[0]), char(e.bytes[1]), char(e.bytes[2]), 0};
        host.plugin->ScheduleMIDIEvent(offset, bytes);
    }
    else if (pending.size() < pending.capacity())
        pending.push_back(Pending{&e, offset});
}

void NTestHostDirectFace::SetBypass(bool on)
{
    host.plugin->SetBypass(on ? 1 : 0);
}

NTestHostFace::Call NTestHostDirectFace::Panic()
{
    host.plugin->Panic();
    return Call::Done;
}

// The order matters: queued events go in first, then the transport and the channel pointers are
// set up, and the audio call comes last, so the block sees all of them.
void NTestHostDirectFace::Process(float** inputs, float** outputs, int frames, NTestHostTransport const& t)
{
    NAudioPlugin& plugin = *host.plugin;
    if (rules == Rules::VST3)
    {
        // Parameter points (automation, then controller pseudo-parameters
        // in queue order) before the block's note events.
        auto at = [frames](int offset) {
            // Offsets are held within 0 to frames, and the last frame is moved to the block's end.
            // With 512 frames, -3 gives 0, 100 stays 100, and both 511 and 600 give 512.
            int o = offset < 0 ? 0 : offset > frames ? frames : offset;
            return o == frames - 1 ? frames : o;
        };
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::Set)
            {
                // While the plug-in counts an automation in progress, the host's value is skipped.
                // It isn't kept for later, since the queue is cleared after these passes.
                if (plugin.automationInProgress.load() > 0)
                    continue;
                double const v = !(p.event->number > 0.0) ? 0.0 : p.event->number > 1.0 ? 1.0 : p.event->number;
                plugin.ProcessHostAutomationRequest(at(p.offset), host.ResolveParameter(p.event->target), v);
            }
        // A separate pass over the same queue, so every controller message follows all parameter
        // values, even one that stood before them in the script. Its offset goes through the same
        // adjustment as theirs.
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::MIDI && IsControllerMessage(p.event->bytes[0]))
            {
                char const bytes[4] = {char(p.event->bytes[0]), char(p.event->bytes[1]), char(p.event->bytes[2]), 1};
                plugin.ScheduleMIDIEvent(at(p.offset), bytes);
            }
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::MIDI && !IsControllerMessage(p.event->bytes[0]))
            {
                char const bytes[4] = {char(p.event->bytes[0]), char(p.event->bytes[1]), char(p.event->bytes[2]), 1};
                // Notes keep their raw offset: one at 511 of 512 stays at 511, where a controller
                // message would move to 512.
                plugin.ScheduleMIDIEvent(p.offset, bytes);
            }
    }
    else if (rules == Rules::VST2)
    {
        // setParameter came between blocks; MIDI at its offsets, fourth byte 0.
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::Set)
            {
                if (plugin.automationInProgress.load() >= 1)
                    continue;
                // NaN becomes 1 here, unlike the VST3 and AU branches, which make it 0. Values
                // within range are rounded to float, and INT_MAX below stands in for an offset.
                double const v = std::isnan(p.event->number) ? 1.0
                                 : p.event->number < 0.0    ? 0.0
                                 : p.event->number > 1.0    ? 1.0
                                                            : double(float(p.event->number));
                plugin.ProcessHostAutomationRequest(INT_MAX, host.ResolveParameter(p.event->target), v);
            }
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::MIDI)
            {
                char const bytes[4] = {char(p.event->bytes[0]), char(p.event->bytes[1]), char(p.event->bytes[2]), 0};
                plugin.ScheduleMIDIEvent(p.offset, bytes);
            }
    }
    else if (rules == Rules::AU)
    {
        // Notes and events of the block, in arrival order, fourth byte 0.
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::MIDI)
            {
                uint8_t const* b = p.event->bytes;
                // A status byte of exactly 0x80 goes in with velocity 0 whatever the script gave:
                // 80 3C 40 becomes 80 3C 00.
                char const bytes[4] = {char(b[0]), char(b[1]), char(b[0] == 0x80 ? 0 : b[2]), 0};
                plugin.ScheduleMIDIEvent(p.offset, bytes);
            }
    }
    else if (rules == Rules::AAX)
    {
        // Host values went in when they were set; MIDI at its offsets.
        for (Pending const& p : pending)
            if (p.event->verb == NTestHostEvent::Verb::MIDI && (plugin.featureFlags & NPluginFeatureFlags::MIDIInput))
            {
                char const bytes[4] = {char(p.event->bytes[0]), char(p.event->bytes[1]), char(p.event->bytes[2]), 0};
                plugin.ScheduleMIDIEvent(p.offset, bytes);
            }
    }
    // Must come after the passes above and before the next block's events. Clearing keeps the
    // vector's capacity, and with it the queue's limit.
    pending.clear();
    NAudioPluginTransportInfo& info = host.transport;
    // Starts from a fresh value, so no flag or position of the last block survives. kChanged is
    // then set under the AU rules alone, in a block whose playing state differs from the one
    // before.
    info = NAudioPluginTransportInfo();
    info.tempo = t.tempo;
    info.beatPosition = t.beat;
    info.barStartPosition = t.barStart;
    info.samplePosition = t.sample;
    info.flags = t.playing ? NAudioPluginTransportInfo::kPlaying : 0;
    if (rules == Rules::AU && t.playing != lastPlaying)
        info.flags |= NAudioPluginTransportInfo::kChanged;
    lastPlaying = t.playing;
    if (rules == Rules::AAX)
    {
        // The beat is converted to ticks, 960000 to a beat, and back, so the plug-in gets a
        // position in that tick grid rather than the renderer's own double.
        info.beatPosition = double(NTestHostAAXTicks(t.beat)) * (1.0 / 960000.0);
        // Integer division drops the remainder: beat 9.5 becomes 9, then 9 / 4 * 4 = 8, the start
        // of its four-beat bar.
        info.barStartPosition = double(int64_t(info.beatPosition) / 4 * 4);
    }
    int const stride = plugin.channelStride;
    // Slots not filled below stay null, which marks channels and buses not in use. Without this,
    // pointers of an earlier block would remain.
    std::fill(inPointers.begin(), inPointers.end(), nullptr);
    std::fill(outPointers.begin(), outPointers.end(), nullptr);
    int const outChannels = OutputChannels();
    // The renderer packs buses tightly, while the plug-in expects each bus at a fixed stride. With
    // 2 channels and a stride of 8, the second bus's first channel moves from inputs[2] to slot 8.
    // Channels beyond the stride are left out.
    for (int b = 0; b < inputBusesInUse; ++b)
        for (int c = 0; c < channels && c < stride; ++c)
            inPointers[size_t(b * stride + c)] = inputs[b * channels + c];
    for (int b = 0; b < outputBusesInUse; ++b)
        for (int c = 0; c < outChannels && c < stride; ++c)
            outPointers[size_t(b * stride + c)] = outputs[b * outChannels + c];
    // Set only when more than one output bus is in use, and only for the length of this call; it
    // points into this face's own table.
    host.busOutputs = outputBusesInUse > 1 ? outPointers.data() : nullptr;
    host.ProcessAudio(inPointers.data(), outPointers.data(), frames);
    host.busOutputs = nullptr;
}

bool NTestHostDirectFace::SaveState(std::vector<uint8_t>& bytes, std::string& error)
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

bool NTestHostDirectFace::LoadState(std::vector<uint8_t> const& bytes, std::string& error)
{
    NBuffer buffer;
    // An empty state skips the allocation and the copy, and the host is still asked to load the
    // empty buffer, so accepting or refusing it is the host's decision.
    if (!bytes.empty())
    {
        buffer.Allocate((long long)bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer.data);
    }
    if (!host.LoadSettings(buffer))
    {
        error = Text(host.plugin->lastSettingsError);
        // Makes sure a refusal always carries a text, even when the plug-in left none.
        if (error.empty())
            error = "the state was refused";
        return false;
    }
    return true;
}

std::string NTestHostDirectFace::Announcement()
{
    return host.ParameterTable();
}

// ---- the renderer ----

bool NTestHostRenderFace(NTestHostFace& face, NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                         NTestHostOptions const& options, NTestHostAudio& out, std::string& error)
{
    // Wraps audio held in memory as a source and a sink, so both overloads share one render loop.
    NTestHostMemorySource source(in);
    NTestHostMemorySink sink(out);
    return NTestHostRenderFace(face, source, events, options, sink, error);
}

bool NTestHostRenderFace(NTestHostFace& face, NTestHostSource& in, std::vector<NTestHostEvent> const& events,
                         NTestHostOptions const& options, NTestHostSink& out, std::string& error)
{
    if (!face.Ready(error))
        return false;
    if (in.Channels() < 1 || in.Rate() <= 0.0)
    {
        error = "no input audio";
        return false;
    }
    // Some faces know their buses before Start and are checked here, before any work. The others
    // are checked after Start and after the state has been loaded.
    bool const busesFirst = face.BusesKnownBeforeStart();
    if (busesFirst && !NTestHostCheckBuses(in, options, face.InputBuses(), face.OutputBuses(), error))
        return false;
    std::vector<int> blocks = options.blocks;
    if (blocks.empty())
        blocks.push_back(512);
    // A block of zero or fewer frames would not move the position forward, and the render loop
    // would not end.
    for (int b : blocks)
        if (b < 1)
        {
            error = "block sizes must be at least 1";
            return false;
        }
    // Calls EndRender on every return from here on, failed ones included. It's declared outside
    // the try, so after an exception it runs once the catch has filled error and the render's
    // buffers are gone.
    struct EndScope
    {
        NTestHostFace& face;
        ~EndScope() { face.EndRender(); }
    } const endScope{face};
    try
    {
        int const channels = in.Channels();
        double const rate = in.Rate();
        int const maxBlock = *std::max_element(blocks.begin(), blocks.end());
        if (!face.Start(rate, channels, maxBlock, options.offline, error))
            return false;
        // Loaded after Start and before the first block, so the whole render, and the channel
        // count read below, reflect the loaded state.
        if (!options.stateIn.empty())
        {
            std::vector<uint8_t> bytes;
            if (!NTestHostReadFile(options.stateIn, bytes))
            {
                error = "cannot read " + options.stateIn;
                return false;
            }
            if (!face.LoadState(bytes, error))
                return false;
        }
        if (!busesFirst && !NTestHostCheckBuses(in, options, face.InputBuses(), face.OutputBuses(), error))
            return false;
        face.inputBusesInUse = options.input2 != nullptr ? 2 : 1;
        face.outputBusesInUse = options.outputBuses;
        int const outChannels = face.OutputChannels();
        int const outBuses = options.outputBuses;
        long long const inFrames = in.Frames();
        // The tail is rounded to the nearest frame: 0.0012 s at 44100 is 52.92 frames, and adding
        // 0.5 before the cut gives 53.
        long long const total = inFrames + (long long)(options.tailSeconds * rate + 0.5);
        if (!out.Start(outChannels * outBuses, rate, total))
        {
            error = "cannot write the output";
            return false;
        }
        // Bus after bus; the first bus of each way has room for the larger count.
        int const room = std::max(channels, outChannels);
        NTestHostBlockBuffers main(room, maxBlock), side(options.input2 != nullptr ? channels : 0, maxBlock);
        NTestHostBlockBuffers outBlock(room + outChannels * (outBuses - 1), maxBlock);
        // Order is main channels, then the second input, then the spare main channels. The face
        // finds bus b at b * channels, so spares may not stand between the two. With 1 channel in,
        // 2 out and a second input, the order is main 0, side 0, main 1.
        std::vector<float*> inPointers(main.pointers.begin(), main.pointers.begin() + channels);
        inPointers.insert(inPointers.end(), side.pointers.begin(), side.pointers.end());
        inPointers.insert(inPointers.end(), main.pointers.begin() + channels, main.pointers.end());
        std::vector<float*>& outPointers = outBlock.pointers;
        std::vector<float*> readPointers(main.pointers.begin(), main.pointers.begin() + channels);
        bool const automationBetween = face.AutomationBetweenBlocks();
        // Tells which events need a block boundary: MIDI never does, a parameter change only if
        // the face automates between blocks, and everything else does.
        auto betweenBlocks = [automationBetween](NTestHostEvent const& e) {
            if (e.verb == NTestHostEvent::Verb::MIDI)
                return false;
            return e.verb != NTestHostEvent::Verb::Set || automationBetween;
        };
        NTestHostTransport transport;
        transport.rate = rate;
        size_t next = 0;
        size_t cycle = 0;
        long long pos = 0;
        while (pos < total)
        {
            // Applies what is due before the block's length is chosen. It stops at the first event
            // that belongs inside a block, which keeps the script's order.
            while (next < events.size() && events[next].sample <= pos && betweenBlocks(events[next]))
            {
                NTestHostEvent const& e = events[next];
                if (e.verb == NTestHostEvent::Verb::Tempo)
                    transport.tempo = e.number;
                else if (e.verb == NTestHostEvent::Verb::Play)
                    transport.playing = e.on;
                if (!face.Apply(e, 0, error))
                    return false;
                ++next;
            }
            // Sizes are taken in turn and the last block is cut to what remains: 512 and 64 over
            // 1000 frames give 512, 64 and 424. The turn moves on even when the block is shortened
            // below.
            long long n = std::min<long long>(blocks[cycle % blocks.size()], total - pos);
            ++cycle;
            // Ends the block early where the next boundary event falls, so that event starts a
            // block of its own. At position 512 with 512 frames planned, a tempo change at 700
            // leaves 188 frames. The scan relies on events being ordered by sample.
            for (size_t k = next; k < events.size() && events[k].sample < pos + n; ++k)
                if (betweenBlocks(events[k]) && events[k].sample > pos)
                {
                    n = events[k].sample - pos;
                    break;
                }
            while (next < events.size() && events[next].sample < pos + n)
            {
                NTestHostEvent const& e = events[next];
                if (betweenBlocks(e))
                {
                    // One at the block's first sample behind MIDI of that sample.
                    if (e.sample > pos)
                        break;
                    if (e.verb == NTestHostEvent::Verb::Tempo)
                        transport.tempo = e.number;
                    else if (e.verb == NTestHostEvent::Verb::Play)
                        transport.playing = e.on;
                    if (!face.Apply(e, 0, error))
                        return false;
                    ++next;
                    continue;
                }
                // An event at 700 in a block starting at 512 gets offset 188; one whose sample has
                // already passed goes to the block's first frame.
                int const offset = int(std::max<long long>(0, e.sample - pos));
                if (!face.Apply(e, offset, error))
                    return false;
                ++next;
            }
            // Reads no further than the input's end and fills the rest with silence, which also
            // feeds the tail. With 1000 input frames, a 512-frame block at 576 has 424 frames read
            // and 88 zeroed.
            long long const have = pos < inFrames ? in.Read(readPointers.data(), std::min(n, inFrames - pos)) : 0;
            for (float* p : readPointers)
                std::fill(p + have, p + n, 0.0f);
            if (options.input2 != nullptr)
                side.Read(*options.input2, pos, n);
            transport.sample = pos;
            // Bars of four beats (4/4).
            transport.barStart = std::floor(transport.beat / 4.0) * 4.0;
            face.Process(inPointers.data(), outPointers.data(), int(n), transport);
            if (!out.Write(outPointers.data(), n))
            {
                error = "cannot write the output";
                return false;
            }
            // Moved on after Process, so the plug-in sees the beat at the block's start. Tempo
            // changes begin a block, so one tempo holds for all n frames: 24000 frames at 120 and
            // 48000 Hz add exactly one beat. While stopped, the beat stands still.
            if (transport.playing)
                transport.beat += double(n) * transport.tempo / (60.0 * rate);
            pos += n;
            face.AfterBlock(pos, rate);
            if (options.progress)
                options.progress(pos, total);
        }
        // Boundary events at or past the end still take effect, such as a save placed on the last
        // sample. MIDI there is passed over, as no block is left to carry it.
        for (; next < events.size(); ++next)
            if (betweenBlocks(events[next]) && !face.Apply(events[next], 0, error))
                return false;
        // The face stops before the output is finished, and the state is saved last, so it
        // includes the late events applied above.
        face.Stop();
        if (!out.Finish(error))
            return false;
        if (!options.stateOut.empty())
        {
            std::vector<uint8_t> bytes;
            if (!face.SaveState(bytes, error))
                return false;
            if (!NTestHostWriteFile(options.stateOut, bytes))
            {
                error = "cannot write " + options.stateOut;
                return false;
            }
        }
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
    // Reached only through one of the catches, with error already set.
    return false;
}
