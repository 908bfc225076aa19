#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testhost/NTestHost.h"

// The host's transport for one block, as every face is told it.
struct NTestHostTransport
{
    double rate = 44100.0;
    double tempo = 120.0;
    double beat = 0.0;
    double barStart = 0.0;
    int64_t sample = 0;
    bool playing = false;
};

// One way into the plug-in for the face renderer: the plug-in object
// itself, or a plug-in face driven by its host calls. Every host-bound call
// the plug-in makes is written to `calls`. Main thread.
class NTestHostFace
{
public:
    NTestHostFace() = default;
    NTestHostFace(NTestHostFace const&) = delete;
    NTestHostFace& operator=(NTestHostFace const&) = delete;
    virtual ~NTestHostFace() = default;

    // Set-up for a render: rate, channels, largest block, offline.
    virtual bool Start(double rate, int channels, int maxBlock, bool offline, std::string& error) = 0;
    // The channels each block gives back, per output bus.
    virtual int OutputChannels() const = 0;
    // Audio buses each way, once started.
    virtual int InputBuses() const { return 1; }
    virtual int OutputBuses() const { return 1; }
    // An event at a block offset (automation, MIDI) or between blocks
    // (offset 0, before the next block: everything else). One switch over
    // the verbs for every face; the hooks below make the face's host calls,
    // and the errors name the script line.
    bool Apply(NTestHostEvent const& e, int offset, std::string& error);
    // Whether host automation can only arrive between blocks.
    virtual bool AutomationBetweenBlocks() const { return false; }
    // One block, bus after bus: `channels` input pointers for each bus in
    // use, OutputChannels() output pointers for each bus in use.
    virtual void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& transport) = 0;
    // Ends processing (deactivation).
    virtual void Stop() {}
    virtual bool SaveState(std::vector<uint8_t>& bytes, std::string& error) = 0;
    virtual bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) = 0;
    // The script's "save FILE" and "load FILE" through SaveState and LoadState;
    // errors name the script line.
    bool SaveStateFile(NTestHostEvent const& e, std::string& error);
    bool LoadStateFile(NTestHostEvent const& e, std::string& error);
    // Tab-separated "key\tvalue" lines of what the face announces.
    virtual std::string Announcement() = 0;

    // The render's own steps where a face differs (NTestHostRenderFace calls
    // them). Ready: before anything else; false with the reason. Buses known
    // before Start: they are checked before set-up, else once started and
    // given the state. AfterBlock: between blocks, with the frames rendered
    // so far. EndRender: once the render is over, whatever its outcome.
    virtual bool Ready(std::string& /*error*/) { return true; }
    virtual bool BusesKnownBeforeStart() const { return false; }
    virtual void AfterBlock(long long /*pos*/, double /*rate*/) {}
    virtual void EndRender() {}

    std::vector<std::string> calls;
    // The buses a render uses each way (set after Start, within the counts above).
    int inputBusesInUse = 1;
    int outputBusesInUse = 1;

protected:
    // What a host call made of a script event came to.
    enum class Call
    {
        Done,
        UnknownParameter,
        Unreadable, // the plug-in could not read the typed text
        NoHostCall, // the face has no host call for the verb: refused
    };
    // The face's host calls for Apply's verbs. Tempo and play reach the
    // block's transport; a face that keeps its own hears of them too.
    virtual Call SetParameter(NTestHostEvent const& e, int offset) = 0;
    virtual Call SetParameterText(NTestHostEvent const& /*e*/) { return Call::NoHostCall; }
    virtual void SendMIDI(NTestHostEvent const& e, int offset) = 0;
    virtual void SetTransport(NTestHostEvent const& /*e*/) {}
    virtual void SetBypass(bool on) = 0;
    virtual Call Panic() { return Call::NoHostCall; }
    // The face's name in refusals ("panic has no VST3 host call").
    virtual char const* HostCallName() const = 0;
};

// The plug-in directly, making the core calls a face makes: with
// Rules::VST3 a point on the block's last sample moves to its end and MIDI
// carries 1 in its fourth byte; with Rules::VST2 automation arrives between
// blocks at the block's end offset; with Rules::AU automation applies at
// once at its offset and note-on/off of the first channel travel as notes;
// with Rules::AAX automation arrives between blocks at the block's end
// offset, clamped, MIDI only with the MIDI-input switch, and the transport
// as ticks and a 4/4 bar.
class NTestHostDirectFace : public NTestHostFace
{
public:
    enum class Rules
    {
        Plain,
        VST3,
        VST2,
        AU,
        AAX,
    };
    // Drives the test host's interface object; does not own it.
    NTestHostDirectFace(NTestHost& host, Rules rules);

    bool Start(double rate, int channels, int maxBlock, bool offline, std::string& error) override;
    int OutputChannels() const override;
    int InputBuses() const override;
    int OutputBuses() const override;
    bool AutomationBetweenBlocks() const override { return rules == Rules::VST2 || rules == Rules::AAX; }
    void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& transport) override;
    bool SaveState(std::vector<uint8_t>& bytes, std::string& error) override;
    bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) override;
    std::string Announcement() override;

protected:
    Call SetParameter(NTestHostEvent const& e, int offset) override;
    Call SetParameterText(NTestHostEvent const& e) override;
    void SendMIDI(NTestHostEvent const& e, int offset) override;
    void SetBypass(bool on) override;
    Call Panic() override;
    char const* HostCallName() const override { return "direct"; }

private:
    struct Pending
    {
        NTestHostEvent const* event;
        int offset;
    };
    NTestHost& host;
    Rules rules;
    int channels = 2;
    std::vector<Pending> pending;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    bool lastPlaying = false;
};

// Renders the input (plus the tail) through a face with the script's events:
// blocks in turn, cut at events that happen between blocks, automation and
// MIDI at their offsets, the transport advancing while playing. The test
// host's own Render is this walk through a face of its own.
bool NTestHostRenderFace(NTestHostFace& face, NTestHostSource& in, std::vector<NTestHostEvent> const& events,
                         NTestHostOptions const& options, NTestHostSink& out, std::string& error);
bool NTestHostRenderFace(NTestHostFace& face, NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                         NTestHostOptions const& options, NTestHostAudio& out, std::string& error);

// Reads and writes whole files for the state verbs.
bool NTestHostReadFile(std::string const& path, std::vector<uint8_t>& bytes);
bool NTestHostWriteFile(std::string const& path, std::vector<uint8_t> const& bytes);
