/*
 * Turns the grid of cells into the flat list of processors for the audio path, with their buffers,
 * latency compensation and host outputs. ProcessGrid is the full rebuild under exclusive locks: it
 * sets modules up, compiles the schedule and then reserves room for later switches. RebuildInBlock
 * compiles within that room and leaves the work to the main thread when ScheduleFitsInBlock finds
 * the room too small. GridBusy keeps the two from overlapping, and each finished compile raises
 * StructureGeneration, so that voice records built earlier are refused.
 */
#include <algorithm>

#include "base/core/NLockerT.h"
#include "params/access/NMultiParameter.h"
#include "plugin/modular/NAudioPluginModular.h"

namespace
{
// Where a line's signal lies as the compile walks down the rows. A row of -1 means the host input
// itself, with data naming the line that stands for its bus; otherwise data is the line whose
// temporary buffers hold the signal.
struct Location
{
    int32_t data = -1;
    int32_t row = -1;
    // The line still carries the host input, perhaps delayed by compensation.
    bool dry = true;
};

// Who last wrote a line: an index into Processors and the output group within that processor. It
// stays at -1 while no module has written the line.
struct Producer
{
    int32_t processor = -1;
    int32_t group = -1;
};

struct DataLockScope
{
    explicit DataLockScope(NAudioPluginBase& p) : plugin(p) { plugin.EnterDataLockExclusive(); }
    ~DataLockScope() { plugin.ExitDataLockExclusive(); }
    NAudioPluginBase& plugin;
};

// Frees the flag on each way out of the scope. Create it only after winning the compare-exchange,
// because the destructor stores 0 whoever holds the flag.
struct BusyScope
{
    explicit BusyScope(std::atomic<int32_t>& b) : busy(b) {}
    ~BusyScope() { busy.store(0, std::memory_order_release); }
    std::atomic<int32_t>& busy;
};

inline uint64_t Bit(int x) noexcept { return uint64_t(1) << x; }

// Whether a module or anything below it still waits for its audio set-up.
bool DefersStorageBelow(NAudioPlugin& plugin)
{
    if (plugin.IsSetupDeferred())
        return true;
    NPointerList<NAudioPlugin, 0> list;
    plugin.GetAudioPluginList(list);
    // The list may name the plug-in itself; without that test the recursion would not end.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] != nullptr && list[i] != &plugin && DefersStorageBelow(*list[i]))
            return true;
    return false;
}
} // namespace

// True for a cell in the present schedule, one switched on but not compiled yet, and one that a
// block may switch on. A plug-in that is not a cell of this grid counts as reachable.
bool NAudioPluginModular::LetsAudioReach(NAudioPlugin const& sub) const noexcept
{
    for (NSubPlugin const* s : SubPlugins)
        if (s->Plugin == &sub)
        {
            auto const* cell = static_cast<NModularSubPlugin const*>(s);
            return cell->EnabledAtRebuild || cell->EnabledParameter.GetState() || cell->AudioSwitchable;
        }
    return true;
}

// Looks for whatever could move the Enabled switch during a block: modulation, a macro control
// here or in a parent, or a parameter exposed by the root plug-in. Parameters are compared by
// address, so only this very switch counts.
bool NAudioPluginModular::IsSwitchDrivenInBlocks(NModularSubPlugin const& cell) const
{
    NParameter const* const target = &cell.EnabledParameter;
    if (target->HasFlag(NParameterFlags::Modulated))
        return true;
    // Macro controls of this grid and of every plug-in above it.
    for (NAudioPlugin const* a = this; a != nullptr; a = a->GetParent())
        for (int i = 0; i < a->multiParameters.GetCount(); ++i)
        {
            NMultiParameter const& mp = *a->multiParameters[i];
            for (int k = 0; k < mp.items.GetCount(); ++k)
            {
                NMultiParameterItem const& item = *mp.items[k];
                if (item.plugin != nullptr && item.plugin->GetAccessParameter(item.parameterIndex) == target)
                    return true;
            }
        }
    // The host's own automation.
    NAudioPlugin const* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    for (int i = 0; i < root->GetParameterCount(); ++i)
        if (root->GetParameter(i) == target)
            return true;
    return false;
}

void NAudioPluginModular::FindAudioSwitchableCells()
{
    for (NSubPlugin* s : SubPlugins)
    {
        auto* cell = static_cast<NModularSubPlugin*>(s);
        cell->AudioSwitchable = IsSwitchDrivenInBlocks(*cell);
    }
}

// Reads EnabledSeen, which the compile writes, and so has to run after it. A cell marked here
// stays off in a block until the main thread has set its modules up.
void NAudioPluginModular::FindDeferredStorage()
{
    for (NSubPlugin* s : SubPlugins)
    {
        auto* cell = static_cast<NModularSubPlugin*>(s);
        cell->StorageDeferred = cell->AudioSwitchable && !cell->EnabledSeen && cell->Plugin != nullptr
                                && DefersStorageBelow(*cell->Plugin);
    }
}

bool NAudioPluginModular::NModularSubPlugin::IsOnInBlock() const noexcept
{
    // A cell nothing drives in blocks, or whose modules still wait for
    // storage, waits for the main thread's rebuild.
    return EnabledParameter.GetState() && (EnabledSeen || (AudioSwitchable && !StorageDeferred));
}

// The largest module latency in the row. With switchable set, cells that a block might switch on
// count too, which gives the worst case to reserve for; without it, only the cells that are on in
// this block count.
int NAudioPluginModular::RowLatencyBound(int row, int lines, bool switchable)
{
    int bound = 0;
    for (int x = 0; x < lines; ++x)
        if (NModularSubPlugin* const cell = GetCell(x, row))
            if (cell->Plugin != nullptr
                && (switchable ? cell->EnabledParameter.GetState() || cell->AudioSwitchable : cell->IsOnInBlock()))
                bound = std::max(bound, cell->Plugin->GetFull_Latency());
    return bound;
}

// Processors holds plain pointers into processorStorage, so clearing the storage leaves them
// dangling until CompileSchedule fills the list again. Both steps belong under the same exclusive
// locks.
void NAudioPluginModular::ReserveScheduleStorage(int lines)
{
    // Fresh processors, as every main-thread rebuild made them, one per cell
    // that can be compiled in, in the compile's order. A processor the
    // compile fills gets its vectors there, sized as it needs them; the
    // others get room for what a block's compile may ask (ReserveIdleProcessors).
    processorStorage.clear();
    processorStorage.reserve(SubPlugins.size());
    for (NSubPlugin* s : SubPlugins)
        static_cast<NModularSubPlugin*>(s)->ProcessorSlot = -1;
    for (int y = 0; y < RowCount; ++y)
        for (int x = 0; x < lines; ++x)
        {
            NModularSubPlugin* const cell = GetCell(x, y);
            // Only a cell this rebuild or a block's can compile in.
            if (cell == nullptr || cell->Plugin == nullptr
                || !(cell->EnabledParameter.GetState() || cell->AudioSwitchable))
                continue;
            auto proc = std::make_unique<Processor>();
            proc->Owner = this;
            proc->Cell = cell;
            cell->ProcessorSlot = int32_t(processorStorage.size());
            processorStorage.push_back(std::move(proc));
        }
    size_t const groups = size_t(std::max(lines, 1));
    Processors.reserve(processorStorage.size());
    OutputCopies.reserve(groups);
    DryLines.reserve(groups);
}

// Sizes the processors that the compile just left out for the widest wiring they could get. With 8
// lines, a stride of 2 and a module of 2 input buses, that is 16 input slots. Needs the Scheduled
// flags, so it comes after the compile.
void NAudioPluginModular::ReserveIdleProcessors(int lines, int stride, int channels, int frames)
{
    size_t const groups = size_t(std::max(lines, 1));
    for (auto const& proc : processorStorage)
    {
        if (proc->Scheduled.load(std::memory_order_relaxed))
            continue;
        Processor& p = *proc;
        NAudioPlugin const& module = *p.Cell->Plugin;
        size_t const in = size_t(std::max({lines, int(module.inputBusCount), 1})) * size_t(stride);
        size_t const out = size_t(std::max({lines, int(module.outputBusCount), 1})) * size_t(stride);
        p.InputPointers.reserve(in);
        p.InputHostChannels.reserve(in);
        p.InputSourceRecord.reserve(groups);
        p.InputSourceSelect.reserve(groups);
        p.OutputPointers.reserve(out);
        p.OutputHostChannels.reserve(out);
        p.OutputTargetRecord.reserve(groups);
        p.OutputTargetSelect.reserve(groups);
        if (channels == 1)
            p.Scratch.reserve(size_t(frames));
    }
}

// Reserves by the worst latency of each row, so that switching on a slower module in a block finds
// its delay memory ready. A row that cannot have latency gets no stage.
void NAudioPluginModular::ReserveCompensationStages(int lines, int channels)
{
    for (int y = 0; y < RowCount && y < kRows; ++y)
    {
        int const bound = RowLatencyBound(y, lines, true);
        if (bound < 1)
            continue;
        if (compensationStages[y] == nullptr)
            compensationStages[y] = std::make_unique<LatencyCompensation>();
        compensationStages[y]->Reserve(lines, std::max(channels, 1), bound);
    }
}

// Checks beforehand that the compile can do without allocation or module set-up. It does more than
// look: it runs Initialize on the cells that are on and sets their input buses in use, as the
// sizes depend on both.
bool NAudioPluginModular::ScheduleFitsInBlock(int lines, int stride, int channels) noexcept
{
    size_t const cells = processorStorage.size();
    size_t const groups = size_t(std::max(lines, 1));
    if (Processors.capacity() < cells || OutputCopies.capacity() < groups || DryLines.capacity() < groups)
        return false;
    for (int y = 0; y < RowCount; ++y)
    {
        for (int x = 0; x < lines; ++x)
        {
            NModularSubPlugin* const cell = GetCell(x, y);
            if (cell == nullptr || !cell->IsOnInBlock())
                continue;
            // The slot must still lead back to this cell, and the index arrays must be long
            // enough, or Initialize would grow them.
            if (cell->ProcessorSlot < 0 || size_t(cell->ProcessorSlot) >= cells
                || processorStorage[size_t(cell->ProcessorSlot)]->Cell != cell || cell->Plugin == nullptr
                || int(cell->InputIndex.size()) < lines)
                return false;
            NAudioPlugin& module = *cell->Plugin;
            cell->Initialize(x);
            if (module.inputBusCount > 0)
                module.inputBusCountInUse = std::clamp(cell->InputCount, 1, int(module.inputBusCount));
            // A module whose pipeline needs a set-up waits for the main thread.
            if (!module.PipelineFitsBuses())
                return false;
            Processor const& p = *processorStorage[size_t(cell->ProcessorSlot)];
            size_t const in =
                size_t(std::max({cell->InputCount, int(module.inputBusCountInUse), 1})) * size_t(stride);
            size_t const out = size_t(std::max({cell->OutputCount, int(module.outputBusCount), 1})) * size_t(stride);
            if (p.InputPointers.capacity() < in || p.InputHostChannels.capacity() < in
                || p.InputSourceRecord.capacity() < size_t(std::max(cell->InputCount, 0))
                || p.OutputPointers.capacity() < out || p.OutputHostChannels.capacity() < out
                || p.OutputTargetRecord.capacity() < size_t(std::max(cell->OutputCount, 0)))
                return false;
            if (channels == 1 && p.Scratch.capacity() < size_t(std::max(maxBlockSize, 1024)))
                return false;
        }
        // The row's delay memory must hold the longest latency that is now on; rows without
        // latency need no stage.
        int const bound = RowLatencyBound(y, lines, false);
        if (bound > 0
            && (y >= kRows || compensationStages[y] == nullptr
                || !compensationStages[y]->Holds(lines, std::max(channels, 1), bound)))
            return false;
    }
    return true;
}

// The main-thread rebuild. Locks are taken in the order GridBusy, processing lock, data lock, and
// the scopes leave them in reverse. Without temporary buffers there is nothing to bind, and if
// another rebuild holds GridBusy the call returns at once.
void NAudioPluginModular::ProcessGrid(bool setup)
{
    if (TempBuffers.records.empty())
        return;
    int32_t expected = 0;
    if (!GridBusy.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        return;
    BusyScope busy(GridBusy);
    NLockerT<0> processing(processingLock, true, 1);
    DataLockScope data(*this);
    // This rebuild reads every switch as it is now: what a block asked for is done too.
    blockRebuildPending.store(false, std::memory_order_release);
    mainRebuildPending.store(false, std::memory_order_release);
    FindAudioSwitchableCells();
    // A cell's "DWB" came or went since the lines were bound.
    if ((TempBuffers.shared == nullptr) != KeepsLinesBetweenBlocks())
        BindTempBuffers(tempFrames, tempHostSlices);

    for (NSubPlugin* s : SubPlugins)
    {
        auto* cell = static_cast<NModularSubPlugin*>(s);
        // Under this grid's exclusive locks: a module the schedule below lets
        // the audio path reach is set up first (its own set-up sets up what
        // is below it); one it takes out frees its storage.
        if (cell->Plugin != nullptr)
        {
            cell->Plugin->SetMIDIQueueInUse(cell->EnableMIDIInput);
            if (cell->EnabledParameter.GetState() || cell->AudioSwitchable)
                cell->Plugin->ReserveDeferredStorage();
            else
                cell->Plugin->ReleaseAudioSetup();
        }
    }

    // Lines are limited to what the grid really holds: 64 cells in 8 rows allow 8 lines, even if
    // LineCount says more. The test on RowCount avoids a division by zero.
    int const L = std::min<int>(LineCount, int(Grid.size() / size_t(RowCount > 0 ? RowCount : 1)));
    int const S = std::max(channelStride, 1);
    int const C = std::min(std::max(channelCount, 0), S);
    // The order matters: the storage gives cells their slots, the compile fills the processors it
    // uses, and only then is it known which ones are idle, how long the latencies are and which
    // switches have been seen.
    ReserveScheduleStorage(L);
    CompileSchedule(setup, false);
    ReserveIdleProcessors(L, S, C, std::max(maxBlockSize, 1024));
    ReserveCompensationStages(L, C);
    FindDeferredStorage();
}

// The rebuild within a block. False means that the schedule was not brought up to date here; where
// room is lacking or the compile throws, mainRebuildPending is raised as well.
bool NAudioPluginModular::RebuildInBlock() noexcept
{
    int32_t expected = 0;
    if (!GridBusy.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        return false;
    BusyScope busy(GridBusy);
    // Cleared before the switches are read, so that a request raised while this compile runs is
    // not wiped out afterwards.
    blockRebuildPending.store(false, std::memory_order_release);
    if (TempBuffers.records.empty())
        return false;
    int const L = std::min<int>(LineCount, int(Grid.size() / size_t(RowCount > 0 ? RowCount : 1)));
    int const S = std::max(channelStride, 1);
    int const C = std::min(std::max(channelCount, 0), S);
    if (!ScheduleFitsInBlock(L, S, C))
    {
        // The switch's queued notification rebuilds on the main thread.
        mainRebuildPending.store(true, std::memory_order_release);
        return false;
    }
    int32_t const before = Latency;
    try
    {
        CompileSchedule(false, true);
    }
    catch (...)
    {
        mainRebuildPending.store(true, std::memory_order_release);
        return false;
    }
    // A new latency is only flagged here; the report itself is left to whoever takes the flag.
    if (Latency != before)
        latencyReportPending.store(true, std::memory_order_release);
    return true;
}

// Works in passes: read the switches, find from the bottom up which lines matter, walk down the
// rows binding buffers, then wire the last row to the host outputs. With inBlock set it must stay
// within reserved room and sets no module up.
void NAudioPluginModular::CompileSchedule(bool setup, bool inBlock)
{
    int const L = std::min<int>(LineCount, int(Grid.size() / size_t(RowCount > 0 ? RowCount : 1)));
    int const S = std::max(channelStride, 1);
    int const C = std::min(std::max(channelCount, 0), S);
    int const O = outputBusCount;
    int const frames = std::max(maxBlockSize, 1024);

    Processors.clear();
    for (auto const& p : processorStorage)
        p->Scheduled.store(false, std::memory_order_release);
    OutputCopies.clear();
    DryLines.assign(size_t(std::max(L, 1)), 0);
    ClearOutputBuses = 0;

    bool anyEnabled = false;
    for (NSubPlugin* s : SubPlugins)
    {
        auto* cell = static_cast<NModularSubPlugin*>(s);
        bool const on = inBlock ? cell->IsOnInBlock() : cell->EnabledParameter.GetState();
        // A module a block switches on starts from silence, as a set-up would leave it.
        if (inBlock && on && !cell->EnabledSeen && cell->Plugin != nullptr)
            cell->Plugin->processingResetRequested = true;
        // EnabledSeen keeps the switch as it was read, while EnabledAtRebuild may still be cleared
        // below when a cell turns out to have no input.
        cell->EnabledAtRebuild = on;
        cell->EnabledSeen = on;
        anyEnabled = anyEnabled || on;
    }
    // Which lines still matter at each row boundary, from the bottom up.
    auto neededLines = [&]() {
        uint64_t out = 0;
        for (int x = 0; x < L; ++x)
            if (LineOutputs[size_t(x)].Enabled)
                out |= Bit(x);
        LiveLines[kRows] = L > 0 ? out : 0;
        StealLines[kRows] = 0;
        WrittenLines[kRows] = 0;
        for (int y = RowCount - 1; y >= 0; --y)
        {
            uint64_t const need = LiveLines[y + 1];
            uint64_t in = 0, steal = 0, written = 0;
            for (int x = 0; x < L; ++x)
            {
                NModularSubPlugin* const cell = GetCell(x, y);
                if (cell != nullptr && cell->EnabledAtRebuild)
                {
                    cell->Initialize(x);
                    if ((cell->MaskOut & need) != 0)
                    {
                        in |= cell->MaskIn;
                        steal |= cell->MaskInSteal;
                        written |= cell->MaskOut;
                    }
                }
                else if ((need & Bit(x)) != 0)
                    in |= Bit(x);
            }
            LiveLines[y] = in;
            StealLines[y] = steal;
            WrittenLines[y] = written;
        }
    };
    neededLines();

    if (inputBusCount < 1)
    {
        // Without host inputs only what some module produces is available.
        uint64_t avail = 0;
        for (int y = 0; y < RowCount; ++y)
        {
            uint64_t const before = avail;
            for (int x = 0; x < L; ++x)
            {
                NModularSubPlugin* const cell = GetCell(x, y);
                if (cell == nullptr || !cell->EnabledAtRebuild)
                    continue;
                // A cell is dropped if it reads a line that nothing above has filled, or if it
                // should have inputs but has none. Modules with a default input count of 0 need no
                // source and stay.
                if ((cell->MaskIn & ~before) != 0 || (cell->MaskIn == 0 && cell->Descriptor->DefaultInputCount != 0))
                {
                    cell->EnabledAtRebuild = false;
                    avail &= ~cell->MaskOut;
                }
                else
                    avail |= cell->MaskOut;
            }
            LiveLines[y + 1] &= avail;
        }
        // Dropped cells now pass lines through and no longer ask for inputs, so the needed lines
        // are worked out again.
        neededLines();
    }

    Location before[kMaxLines], after[kMaxLines];
    // Each line has two buffers, and the selector names the one that holds its current signal.
    uint8_t selector[kMaxLines] = {};
    bool readFlag[kMaxLines] = {};
    Producer producer[kMaxLines];
    int32_t rowLatency[kMaxLines] = {};

    int const sources = int(InputSourceNames.size());
    for (int i = 0; i < sources; ++i)
    {
        int entry = 0;
        if (inputBusCount == 2)
            entry = i == 1 ? 3 : 0;
        else if (inputBusCount > 2)
            entry = i < inputBusCount ? i : 0;
        if (entry < L)
            before[entry] = Location{entry, -1, true};
    }
    for (int x = 0; x < L; ++x)
        if (before[x].data < 0)
            before[x].data = x > 0 ? before[x - 1].data : 0;
    for (int x = 0; x < L; ++x)
        if (before[x].data < 0)
            before[x].data = x;

    int total = 0;
    for (int y = 0; y < RowCount; ++y)
    {
        // Cells of a row read from before and write to after, so that none of them sees the output
        // of a neighbour in the same row.
        std::copy(before, before + L, after);
        std::fill(rowLatency, rowLatency + L, 0);
        WrittenLines[y] = 0;
        int rowMax = 0;
        for (int x = 0; x < L; ++x)
        {
            NModularSubPlugin* const cell = GetCell(x, y);
            // Skips cells that are off, have no slot, or whose outputs nobody below needs.
            if (cell == nullptr || !cell->EnabledAtRebuild || (cell->MaskOut & LiveLines[y + 1]) == 0
                || cell->ProcessorSlot < 0)
                continue;
            int const mode = cell->Descriptor->DefaultInputCount;
            if ((cell->MaskIn & LiveLines[y]) == 0 && mode != 0)
                continue;
            WrittenLines[y] |= cell->MaskOut;

            Processor& p = *processorStorage[size_t(cell->ProcessorSlot)];
            int const index = int(Processors.size());
            Processors.push_back(&p);
            p.Scheduled.store(true, std::memory_order_release);
            p.Owner = this;
            p.Cell = cell;
            p.Compensation = nullptr;
            NAudioPlugin& module = *cell->Plugin;
            // The module takes as many input buses as the cell feeds it.
            if (module.inputBusCount > 0)
                module.inputBusCountInUse = std::clamp(cell->InputCount, 1, int(module.inputBusCount));
            // A module whose pipeline does not carry its buses yet (counts
            // changed since its set-up) is set up again before it runs.
            if (!inBlock && (setup || !module.PipelineFitsBuses()))
                cell->Setup();
            int const latency = module.GetFull_Latency();
            cell->Latency = latency;
            rowMax = std::max(rowMax, latency);

            int const inputs = std::max(cell->InputCount, 0);
            // Slots for every bus the module's pipeline reads; unfed ones stay null (silence).
            p.InputPointers.assign(size_t(std::max({inputs, int(module.inputBusCountInUse), 1})) * size_t(S), nullptr);
            p.InputHostChannels.assign(size_t(inputs) * size_t(S), -1);
            p.InputSourceRecord.assign(size_t(inputs), -1);
            p.InputSourceSelect.assign(size_t(inputs), 0);
            int previousLine = x;
            for (int i = 0; i < inputs; ++i)
            {
                int line = i < int(cell->InputIndex.size()) ? cell->InputIndex[size_t(i)] : -1;
                // An unset input takes the cell's own column, except that later inputs of a
                // two-input module repeat the line before, as in Initialize.
                if (line < 0)
                    line = (i > 0 && mode == 2) ? previousLine : x;
                if (line >= L)
                    line = x;
                previousLine = line;
                Location const from = before[line];
                int const d = from.data;
                if (from.row >= 0)
                {
                    // Marks that a module reads this line from its temporary buffer, so its
                    // producer must not write straight to the host output instead.
                    readFlag[d] = true;
                    for (int k = 0; k < C; ++k)
                        p.InputPointers[size_t(i * S + k)] = TempBuffers.Get(d * S + k, selector[d]);
                    p.InputSourceRecord[size_t(i)] = d * S;
                    p.InputSourceSelect[size_t(i)] = selector[d];
                }
                else
                {
                    // Still the host input: no pointer is bound, only the host channel numbers are
                    // noted. Bus 1 with a stride of 2 gives channels 2 and 3.
                    int const b = HostBusOfLine(d);
                    for (int k = 0; k < C; ++k)
                        p.InputHostChannels[size_t(i * S + k)] = b * S + k;
                    p.InputSourceRecord[size_t(i)] = d * S;
                    p.InputSourceSelect[size_t(i)] = selector[d];
                }
            }
            p.InputGroups = inputs;
            cell->ActiveInputCount = inputs;

            int const outputs = std::max(cell->OutputCount, 0);
            p.OutputPointers.assign(size_t(std::max({outputs, int(module.outputBusCount), 1})) * size_t(S), nullptr);
            p.OutputHostChannels.assign(size_t(outputs) * size_t(S), -1);
            p.OutputTargetRecord.assign(size_t(outputs), -1);
            p.OutputTargetSelect.assign(size_t(outputs), 0);
            for (int o = 0; o < outputs; ++o)
            {
                int l = cell->OutputIndex[size_t(o)];
                if (l < 0 || l >= L)
                    l = x;
                rowLatency[l] = latency;
                producer[l] = Producer{index, o};
                // New content has no reader yet, whatever was read from the line before.
                readFlag[l] = false;
                // Output goes to the buffer not in use, because other cells of this row may still
                // read the current one.
                int const n = selector[l] == 0 ? 1 : 0;
                for (int k = 0; k < C; ++k)
                    p.OutputPointers[size_t(o * S + k)] = TempBuffers.Get(l * S + k, n);
                p.OutputTargetRecord[size_t(o)] = l * S;
                p.OutputTargetSelect[size_t(o)] = n;
            }
            p.OutputGroups = outputs;
            cell->ActiveOutputCount = outputs;
            if (C == 1)
                p.Scratch.assign(size_t(frames), 0.0f);

            // The module's MIDI input: its switch, channel and key range.
            *module.enabled = cell->EnableMIDIInput;
            if (cell->EnableMIDIInput)
            {
                // Channel 0 listens to all channels, 1 to 32 to a single one, anything else to
                // none; channel 5 gives the mask 0x10.
                module.channelMask = cell->MIDIChannel == 0 ? 0xFFFFFFFFu
                                     : (cell->MIDIChannel >= 1 && cell->MIDIChannel <= 32)
                                         ? uint32_t(1) << (cell->MIDIChannel - 1)
                                         : 0u;
                module.lowestNote = uint8_t(std::clamp(cell->NoteMin, 0, 127));
                module.highestNote = uint8_t(std::clamp(cell->NoteMax, 0, 127));
            }
            for (int b = 0; b < L; ++b)
                if ((cell->MaskOut & Bit(b)) != 0)
                    after[b] = Location{b, y, false};
        }
        // Flipped only after the whole row is bound; earlier, cells further right would read this
        // row's output instead of the row above.
        for (int b = 0; b < L; ++b)
            if ((WrittenLines[y] & Bit(b)) != 0)
                selector[b] ^= 1;
        if (rowMax > 0)
        {
            // A block's rebuild reuses the row's stage; the main thread's starts a fresh one.
            if (!inBlock)
                compensationStages[y] = std::make_unique<LatencyCompensation>();
            LatencyCompensation* const comp = compensationStages[y].get();
            comp->LineDelays.assign(size_t(L), 0);
            comp->LineBuffers.assign(size_t(L) * size_t(std::max(C, 1)), nullptr);
            comp->HostInputBus.assign(size_t(L), -1);
            for (int x = 0; x < L; ++x)
            {
                // Brings all lines up to the slowest module of the row. With latencies of 64 and
                // 256, those lines are delayed by 192 and 0, and a line that no module wrote by
                // the full 256.
                comp->LineDelays[size_t(x)] = rowMax - rowLatency[x];
                for (int k = 0; k < C; ++k)
                    comp->LineBuffers[size_t(x * C + k)] = TempBuffers.Get(x * S + k, selector[x]);
                // A line still on the host input has nothing in its temporary buffer, so the stage
                // is told which bus to take it from. From here on the line counts as buffered, but
                // keeps its dry mark.
                comp->HostInputBus[size_t(x)] = after[x].row >= 0 ? -1 : HostBusOfLine(after[x].data);
                after[x] = Location{x, y, after[x].dry};
            }
            if (inBlock)
                comp->PrepareInPlace(L, C);
            else
                comp->Prepare(L, C);
            // The stage hangs on the row's last processor, as it needs the outputs of all of them.
            // A latency above zero means that the row has added at least one.
            Processors.back()->Compensation = comp;
            total += rowMax;
        }
        // A stolen line ends at this row, unless a module of the row writes it anew.
        LiveLines[y + 1] &= (LiveLines[y] & ~StealLines[y]) | WrittenLines[y];
        std::copy(after, after + L, before);
    }

    uint64_t filled = 0;
    if (O == 1)
    {
        bool wired = false;
        for (int x = 0; x < L; ++x)
        {
            if ((LiveLines[kRows] & Bit(x)) == 0)
                continue;
            // The dry input reaches the output once, through line 0, also
            // after a compensation stage has copied it into the other lines.
            if (x != 0 && (before[x].row == -1 || before[x].dry))
                continue;
            // The first line that is neither delayed nor read elsewhere can skip its temporary
            // buffer: the module writes straight into the host bus. Later lines have to be added,
            // and go through copies.
            if (total == 0 && !wired && !readFlag[x])
            {
                if (producer[x].processor < 0)
                {
                    wired = true;
                    // No module wrote the line, so the host input itself is passed on, if there is
                    // one.
                    if (inputBusCount > 0)
                    {
                        DryLines[0] = 1;
                        filled |= 1;
                    }
                }
                else
                {
                    Processor& p = *Processors[size_t(producer[x].processor)];
                    for (int k = 0; k < C; ++k)
                        p.OutputHostChannels[size_t(producer[x].group * S + k)] = k;
                    wired = true;
                    filled |= 1;
                }
            }
            else
            {
                int const d = before[x].data;
                OutputCopies.push_back(OutputCopy{d, selector[d], x});
            }
        }
    }
    else if (O >= 2)
    {
        for (int x = 0; x < L; ++x)
        {
            // With two or more output buses, a line that carries nothing but host input is not
            // sent out at all.
            if ((LiveLines[kRows] & Bit(x)) == 0 || before[x].row == -1 || before[x].dry)
                continue;
            int const bus = x % O;
            // A line beyond the buses goes through a copy, which adds into
            // bus x mod O instead of overwriting what another line wrote.
            bool const direct = total < 1 && !readFlag[x] && producer[x].processor >= 0 && x < O;
            if (direct)
            {
                Processor& p = *Processors[size_t(producer[x].processor)];
                for (int k = 0; k < C; ++k)
                    p.OutputHostChannels[size_t(producer[x].group * S + k)] = bus * S + k;
                filled |= Bit(bus);
            }
            else if (total >= 1 || readFlag[x] || producer[x].processor >= 0)
            {
                int const d = before[x].data;
                OutputCopies.push_back(OutputCopy{d, selector[d], x});
            }
        }
    }
    for (int o = 0; o < O && o < 64; ++o)
        if ((filled & Bit(o)) == 0)
            ClearOutputBuses |= Bit(o);

    // The rows run one after another, so the total is the sum of each row's largest latency: rows
    // of 256 and 64 give 320.
    Latency = total;
    LatencyActive = total > 0;
    // Raised last, once the schedule is complete. CreateVoice and ForEachVoiceModule compare it
    // with the generation in the voice record and leave older records alone.
    StructureGeneration.fetch_add(1, std::memory_order_acq_rel);
    if (setup)
        Setup();
}
