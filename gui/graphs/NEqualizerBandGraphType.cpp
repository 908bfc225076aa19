/*
 * Connects an equaliser's band list to the point graph that edits it. The constructor points the
 * graph's outputs at the equaliser's own fields and registers it as the display, so the equaliser
 * must outlive the graph. Saving and loading share one routine that runs under the lock.
 */
#include "gui/graphs/NEqualizerBandGraphType.h"

#include "base/core/NLockerT.h"
#include "base/xml/NXmlStore.h"

NEqualizerBandGraphType::NEqualizerBandGraphType(NEqualizerBase& owner) : NPullPointGraph(owner.bands), equalizer(owner)
{
    // The two values differ in bit 0 alone, which is set for a dynamic equaliser.
    pointOptions = owner.dynamic ? 0x7B7F : 0x7B7E;
    activeBandOutput = &owner.listenedBand;
    xAndWidthOutput = &owner.listenFlag;
    synchronizer = owner.synchronizer;
    owner.attachedDisplay = this;
}

NEqualizerBandGraphType::~NEqualizerBandGraphType()
{
    // A later graph may have taken over as display, and its registration must survive.
    if (equalizer.attachedDisplay == this)
        equalizer.attachedDisplay = nullptr;
}

void NEqualizerBandGraphType::GetHelpInfo(NXmlItem&)
{
}

char NEqualizerBandGraphType::SaveState(NXmlItem& item)
{
    return StoreState(item, true) ? 1 : 0;
}

void NEqualizerBandGraphType::LoadState(NXmlItem& item)
{
    StoreState(item, false);
}

bool NEqualizerBandGraphType::StoreState(NXmlItem& item, bool storing)
{
    // Loading replaces the band records that processing reads.
    NLockerT<1> lock(synchronizer, true, storing ? 0 : 1);
    // Created after the lock is taken, so the whole transfer of the band list happens under it.
    NXmlStore store(&item, storing ? NXmlStore::kStoring : 0u);
    equalizer.StoreBandList(store);
    return true;
}

void NEqualizerBandGraphType::Repaint()
{
}

void NEqualizerBandGraphType::SetLock(NSynchronizer* lock)
{
    // Later saves and loads take this lock in place of the one copied from the equaliser at
    // construction.
    synchronizer = lock;
}
