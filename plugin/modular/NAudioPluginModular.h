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
        // The lines of every grid at one nesting depth of a tree: those grids
        // run one after another, and a block reads only lines it wrote.
        struct Shared
        {
            std::vector<float> samples;
            int32_t lines = 0;
            int32_t channels = 0;
            int32_t frames = 0;
            // Copies of a grid's host inputs and a silent slice, frames each.
            std::vector<float> hostCopies;
            int32_t hostSlices = 0;
        };
        struct Record
        {
            float* at[2] = {};
            // Own samples, when not shared.
            std::vector<float> buffer[2];
        };
        // Main thread or a voice's first block; allocates. Own samples.
        void Allocate(int lines, int channels, int stride, int blockSize);
        // Main thread; allocates. Into storage, which holds the lines, or own samples without it.
        void Bind(std::shared_ptr<Shared> storage, int lines, int channels, int stride, int blockSize);
        float* Get(int record, int select) noexcept { return records[size_t(record)].at[select]; }
        std::vector<Record> records;
        std::shared_ptr<Shared> shared;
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
        // Audio thread; no allocation. The same into the storage Reserve set
        // aside, every line silenced; false (nothing changed) when it does not fit.
        bool PrepareInPlace(int lines, int channels) noexcept;
        // Main thread: room for lines x channels lines of up to maxDelay samples.
        void Reserve(int lines, int channels, int maxDelay);
        // Whether PrepareInPlace can serve delays up to maxDelay.
        bool Holds(int lines, int channels, int maxDelay) const noexcept;
        // Audio thread; no allocation.
        void Process(ProcessingParams& params) noexcept;

        std::vector<int32_t> LineDelays;
        std::unique_ptr<NDelay<float>[]> DelayLines;
        std::vector<float*> LineBuffers;
        std::vector<int32_t> HostInputBus;
        int32_t Channels = 0;
        int32_t Lines = 0;
        // Delay lines allocated (lines x channels at the last Prepare or Reserve).
        int32_t ReservedLines = 0;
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
        // The row's compensation stage when this is the row's last processor;
        // the grid owns it.
        LatencyCompensation* Compensation = nullptr;
        int32_t InputGroups = 0;
        int32_t OutputGroups = 0;
        // In the compiled order; the heartbeat reads it beside the blocks' rebuilds.
        std::atomic<bool> Scheduled{false};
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
        // The switch as the last rebuild read it.
        bool EnabledSeen = false;
        // The switch may move in a block (a macro control, a modulator or the
        // host drives it): a rebuild on the audio thread may compile it in.
        bool AudioSwitchable = false;
        // Its modules left storage out that only a main-thread rebuild reserves.
        bool StorageDeferred = false;
        // This cell's processor in the grid's storage; -1 when it has none.
        int32_t ProcessorSlot = -1;
        // Whether a block's rebuild compiles the cell in: on, and compiled in
        // by the last rebuild or switchable in blocks.
        bool IsOnInBlock() const noexcept;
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
    // Audio thread: with every module off, the dry lines and cleared buses
    // straight, as ProcessBasicPlugin writes them; false when anything runs.
    bool PassIdleBlock(float** inputs, float** outputs, int n) noexcept override;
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
    // Queued after a cell's switch moved: the rebuild, unless one already
    // compiled the switches as they are.
    void OnProcessGridAndUpdate(NOnNotifyParams& params);
    // A cell's switch moved, on the thread that moved it. Outside a block the
    // grid is rebuilt at once; inside one the grid's next block rebuilds.
    void OnCellEnabledProcessing(NOnNotifyParams& params);
    void OnModuleLatencyChange(NOnNotifyParams& params);
    // The compile; with setup every kept module and then the grid are set up.
    void ProcessGrid(bool setup);
    // Audio thread, inside this grid's block; no allocation, no waiting. The
    // rebuild a switch moved in a block asked for, into the storage the last
    // main-thread rebuild set aside; false when the grid is busy (the next
    // block tries again) or the change needs the main thread.
    bool RebuildInBlock() noexcept;
    // Whether a block has a rebuild waiting.
    bool HasBlockRebuildPending() const noexcept { return blockRebuildPending.load(std::memory_order_acquire); }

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
    // The compiled order; the processors live in processorStorage.
    std::vector<Processor*> Processors;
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
    // The meters' last peak within a block (audio thread).
    NMeterPeakMemo MeterMemo;
    // The host outputs as the last module that wrote them scanned them.
    ScannedPeak FinishedOutputs;
    // Output buses that neither the dry copy nor a direct binding fills; they
    // are cleared before the processors run.
    uint64_t ClearOutputBuses = 0;
    // Velocity and millisecond time of the last note-on of each key.
    float NoteOnVelocity_[128] = {};
    int64_t NoteOnTime[128] = {};

private:
    // The compile on either thread; inBlock: on the audio thread, into the
    // reserved storage only (no set-up, no allocation).
    void CompileSchedule(bool setup, bool inBlock);
    // Main thread, after a rebuild: which switchable cells' modules still wait for storage.
    void FindDeferredStorage();
    // Main thread: which cells' switches can move in a block.
    void FindAudioSwitchableCells();
    bool IsSwitchDrivenInBlocks(NModularSubPlugin const& cell) const;
    // Main thread: a processor for every cell and a compensation stage for
    // every row, sized so that a rebuild in a block needs no allocation.
    void ReserveScheduleStorage(int lines);
    void ReserveIdleProcessors(int lines, int stride, int channels, int frames);
    void ReserveCompensationStages(int lines, int channels);
    // The longest latency a row can take with the cells switched on now
    // (and, with switchable, those whose switch may move in a block).
    int RowLatencyBound(int row, int lines, bool switchable);
    // Audio thread: whether the reserved storage carries the switches as they are now.
    bool ScheduleFitsInBlock(int lines, int stride, int channels) noexcept;
    void RunBlock(float** inputs, float** outputs, int n) noexcept;
    bool LoadGraph(NXmlItem& document, NStringT<60>& errorText, NStringT<60>& errorContext);
    void ImportSingleModule(NXmlItem& document);
    void EnsureFeedbackBuffers();
    NAudioPluginModular* FeedbackOwner() noexcept;
    // Main thread: the lines into the tree's shared storage for this grid's
    // depth, or into their own when a line must keep its samples between blocks.
    void BindTempBuffers(int frames, int hostSlices);
    bool KeepsLinesBetweenBlocks() const noexcept;

    // Copies of the host inputs for hosts that process in place, and a
    // silent slice after them; in the storage of the grid's depth.
    struct HostInputCopies
    {
        float* at = nullptr;
        size_t count = 0;
        float* data() const noexcept { return at; }
        bool empty() const noexcept { return count == 0; }
        size_t size() const noexcept { return count; }
    };
    HostInputCopies hostInputCopy;
    int32_t hostInputCopyFrames = 0;
    std::shared_ptr<NTempBuffers::Shared> depthStorage;
    // Storage behind the feedback channels when this grid created them.
    std::vector<float> feedbackStorage;
    int32_t feedbackFrames = 0;
    bool ownsFeedbackBuffers = false;
    // The grid whose storage the feedback channels use; set at set-up.
    NAudioPluginModular* feedbackOwner = nullptr;
    // In the topmost grid: the line storage of each nesting depth, while a grid holds it.
    std::vector<std::vector<std::weak_ptr<NTempBuffers::Shared>>> sharedLines;
    int32_t tempFrames = 0;
    int32_t tempHostSlices = 0;
    // Schedule storage: one processor per cell, one compensation stage per row.
    std::vector<std::unique_ptr<Processor>> processorStorage;
    std::unique_ptr<LatencyCompensation> compensationStages[kRows];
    // A switch moved in a block; the grid's next block rebuilds.
    std::atomic<bool> blockRebuildPending{false};
    // A switch moved that only the main thread can compile in.
    std::atomic<bool> mainRebuildPending{false};
    // A rebuild in a block changed the latency; the heartbeat reports it.
    std::atomic<bool> latencyReportPending{false};
};
