/*
 * Implements how a parameter reports changes, ties itself to an editor control, and names and
 * stores itself. A control's change reaches NotifyChanged, which starts automation or announces
 * the value for processing, then raises the edited event and queues a change for the GUI. The
 * automation event block is made on first use and published atomically, so raising an event before
 * that doesn't make it. Initialize should run before the naming and storage members are used,
 * since it sets the name and id they build on.
 */
#include "params/parameters/NParameter.h"

#include <memory>

#include "base/events/NEventDispatch.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "base/strings/NTextPool.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameterControl.h"
#include "params/values/NValueNumber.h"

constinit std::atomic<NParameterAutomationLink::Relays const*> NParameterAutomationLink::relays{nullptr};

NParameter::~NParameter()
{
    // Handlers of other objects' events must not run into a half-destroyed parameter.
    Clear();
    changeProcessing.Reset();
    {
        // The entries outlive the parameter (their registry drops them later).
        NEventSynchronizer sync;
        if (NParameterAutomationLink* link = automationLink.exchange(nullptr, std::memory_order_acq_rel))
            link->ParameterGone();
    }
    delete automationEvents.exchange(nullptr, std::memory_order_acq_rel);
}

NParameterAutomationEvents& NParameter::AutomationEvents()
{
    // Its own heap block, not a shared pool's: a destroyed instance gives it back.
    if (NParameterAutomationEvents* e = automationEvents.load(std::memory_order_acquire))
        return *e;
    auto fresh = std::make_unique<NParameterAutomationEvents>();
    NParameterAutomationEvents* none = nullptr;
    // When two threads get here together, one exchange wins. The loser receives the winner's block
    // in none and returns it, while fresh frees the unused one on leaving.
    if (automationEvents.compare_exchange_strong(none, fresh.get(), std::memory_order_acq_rel,
                                                 std::memory_order_acquire))
        return *fresh.release();
    return *none;
}

NParameterAutomationEvents const& NParameter::FoundAutomationEvents() const noexcept
{
    static NParameterAutomationEvents const unmade{};
    NParameterAutomationEvents const* e = automationEvents.load(std::memory_order_acquire);
    return e != nullptr ? *e : unmade;
}

namespace
{
// The registry's relay first, counted as a dispatch so that an entry's
// destruction waits for it, then the event's own handlers.
template <class P, class Relay, class Event>
void RaiseAutomation(NParameterAutomationLink* link, NParameterAutomationEvents* made, P params, Relay relay,
                     Event event)
{
    if (link != nullptr)
    {
        // The guard's scope ends before the event's own handlers run, so it covers the relay
        // alone.
        NEventDispatchGuard guard;
        (link->*relay)(params);
    }
    if (made != nullptr)
        (made->*event).ExecuteImmediately(params);
}
} // namespace

void NParameter::RaiseChangeEdited()
{
    // Loads the block directly instead of calling AutomationEvents(), which would allocate it; a
    // null block just skips the handlers. The other raisers do the same.
    RaiseAutomation(GetAutomationLink(), automationEvents.load(std::memory_order_acquire), NOnNotifyParams(this, 0),
                    &NParameterAutomationLink::RelayChangeEdited, &NParameterAutomationEvents::changeEdited);
}

void NParameter::RaiseStartAutomation()
{
    RaiseAutomation(GetAutomationLink(), automationEvents.load(std::memory_order_acquire), NOnNotifyParams(this, 0),
                    &NParameterAutomationLink::RelayStartAutomation, &NParameterAutomationEvents::startAutomation);
}

void NParameter::RaiseSendAutomation()
{
    RaiseAutomation(GetAutomationLink(), automationEvents.load(std::memory_order_acquire), NOnNotifyParams(this, 0),
                    &NParameterAutomationLink::RelaySendAutomation, &NParameterAutomationEvents::sendAutomation);
}

void NParameter::RaiseTouch(NSystemEvent* event)
{
    RaiseAutomation(GetAutomationLink(), automationEvents.load(std::memory_order_acquire),
                    NOnSystemEventParams(this, event), &NParameterAutomationLink::RelayTouch,
                    &NParameterAutomationEvents::touch);
}

NParameterEvent& NParameter::OnChangeProcessing()
{
    // Its own heap block, not a shared pool's: a destroyed instance gives it back.
    return changeProcessing.Get();
}

NParameterEvent const& NParameter::OnChangeProcessing() const noexcept
{
    static NParameterEvent const unmade{};
    NParameterEvent const* e = changeProcessing.Find();
    return e != nullptr ? *e : unmade;
}

// This base version ignores the value and only announces a change: to the owner first, then to the
// parameter's own hook, then to the listeners.
void NParameter::SetParameterProcessing(double)
{
    if ((flags & NParameterFlags::NotifyOwner) != 0 && owner != nullptr)
        owner->SetParametersChanged();
    OnOwnProcessingChange();
    // Never made: nobody listens, and the audio thread makes nothing.
    changeProcessing.ExecuteImmediately(NOnNotifyParams(this, 0));
}

bool NParameter::SetParameterEdited(double)
{
    QueueChange();
    return true;
}

void NParameter::QueueChange()
{
    // Nobody listening, the event lock is not asked at all: the audio thread
    // raises this too. Attaching publishes the handler list (seq_cst), so a
    // change made after that finds the handler and is queued.
    if (OnChange.GetHandlerCount() == 0)
        return;
    NEventSynchronizer sync;
    // One queued change is enough, as the event carries the parameter and not its value: three
    // edits before the queue runs lead to one event.
    if (OnChange.GetPendingCount() != 0)
        return;
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

// For an automated, continuous parameter this raises the start of automation and doesn't call
// SetParameterProcessing itself. A discrete or non-automated one, or a call with withoutAutomation
// set, goes to processing directly. The edited event and the GUI change come after that step.
void NParameter::NotifyChanged(char edited, char withoutAutomation, char toGUI)
{
    if (withoutAutomation == 0 && (flags & NParameterFlags::Automated) != 0 && (flags & NParameterFlags::Discrete) == 0)
        RaiseStartAutomation();
    else
        SetParameterProcessing(GetParameterEdited());
    if (edited != 0)
        RaiseChangeEdited();
    if (toGUI != 0)
        QueueChange();
}

void NParameter::RegisterEditor(NParameterControl& control)
{
    // ForwardChange is tested once, here, while the touch handler tests its flag again on each
    // touch. Clearing ForwardTouch later therefore takes effect, and clearing ForwardChange
    // doesn't.
    if ((flags & NParameterFlags::ForwardChange) != 0)
        control.OnChange.Add(this, &NParameter::OnParameterChangeHandler);
    if ((flags & NParameterFlags::ForwardTouch) != 0)
        control.OnTouch.Add(this, &NParameter::OnParameterTouchHandler);
    OnChange.Add(&control, &NParameterControl::OnPerformActualise);
    // The control names its parameter under the parameter tag: the slot that has it, or
    // the first free one. A control with every slot taken keeps its tags.
    auto* free = static_cast<NTagSet<16>::Slot*>(nullptr);
    for (auto& slot : control.tags.slots)
    {
        if (slot.tag == kControlTag)
        {
            free = &slot;
            break;
        }
        // Remembers the first free slot but keeps looking, since a later slot may already carry
        // the tag and the control would otherwise end up with two.
        if (slot.tag == -1 && free == nullptr)
            free = &slot;
    }
    if (free != nullptr)
    {
        free->tag = kControlTag;
        free->kind = 0;
        // A plain address without ownership: GetParameterByControl casts it back, so its result is
        // valid only while the parameter lives.
        free->value = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
    }
}

void NParameter::OnParameterChangeHandler(NOnNotifyParams&)
{
    NotifyChanged(1, 0, 1);
}

void NParameter::OnParameterTouchHandler(NOnSystemEventParams& params)
{
    if ((flags & NParameterFlags::ForwardTouch) != 0)
        RaiseTouch(params.event);
}

NParameter* NParameter::GetParameterByControl(NParameterControl const* control) noexcept
{
    if (control == nullptr)
        return nullptr;
    for (auto const& slot : control->tags.slots)
        if (slot.tag == kControlTag)
            return reinterpret_cast<NParameter*>(static_cast<intptr_t>(slot.value));
    return nullptr;
}

// Joins the two with " - " unless the section already ends in "- ": "Filter" and "Cutoff" give
// "Filter - Cutoff", and so do "Filter - " and "Cutoff". An empty part adds no separator.
NStringT<60> NParameter::AppendSectionName(NStringT<60> const& section, NStringT<60> const& name)
{
    if (name.IsEmpty())
        return section;
    if (section.IsEmpty())
        return name;
    NStringT<60> result(section);
    int const n = section.GetLength();
    bool const endsWithDash = n >= 2 && section[n - 2] == '-' && section[n - 1] == ' ';
    if (!endsWithDash)
        result << " - ";
    result << name;
    return result;
}

NStringT<60> NParameterWithGUI::GetParameterName(char alternative)
{
    if (alternative != 0 && (flags & NParameterFlags::UseAlternativeName) != 0)
        return alternativeName;
    return name;
}

NControl* NParameterWithGUI::CreateParameterEditorNoLabel(NControl&, NPtr<NControl, false>&,
                                                          NParameterControlType::Enum*)
{
    return nullptr;
}

void NParameterWithGUI::UpdateEditorState()
{
    if (editor == nullptr)
        return;
    editor->SetEnabled((flags & NParameterFlags::Enabled) != 0 ? 1 : 0);
    editor->SetVisible((guiFlags & NParameterGUIFlags::Visible) != 0 ? 1 : 0);
}

// The identifier decides storage: "~" empties the id and clears Stored, so IsStoreSkipped returns
// true, and an empty one reuses the name as id. An empty name with an identifier other than "~"
// leaves both name and id as they were.
void NParameterWithGUI::Initialize(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier,
                                   NStringT<60> const& help)
{
    // Every instance names its parameters alike: the texts are pooled, so
    // only the first instance makes their blocks.
    if (NParameterTextEquals(identifier, NStringT<4>("~")))
    {
        name = NTextPool::Intern(name_);
        id = NStringT<4>();
        flags &= ~NParameterFlags::Stored;
    }
    else if (!name_.IsEmpty())
    {
        name = NTextPool::Intern(name_);
        id = identifier.IsEmpty() ? name : NTextPool::Intern(identifier);
    }
    helpText = NTextPool::Intern(help);
    if (plugin != nullptr)
    {
        // Registration comes last, when name, id and help text are already set for the owner to
        // read.
        owner = plugin;
        plugin->AppendParameter(*this);
    }
}

// The key is a prefix plus the id. With trim and StripIndexInKey, digits and whitespace go from
// both ends, so numbered siblings share a key: "Level 12" gives "parameterLevel", or
// "parameterLevel12" with both keep flags.
NStringT<60> NParameterWithGUI::GetStorageIdentifier(char shortForm, char trim) const
{
    NStringT<60> key(shortForm != 0 ? "#" : "parameter");
    key << id;
    if (trim == 0 || (guiFlags & NParameterGUIFlags::StripIndexInKey) == 0)
        return key;
    int const n = key.GetLength();
    bool const keepLast = (flags & NParameterFlags::KeepLastCharacter) != 0;
    // A one-unit key has no second-last unit to keep.
    bool const keepSecondLast = (flags & NParameterFlags::KeepSecondLastCharacter) != 0 && n >= 2;
    // Both characters are read before trimming, which may remove them. The prefix keeps n at 1 or
    // more, so n - 1 is a valid index.
    NChar const last = key[n - 1];
    NChar const secondLast = n >= 2 ? key[n - 2] : NChar(0);
    key.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::WhitespaceAndNumber());
    key.CutOffFromEndT(NStringT<60>::CutOffClassificators::WhitespaceAndNumber());
    if (keepSecondLast)
        key.AppendCharacters(secondLast, 1);
    if (keepLast)
        key.AppendCharacters(last, 1);
    return key;
}

void NParameterWithGUI::InsertSectionName(NStringT<60> const& section)
{
    // Only an empty short name is filled: after sections "Filter" and then "Voice", name is "Voice
    // - Filter - Cutoff" and shortName still "Cutoff". The id isn't touched, so storage keys don't
    // change.
    if (shortName.IsEmpty())
        shortName = name;
    name = NTextPool::Intern(AppendSectionName(section, name));
}

// A parameter without Stored is skipped everywhere, and a stored one with InPresets nowhere. The
// rest are skipped only when the root item is marked as a preset, so other documents still hold
// them.
bool NParameterWithGUI::IsStoreSkipped(NXmlStore const& store) const
{
    if ((flags & NParameterFlags::Stored) == 0)
        return true;
    if ((flags & NParameterFlags::InPresets) != 0)
        return false;
    NXmlItem const* root = store.GetItem();
    if (root == nullptr)
        return false;
    while (root->parent != nullptr)
        root = root->parent;
    // Bit 0 of the root's marks: the preset store's preset flag.
    return (root->marks & 1u) != 0;
}

double NParameter::ParseParameterValueText(NStringT<60> const& text)
{
    return NValueTextNumber(text);
}
