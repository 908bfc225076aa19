#include <climits>
#include <cmath>

#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterFlags.h"
#include "plugin/core/NAudioPluginBase.h"

namespace
{
// A point's offset in the owner's processing samples of the current block.
inline int64_t LocalOffset(NAudioPluginBase const& owner, int32_t offset, int factor) noexcept
{
    double const local = (double(offset) - owner.scheduleOrigin) * owner.scheduleScale;
    double const rounded = std::floor(local + 1e-9);
    if (rounded < 0.0)
        return 0;
    if (rounded > double(INT_MAX / 16))
        return int64_t(INT_MAX / 16) * factor;
    return int64_t(rounded) * factor;
}
} // namespace

bool NAudioPluginBase::NAutomationEntry::HoldsPoints(NAudioPluginBase& plugin_, NParameter& parameter_)
{
    NParameterOwner* const owner = parameter_.GetOwner();
    return owner == nullptr || owner == static_cast<NParameterOwner*>(&plugin_)
           || dynamic_cast<NAudioPluginBase*>(owner) == nullptr;
}

NAudioPluginBase::NAutomationEntry* NAudioPluginBase::PointTargetOf(NAutomationEntry& entry,
                                                                    NAudioPluginBase*& owner) noexcept
{
    NParameter& p = *entry.parameter;
    // A nested plug-in's parameter waits in its owner's schedule.
    owner = this;
    if (p.GetOwner() != nullptr && p.GetOwner() != static_cast<NParameterOwner*>(this))
    {
        auto* nested = dynamic_cast<NAudioPluginBase*>(p.GetOwner());
        if (nested != nullptr)
        {
            NAutomationEntry* own = nested->GetEntry(nested->GetParameterIndex(p));
            if (own != nullptr)
            {
                owner = nested;
                return own;
            }
        }
    }
    return &entry;
}

bool NAudioPluginBase::FindRoom(NAudioPluginBase& owner, NAutomationEntry& target) noexcept
{
    if (!target.holdsPoints)
        return false;
    if (target.Points().HasRoom())
        return true;
    NAudioPluginBase& root = owner.GetPointRoot();
    // A block in progress on this thread: the audio thread, which takes a
    // room made beforehand.
    if (root.processingLock.IsReadByCaller() || owner.processingLock.IsReadByCaller())
    {
        if (root.pointRoomReserve.GiveRoom(target.Points()))
            return true;
        root.pointsWithoutRoom.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    try
    {
        target.Points().EnsureRoom();
        return true;
    }
    catch (...)
    {
        root.pointsWithoutRoom.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
}

void NAudioPluginBase::ScheduleAutomationEvent(NAutomationEntry& entry, int offset, double ratio, double current)
{
    NParameter& p = *entry.parameter;
    bool const subBlock = p.HasFlag(NParameterFlags::SubBlockAutomation);
    NAudioPluginBase* owner = this;
    NAutomationEntry* target = PointTargetOf(entry, owner);
    if (!target->holdsPoints)
    {
        // Nowhere to wait (a nested plug-in's parameter it has not registered).
        p.SetParameterProcessing(ratio);
        return;
    }
    NAutomationSchedule& schedule = target->Points();
    if (schedule.GetCount() == 0)
    {
        if (owner->pendingEntryCount >= int32_t(owner->pendingEntries.size()) || !FindRoom(*owner, *target))
        {
            // No room to list it (not set up yet, or the reserve ran dry on
            // the audio thread): the value applies now.
            p.SetParameterProcessing(ratio);
            return;
        }
        if (!schedule.Add(offset, ratio, current, subBlock))
            return;
        owner->pendingEntries[size_t(owner->pendingEntryCount++)] = target;
        return;
    }
    schedule.Add(offset, ratio, current, subBlock);
}

int NAudioPluginBase::InterpolationPrepare(int position, int end, int factor) const noexcept
{
    int64_t next = end;
    for (int e = 0; e < pendingEntryCount; ++e)
    {
        NAutomationSchedule const& schedule = pendingEntries[size_t(e)]->Points();
        // Every point ends the sub-block before it, switch or not: a value the
        // host sets at offset s holds from s, however the host cuts its blocks.
        for (int i = 0; i < schedule.GetCount(); ++i)
        {
            int64_t const at = LocalOffset(*this, schedule[i].offset, factor);
            if (at > position)
            {
                if (at < next)
                    next = at;
                break;
            }
        }
    }
    for (int i = 0; i < midiQueue.GetCount(); ++i)
    {
        int64_t const at = int64_t(midiQueue[i].offset) * factor;
        if (at > position)
        {
            if (at < next)
                next = at;
            break;
        }
    }
    return int(next);
}

void NAudioPluginBase::ApplyScheduledPoints(int end, int factor) noexcept
{
    int kept = 0;
    for (int e = 0; e < pendingEntryCount; ++e)
    {
        NAutomationEntry* entry = pendingEntries[size_t(e)];
        NAutomationSchedule& schedule = entry->Points();
        int used = 0;
        while (used < schedule.GetCount() && LocalOffset(*this, schedule[used].offset, factor) < end)
            ++used;
        // The last point before the end holds; the ramp of the parameter
        // runs from the value it had.
        if (used > 0)
            entry->parameter->SetParameterProcessing(schedule[used - 1].ratio);
        schedule.RemoveFirst(used);
        if (schedule.GetCount() > 0)
            pendingEntries[size_t(kept++)] = entry;
    }
    pendingEntryCount = kept;
}

void NAudioPluginBase::ClearScheduledPoints() noexcept
{
    // A value set while nothing was processed (an edit while the plug-in was off) is the
    // parameter's value from now on: its last point applies instead of being lost.
    for (int e = 0; e < pendingEntryCount; ++e)
    {
        NAutomationEntry* entry = pendingEntries[size_t(e)];
        NAutomationSchedule& schedule = entry->Points();
        if (schedule.GetCount() > 0)
            entry->parameter->SetParameterProcessing(schedule[schedule.GetCount() - 1].ratio);
        schedule.Clear();
    }
    pendingEntryCount = 0;
    midiQueue.Clear();
}

void NAudioPluginBase::ScheduleMIDIEvent(int offset, char const* bytes)
{
    if (bytes == nullptr)
        return;
    uint8_t const b[4] = {uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3])};
    midiQueue.Add(offset, b);
}
