/*
 * Finds module kinds by identifier and hands voice operations on to the modules of the grid. A
 * voice record carries the structure generation it was built for; a record from another generation
 * is turned away, because its sub-voice table need not match the present processors. For a module
 * the fan-out tries the processing lock shared, finds the sub-voice through the record's table and
 * calls the module. CreateVoice marks the sub-voices that started, and the later operations touch
 * only the marked ones.
 */
#include "plugin/modular/NAudioPluginModularBase.h"

#include "base/core/NException.h"

NModuleSharedLock::NModuleSharedLock(NAudioPlugin& module) noexcept
    : plugin(&module), held(module.processingLock.TryRead())
{
}

NModuleSharedLock::~NModuleSharedLock()
{
    if (!held)
        return;
    try
    {
        plugin->processingLock.ExitTriedRead();
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginModularBase::NModuleSharedLock");
    }
}

NAudioPluginModularBase::NAudioPluginModularBase(NPluginCreateParams& params) : NAudioPluginWithFX(params) {}

NAudioPluginModularBase::~NAudioPluginModularBase()
{
    SettingsItemNames.clear();
    LegacyNames.clear();
}

// Scans in order, so the first of several equal keys wins. The result points into the vector and
// does not outlive a change to the map.
NStringT<60> const* NAudioPluginModularBase::FindName(NameMap const& map, NStringT<60> const& key)
{
    for (auto const& entry : map)
        if (SameName(entry.first, key))
            return &entry.second;
    return nullptr;
}

NPluginDescriptor* NAudioPluginModularBase::GetPluginDescriptorByID_(NStringT<60> const& id) const
{
    // Two passes, so that an ID match far down the list beats a Name or FullName match near its
    // front.
    for (auto const& d : Descriptors)
        if (SameName(d->ID, id))
            return d.get();
    for (auto const& d : Descriptors)
        if (SameName(d->Name, id) || SameName(d->FullName, id))
            return d.get();
    return nullptr;
}

NPluginDescriptor* NAudioPluginModularBase::GetPluginDescriptorByID(NStringT<60> const& id) const
{
    if (NPluginDescriptor* d = GetPluginDescriptorByID_(id))
        return d;
    NStringT<60> current = id;
    // Former names may chain: with A mapped to B and B to C, a lookup of A tries B, then C. Coming
    // back to the starting name ends the search, and the step limit ends loops that do not contain
    // it.
    for (size_t step = 0; step < Descriptors.size(); ++step)
    {
        NStringT<60> const* mapped = FindName(LegacyNames, current);
        if (mapped == nullptr)
            return nullptr;
        current = *mapped;
        if (SameName(current, id))
            return nullptr;
        if (NPluginDescriptor* d = GetPluginDescriptorByID_(current))
            return d;
    }
    return nullptr;
}

int NAudioPluginModularBase::CreateVoice(NVoiceInfo const& info, NVoiceData* voice)
{
    auto* record = static_cast<NModularVoiceBase*>(voice);
    if (record->Generation != StructureGeneration.load(std::memory_order_acquire))
        return 0;
    int const n = GetProcessorCount();
    // A grid without processors still accepts the voice; there is just nothing to start.
    if (n < 1)
        return 1;
    for (int i = 0; i < n; ++i)
        if (!CreateVoice_(info, record, i))
            return 0;
    return 1;
}

bool NAudioPluginModularBase::CreateVoice_(NVoiceInfo const& info, NModularVoiceBase* voice, int index)
{
    NAudioPlugin& module = *GetProcessor(index)->Plugin;
    NModuleSharedLock lock(module);
    if (!lock.IsHeld())
        return false;
    // Sub-voices from BuiltCount on were not built, so their table entries must not be used.
    if (index >= voice->BuiltCount)
        return false;
    NVoiceData* const d = voice->GetSubVoice(index);
    if (IsVoiceEnabledForModule(index, info, voice))
    {
        // Marked before the call and unmarked if the module refuses. One refusal does not fail the
        // whole voice, whereas a lock that cannot be had does.
        d->active = 1;
        if (module.CreateVoice(info, d) == 0)
            d->active = 0;
    }
    else
        d->active = 0;
    return true;
}

void NAudioPluginModularBase::ForEachVoiceModule(NVoiceInfo const& info, NVoiceData* voice, VoiceOp op)
{
    auto* record = static_cast<NModularVoiceBase*>(voice);
    if (record->Generation != StructureGeneration.load(std::memory_order_acquire))
        return;
    int const n = GetProcessorCount();
    for (int i = 0; i < n && i < record->BuiltCount; ++i)
    {
        NAudioPlugin& module = *GetProcessor(i)->Plugin;
        NModuleSharedLock lock(module);
        // A module whose lock is taken misses this operation; the others still get it.
        if (!lock.IsHeld())
            continue;
        NVoiceData* const d = record->GetSubVoice(i);
        if (d->active == 0)
            continue;
        switch (op)
        {
        case VoiceOp::Release:
            module.ReleaseVoice(info, d);
            break;
        case VoiceOp::Stop:
            module.StopVoice(info, d);
            break;
        case VoiceOp::Restart:
            module.RestartVoice(info, d);
            break;
        case VoiceOp::Kill:
            module.KillVoice(info, d);
            break;
        }
    }
}

void NAudioPluginModularBase::ReleaseVoice(NVoiceInfo const& info, NVoiceData* voice)
{
    ForEachVoiceModule(info, voice, VoiceOp::Release);
}

void NAudioPluginModularBase::StopVoice(NVoiceInfo const& info, NVoiceData* voice)
{
    ForEachVoiceModule(info, voice, VoiceOp::Stop);
}

void NAudioPluginModularBase::RestartVoice(NVoiceInfo const& info, NVoiceData* voice)
{
    ForEachVoiceModule(info, voice, VoiceOp::Restart);
}

void NAudioPluginModularBase::KillVoice(NVoiceInfo const& info, NVoiceData* voice)
{
    ForEachVoiceModule(info, voice, VoiceOp::Kill);
}

void NAudioPluginModularBase::ProcessVoicesBefore(int n)
{
    // Pending changes are announced before the modules start on the block.
    if (TakeAnyChangePending())
        AnyChangeNotify();
    PreProcessAudioInitial(n);
    int const count = GetProcessorCount();
    for (int i = 0; i < count; ++i)
        GetProcessor(i)->Plugin->ProcessVoicesBefore(n);
}
