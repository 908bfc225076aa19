#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NAudioPlugin;
class NBuffer;
class NStream;

// The host-facing object each host adapter completes. Only what the plug-in
// core and the adapters call is here, each with the least body that runs;
// the interface's timer, gestures and the full pipeline, state chunks and
// MIDI queue come with the host interface. Main thread unless said.
class NAudioPluginInterface
{
public:
    NAudioPluginInterface() = default;
    NAudioPluginInterface(NAudioPluginInterface const&) = delete;
    NAudioPluginInterface& operator=(NAudioPluginInterface const&) = delete;
    // Runs the plug-in's DestroyPlugin and deletes it.
    virtual ~NAudioPluginInterface();

    // Tells the host the bypass state.
    virtual void SendBypassAutomation(char) {}
    // Asks the host for a new editor size in pixels; the answer is not used.
    virtual char ChangeEditorSize(int, int) { return 0; }
    // Only a plug-in without parent calls it.
    virtual void NotifyPresetChanged() {}
    // Host-bound operations the adapters complete.
    virtual void StartAutomation(int) {}
    virtual void PerformAutomation(int, double) {}
    virtual void FinishAutomation(int) {}
    virtual void UpdateParameterNames() {}
    // Any thread (the audio thread during a block); four MIDI bytes.
    virtual void GenerateMIDIEvent(int, unsigned char const*) {}
    // Stores the latency; not 0 marks a report pending.
    virtual void ReportLatency(int samples);

    // Links plug-in and interface, records the format name, runs the
    // plug-in's InitializePlugin and sets both channel counts to its maximum.
    void SetPlugin(NAudioPlugin& plugin, char const* format);
    virtual void InterfaceInitialized() {}
    bool SetSampleRate(double rate);
    bool SetChannels(int inputs, int outputs);
    bool SetOffline(char offline);
    // The larger channel count (at least the plug-in's minimum) becomes the
    // plug-in's; with onlyIfChanged and no change nothing runs.
    void Setup(char onlyIfChanged);
    // Audio thread; allocates nothing. Pointers bus after bus, a stride of
    // channels per bus, null where a bus has fewer channels.
    void ProcessAudio(float** inputs, float** outputs, int frames);
    // The whole state; false when the bytes are refused.
    void SaveSettings(NStream& stream);
    bool LoadSettings(NBuffer& bytes);

    NAudioPlugin* plugin = nullptr;
    int32_t inputChannels = 2;
    int32_t outputChannels = 2;
    int32_t latency = 0;
    bool latencyPending = false;
    bool isSetUp = false;
    uint32_t channelColour = 0;

    // Host information: the first text is the format name, the second the
    // host's name, the third the channel name.
    NStringT<60> formatName;
    NStringT<60> hostName;
    NStringT<60> channelName;

    // Transport, filled by the adapter before each block.
    struct Transport
    {
        double tempo = -1;
        double beatPosition = -1;
        double barStartPosition = -1;
        int64_t samplePosition = -1;
        int32_t numerator = 4;
        int32_t denominator = 4;
        double loopStart = -1;
        double loopEnd = -1;
        uint8_t flags = 0; // bit 0 playing, bit 1 recording, bit 2 changed
    };
    Transport transport;
};
