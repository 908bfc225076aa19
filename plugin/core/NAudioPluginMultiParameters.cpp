#include <string>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NParamLock.h"
#include "plugin/core/NPluginFlags.h"

void NAudioPlugin::CreateMultiParameters(int count)
{
    for (int i = 0; i < count; ++i)
    {
        auto* mp = new NMultiParameter(this);
        mp->Index = multiParameters.GetCount();
        mp->pendingWriteSignal = &multiParameterWritePending;
        mp->SetValueParameterName();
        multiParameters.Add(mp);
    }
    // The list may have moved: every control sees the current one.
    movingMultiParameters.Resize(multiParameters.GetCount());
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        multiParameters[i]->siblings = multiParameters.begin();
        multiParameters[i]->siblingCount = multiParameters.GetCount();
        multiParameters[i]->movingSet = &movingMultiParameters;
        multiParameters[i]->MarkMoving();
    }
}

double NAudioPlugin::GetMacroControlValue(int index) const noexcept
{
    if (index < 0 || index >= multiParameters.GetCount())
        return 0.0;
    return multiParameters[index]->value.GetParameterEdited();
}

void NAudioPlugin::ManageMacroControlDependent(int macro, int dependent, bool add)
{
    if (macro < 0 || macro >= multiParameters.GetCount())
        return;
    if (add)
        multiParameters[macro]->AddDependent(dependent);
    else
        multiParameters[macro]->RemoveDependent(dependent);
}

void NAudioPlugin::UpdateAnyMultiParameterProcessing() noexcept
{
    bool any = false;
    for (int i = 0; i < multiParameters.GetCount() && !any; ++i)
        any = multiParameters[i]->NeedsBlockProcessing();
    anyMultiParameterProcessing.store(any, std::memory_order_relaxed);
}

bool NAudioPlugin::IsMultiParameterSameRowDefault() const noexcept
{
    return (featureFlags & NPluginFeatureFlags::MultiParameterSameRowDefault) != 0;
}

NMacroControlAutomationSettings NAudioPlugin::GetMacroControlAutomationSettings() const
{
    NMacroControlAutomationSettings s;
    s.version = automationVersion;
    s.firstVersionedIndex = multiParameterFirstVersionedIndex;
    s.indexLimit = multiParameterAutomationLimit;
    s.legacy = legacyMultiParameterAutomation;
    s.extended = (featureFlags & NPluginFeatureFlags::ExtendedMultiParameterAutomation) != 0;
    s.nested = parent != nullptr;
    return s;
}

void NAudioPlugin::SetupMultiParameters()
{
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        NMultiParameter& mp = *multiParameters[i];
        mp.sampleRate = processingSampleRate;
        mp.Initialize();
    }
    UpdateAnyMultiParameterProcessing();
    multiParameterClock = 0;
    multiParameterPartMoved = false;
}

int NAudioPlugin::PrepareMultiParameterPart(int position, int end) noexcept
{
    if (!anyMultiParameterProcessing.load(std::memory_order_relaxed))
    {
        RetryMultiParameterWrites(end - position);
        multiParameterPartMoved = false;
        return end;
    }
    bool settled = false;
    if (multiParameterClock % kMultiParameterPart == 0)
        settled = RunMultiParameterPart();
    // Controls at rest leave the set; the ones left are the moving ones.
    bool moving = SettleMultiParameters();
    // A part that found every control at rest has answered for them all.
    if (settled)
        return end;
    // Still moving controls change their targets at the next boundary: the
    // sub-block ends there, so the change lands on the same sample for any
    // host block split. A part whose work moved the targets ends there too,
    // the last one of a smoothing included: the targets ramp to their new
    // values over their sub-block, which must be the part, not whatever is
    // left of the host's block. Nothing moving: nothing to cut for.
    moving = moving || multiParameterPartMoved;
    if (!moving)
        return end;
    int64_t const next = int64_t(position) + (kMultiParameterPart - multiParameterClock % kMultiParameterPart);
    return next < end ? int(next) : end;
}

void NAudioPlugin::RetryMultiParameterWrites(int n) noexcept
{
    // Taken before the look, so a write refused meanwhile signals again; read
    // first, so blocks without one write nothing shared.
    if (!multiParameterWritePending.load(std::memory_order_acquire) ||
        !multiParameterWritePending.exchange(false, std::memory_order_acq_rel))
        return;
    // A refused write marked its control.
    movingMultiParameters.ForEach([&](int i) {
        ++multiParameterVisits;
        if (multiParameters[i]->HasPendingWrite())
            multiParameters[i]->ProcessBeforeAudioProcessing(n);
    });
}

bool NAudioPlugin::SettleMultiParameters() noexcept
{
    bool moving = false;
    movingMultiParameters.ForEach([&](int i) {
        ++multiParameterVisits;
        NMultiParameter& mp = *multiParameters[i];
        // A meter with a target never settles: it stays in the set as it is.
        if (mp.Mode == NMultiParameterMode::kMeter && mp.items.GetCount() > 0)
        {
            moving = moving || mp.IsMoving();
            return;
        }
        // Unmarked before the look: a write meanwhile marks it again.
        movingMultiParameters.Unmark(i);
        if (!mp.IsSettled())
            movingMultiParameters.Mark(i);
        moving = moving || mp.IsMoving();
    });
    return moving;
}

bool NAudioPlugin::RunMultiParameterPart() noexcept
{
    // Only the set is visited: a control outside it is at rest, and every
    // step below leaves a control at rest untouched. A meter with targets
    // never comes to rest; one without moves nothing and cuts no part.
    NAtomicBitSet& set = movingMultiParameters;
    set.ForEach([&](int i) {
        ++multiParameterVisits;
        if (NMultiParameter& mp = *multiParameters[i]; mp.Mode == NMultiParameterMode::kMeter)
            mp.ProcessMetersBeforeAudioProcessing(kMultiParameterPart);
    });
    bool any = false;
    // Normal, banks, switch and trigger controls that need no step are not
    // moving either; meters and other modes are asked on their own.
    bool otherModes = false;
    set.ForEach([&](int i) {
        ++multiParameterVisits;
        NMultiParameter& mp = *multiParameters[i];
        any = mp.RequiresInterpolatedProcessing() || any;
        int32_t const mode = mp.Mode;
        otherModes = otherModes || (mode != NMultiParameterMode::kNormal && mode != NMultiParameterMode::kBanks &&
                                    mode != NMultiParameterMode::kSwitch && mode != NMultiParameterMode::kTrigger);
    });
    // A control one step moves is marked: when it comes later in the order
    // it is stepped in this same pass, as in a pass over all.
    if (any)
        set.ForEach([&](int i) {
            ++multiParameterVisits;
            multiParameters[i]->ProcessBeforeAudioProcessing(kMultiParameterPart);
        });
    multiParameterPartMoved = any;
    return !any && !otherModes;
}

void NAudioPlugin::ProcessMultiParameters(int n)
{
    if (n < 1)
        return;
    if (!anyMultiParameterProcessing.load(std::memory_order_relaxed))
    {
        // Only a write the plug-in's lock refused is left to do.
        RetryMultiParameterWrites(n);
        multiParameterClock += n;
        return;
    }
    // Every part boundary inside the n samples (the sleeping path).
    int64_t const first = multiParameterClock;
    int64_t boundary = (first + kMultiParameterPart - 1) / kMultiParameterPart * kMultiParameterPart;
    for (; boundary < first + n; boundary += kMultiParameterPart)
    {
        RunMultiParameterPart();
        SettleMultiParameters();
    }
    multiParameterClock += n;
}

void NAudioPlugin::StoreMultiParameterItems(NXmlStore& store)
{
    int const count = multiParameters.GetCount();
    if (count == 0)
        return;
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    NXmlItem empty;
    NXmlItem* list = &empty;
    if (!loading || item->HasSubItem(NStringT<60>("MultiParameters")))
        list = item->GetSubItem(NStringT<60>("MultiParameters"));
    // Two passes: every control's settings before any target list.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i)
        {
            // Built inline: no heap call per control and pass.
            NStringT<60> key("MultiParameter");
            NStringT<60> number;
            number.InitializeInt(i, 10, 0, ' ');
            key << number;
            NMultiParameter& mp = *multiParameters[i];
            if (loading && !list->HasSubItem(key))
            {
                if (pass == 0)
                {
                    mp.SetUndefined();
                    mp.SetValueParameterName();
                }
                continue;
            }
            NXmlStore sub(list->GetSubItem(key), store.flags);
            if (pass == 0)
                mp.StoreSettings(sub);
            else
                mp.StoreParameters(sub);
        }
}

bool NAudioPlugin::UpdateParameterSet()
{
    // Modulators first, as they register first.
    bool changed = UpdateLFOParameterSets();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        changed = multiParameters[i]->UpdateParameterSet() || changed;
    return changed;
}

void NAudioPlugin::DetectAssignable()
{
    DetectLFOAssignable();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->DetectAssignable();
}

void NAudioPlugin::UpdatePluginParameterAssociations()
{
    UpdateLFOParameterAssociations();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        NLockerT<0> locked(multiParameters[i]->synchronizer, true, 1);
        multiParameters[i]->UpdateParameterAssociation();
    }
    if (paramLock != nullptr)
    {
        NLockerT<0> locked(paramLock->synchronizer, true, 1);
        paramLock->UpdateParameterAssociation();
    }
}

namespace
{
// Groups compare ignoring letter case and diacritics, as keywords do.
bool SameGroup(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, a.GetLength()) == 0;
}
} // namespace

// Each title-enable control enables its neighbours in both directions up to the first named
// control of another group; a later title control overrides an earlier one where they meet.
void NAudioPlugin::UpdateTitleEnableButtonAssociations(NListT<NMultiParameter, NItemType::Owned, 0, 0>& list)
{
    int const count = list.GetCount();
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr && list[i]->FindEditor() != nullptr)
            list[i]->FindEditor()->TitleEnableMultiParameter = nullptr;
    for (int t = 0; t < count; ++t)
    {
        NMultiParameter* const title = list[t];
        if (title == nullptr || title->GUIEditorMode != NMultiParameterEditorMode::kTitleEnableButton)
            continue;
        NStringT<60> const group = title->GetGroupWithoutTabs();
        // Stops the walk at a named control of another group.
        auto const link = [&](int i) {
            NMultiParameter* const m = list[i];
            if (m == nullptr)
                return true;
            if (!m->Name.IsEmpty() && !SameGroup(m->GetGroupWithoutTabs(), group))
                return false;
            m->Editor().TitleEnableMultiParameter = title;
            return true;
        };
        for (int i = t - 1; i >= 0 && link(i); --i)
        {
        }
        for (int i = t + 1; i < count && link(i); ++i)
        {
        }
    }
}
