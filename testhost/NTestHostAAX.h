#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/layers/sdk/aax/ZnAaxEffect.h"
#include "testhost/NTestHostFace.h"

// The host's ticks for a beat position: 960000 per quarter note.
inline int64_t NTestHostAAXTicks(double beat)
{
    return int64_t(std::llround(beat * 960000.0));
}

// An AAX host for the face renderer: collects the library's descriptions
// through GetEffectDescriptions (from a library loaded with dlopen, or given
// in-process), creates instances through procedure 0 of the effect, attaches
// controller, automation delegate and transport, runs the effect's
// initialisation, fills a context record (fields 0 to 8) per instance and
// calls the component's processing procedure for all instances at once.
// Parameters are set between blocks, MIDI goes through the input node, state
// through the `Quel` chunk; the editor opens in a view container. Every call
// the effect makes back is written to `calls`. Main thread.
class NTestHostAAX : public NTestHostFace
{
public:
    using Describe = AAX_Result (*)(AAX_ICollection*);

    // What a component declared.
    struct Component
    {
        std::map<int, std::string> fields;
        std::vector<std::pair<AAX_EStemFormat, std::string>> auxOutputs;
        std::map<uint32_t, int32_t> properties;
        std::vector<uint32_t> propertyOrder;
        AAX_CProcessProc process = nullptr;
        int32_t dataPortSize = 0, dataPortType = -1, privateSize = 0, privateOptions = -1;
        std::vector<std::string> midiNodes;
        int Inputs() const;
        int Outputs() const;
        bool Ambisonic() const;
        int Offset() const;
    };
    struct Description
    {
        std::string effectID, name, manufacturer, package;
        uint32_t version = 0;
        void* createEffect = nullptr;
        void* createGUI = nullptr;
        std::vector<Component> components;
        AAX_Result result = 0;
    };

    class Controller;
    class Automation;
    class Transport;
    class MIDINode;
    class ViewContainer;
    struct Instance;

    NTestHostAAX();
    ~NTestHostAAX() override;

    // dlopen, then the descriptions.
    bool Load(std::string const& path, std::string& error);
    // In-process: the library's description entry.
    bool Attach(Describe describe, std::string& error);
    // In-process: any maker of effect parameters, described as the library
    // describes its effect (procedure from `describe`), e.g. around a test plug-in.
    bool AttachEffect(Describe describe, std::function<AAX_CEffectParameters*()> const& make, std::string& error);

    // Instances processed together in one callback (created at Start).
    int instanceCount = 1;
    // Start opens the first instance's editor in a native view container.
    bool openEditor = false;
    // The component of a channel layout, -1 when none.
    int FindComponent(int inputs, int outputs) const;

    bool Start(double rate, int channels, int maxBlock, bool offline, std::string& error) override;
    int OutputChannels() const override;
    bool AutomationBetweenBlocks() const override { return true; }
    void Process(float** inputs, float** outputs, int frames, NTestHostTransport const& transport) override;
    void Stop() override {}
    bool SaveState(std::vector<uint8_t>& bytes, std::string& error) override;
    bool LoadState(std::vector<uint8_t> const& bytes, std::string& error) override;
    std::string Announcement() override;
    // The parameter identifier of "#N" or of a parameter's name; empty when none.
    std::string ResolveParameter(std::string const& target);

    // A notification with a host string (track name, session path) or none.
    AAX_Result Notify(AAX_CTypeID type, std::string const& text);
    // The editor of instance 0 through procedure 1, in a container of this type.
    bool OpenEditor(int32_t containerType, std::string& error);
    void CloseEditor();

    Description const& Described() const noexcept { return description; }
    AAX_CEffectParameters* Effect(int instance = 0) const;
    AAX_CEffectGUI* GUI() const noexcept { return gui; }
    ViewContainer& Container() noexcept { return *container; }
    // The outputs of an instance other than 0 at the last block.
    std::vector<std::vector<float>> const& InstanceOutputs(int instance) const;
    int LastFrames() const noexcept { return lastFrames; }
    void Close();

protected:
    Call SetParameter(NTestHostEvent const& e, int offset) override;
    void SendMIDI(NTestHostEvent const& e, int offset) override;
    void SetBypass(bool on) override;
    char const* HostCallName() const override { return "AAX"; }

private:
    bool Collect(Describe describe, std::string& error);
    bool CreateInstance(Instance& instance, int component, std::string& error);
    std::string Here() const;

    void* library = nullptr;
    Description description;
    std::function<AAX_CEffectParameters*()> maker;
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<void*> contexts;
    std::vector<AAX_CMidiPacket> midiIn;
    AAX_CEffectGUI* gui = nullptr;
    std::unique_ptr<ViewContainer> container;
    int channels = 2;
    int component = -1;
    double rate = 44100.0;
    int64_t blockStart = 0;
    int lastFrames = 0;
};

// ---- the host's objects, shared by every instance's record ----

class NTestHostAAX::Controller final : public AAX_IController
{
public:
    Controller(std::vector<std::string>& log_, int64_t const& at_) : log(log_), at(at_) {}
    AAX_Result GetSampleRate(float* r) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* f) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* f) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result PostPacket(AAX_CFieldIndex port, void const* data, uint32_t size) override;
    float sampleRate = 44100.0f;
    AAX_EStemFormat input = AAX_StemFormat::Stereo;
    AAX_EStemFormat output = AAX_StemFormat::Stereo;
    int32_t latency = 0;
    uint8_t bypassPacket[4] = {};

private:
    std::vector<std::string>& log;
    int64_t const& at;
};

class NTestHostAAX::Automation final : public AAX_IAutomationDelegate
{
public:
    Automation(std::vector<std::string>& log_, int64_t const& at_) : log(log_), at(at_) {}
    AAX_Result TouchParameter(AAX_CParamID id) override;
    AAX_Result ReleaseParameter(AAX_CParamID id) override;
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override;

private:
    std::vector<std::string>& log;
    int64_t const& at;
};

class NTestHostAAX::Transport final : public AAX_ITransport
{
public:
    AAX_Result GetCurrentNativeSampleLocation(int64_t* v) const override;
    AAX_Result GetCurrentTempo(double* v) const override;
    AAX_Result GetCurrentTickPosition(int64_t* v) const override;
    AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const override;
    AAX_Result IsTransportPlaying(bool* v) const override;
    int64_t sample = 0;
    double tempo = 120.0;
    int64_t ticks = 0;
    int32_t numerator = 4, denominator = 4;
    bool looping = false;
    int64_t loopStart = 0, loopEnd = 0;
    bool playing = false;
    // Calls that fail (result -1), by name.
    std::vector<std::string> failing;
};

class NTestHostAAX::MIDINode final : public AAX_IMIDINode
{
public:
    MIDINode(std::vector<std::string>& log_, int64_t const& at_) : log(log_), at(at_) {}
    AAX_CMidiStream* GetNodeBuffer() override { return &stream; }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;
    AAX_CMidiStream stream;
    std::vector<AAX_CMidiPacket> posted;

private:
    std::vector<std::string>& log;
    int64_t const& at;
};

class NTestHostAAX::ViewContainer final : public AAX_IViewContainer
{
public:
    explicit ViewContainer(std::vector<std::string>& log_) : log(log_) {}
    int32_t GetType() override { return type; }
    void* GetPtr() override { return view; }
    AAX_Result GetModifiers(uint32_t* m) override;
    AAX_Result SetViewSize(AAX_Point const& size) override;
    AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) override;
    int32_t type = 1;
    void* view = nullptr;
    uint32_t modifiers = 0;

private:
    std::vector<std::string>& log;
};
