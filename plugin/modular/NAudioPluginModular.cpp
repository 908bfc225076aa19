#include "plugin/modular/NAudioPluginModular.h"

#include <algorithm>
#include <cstring>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringList.h"

NAudioPluginModular::NAudioPluginModular(NPluginCreateParams& params) : NAudioPluginModularBase(params)
{
    LineCount = 6;
    FXOptions = FXOptionSubParameters;
}

NAudioPluginModular::~NAudioPluginModular()
{
    ClearPluginsUnsafe();
    if (ownsFeedbackBuffers && shared->feedback != nullptr)
        for (auto& channel : shared->feedback->channels)
        {
            channel.sendBuffers.Clear();
            channel.sendLength = 0;
            channel.sendChannels = 0;
        }
}

void NAudioPluginModular::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    if (LineCount < 0)
        LineCount = 0;
    if (LineCount > kMaxLines)
        LineCount = kMaxLines;
    LineOutputs.resize(size_t(LineCount));
    Grid.assign(size_t(LineCount) * size_t(RowCount), nullptr);
}

void NAudioPluginModular::DestroyPlugin()
{
    NAudioPlugin::DestroyPlugin();
    DeleteAllSubPlugins();
    SubPlugins.shrink_to_fit();
    ClearPluginsUnsafe();
}

void NAudioPluginModular::ClearPluginsUnsafe()
{
    Processors.clear();
    processorStorage.clear();
    OutputCopies.clear();
    DeleteAllSubPlugins();
    std::fill(Grid.begin(), Grid.end(), nullptr);
}

int NAudioPluginModular::HostBusOfLine(int line) const noexcept
{
    if (inputBusCount < 2)
        return 0;
    if (inputBusCount == 2)
        return line == 3 ? 1 : 0;
    return line % inputBusCount;
}

NAudioPluginModular::NModularSubPlugin* NAudioPluginModular::PutPlugin(NVector2DT<int> position,
                                                                       NPluginDescriptor const& kind, bool notify)
{
    if (position.x < 0 || position.x >= LineCount || position.y < 0 || position.y >= RowCount)
        throw NException(NStringT<60>("NAudioPluginModular::PutPlugin"), NStringT<60>("Index out of range."), 0);
    NAudioPlugin* const root = GetTopLevelPlugin();
    // One user placement is one undo step; placements nested inside another
    // change join that change's step. The core's steps hold the state after
    // a change, so the snapshot is taken once the new module stands.
    bool guardRaised = false;
    if (notify && root->undoStoreGuard < 1 && UndoInProgress.load() < 1)
    {
        ++root->undoStoreGuard;
        guardRaised = true;
    }
    root->automationInProgress.fetch_add(1);
    NModularSubPlugin* created = nullptr;
    bool automationHeld = false, processingHeld = false, dataHeld = false;
    auto release = [&]() {
        if (dataHeld)
            root->ExitDataLockExclusive();
        if (processingHeld)
            root->processingLock.Exit(1);
        if (automationHeld)
            root->automationLock.Exit(1);
        if (root->automationInProgress.fetch_sub(1) <= 0)
            root->automationInProgress.store(0);
        if (guardRaised)
            --root->undoStoreGuard;
    };
    try
    {
        automationHeld = root->automationLock.Enter(true, 1, false);
        processingHeld = root->processingLock.Enter(true, 1, false);
        if (!automationHeld || !processingHeld)
            throw NException(NStringT<60>("NAudioPluginModular::PutPlugin"), NStringT<60>("Could not acquire lock."), 0);
        root->EnterDataLockExclusive();
        dataHeld = true;
        if (notify)
            OnParameterSetChange.ExecuteImmediately(NOnNotifyParams(this, 0));
        size_t const slot = size_t(position.x) * size_t(RowCount) + size_t(position.y);
        if (NModularSubPlugin* old = Grid[slot])
        {
            auto it = std::find(SubPlugins.begin(), SubPlugins.end(), static_cast<NSubPlugin*>(old));
            Grid[slot] = nullptr;
            // The processors point at cells; none may outlive its cell.
            Processors.clear();
            processorStorage.clear();
            OutputCopies.clear();
            Delete(it == SubPlugins.end() ? -1 : int(it - SubPlugins.begin()), false, true);
        }
        NStringT<60> const name = GetUniqueSubPluginFullName(kind.FullName);
        created = new NModularSubPlugin(*this, kind, name);
        Grid[slot] = created;
        if (notify)
        {
            OnParameterSetChangeAfter.ExecuteImmediately(NOnNotifyParams(this, 0));
            ProcessGridAndUpdate();
            root->PerformDetectSleepOnSilenceAvailable();
        }
    }
    catch (...)
    {
        release();
        throw;
    }
    release();
    if (guardRaised)
        root->UndoStoreSettings(0);
    return created;
}

NAudioPluginModular::NModularSubPlugin* NAudioPluginModular::GetPluginByID(NStringT<60> const& id)
{
    for (NSubPlugin* s : SubPlugins)
        if (SameName(s->FullName, id))
            return static_cast<NModularSubPlugin*>(s);
    throw NException(NStringT<60>("NAudioPluginModular::GetPluginByID"),
                     NStringT<60>::Format("Module with id {0} has not been found.").arg(id), 0);
}

void NAudioPluginModular::NTempBuffers::Allocate(int lines, int channels, int stride, int blockSize)
{
    Bind(nullptr, lines, channels, stride, blockSize);
}

void NAudioPluginModular::NTempBuffers::Bind(std::shared_ptr<Shared> storage, int lines, int channels, int stride,
                                            int blockSize)
{
    int const slots = std::max(std::max(channels, stride), 0);
    lines = std::max(lines, 0);
    if (storage != nullptr
        && (storage->lines < lines || storage->channels < channels || storage->frames < blockSize))
        throw NException(NStringT<60>("NAudioPluginModular::NTempBuffers::Bind"), NStringT<60>("Index out of range."), 0);
    records.resize(size_t(lines) * size_t(slots));
    for (int l = 0; l < lines; ++l)
        for (int k = 0; k < slots; ++k)
        {
            Record& record = records[size_t(l) * size_t(slots) + size_t(k)];
            for (int select = 0; select < 2; ++select)
            {
                std::vector<float>& own = record.buffer[select];
                if (k < channels && storage == nullptr)
                {
                    if (int(own.size()) < blockSize)
                        own.resize(size_t(blockSize), 0.0f);
                    record.at[select] = own.data();
                    continue;
                }
                std::vector<float>().swap(own);
                record.at[select] = k < channels ? storage->samples.data()
                                                       + ((size_t(l) * size_t(storage->channels) + size_t(k)) * 2
                                                          + size_t(select))
                                                             * size_t(storage->frames)
                                                 : nullptr;
            }
        }
    shared = std::move(storage);
}

bool NAudioPluginModular::KeepsLinesBetweenBlocks() const noexcept
{
    // A bypassed "DWB" module leaves its lines as the last block wrote them.
    for (NSubPlugin const* s : SubPlugins)
        if (static_cast<NModularSubPlugin const*>(s)->DWB)
            return true;
    return false;
}

void NAudioPluginModular::BindTempBuffers(int frames, int hostSlices)
{
    int const channels = std::max(channelCount, 2);
    bool const own = KeepsLinesBetweenBlocks();
    int const lines = own ? 0 : int(LineCount);
    tempFrames = frames;
    tempHostSlices = hostSlices;
    // Grids of one depth never run inside one another: a grid runs only
    // inside the blocks of the grids above it.
    size_t depth = 0;
    for (NAudioPlugin* p = parent; p != nullptr; p = p->GetParent())
        if (dynamic_cast<NAudioPluginModular*>(p) != nullptr)
            ++depth;
    // One storage per depth and block length (an oversampled grid's blocks are longer).
    std::vector<std::vector<std::weak_ptr<NTempBuffers::Shared>>>& pool = FeedbackOwner()->sharedLines;
    if (pool.size() <= depth)
        pool.resize(depth + 1);
    std::vector<std::weak_ptr<NTempBuffers::Shared>>& sizes = pool[depth];
    std::erase_if(sizes, [](std::weak_ptr<NTempBuffers::Shared> const& w) { return w.expired(); });
    std::shared_ptr<NTempBuffers::Shared> storage;
    size_t slot = sizes.size();
    for (size_t i = 0; i < sizes.size(); ++i)
        if (auto live = sizes[i].lock(); live != nullptr && live->frames == frames && live->channels == channels)
        {
            storage = std::move(live);
            slot = i;
            break;
        }
    if (storage == nullptr || storage->lines < lines || storage->hostSlices < hostSlices)
    {
        // Grids still bound to the smaller storage keep it until their next set-up.
        auto grown = std::make_shared<NTempBuffers::Shared>();
        grown->lines = std::max(lines, storage != nullptr ? int(storage->lines) : 0);
        // Room for a side-chain's copies too: most grids take one, and siblings then share.
        int const twoBuses = 2 * std::max(int(channelStride), 1) + 1;
        grown->hostSlices = std::max({hostSlices, twoBuses, storage != nullptr ? int(storage->hostSlices) : 0});
        grown->channels = channels;
        grown->frames = frames;
        grown->samples.assign(size_t(grown->lines) * size_t(channels) * 2 * size_t(frames), 0.0f);
        grown->hostCopies.assign(size_t(grown->hostSlices) * size_t(frames), 0.0f);
        if (slot == sizes.size())
            sizes.emplace_back();
        sizes[slot] = grown;
        storage = std::move(grown);
    }
    // The slices end at the storage's end: every grid's silent slice is the
    // last one, which no grid's copies reach.
    hostInputCopy = HostInputCopies{storage->hostCopies.data() + size_t(storage->hostSlices - hostSlices) * size_t(frames),
                                    size_t(hostSlices) * size_t(frames)};
    hostInputCopyFrames = frames;
    TempBuffers.Bind(own ? nullptr : storage, LineCount, channels, channelStride, frames);
    depthStorage = std::move(storage);
}

NAudioPluginModular* NAudioPluginModular::FeedbackOwner() noexcept
{
    NAudioPluginModular* top = this;
    for (NAudioPlugin* p = parent; p != nullptr; p = p->GetParent())
        if (auto* grid = dynamic_cast<NAudioPluginModular*>(p))
            top = grid;
    return top;
}

// The topmost grid of the tree keeps the storage behind the 16 feedback
// channels, so every nested grid sends into the same buffers.
void NAudioPluginModular::EnsureFeedbackBuffers()
{
    NPluginFeedbackState* const state = shared->feedback.get();
    if (state == nullptr)
        return;
    NAudioPluginModular* const owner = FeedbackOwner();
    feedbackOwner = owner;
    int const frames = std::max(maxBlockSize, 1024);
    bool const rebind = owner->feedbackFrames < frames || state->channels[0].sendBuffers.GetCount() == 0;
    if (owner->feedbackFrames < frames)
    {
        owner->feedbackStorage.assign(size_t(frames) * 2 * NPluginFeedbackState::kChannels, 0.0f);
        owner->feedbackFrames = frames;
    }
    owner->ownsFeedbackBuffers = true;
    if (!rebind)
        return;
    for (int c = 0; c < NPluginFeedbackState::kChannels; ++c)
    {
        auto& channel = state->channels[c];
        channel.sendBuffers.Clear();
        for (int k = 0; k < 2; ++k)
            channel.sendBuffers.Add(&owner->feedbackStorage[(size_t(c) * 2 + size_t(k)) * size_t(owner->feedbackFrames)]);
    }
}

void NAudioPluginModular::Setup_Locked()
{
    SetupWithSubPlugins();
    Setup_AfterSubPlugins();
    InitFeedback();
    // The grid runs at its processing rate: an oversampled block is factor times longer.
    int const factor = std::max({int(oversamplingFactor), oversampler.GetMaxFactor(), 1});
    int const frames = std::max(maxBlockSize * factor, 1024);
    int const hostChannels = std::max(inputBusCount, 1) * std::max(channelStride, 1);
    // One slice per host input channel and a last one that stays silent.
    BindTempBuffers(frames, hostChannels + 1);
    EnsureFeedbackBuffers();
    if (NPluginFeedbackState* state = shared->feedback.get())
        for (auto& channel : state->channels)
        {
            channel.sendLength = 0;
            channel.sendChannels = 0;
        }
    ProcessGrid(false);
}

void NAudioPluginModular::ReleaseAudioStorage()
{
    Processors.clear();
    OutputCopies.clear();
    std::vector<NTempBuffers::Record>().swap(TempBuffers.records);
    TempBuffers.shared.reset();
    hostInputCopy = HostInputCopies{};
    hostInputCopyFrames = 0;
    depthStorage.reset();
    StructureGeneration.fetch_add(1, std::memory_order_acq_rel);
    NAudioPluginWithFX::ReleaseAudioStorage();
}

void NAudioPluginModular::ProcessGridAndUpdate()
{
    int32_t const before = Latency;
    NAudioPlugin* const root = GetTopLevelPlugin();
    {
        NLockerT<0> processing(root->processingLock, true, 1);
        root->EnterDataLockExclusive();
        try
        {
            ProcessGrid(true);
        }
        catch (...)
        {
            root->ExitDataLockExclusive();
            throw;
        }
        root->ExitDataLockExclusive();
    }
    if (Latency != before)
        OnLatencyChange.ExecuteImmediately(NOnNotifyParams(this, 0));
}

void NAudioPluginModular::OnProcessGridAndUpdate(NOnNotifyParams&)
{
    // The rebuild at the change (or a block's) compiled the switches as they are.
    if (!mainRebuildPending.load(std::memory_order_acquire) && !TempBuffers.records.empty())
    {
        bool compiled = true;
        for (NSubPlugin* s : SubPlugins)
            if (static_cast<NModularSubPlugin*>(s)->EnabledSeen != s->EnabledParameter.GetState())
            {
                compiled = false;
                break;
            }
        if (compiled)
            return;
    }
    ProcessGridAndUpdate();
}

void NAudioPluginModular::OnCellEnabledProcessing(NOnNotifyParams&)
{
    // A thread inside a block (or in a host's automation call, which reads
    // the plug-in as a block does) never rebuilds: this grid's next block does.
    if (GetTopLevelPlugin()->processingLock.IsReadByCaller() || processingLock.IsReadByCaller())
    {
        blockRebuildPending.store(true, std::memory_order_release);
        return;
    }
    // Not set up yet, or inside this grid's own rebuild: the queued notification follows.
    if (TempBuffers.records.empty() || GridBusy.load(std::memory_order_acquire) != 0)
        return;
    try
    {
        ProcessGridAndUpdate();
    }
    catch (...)
    {
        // The queued notification tries again.
        mainRebuildPending.store(true, std::memory_order_release);
    }
}

void NAudioPluginModular::OnModuleLatencyChange(NOnNotifyParams& params)
{
    // A structural change recompiles the compensation at once (when the grid
    // is free); one raised continuously by a parameter waits for the report.
    if (params.detail != kLatencyContinuous)
        UpdateLatencyCompensation();
    OnLatencyChangeHandler(params);
}

bool NAudioPluginModular::UpdateLatencyCompensation()
{
    if (!processingLock.Enter(false, 1, false))
        return false;
    int32_t const before = Latency;
    try
    {
        NLockerT<0> inner(processingLock, true, 1);
        EnterDataLockExclusive();
        try
        {
            ProcessGrid(false);
        }
        catch (...)
        {
            ExitDataLockExclusive();
            throw;
        }
        ExitDataLockExclusive();
    }
    catch (NException const&)
    {
        processingLock.Exit(1);
        return false;
    }
    catch (...)
    {
        processingLock.Exit(1);
        throw;
    }
    if (Latency != before)
        OnLatencyChange.ExecuteImmediately(NOnNotifyParams(this, 0));
    processingLock.Exit(1);
    return true;
}

void NAudioPluginModular::GetRequiredFileList(NStringList& list)
{
    // The storage in compiled order: a block's rebuild never moves it.
    for (auto const& p : processorStorage)
        if (p->Scheduled.load(std::memory_order_acquire))
            p->Cell->Plugin->GetRequiredFileList(list);
}

void NAudioPluginModular::ProcessUpdate()
{
    try
    {
        NAudioPlugin::ProcessUpdate();
        // A latency a block's rebuild changed, reported as a rebuild here would.
        if (latencyReportPending.exchange(false, std::memory_order_acq_rel))
            OnLatencyChange.ExecuteImmediately(NOnNotifyParams(this, 0));
        // The cells' own heartbeats (storage their blocks asked for, displays).
        for (auto const& p : processorStorage)
            if (p->Scheduled.load(std::memory_order_acquire))
                p->Cell->Plugin->ProcessUpdate();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginModular::ProcessUpdate");
    }
}

void NAudioPluginModular::LoadUpdateGUI()
{
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->LoadUpdateGUI();
    NAudioPlugin::LoadUpdateGUI();
}
