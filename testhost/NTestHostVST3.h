#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testhost/NTestHostFace.h"

namespace Steinberg
{
class FUnknown;
class IPlugView;
class IPluginFactory;
} // namespace Steinberg

// A VST3 host for the face renderer: finds the class through a module's
// factory (loaded with dlopen, or given in-process), creates and initialises
// the component and its controller (the component itself, or a class of its
// own made from the factory, initialised, connected both ways and given the
// component's state), and drives them through the host calls of a session:
// buses, arrangements, set-up, activation, process calls with parameter
// points, events and a process context, and state through streams. Every
// call the plug-in makes back is written to `calls`. Main thread.
class NTestHostVST3 : public NTestHostFace
{
public:
    NTestHostVST3();
    ~NTestHostVST3() override;

    // A bundle folder (…/Zentrave.vst3) or the library itself: dlopen,
    // ModuleEntry, GetPluginFactory, then the first audio-effect class.
    bool Load(std::string const& path, std::string& error);
    // In-process: a factory (one reference is taken) or a made component.
    bool Attach(Steinberg::IPluginFactory* factory, std::string& error);
    bool AttachComponent(Steinberg::FUnknown* component, std::string& error);

    bool Start(double rate, int channels, int maxBlock, bool offline, std::string& error) override;
    int OutputChannels() const override;
    int InputBuses() const override;
    int OutputBuses() const override;
    void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& transport) override;
    void Stop() override;
    bool SaveState(std::vector<uint8_t>& bytes, std::string& error) override;
    bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) override;
    // What the plug-in is, its buses (channels each), counts, latency and
    // tail, and a "parameter" line for each parameter: index, ID, title,
    // default normalised value and flags.
    std::string Announcement() override;
    // The host parameter id of "#N" or of a parameter's title; -1 when none.
    long ResolveParameter(std::string const& target);
    // The controller's editor view (one reference for the caller); null when it has none.
    Steinberg::IPlugView* CreateView();
    // Ends the session and unloads the module; the destructor calls it.
    void Close();

    struct Session;

protected:
    Call SetParameter(NTestHostEvent const& e, int offset) override;
    Call SetParameterText(NTestHostEvent const& e) override;
    void SendMIDI(NTestHostEvent const& e, int offset) override;
    void SetBypass(bool on) override;
    char const* HostCallName() const override { return "VST3"; }

private:
    bool Initialise(std::string& error);
    bool MakeController(char const* controllerClass, std::string& error);
    std::unique_ptr<Session> session;
};
