#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NVector2DT.h"
#include "dsp/delay/NDelay.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueRatio.h"
#include "plugin/core/NMIDIProcessorBase.h"
#include "plugin/core/NPluginContainer.h"
#include "plugin/modular/NAudioPluginModularBase.h"

class NXmlItem;

// Where a grid cell reaches its module's MIDI processing: a trigger note
// performed in the module, a raw event scheduled on it, and the monotonic
// millisecond clock of the note-on table. Tests replace them. Audio thread.
struct NModularMIDIHooks
{
    static void (*PerformNote)(NAudioPlugin& module, NMIDINoteParams const& note);
    static void (*ScheduleMIDIEvent)(NAudioPlugin& module, int offset, uint8_t const bytes[4]);
    static int64_t (*NowMilliseconds)();
};

// The module grid: lines (6, 16 or 32 columns) by 16 rows, one module per
// cell, compiled into an ordered list of processors with latency
// compensation, direct output bindings and output copies.
class NAudioPluginModular : public NAudioPluginModularBase, public NPluginContainer
{
public:
    static constexpr int kRows = 16;
    static constexpr int kMaxLines = 64;
    // Plug-ins above a grid whose document may still be loaded.
    static constexpr int kMaxNesting = 16;

    // Two sample buffers per line and channel slot; record line * stride + slot.
    class NTempBuffers
    {
    public:
        struct Record
        {
            std::vector<float> buffer[2];
        };
        // Main thread or a voice's first block; allocates.
        void Allocate(int lines, int channels, int stride, int blockSize);
        float* Get(int record, int select) noexcept { return records[size_t(record)].buffer[select].data(); }
        std::vector<Record> records;
    };

    struct OutputSettings
    {
        bool Enabled = true;
        void Store(NXmlStore& store);
    };

    struct OutputCopy
    {
        int32_t SourceLine;
        int32_t BufferSelect;
        int32_t OutputLine;
    };

    struct ProcessingParams
    {
        NAudioPluginModular* Owner;
        float** HostInputs;
        float** HostOutputs;
        int32_t SampleCount;
        int32_t ChannelCount;
        int32_t ChannelStride;
        NTempBuffers* BlockBuffers;
    };

    class NModularSubPlugin;

    // Delays every line a row's slowest module did not write by the difference.
    class LatencyCompensation
    {
    public:
        // Main thread: sizes the delay lines so the block never allocates.
        void Prepare(int lines, int channels);
        // Audio thread; no allocation.
        void Process(ProcessingParams& params) noexcept;

        std::vector<int32_t> LineDelays;
        std::unique_ptr<NDelay<float>[]> DelayLines;
        std::vector<float*> LineBuffers;
        std::vector<int32_t> HostInputBus;
        int32_t Channels = 0;
        int32_t Lines = 0;
    };

    class Processor
    {
    public:
        // Audio thread; no allocation, no waiting.
        void Process(ProcessingParams& params) noexcept;
        int ProcessVoice(NVoiceInfo const& info, NVoiceData* voice, ProcessingParams& params, char ownBuffers) noexcept;

        NAudioPluginModular* Owner = nullptr;
        NModularSubPlugin* Cell = nullptr;
        std::vector<float*> InputPointers;
        std::vector<float*> OutputPointers;
        std::vector<int32_t> InputSourceRecord;
        std::vector<int32_t> InputSourceSelect;
        std::vector<int32_t> OutputTargetRecord;
        std::vector<int32_t> OutputTargetSelect;
        std::vector<int32_t> InputHostChannels;
        std::vector<int32_t> OutputHostChannels;
        std::unique_ptr<LatencyCompensation> Compensation;
        int32_t InputGroups = 0;
        int32_t OutputGroups = 0;
        // Second channel of a mono module bound to the host output.
        std::vector<float> Scratch;

    private:
        void PassThrough(float** in, float** out, int n, int channels, int stride) noexcept;
    };

    enum NVelocityOffBy : int32_t
    {
        NoteOnVelocity = 0,
        Constant = 1,
        Length = 2
    };

    // One cell: the wrapper of its module with its wiring, switches, MIDI
    // trigger settings and banks; also the module's MIDI filter.
    class NModularSubPlugin : public NAudioPluginWithFX::NSubPlugin, public NMIDIFilter
    {
    public:
        NModularSubPlugin(NAudioPluginModular& grid, NPluginDescriptor const& descriptor, NStringT<60> const& fullName);
        ~NModularSubPlugin() override;

        // Main thread: masks, counts and output columns for the cell's column.
        void Initialize(int column);
        void AddParameters(NAudioPluginWithFX& owner, NStringT<60> const& section) override;
        bool IsRelevantForSleepOnSilence() override { return EnabledParameter.GetState(); }
        void OnRename() override;
        // Audio thread filters; true lets the event through.
        bool ProcessNote(NMIDINoteParams const& note, char origin) override;
        bool ProcessMIDIController(int offset, double time, char channel, char controller, double value) override;
        bool ProcessSustain(int offset, double time, char channel, char pedal, double value) override;

        void UpdateBanks(bool trim);
        void LoadBank();
        void OnChangeBankAndLoad(NOnNotifyParams& params);
        void Store(NXmlStore& store);

        NAudioPluginModular* Grid;
        int32_t Latency = 0;
        bool SustainState = false;
        bool ControllerState = false;
        NPluginDescriptor const* Descriptor;
        int32_t InputCount;
        int32_t ActiveInputCount;
        std::vector<int32_t> InputIndex;
        std::vector<uint8_t> InputSteal;
        uint64_t MaskIn = 0;
        int32_t OutputCount;
        int32_t ActiveOutputCount;
        std::vector<int32_t> OutputIndex;
        int32_t FeedbackChannel = -1;
        double FeedbackGain = 1.0;
        uint64_t MaskInSteal = 0;
        uint64_t MaskOut = 0;
        bool EnabledAtRebuild = false;
        bool Mute = false;
        bool DWB = false;
        bool EnableMIDIInput;
        int32_t MIDIChannel = 0;
        int32_t NoteMin = 0;
        int32_t NoteMax = 127;
        bool TNoteOn = true;
        bool TNoteOff = false;
        bool TSustainOn = false;
        bool TSustainOff = false;
        bool TCCOn = false;
        bool TCCOff = false;
        bool TVOOverride = false;
        int32_t TVOBy = NoteOnVelocity;
        int32_t TCC = 66;
        double TProbability = 1.0;
        double TVOIncPerSec = -0.1;
        bool VoiceWhenSustained = true;
        bool VoiceWhenNotSustained = true;
        int32_t VoiceVelocityMin = 0;
        int32_t VoiceVelocityMax = 127;
        NStringT<60> Notes;
        int32_t BankCount = 1;
        int32_t CurrentBank = 1;
        NParameterIntT<NValueIntPlus1> BankParameter{NTypeStorage<int, int>(0), 0, 1};
        std::vector<std::unique_ptr<NXmlItem>> Banks;
        NStringT<60> BankUpdateMP;
        int32_t BankUpdateLevel = 0;

    private:
        bool PlayTrigger(int offset, double time, char channel, bool on, bool asNoteOn);
    };

    // A voice record: header, module-data table, then the sub-voices.
    class NModularVoice : public NModularVoiceBase
    {
    public:
        ~NModularVoice() override;
        void Release() override;
        NTempBuffers* VoiceBuffers = nullptr;
    };

    explicit NAudioPluginModular(NPluginCreateParams& params);
    ~NAudioPluginModular() override;

    void InitializePluginFeatures() override;
    void DestroyPlugin() override;
    void Store(NXmlStore& store) override;
    void LoadUpdateGUI() override;
    void Setup_Locked() override;
    // The line buffers and the compiled schedule go too.
    void ReleaseAudioStorage() override;
    // A cell's module is reached while it is enabled or compiled in.
    bool LetsAudioReach(NAudioPlugin const& sub) const noexcept override;
    void SetupGUI() override { NAudioPlugin::SetupGUI(); }
    // Audio thread, under the shared locks; no allocation, no waiting.
    void ProcessBasicPlugin(float** inputs, float** outputs, int n) override;
    void ProcessUpdate() override;
    int GetLatency() override { return Latency; }
    int GetTailSamples() override { return -1; }
    // Main thread; false when the grid's processing lock is held elsewhere.
    bool UpdateLatencyCompensation() override;
    // Audio thread; builds in place without allocating, never waits for a
    // module's processing lock (the record goes stale instead).
    int AllocateVoice(NVoiceData* memory) override;
    // Audio thread; 3 for a stale record. Allocates only the record's own
    // buffers at its first block with ownBuffers.
    int ProcessVoice(NVoiceInfo const& info, NVoiceData* voice, float** in, float** out, int n, char ownBuffers) override;
    void GetRequiredFileList(NStringList& list) override;
    int GetProcessorCount() override { return int(Processors.size()); }
    NSubPlugin* GetProcessor(int index) override { return Processors[size_t(index)]->Cell; }
    // Audio thread; no allocation.
    bool IsVoiceEnabledForModule(int index, NVoiceInfo const& info, NVoiceData* voice) override;

    // Main thread. Places a new module of the kind at (line x, row y),
    // replacing what stood there; with notify an undo step, the set events and
    // a compile follow.
    NModularSubPlugin* PutPlugin(NVector2DT<int> position, NPluginDescriptor const& kind, bool notify);
    // "Module with id {0} has not been found." when no module has the name.
    NModularSubPlugin* GetPluginByID(NStringT<60> const& id);
    void ClearPluginsUnsafe();
    void ProcessGridAndUpdate();
    void OnProcessGridAndUpdate(NOnNotifyParams& params);
    void OnModuleLatencyChange(NOnNotifyParams& params);
    // The compile; with setup every kept module and then the grid are set up.
    void ProcessGrid(bool setup);

    NModularSubPlugin* GetCell(int x, int y) const noexcept
    {
        return Grid[size_t(x) * size_t(RowCount) + size_t(y)];
    }
    // The grid offers its modules its line count.
    int GetLineCount() const noexcept override { return LineCount; }
    NPluginContainer* AsContainer() noexcept override { return this; }
    // The host input bus a data line carries.
    int HostBusOfLine(int line) const noexcept;

    int32_t LineCount = 6;
    int32_t Latency = 0;
    int32_t RowCount = kRows;
    std::vector<std::unique_ptr<Processor>> Processors;
    bool LatencyActive = false;
    std::vector<uint8_t> DryLines;
    std::vector<OutputCopy> OutputCopies;
    NTempBuffers TempBuffers;
    std::vector<NModularSubPlugin*> Grid;
    uint64_t LiveLines[kRows + 1] = {};
    uint64_t StealLines[kRows + 1] = {};
    uint64_t WrittenLines[kRows + 1] = {};
    std::atomic<int32_t> GridBusy{0};
    std::vector<OutputSettings> LineOutputs;
    std::vector<NStringT<60>> InputSourceNames;
    // Output buses that neither the dry copy nor a direct binding fills; they
    // are cleared before the processors run.
    uint64_t ClearOutputBuses = 0;
    // Velocity and millisecond time of the last note-on of each key.
    float NoteOnVelocity_[128] = {};
    int64_t NoteOnTime[128] = {};

private:
    void RunBlock(float** inputs, float** outputs, int n) noexcept;
    bool LoadGraph(NXmlItem& document, NStringT<60>& errorText, NStringT<60>& errorContext);
    void ImportSingleModule(NXmlItem& document);
    void EnsureFeedbackBuffers();
    NAudioPluginModular* FeedbackOwner() noexcept;

    // Copies of the host inputs for hosts that process in place.
    std::vector<float> hostInputCopy;
    int32_t hostInputCopyFrames = 0;
    // Storage behind the feedback channels when this grid created them.
    std::vector<float> feedbackStorage;
    int32_t feedbackFrames = 0;
    bool ownsFeedbackBuffers = false;
    // The grid whose storage the feedback channels use; set at set-up.
    NAudioPluginModular* feedbackOwner = nullptr;
};
