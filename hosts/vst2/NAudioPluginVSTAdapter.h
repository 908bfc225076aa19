#pragma once

#include <atomic>
#include <cstdint>

#include "base/locks/NLock.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NString.h"
#include "platform/layers/sdk/vst2/ZnVst2Effect.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NFaceServices.h"

class NAudioPlugin;

namespace Vst2
{

// The VST2 face: the effect record and its dispatcher in front of one
// plug-in. Host calls catch everything and give their neutral answer.
// Main thread unless a member says otherwise.
class NAudioPluginVSTAdapter : public AudioEffectX, public NAudioPluginInterface
{
public:
    // MIDI both ways is bounded and preallocated: the audio path never allocates.
    static constexpr int kMaxMIDIEvents = 1024;
    static constexpr int kMaxPins = 64;
    // Host values that arrived while a block ran; applied at the next one.
    static constexpr int kMaxPendingParameters = 1024;
    // Host text fields, terminator included.
    static constexpr int kParamNameSize = 25;
    static constexpr int kValueTextSize = 25;
    static constexpr int kEffectNameSize = kVstMaxEffectNameLen;
    static constexpr int kVendorSize = kVstMaxVendorStrLen;
    static constexpr int kProgramNameSize = kVstMaxProgNameLen;
    static constexpr int kPinLabelSize = kVstMaxLabelLen;

    // Throws nothing: a construction that fails part-way leaves Valid() false.
    NAudioPluginVSTAdapter(audioMasterCallback master, NAudioPlugin& plugin, VstInt32 uniqueId);
    ~NAudioPluginVSTAdapter() override;
    bool Valid() const noexcept { return valid; }

    // ---- set-up ----
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void resume() override;
    void suspend() override;

    // ---- processing (audio thread; no allocation, no waiting) ----
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool setBypass(bool) override { return false; }

    // ---- parameters, programs, chunks ----
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    VstInt32 getMidiKeyName(VstInt32 channel, MidiKeyName* key) override;
    void setProgram(VstInt32) override {}
    void setProgramName(char*) override {}
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32, VstInt32, char*) override { return false; }
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;

    // ---- pins and names ----
    bool getInputProperties(VstInt32 index, VstPinProperties* pin) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* pin) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    // The product version the build sets, as hosts read it: 67584 for 1.8.
    VstInt32 getVendorVersion() override;
    // An effect unless it stands as an instrument (MIDI in, no audio in).
    VstPlugCategory getPlugCategory() override;
    VstInt32 canDo(char* text) override;
    VstInt32 getGetTailSize() override;
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    VstInt32 getAutomationState();

    // ---- host-bound operations of the interface ----
    void StartAutomation(int index) override;
    void PerformAutomation(int index, double value) override;
    void FinishAutomation(int index) override;
    // Audio thread during a block; drops new events when full except that a
    // note-off replaces the oldest event that is not one.
    void GenerateMIDIEvent(int sampleOffset, unsigned char const* bytes) override;
    void ReportLatency(int samples) override;
    void UpdateParameterNames() override { updateDisplay(); }
    void NotifyPresetChanged() override { updateDisplay(); }
    // The editor asks the host to resize its view (pixels); true when asked.
    char ChangeEditorSize(int width, int height) override;

    class NEditor;

    int HostInputPins() const noexcept { return hostInputs; }
    int HostOutputPins() const noexcept { return hostOutputs; }
    bool PinsMatch() const noexcept { return pinsMatch; }
    bool UsesProcessLevel() const noexcept { return processLevelFlag; }

private:
    bool IsOffline();
    void FillTransport();
    void SendMIDIOut();
    bool PinProperties(VstInt32 index, bool input, VstPinProperties* pin);
    void Construct(VstInt32 uniqueId);

    NMemoryStream chunk;
    NMIDIOutQueue midiOutQueue{kMaxMIDIEvents};
    // The host's records of the events sent with a block.
    VstMidiEvent* midiOut = nullptr;
    VstEvents* midiOutBlock = nullptr;
    NLock midiInLock;
    VstMidiEvent* midiIn = nullptr;
    int midiInCount = 0;
    // Switched on (between resume and suspend) and the thread of the last block.
    std::atomic<bool> mainsOn{false};
    std::atomic<uint32_t> audioThread{0};
    // Host values that arrived from another thread while blocks ran, one
    // entry per parameter. Its lock also keeps the readers of edited values
    // apart from the block applying host values.
    NHostValueQueue parameterIn{kMaxPendingParameters, NHostValueQueue::Rule::kCoalesce};
    VstInt32 hostInputs = 0;
    VstInt32 hostOutputs = 0;
    bool pinsMatch = true;
    bool processLevelFlag = true;
    bool valid = false;
    NStringT<60>* inputPinNames = nullptr;
    NStringT<60>* outputPinNames = nullptr;
    int inputPinCount = 0;
    int outputPinCount = 0;
};

// The editor: the plug-in's editor window inside the host's X11 window.
class NAudioPluginVSTAdapter::NEditor : public AEffEditor
{
public:
    explicit NEditor(NAudioPluginVSTAdapter* owner) : AEffEditor(owner), adapter(owner) {}
    bool getRect(ERect** rect) override;
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    // Keys reach the editor's own window, not through the host.
    bool onKeyDown(VstKeyCode&) override { return false; }
    bool onKeyUp(VstKeyCode&) override { return false; }
    virtual void update() {}
    virtual void postUpdate() {}
    // The parent view given last, also after close.
    void* GetParent() const noexcept { return parentView; }

private:
    NAudioPluginVSTAdapter* adapter;
    // One rectangle per editor: instances asked together do not share it.
    ERect rectangle{};
    void* parentView = nullptr;
};

// Creation: the adapter, or null when the plug-in or the adapter could not
// be built whole.
extern "C" NAudioPluginVSTAdapter* NVST2DispatchCreateInstanceFace(char const* name, char const* subName,
                                                                   VstInt32 uniqueId, audioMasterCallback master);

} // namespace Vst2

// The face behind the library's exported VSTPluginMain (library/), which starts
// the editor layers first: the instance's effect record, or null when the host
// answers the version request with 0 or the instance could not be built.
extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master);
