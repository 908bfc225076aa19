#pragma once

#include <atomic>
#include <cstdint>

#include "base/locks/NLock.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NString.h"
#include "platform/layers/sdk/aax/ZnAaxEffect.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NFaceServices.h"

class NAudioPlugin;
class NAAXGUI;
class NParameter;

// What a description needs to know of the plug-in.
struct NAAXPluginInformation
{
    int32_t inputBusCount = 0;
    int32_t outputBusCount = 0;
    int32_t minChannels = 0;
    int32_t maxChannels = 0;
    bool midiInput = false;
    bool midiOutput = false;
};

// The block context the host fills for each instance: one pointer-sized
// slot per field index of the component description.
struct NAAXContext
{
    float** inputs;                // 0: input channels, side chain in the same array
    int32_t const* sideChainIndex; // 1: where the side-chain channels begin
    float** outputs;               // 2: output channels
    int32_t const* bufferLength;   // 3: samples in the block
    void const* bypassPacket;      // 4: the latest master-bypass packet (4 bytes)
    AAX_IMIDINode* midiIn;         // 5
    AAX_IMIDINode* midiOut;        // 6
    void* privateData;             // 7: 8 bytes holding the adapter's address
    int32_t const* inputCount;     // 8: entries of the input array
};

// Field indices of NAAXContext.
namespace NAAXField
{
constexpr AAX_CFieldIndex Inputs = 0;
constexpr AAX_CFieldIndex SideChain = 1;
constexpr AAX_CFieldIndex Outputs = 2;
constexpr AAX_CFieldIndex BufferLength = 3;
constexpr AAX_CFieldIndex Bypass = 4;
constexpr AAX_CFieldIndex MIDIIn = 5;
constexpr AAX_CFieldIndex MIDIOut = 6;
constexpr AAX_CFieldIndex PrivateData = 7;
constexpr AAX_CFieldIndex InputCount = 8;
} // namespace NAAXField

// The AAX face: the effect parameters of one instance in front of one
// plug-in. Every host call catches everything and gives its neutral answer
// (-20004 unless said otherwise). Main thread unless a member says otherwise.
class NAudioPluginAAXAdapter : public AAX_CEffectParameters, public NAudioPluginInterface
{
public:
    // MIDI out is bounded and preallocated: the audio path never allocates.
    static constexpr int kMaxMIDIEvents = 1024;
    // Parameter names reach the host cut to this many characters.
    static constexpr int kNameLength = 32;
    static constexpr int32_t kOffsetAtBlockEnd = 0x7FFFFFFF;
    static constexpr AAX_CTypeID kChunkID = ZnAaxFourCC('Q', 'u', 'e', 'l');
    static constexpr double kTicksPerQuarter = 960000.0;

    // Throws nothing: a construction that fails part-way leaves Valid() false.
    explicit NAudioPluginAAXAdapter(NAudioPlugin& plugin);
    ~NAudioPluginAAXAdapter() override;
    bool Valid() const noexcept { return valid; }

    // ---- effect parameters ----
    AAX_Result NotificationReceived(AAX_CTypeID type, void const* data, uint32_t size) override;
    AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name) override;
    AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars) override;
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) override;
    AAX_Result GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text, int32_t maxChars) override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
    AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double change) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex index, void* data, uint32_t size) override;
    AAX_Result GetNumberOfChunks(int32_t* count) override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) override;
    AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) override;
    AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* record) override;
    AAX_Result SetChunk(AAX_CTypeID id, AAX_SPlugInChunk const* record) override;

    // Takes the host's stem formats, sets the plug-in up and reports latency;
    // the controller's answer.
    virtual AAX_Result PreparePlugin();

    // ---- host-bound operations of the interface ----
    void StartAutomation(int index) override;
    void PerformAutomation(int index, double value) override;
    void FinishAutomation(int index) override;
    void SendBypassAutomation(char on) override;
    void TouchAutomation(int index, NSystemEvent* event) override;
    void ReportLatency(int samples) override;
    // Audio thread during a block; a full queue or a busy lock drops the event.
    void GenerateMIDIEvent(int sampleOffset, uint8_t const* bytes) override;
    char ChangeEditorSize(int width, int height) override;

    // ---- processing (audio thread; no allocation, no waiting) ----
    void Process(NAAXContext& context);
    void GetPlaybackInfo();

    // The plug-in parameter an identifier addresses: -1 for none, kBypass
    // for the master bypass. Leading digits as the C library reads them.
    static constexpr int kBypass = -2;
    static int ParameterIndex(AAX_CParamID id) noexcept;

    int InputChannelCount() const noexcept { return inputChannelCount; }
    int OutputChannelCount() const noexcept { return outputChannelCount; }
    int QueuedMIDIEvents() const noexcept { return midiOutCount.load(std::memory_order_relaxed); }
    NAAXGUI* Editor() const noexcept { return editorGUI; }

protected:
    AAX_Result EffectInit() override;

private:
    friend class NAAXGUI;
    void Construct();
    // The parameter at index under a held automation lock; null outside
    // the parameter count and the table.
    NParameter* ValidParameter(int index) const;
    // A host value at the block's end: applied now on the audio thread or
    // before any block ran, else kept for the next block.
    void HostAutomation(int index, double value);
    // A host update in force now: the edited and processing values under the
    // automation lock; kept for the next block like a host value while blocks run.
    void HostUpdate(int index, double value);
    void ApplyUpdate(int index, double value);
    void ApplyPendingParameters();
    void SendMIDIOut(AAX_IMIDINode* node);

    int32_t baseChunkCount = 0;
    NMemoryStream chunkStream;
    int32_t inputChannelCount = 0;
    int32_t outputChannelCount = 0;
    bool initialised = false;
    NLock midiOutLock;
    AAX_CMidiPacket* midiOut = nullptr;
    std::atomic<int> midiOutCount{0};
    NAAXGUI* editorGUI = nullptr;
    bool valid = false;
    void Queue(int index, double value, bool update);
    static constexpr int kMaxPendingParameters = 1024;
    // Host values and updates from other threads while blocks run, one entry
    // per parameter (the flag marks an update). Its lock also keeps the
    // readers of edited values apart from the block applying host values.
    NHostValueQueue parameterIn{kMaxPendingParameters, NHostValueQueue::Rule::kCoalesce};
    std::atomic<bool> blocksRunning{false};
    std::atomic<uint32_t> audioThread{0};
};

// The editor of one instance: binds to its adapter, builds the plug-in's
// editor window and places it in the host's view container.
class NAAXGUI : public AAX_CEffectGUI
{
public:
    NAAXGUI() = default;
    ~NAAXGUI() override;

    AAX_Result GetViewSize(AAX_Point* size) override;
    AAX_Result ParameterUpdated(AAX_CParamID) override { return AAX_SUCCESS; }
    AAX_Result SetControlHighlightInfo(AAX_CParamID, bool, int32_t) override { return AAX_SUCCESS; }

    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

    NAudioPluginAAXAdapter* Effect() const noexcept { return effect; }

private:
    friend class NAudioPluginAAXAdapter;
    NAudioPluginAAXAdapter* effect = nullptr;
};

// Sizes towards the host: pixels over the DPI factor, halves to even.
AAX_Point NAAXViewPoint(int width, int height, double factor) noexcept;

// Entry points of the library.
extern "C"
{
    AAX_Result NAAXGetEffectDescriptionsFace(AAX_ICollection* collection);
    NAudioPluginAAXAdapter* NAAXDispatchCreateInstanceFace(char const* name, char const* subName);
    AAX_Result NAAXDispatchGetPluginInformationFace(char const* name, char const* subName, NAAXPluginInformation* info);
    NAAXGUI* NAAXDispatchCreateGUIFace(char const* name);
    void NAAXProcessCallback(void* const* first, void* const* last);
}

// Reads the information of a plug-in it takes over, then destroys it; a
// failure is caught, the plug-in freed and -20004 answered.
AAX_Result NAAXReadPluginInformation(NAudioPlugin* plugin, NAAXPluginInformation& info);
// The adapter around a plug-in it takes over, or null (plug-in freed) when
// either could not be built whole.
NAudioPluginAAXAdapter* NAAXCreateAdapter(NAudioPlugin& plugin);

// The description of one effect and one component (layout) of it.
AAX_Result NAAXGetPlugInDescription(AAX_IEffectDescriptor& effect);
void NAAXDescribeAlgorithmComponent(AAX_IEffectDescriptor& effect, NAAXPluginInformation const& info, int inputs,
                                    int outputs, int offset, char ambisonic);
// Walks the layouts of a channel range: calls add(inputs, outputs, offset, ambisonic).
template <class Add>
void NAAXForEachLayout(int minimum, int maximum, Add&& add)
{
    int step = minimum <= 1 ? 1 : minimum <= 8 ? minimum : 9;
    for (; step <= 9; ++step)
    {
        if (step == 9)
        {
            if (maximum > 8)
            {
                add(4, 4, 36, 1);
                add(9, 9, 36, 1);
                add(16, 16, 36, 1);
            }
            return;
        }
        if (maximum < step)
            return;
        if (step == 1)
            add(1, 1, 0, 0);
        else if (step == 2)
        {
            add(1, 2, 1, 0);
            add(2, 2, 2, 0);
        }
        else
            add(step, step, step * (step + 1) / 2 - 1, 0);
    }
}
