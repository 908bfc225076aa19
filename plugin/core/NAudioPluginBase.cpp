#include "plugin/core/NAudioPluginBase.h"

#include <algorithm>
#include <cmath>

#include <cassert>
#include <new>

#include "base/core/NLockerT.h"
#include "base/core/NMemoryPoolT.h"
#include "base/events/NEventDispatch.h"
#include "base/events/NEventSynchronizer.h"
#include "base/locks/NThreadID.h"
#include "base/strings/NTextPool.h"
#include "params/parameters/NParameter.h"

namespace
{
// Shared entry that never waits; released on scope exit.
class NTryReadLock
{
public:
    explicit NTryReadLock(NRWLock& lock_) noexcept : lock(lock_), held(lock_.Enter(false, 0, false)) {}
    ~NTryReadLock()
    {
        if (held)
            lock.Exit(0);
    }
    NTryReadLock(NTryReadLock const&) = delete;
    NTryReadLock& operator=(NTryReadLock const&) = delete;

    NRWLock& lock;
    bool const held;
};

NStringT<60> IdentifierOf(NParameter& parameter)
{
    if (!parameter.id.IsEmpty())
        return parameter.id;
    return parameter.GetParameterName(0);
}
} // namespace

NStringT<60> NAudioPluginBase::NAutomationEntry::GetIdentifier() const
{
    return NParameter::AppendSectionName(section->text, IdentifierOf(*parameter));
}

NStringT<60> NAudioPluginBase::NAutomationEntry::GetIdentifierTail() const
{
    return IdentifierOf(*parameter);
}

NStringT<60> NAudioPluginBase::NAutomationEntry::GetName() const
{
    return NParameter::AppendSectionName(section->text, parameter->GetParameterName(0));
}

void NAudioPluginBase::NAutomationEntry::RunChangeEdited(NOnNotifyParams&)
{
    plugin->ParameterEdited(index);
}

void NAudioPluginBase::NAutomationEntry::RunTouch(NOnSystemEventParams& params)
{
    if (index >= 0 && index < plugin->GetParameterCount())
        plugin->TouchAutomation(index, params.event);
}

void NAudioPluginBase::NAutomationEntry::RunSendAutomation(NOnNotifyParams&)
{
    if (index >= 0 && index < plugin->GetParameterCount())
        plugin->SendAutomation(index, parameter->GetParameterEdited());
}

void NAudioPluginBase::NAutomationEntry::RunStartAutomation(NOnNotifyParams&)
{
    double const ratio = parameter->GetParameterEdited();
    if (index >= 0 && index < plugin->GetParameterCount())
        plugin->SendAutomation(index, ratio);
    if (plugin->appliesAutomationAtOnce)
    {
        parameter->SetParameterProcessing(ratio);
        return;
    }
    // The audio thread fills the same schedule under a shared try of this
    // lock, so holding it exclusively keeps the two apart.
    if (!plugin->automationLock.Enter(true, 1, false))
    {
        // Refused upgrade: this thread reads the lock, so it is the audio
        // thread inside a block and may apply the value itself.
        parameter->SetParameterProcessing(ratio);
        return;
    }
    // Through the block's list of pending entries, or the point is never applied.
    plugin->ScheduleAutomationEvent(*this, 0, ratio, parameter->GetParameterProcessing());
    plugin->automationLock.Exit(1);
}

NAudioPluginBase::NAutomationEntry::~NAutomationEntry()
{
    ReleaseSection(section);
    Unlink();
    // A raise on another thread may still stand on this entry: once this
    // returns, none reaches it any more.
    if ((relayState.load(std::memory_order_acquire) & kWasRelayed) != 0)
        NEventWaitForDispatches();
    // Last, as a member would go: a raise that stood here may have scheduled.
    if (holdsPoints)
        Points().~NAutomationSchedule();
}

// Every entry's part runs even when an earlier one throws, as it did with a
// handler of its own. An entry that left while the raise walked is passed over.
template <class P>
void NAudioPluginBase::NAutomationEntry::Relay(void (NAutomationEntry::*part)(P&), P& params) noexcept
{
    for (NAutomationEntry* e = this; e != nullptr; e = e->relayNext.load(std::memory_order_acquire))
    {
        if (!e->IsAttached())
            continue;
        try
        {
            (e->*part)(params);
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NEventReportHandlerException("NEvent::ExecuteImmediately");
        }
    }
}

namespace
{
using NEntry = NAudioPluginBase::NAutomationEntry;
// Only entries are ever a parameter's link.
NEntry& EntryOf(NParameterAutomationLink& link) noexcept { return static_cast<NEntry&>(link); }
} // namespace

NParameterAutomationLink::Relays const NAudioPluginBase::NAutomationEntry::kRelays{
    [](NParameterAutomationLink& link, NOnNotifyParams& params) noexcept
    { EntryOf(link).Relay(&NAutomationEntry::RunChangeEdited, params); },
    [](NParameterAutomationLink& link, NOnSystemEventParams& params) noexcept
    { EntryOf(link).Relay(&NAutomationEntry::RunTouch, params); },
    [](NParameterAutomationLink& link, NOnNotifyParams& params) noexcept
    { EntryOf(link).Relay(&NAutomationEntry::RunSendAutomation, params); },
    [](NParameterAutomationLink& link, NOnNotifyParams& params) noexcept
    { EntryOf(link).Relay(&NAutomationEntry::RunStartAutomation, params); },
    [](NParameterAutomationLink& link) noexcept
    {
        NEventSynchronizer sync;
        // Nothing raises a parameter while it is destroyed: the relay comes apart.
        for (NAutomationEntry* e = &EntryOf(link); e != nullptr;)
        {
            NAutomationEntry* const next = e->relayNext.load(std::memory_order_relaxed);
            e->relayState.store(kWasRelayed | kParameterGone, std::memory_order_release);
            e->relayNext.store(nullptr, std::memory_order_release);
            e = next;
        }
    },
};

void NAudioPluginBase::NAutomationEntry::Attach()
{
    NEventSynchronizer sync;
    if (IsAttached() || !HasParameter())
        return;
    relayState.store(kRelayed | kWasRelayed, std::memory_order_release);
    // Left over from an earlier relay.
    relayNext.store(nullptr, std::memory_order_relaxed);
    // Only entries are ever a parameter's link.
    auto* tail = static_cast<NAutomationEntry*>(parameter->GetAutomationLink());
    if (tail == nullptr)
    {
        parameter->SetAutomationLink(this);
        return;
    }
    while (NAutomationEntry* next = tail->relayNext.load(std::memory_order_relaxed))
        tail = next;
    tail->relayNext.store(this, std::memory_order_release);
}

void NAudioPluginBase::NAutomationEntry::Unlink()
{
    NEventSynchronizer sync;
    if (!IsAttached())
        return;
    relayState.store(kWasRelayed, std::memory_order_release);
    // relayNext stays: a raise standing here still reaches the rest. The
    // parameter is still there (its destruction takes every entry out first).
    NAutomationEntry* const next = relayNext.load(std::memory_order_relaxed);
    auto* e = static_cast<NAutomationEntry*>(parameter->GetAutomationLink());
    if (e == this)
    {
        // The first: the parameter's link passes on.
        parameter->SetAutomationLink(next);
        return;
    }
    for (; e != nullptr; e = e->relayNext.load(std::memory_order_relaxed))
    {
        if (e->relayNext.load(std::memory_order_relaxed) == this)
        {
            e->relayNext.store(next, std::memory_order_release);
            return;
        }
    }
}

NAudioPluginBase::NAutomationEntry* NAudioPluginBase::NAutomationEntry::GetRelayHead() noexcept
{
    NEventSynchronizer sync;
    if (!IsAttached())
        return this;
    return static_cast<NAutomationEntry*>(parameter->GetAutomationLink());
}

namespace
{
// Gone with the last entry, so an unloaded library leaves no pool behind.
using NEntryPool = NSharedPoolT<NAudioPluginBase::NAutomationEntry, 65536>;
// An entry that holds points and its schedule after it.
struct NEntryWithPoints
{
    alignas(NAudioPluginBase::NAutomationEntry) alignas(NAutomationSchedule) unsigned char
        bytes[sizeof(NAudioPluginBase::NAutomationEntry) + sizeof(NAutomationSchedule)];
};
using NPointEntryPool = NSharedPoolT<NEntryWithPoints, 65536>;
// The flags and the position share a word, the section is a pointer.
static_assert(sizeof(NAudioPluginBase::NAutomationEntry) == 40, "an entry per parameter and ancestor stays small");
static_assert(sizeof(NAudioPluginBase::NAutomationEntry) % alignof(NAutomationSchedule) == 0,
              "the schedule follows the entry aligned");
static_assert(sizeof(NEntryWithPoints) == 56, "an entry that holds points and its schedule");
// One per run of a section in a registry.
using NSectionPool = NSharedPoolT<NAudioPluginBase::NAutomationEntry::NSectionText, 16384>;
static_assert(sizeof(NAudioPluginBase::NAutomationEntry::NSectionText) == 24, "a text and its count");
} // namespace

NAudioPluginBase::NAutomationEntry::NSectionText* NAudioPluginBase::NAutomationEntry::NewSection(NStringT<4> const& text)
{
    return new (NSectionPool::Alloc()) NSectionText{text, 1};
}

void NAudioPluginBase::NAutomationEntry::ReleaseSection(NSectionText* s) noexcept
{
    if (s == nullptr || --s->holders > 0)
        return;
    s->~NSectionText();
    NSectionPool::Free(s);
}

NAudioPluginBase::NAutomationEntry* NAudioPluginBase::NAutomationEntry::Make(NAudioPluginBase& plugin_,
                                                                             NParameter& parameter_,
                                                                             NSectionText& section_)
{
    bool const holds = HoldsPoints(plugin_, parameter_);
    void* const place = holds ? NPointEntryPool::Alloc() : NEntryPool::Alloc();
    auto* entry = new (place) NAutomationEntry(plugin_, parameter_, section_, holds);
    if (holds)
        new (reinterpret_cast<unsigned char*>(place) + sizeof(NAutomationEntry)) NAutomationSchedule(false);
    return entry;
}

void NAudioPluginBase::NAutomationEntry::operator delete(NAutomationEntry* entry, std::destroying_delete_t) noexcept
{
    bool const holds = entry->holdsPoints;
    entry->~NAutomationEntry();
    if (holds)
        NPointEntryPool::Free(entry);
    else
        NEntryPool::Free(entry);
}

NAutomationSchedule const& NAudioPluginBase::NAutomationEntry::NoSchedule() noexcept
{
    static NAutomationSchedule const none(false);
    return none;
}

std::atomic<uint8_t> NAudioPluginBase::AutomationCompatibilityMode{255};
std::atomic<int32_t> NAudioPluginBase::UndoInProgress{0};

NAudioPluginBase::NAudioPluginBase()
{
    // Before any entry of this registry can be a parameter's link.
    NParameterAutomationLink::SetRelays(NAutomationEntry::kRelays);
    OnParameterSetChange.Add(this, &NAudioPluginBase::OnParameterSetChangeHandler);
    OnParameterSetChangeAfter.Add(this, &NAudioPluginBase::OnParameterSetChangeAfterHandler);
}

NAudioPluginBase::~NAudioPluginBase()
{
    // The parameters (members of derived classes) are gone; the entries only
    // release themselves.
    entries.Clear();
    NAutomationEntry::ReleaseSection(lastSection);
}

void NAudioPluginBase::AddParameter(NParameter& parameter, NStringT<60> const& section)
{
    if (GetParameterIndex(parameter) >= 0)
        return;
    if (parameter.owner == nullptr)
        parameter.owner = this;
    // Sections repeat across instances and registries: one pooled block each.
    if (lastSection == nullptr || !NParameterTextEquals(lastSection->text, section))
    {
        NAutomationEntry::NSectionText* const next = NAutomationEntry::NewSection(NTextPool::Intern(section));
        NAutomationEntry::ReleaseSection(lastSection);
        lastSection = next;
    }
    auto* entry = NAutomationEntry::Make(*this, parameter, *lastSection);
    entry->index = entries.GetCount();
    entries.Add(entry);
    IndexEntry(entry);
    InvalidateLookup();
}

namespace
{
static_assert(sizeof(uintptr_t) == 8, "slots keep a tag above a 48-bit address");
constexpr int kTagShift = 48;
constexpr uintptr_t kAddressMask = (uintptr_t(1) << kTagShift) - 1;

uint64_t MixAddress(NParameter const* parameter) noexcept
{
    // The low bits of an address say little: mix the whole word.
    uint64_t h = reinterpret_cast<uintptr_t>(parameter);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// The table position comes from the low bits of the mix, the tag from its top
// bits, never 0 (an empty slot is 0).
uintptr_t TagOf(uint64_t h) noexcept
{
    return (uintptr_t(h >> kTagShift) | 1u) << kTagShift;
}

template <class Slot>
void InsertSlot(std::vector<Slot>& table, NAudioPluginBase::NAutomationEntry* entry)
{
    auto const address = reinterpret_cast<uintptr_t>(entry);
    if ((address & ~kAddressMask) != 0)
        throw std::bad_alloc();
    size_t const mask = table.size() - 1;
    uint64_t const h = MixAddress(entry->parameter);
    size_t i = size_t(h) & mask;
    while (table[i].word != 0)
        i = (i + 1) & mask;
    table[i] = Slot{address | TagOf(h)};
}
} // namespace

void NAudioPluginBase::IndexEntry(NAutomationEntry* entry)
{
    if (size_t(indexedCount + 1) * 2 > registered.size())
    {
        // The narrowest power of two that stays at most half full. A small
        // table grows fourfold, so a module's registration rebuilds it
        // rarely; past kQuadGrowthSlots the memory matters more than a rebuild.
        constexpr int kQuadGrowthSlots = 4096;
        int const needed = 2 * (indexedCount + 1);
        int const wanted = needed <= kQuadGrowthSlots / 2 ? 2 * needed : needed;
        size_t const size = size_t(NListDetail::PowerOfTwoAtLeast(std::max(16, wanted)));
        registered.assign(size, NRegisteredSlot{0});
        indexedCount = 0;
        for (NAutomationEntry* e : entries)
        {
            if (e != entry)
            {
                InsertSlot(registered, e);
                ++indexedCount;
            }
        }
    }
    InsertSlot(registered, entry);
    ++indexedCount;
}

void NAudioPluginBase::CompactIndex()
{
    // Registration grows a small table fourfold and keeps it at most half
    // full; the complete registry is read far more than it changes, and up
    // to five eighths full a hit still takes under two probes on average.
    int const n = std::max(indexedCount, entries.GetCount());
    size_t const tight = size_t(NListDetail::PowerOfTwoAtLeast(std::max(16, n + (n * 3 + 4) / 5)));
    if (tight >= registered.size())
        return;
    std::vector<NRegisteredSlot> table(tight, NRegisteredSlot{0});
    for (NAutomationEntry* e : entries)
        InsertSlot(table, e);
    registered.swap(table);
}

void NAudioPluginBase::AddParameter(NParameter& parameter, NStringT<60> const& section, int version,
                                    int hostAutomatable, char keepLarger)
{
    parameter.version = (keepLarger != 0 && parameter.version > version) ? parameter.version : version;
    if (hostAutomatable >= 0)
        parameter.SetFlag(NParameterFlags::HostVisible, hostAutomatable != 0);
    AddParameter(parameter, section);
}

void NAudioPluginBase::ClearParameters()
{
    for (NAutomationEntry* e : entries)
        if (e->HasParameter())
            e->parameter->SetFlag(NParameterFlags::Automated, false);
    pendingEntryCount = 0;
    entries.Clear();
    registered.clear();
    registered.shrink_to_fit();
    indexedCount = 0;
    NAutomationEntry::ReleaseSection(lastSection);
    lastSection = nullptr;
    hostParameterCount = 0;
    InvalidateLookup();
}

void NAudioPluginBase::DetachEntriesExcept(std::span<NAudioPluginBase const* const> kept)
{
    auto const goes = [kept](NAutomationEntry const& entry) {
        return std::find(kept.begin(), kept.end(), entry.plugin) == kept.end();
    };
    NEventSynchronizer sync;
    for (NAutomationEntry* e : entries)
    {
        if (!e->IsAttached())
            continue;
        NAutomationEntry* const head = e->GetRelayHead();
        // The others leave first, so a leaving head hands its handlers
        // straight to the first entry that stays: one list per event at most.
        for (NAutomationEntry* n = head->GetRelayNext(); n != nullptr;)
        {
            NAutomationEntry* const next = n->GetRelayNext();
            if (goes(*n))
                n->Unlink();
            n = next;
        }
        if (goes(*head))
            head->Unlink();
    }
}

void NAudioPluginBase::AddParameters()
{
    for (int i = 0; i < parameters.GetCount(); ++i)
    {
        if (parameters[i] != nullptr)
            AddParameter(*parameters[i], NStringT<60>());
    }
    for (int i = 0; i < parameterExtensions.GetCount(); ++i)
        AddParametersExt(*parameterExtensions[i]);
}

void NAudioPluginBase::AddParametersExt(NParameterExt& extension)
{
    extension.AddParametersToPlugin(*this);
}

void NAudioPluginBase::InitializePlugin()
{
    ClearParameters();
    AddParameters();
}

void NAudioPluginBase::Setup_Locked()
{
    interpolationReset = true;
    SetParametersChanged();
}

void NAudioPluginBase::InitializeParametersAfterChange()
{
    InitializeParameters(0);
}

void NAudioPluginBase::OnParameterSetChangeHandler(NOnNotifyParams&)
{
    NLockerT<0> processing(processingLock, true, 1);
    EnterDataLockExclusive();
    try
    {
        ClearParameters();
        DestroyVoices();
    }
    catch (...)
    {
        ExitDataLockExclusive();
        throw;
    }
    ExitDataLockExclusive();
}

void NAudioPluginBase::OnParameterSetChangeAfterHandler(NOnNotifyParams&)
{
    if (avoidInitializeParameters)
        return;
    NLockerT<0> processing(processingLock, true, 1);
    EnterDataLockExclusive();
    try
    {
        InitializeParametersAfterChange();
    }
    catch (...)
    {
        ExitDataLockExclusive();
        throw;
    }
    ExitDataLockExclusive();
}

void NAudioPluginBase::EnterDataLockExclusive()
{
    // Callers here already hold the processing lock exclusively, so the
    // nested entry takes it again without waiting and no block is running.
    assert(processingLock.writer.load(std::memory_order_acquire) == NCurrentThreadID()
           && processingLock.writerCount.load(std::memory_order_acquire) > 0);
    dataLock.Enter(true, 1, false);
}

void NAudioPluginBase::ExitDataLockExclusive()
{
    dataLock.Exit(1);
}

void NAudioPluginBase::InitFeedback()
{
    if (shared->feedback == nullptr)
        shared->feedback = std::make_unique<NPluginFeedbackState>();
}

void NAudioPluginBase::InitializeParameters(char reinitialize)
{
    if (avoidInitializeParameters)
        return;
    NLockerT<0> locked(processingLock, true, 1);
    shared->parameterReplacementLog = NStringT<60>();
    PostProcessParameters();
    int const n = entries.GetCount();
    int hostCount = 0;
    for (int i = 0; i < n; ++i)
    {
        if (entries[i]->parameter->HasFlag(NParameterFlags::HostVisible))
            ++hostCount;
    }
    if (!keepsParameterOrder)
    {
        // Stable: host-facing ones keep their order at the front, the rest behind.
        NListT<NAutomationEntry, NItemType::Borrowed, 0, 0> ordered;
        ordered.AllocateSpecific(n);
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int i = 0; i < n; ++i)
            {
                bool const host = entries[i]->parameter->HasFlag(NParameterFlags::HostVisible);
                if (host == (pass == 0))
                    ordered.Add(entries[i]);
            }
        }
        for (int i = 0; i < n; ++i)
            entries[i] = ordered[i];
    }
    hostParameterCount = hostCount;
    // Registration grew the list by doubling; complete, it needs no more.
    if (entries.GetCapacity() > n)
        entries.AllocateSpecific(n);
    CompactIndex();
    for (int i = 0; i < n; ++i)
    {
        NAutomationEntry* e = entries[i];
        NParameter* p = e->parameter;
        e->index = i;
        if (e->holdsPoints)
            e->Points().Clear();
        e->Attach();
        p->SetFlag(NParameterFlags::Automated, true);
        if (reinitialize != 0)
            p->InitializeByEdited();
    }
    // Room to list every entry that holds points, so scheduling never allocates:
    // only those get rooms, and each is listed once. An ancestor's entries for
    // a nested plug-in's parameters (two in three) wait in that plug-in's list.
    size_t holding = 0;
    for (int i = 0; i < n; ++i)
    {
        if (entries[i]->holdsPoints)
            ++holding;
    }
    pendingEntries.assign(holding, nullptr);
    pendingEntries.shrink_to_fit();
    pendingEntryCount = 0;
    if (&GetPointRoot() == this)
    {
        // The host addresses the top level's host-facing entries only; their
        // points wait in the owners' entries, which get their rooms now (a
        // discrete value applies at once and never waits). The audio thread's
        // other first points take the reserve's.
        for (int i = 0; i < hostCount; ++i)
        {
            NAudioPluginBase* owner = this;
            NAutomationEntry* target = PointTargetOf(*entries[i], owner);
            if (target->holdsPoints && !target->parameter->HasFlag(NParameterFlags::Discrete))
                target->Points().EnsureRoom();
        }
        pointRoomReserve.Fill();
    }
    else
        pointRoomReserve.Release();
    InvalidateLookup();
    AnyChangeNotify();
}

int NAudioPluginBase::GetRoomCount() const noexcept
{
    int n = 0;
    for (NAutomationEntry const* e : entries)
        n += e->GetSchedule().HasRoom() ? 1 : 0;
    return n;
}

NParameter* NAudioPluginBase::GetParameter(int index) const noexcept
{
    NAutomationEntry* e = GetEntry(index);
    return e == nullptr ? nullptr : e->parameter;
}

NAudioPluginBase::NAutomationEntry* NAudioPluginBase::GetEntry(int index) const noexcept
{
    if (index < 0 || index >= entries.GetCount())
        return nullptr;
    return entries[index];
}

int NAudioPluginBase::GetParameterIndex(NParameter const& parameter) const noexcept
{
    if (registered.empty())
        return -1;
    size_t const mask = registered.size() - 1;
    uint64_t const h = MixAddress(&parameter);
    uintptr_t const tag = TagOf(h);
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask)
    {
        uintptr_t const word = registered[i].word;
        if (word == 0)
            return -1;
        if ((word & ~kAddressMask) != tag)
            continue;
        auto const* entry = reinterpret_cast<NAutomationEntry const*>(word & kAddressMask);
        if (entry->parameter == &parameter)
            return entry->index;
    }
}

NStringT<60> NAudioPluginBase::GetParameterID(int index) const
{
    NAutomationEntry* e = GetEntry(index);
    return e == nullptr ? NStringT<60>() : e->GetIdentifier();
}

NStringT<60> NAudioPluginBase::GetParameterIDForHost(int index, char flag) const
{
    NAutomationEntry* e = GetEntry(index);
    if (e == nullptr)
        return NStringT<60>();
    if (e->parameter->HasParameterIDForHost())
        return NParameter::AppendSectionName(e->GetSection(), e->parameter->GetParameterIDForHost(flag));
    return e->GetIdentifier();
}

void NAudioPluginBase::ProcessHostAutomationRequest(int offset, int index, double value)
{
    if (index < 0 || index >= hostParameterCount || index >= entries.GetCount() || std::isnan(value))
        return;
    NTryReadLock automation(automationLock);
    if (!automation.held)
        return;
    NTryReadLock processing(processingLock);
    if (!processing.held)
        return;
    double const ratio = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    NAutomationEntry& entry = *entries[index];
    NParameter& p = *entry.parameter;
    double const current = p.GetParameterProcessing();
    if (!p.SetParameterEdited(ratio))
        return;
    if (p.HasFlag(NParameterFlags::Discrete) || appliesAutomationAtOnce)
        p.SetParameterProcessing(ratio);
    else
        ScheduleAutomationEvent(entry, offset, ratio, current);
}

void NAudioPluginBase::SendAllAutomation()
{
    // The host's echoes of what is sent now are dropped.
    automationInProgress.fetch_add(1);
    struct NLeave
    {
        std::atomic<int32_t>& c;
        ~NLeave() { c.fetch_sub(1); }
    } leave{automationInProgress};
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        NParameter* p = entries[i]->parameter;
        if (p->HasFlag(NParameterFlags::SendWithAll))
            p->RaiseSendAutomation();
    }
}

void NAudioPluginBase::SendAutomation(int, double) {}

void NAudioPluginBase::TouchAutomation(int, NSystemEvent*) {}

void NAudioPluginBase::ParameterEdited(int) {}

bool NAudioPluginBase::GetBCParameterID(NStringT<60>&)
{
    return false;
}
