/*
 * Manages the lifetime of a continuous parameter's modulation processor and its saved settings.
 * Enabling goes through attaching, which fills the pointer only while it is null.
 */
#include "params/parameters/NParameterDouble.h"

NParameterDoubleBase::~NParameterDoubleBase()
{
    delete modulationProcessor;
}

bool NParameterDoubleBase::ProcessGainParameter(int, double& start, double& step, double)
{
    start = 0.0;
    step = 0.0;
    return false;
}

void NParameterDoubleBase::EnableModulation(NModulationManager& manager)
{
    // Checked before the allocation, so a repeated call builds no processor that attaching would
    // only delete again.
    if (modulationProcessor != nullptr)
        return;
    AttachModulationProcessor(new NModulationProcessor(&manager, this, owner));
}

void NParameterDoubleBase::AttachModulationProcessor(NModulationProcessor* processor)
{
    if (modulationProcessor != nullptr)
    {
        // Passing the processor already held must not delete it, as the member still points to it.
        if (processor != modulationProcessor)
            delete processor;
        return;
    }
    // A null argument leaves the slot empty and Modulated untouched, so a later attach can still
    // succeed.
    modulationProcessor = processor;
    if (processor != nullptr)
        flags |= NParameterFlags::Modulated;
}

void NParameterStoreModulation(NModulationProcessor* processor, NXmlStore& store, NStringT<60> const& key)
{
    if (processor == nullptr || store.GetItem() == nullptr)
        return;
    NStringT<60> childName("MOD");
    childName << key;
    NXmlItem* child = store.GetItem()->GetSubItem(childName);
    NXmlStore childStore(child, store.flags & (NXmlStore::kStoring | NXmlStore::kNewParameterIDs));
    processor->Store(childStore);
    // Unmodulated parameters leave no trace, and loading creates no empty item.
    if (child->attributes.first == nullptr && child->children.first == nullptr)
        child->Delete();
}
