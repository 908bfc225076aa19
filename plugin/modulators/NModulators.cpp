/*
 * Creates a plug-in's modulators and passes each plug-in-wide operation on to them in index order.
 * The component comes into being on the first CreateLFOs or LFOs call, and Create then appends
 * modulators that this component owns. Store restores them, Setup initialises them, and Process
 * runs the enabled ones. Code that reads or relinks target lists takes the synchronizer of the
 * modulator concerned, one modulator at a time.
 */
#include "plugin/modulators/NModulators.h"

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/modulators/NLFO.h"

// ---- the plug-in's side ----

void NAudioPlugin::CreateLFOs(int count)
{
    if (count <= 0)
        return;
    if (modulators == nullptr)
        modulators = std::make_unique<NModulators>(*this);
    // The cast relies on modulators holding an NModulators, the type that both functions here
    // create.
    static_cast<NModulators&>(*modulators).Create(count);
}

NListT<NAudioPlugin::NLFO, NItemType::Borrowed, 0, 0>& NAudioPlugin::LFOs()
{
    // The component is made if needed, so the caller gets a valid list, possibly an empty one.
    if (modulators == nullptr)
        modulators = std::make_unique<NModulators>(*this);
    return modulators->GetList();
}

// ---- the component ----

NModulators::~NModulators()
{
    // The list only borrows its items, so they are deleted by hand and the dead pointers are then
    // cleared.
    for (int i = 0; i < lfos.GetCount(); ++i)
        delete lfos[i];
    lfos.Clear();
}

void NModulators::Create(int count)
{
    for (int i = 0; i < count; ++i)
    {
        auto lfo = std::make_unique<NAudioPlugin::NLFO>(owner);
        lfo->owner = &owner;
        // Taken before the modulator is added, so numbering goes on across calls: Create(3) and
        // then Create(2) gives 0 to 2, then 3 and 4.
        lfo->Index = lfos.GetCount();
        lfo->ParameterVersion = lfo->Index >= owner.modulatorVersionLimit ? 90000 : 0;
        lfos.Add(lfo.get());
        // Ownership is given up only after Add, so an exception while adding still frees the
        // modulator.
        NAudioPlugin::NLFO* made = lfo.release();
        owner.AddMIDIChild(static_cast<NMIDIResetProcessor&>(*made));
        made->InitializeSubSystem();
        // The range slots of the first eight targets exist from the start.
        made->UpdateParameterSet();
    }
}

void NModulators::Store(NXmlStore& store)
{
    int const count = lfos.GetCount();
    if (count == 0)
        return;
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    // A document without the list resets each modulator instead of leaving its old state.
    if (loading && !item->HasSubItem("LFOs"))
    {
        for (int i = 0; i < count; ++i)
            lfos[i]->SetUndefined();
        return;
    }
    NXmlItem* list = item->GetSubItem(NStringT<60>("LFOs"));
    // Two passes: every modulator's settings before any target list.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The try block sits inside the pass loop. If LFO 1 of three fails in the settings pass
        // while loading, LFO 2 is skipped there, yet the parameters pass still runs for all three.
        try
        {
            for (int i = 0; i < count; ++i)
            {
                NStringT<60> const name = NXmlStore::NumberedName(NStringT<60>("LFO"), i);
                if (loading && !list->HasSubItem(name))
                {
                    if (pass == 0)
                        lfos[i]->SetUndefined();
                    continue;
                }
                NXmlStore sub(list->GetSubItem(name), store.flags);
                if (pass == 0)
                    lfos[i]->StoreSettings(sub);
                else
                    lfos[i]->StoreParameters(sub);
            }
        }
        catch (NException const& e)
        {
            // The pass ends here; a host must not take a half load for success.
            NStringT<60> const where(pass == 0 ? "NAudioPlugin::StoreLFO settings" : "NAudioPlugin::StoreLFO parameters");
            NStringT<60> message(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(where));
            message << "\n" << e.message;
            if (loading)
                owner.AddLoadErrorMessage(message, NStringT<60>());
            else
                throw;
        }
    }
}

void NModulators::Setup()
{
    // All modulators are initialised before any of them runs. The enabled ones then get a run of
    // zero samples with no input buffer.
    for (int i = 0; i < lfos.GetCount(); ++i)
        lfos[i]->Initialize();
    owner.UpdateAnyLFOProcessing();
    for (int i = 0; i < lfos.GetCount(); ++i)
        if (lfos[i]->Enabled.GetState())
            lfos[i]->Process(nullptr, 0, 0);
}

void NModulators::Process(float** in, int n, int channels)
{
    for (int i = 0; i < lfos.GetCount(); ++i)
        if (lfos[i]->Enabled.GetState())
            lfos[i]->Process(in, n, channels);
}

void NModulators::Update()
{
    for (int i = 0; i < lfos.GetCount(); ++i)
        lfos[i]->ProcessUpdate();
}

bool NModulators::AnyProcessing() const
{
    for (int i = 0; i < lfos.GetCount(); ++i)
        if (lfos[i]->Enabled.GetState() && lfos[i]->items.GetCount() > 0)
            return true;
    return false;
}

bool NModulators::IsTarget(int index)
{
    for (int i = 0; i < lfos.GetCount(); ++i)
    {
        NAudioPlugin::NLFO& lfo = *lfos[i];
        // Held for one modulator at a time, so that its items cannot change during the search. An
        // item with an empty name does not count, even if its index matches.
        NLockerT<0> locked(&lfo.synchronizer, true, 1);
        for (int k = 0; k < lfo.items.GetCount(); ++k)
            if (lfo.items[k]->parameterIndex == index && !lfo.items[k]->ParameterName.IsEmpty())
                return true;
    }
    return false;
}

bool NModulators::UpdateParameterSets()
{
    bool changed = false;
    // The call stands left of the ||, so each modulator is updated even after one has reported a
    // change.
    for (int i = 0; i < lfos.GetCount(); ++i)
        changed = lfos[i]->UpdateParameterSet() || changed;
    return changed;
}

void NModulators::DetectAssignable()
{
    for (int i = 0; i < lfos.GetCount(); ++i)
    {
        lfos[i]->DetectAssignable();
        lfos[i]->SignalParameters.DetectAssignable(owner);
    }
}

void NModulators::UpdateParameterAssociations()
{
    for (int i = 0; i < lfos.GetCount(); ++i)
    {
        NLockerT<0> locked(&lfos[i]->synchronizer, true, 1);
        lfos[i]->UpdateParameterAssociation();
    }
}

void NModulators::AddAutomation()
{
    for (int i = 0; i < lfos.GetCount(); ++i)
        lfos[i]->AddAutomation();
}

void NModulators::RestartOnPattern() noexcept
{
    for (int i = 0; i < lfos.GetCount(); ++i)
    {
        NAudioPlugin::NLFO* lfo = lfos[i];
        // Only modulators with ArpReset set jump back to their start phase; the others run on.
        if (lfo->ArpReset)
            lfo->LFOPhase = lfo->phase;
    }
}
