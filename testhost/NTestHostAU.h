#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/layers/audiotoolbox/ZnAudioUnit.h"
#include "testhost/NTestHostFace.h"

class NAudioPlugin;
class NAudioPluginAUAdapter;

// An Audio Unit host for the face renderer. Opens the unit through the
// AudioComponent factory or the Component Manager entry (from a library
// loaded with dlopen, or in-process), sets the stream formats, the host's
// transport callbacks, identifier and MIDI output callback, initialises,
// renders with pulled inputs, sends parameters at their sample offsets,
// MIDI (note-on and note-off of the first channel as notes) and saves and
// restores the class-info dictionary. Every call the unit makes back
// (gestures, value changes, latency, MIDI out) is written to `calls`.
// Main thread.
class NTestHostAU : public NTestHostFace
{
public:
    enum class Way
    {
        Factory,
        ComponentManager,
    };
    using Factory = zn::audiotoolbox::AudioComponentPlugInInterface* (*)(void const*);

    NTestHostAU();
    ~NTestHostAU() override;

    // dlopen, then the factory or the Component Manager entry.
    bool Load(std::string const& path, Way way, std::string& error);
    // In-process: the library's own entries.
    bool AttachFactory(Factory factory, std::string& error);
    bool AttachEntry(zn::audiotoolbox::ComponentRoutine entry, std::string& error);
    // In-process around a plug-in made by the caller (owned by the unit once opened).
    bool AttachPlugin(NAudioPlugin* plugin, Way way, std::string& error);
    // Whether the Component Manager way may record the instance's storage
    // (the platform call is absent on Linux unless the host offers it).
    bool offerInstanceStorage = true;

    bool Start(double rate, int channels, int maxBlock, bool offline, std::string& error) override;
    int OutputChannels() const override;
    void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& transport) override;
    void Stop() override;
    bool SaveState(std::vector<uint8_t>& bytes, std::string& error) override;
    bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) override;
    std::string Announcement() override;
    int ResolveParameter(std::string const& target);
    void Close();

    zn::audiotoolbox::AudioUnit Unit();
    // The adapter behind the unit (read from its adapter property).
    NAudioPluginAUAdapter* Adapter();
    // The last render's result and action flags.
    zn::audiotoolbox::OSStatus lastRender = 0;
    zn::audiotoolbox::AudioUnitRenderActionFlags lastFlags = 0;

    struct Session;

protected:
    Call SetParameter(NTestHostEvent const& e, int offset) override;
    void SendMIDI(NTestHostEvent const& e, int offset) override;
    void SetBypass(bool on) override;
    char const* HostCallName() const override { return "AU"; }

private:
    bool Open(std::string& error);
    std::unique_ptr<Session> session;
};
