/*
 * Tells the pull-point graph how to treat an equaliser's bands: which types have a width or a
 * depth, how a point is placed, and its colour and labels. The graph object binds to the equaliser
 * when constructed, taking its band list, its lock and the addresses of its listening fields.
 * Saving and loading share StoreState, which leaves the list's format to the equaliser.
 */
#include "gui/graphs/modules/NEqualizerBandGraphType.h"

#include <cmath>

#include "base/core/NLockerT.h"
#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlStore.h"
#include "gui/core/NControl.h"
#include "params/eq/NValueQ.h"

using BandTraits = NPullPointTraits<NPullPointList<NEqualizerBandPoint>>;

// The answer for a type number depends on the kind of equaliser: type 6 has a width when dynamic
// and none when static, type 8 the reverse.
bool BandTraits::HasWidth(List& l, int i)
{
    NEqualizerBandPoint const& p = l[i];
    if (p.dynamic)
        return p.type != 8 && p.type != 9;
    return p.type != 6 && p.type != 7 && p.type != 11;
}

bool BandTraits::HasHeight(List& l, int i)
{
    NEqualizerBandPoint const& p = l[i];
    if (!p.dynamic || !p.dynamics.Enabled)
        return false;
    return p.type >= 0 && p.type <= 9;
}

void BandTraits::Place(List& l, int i, double x, double y)
{
    NEqualizerBandPoint& p = l[i];
    // Clear runs first, so that it cannot undo the three values set after it.
    p.Clear();
    p.Enabled = true;
    p.X = x;
    p.Y = y;
}

NColor BandTraits::GetColor(List&, int i)
{
    // The C++ remainder keeps the sign of i, so ten is added and the remainder taken again: 12
    // gives 2, and -1 gives 9 instead of an index before the table.
    return NEqualizerBandColors[((i % 10) + 10) % 10];
}

NStringT<60> BandTraits::GetWidthText(List& l, int i)
{
    NEqualizerBandPoint const& p = l[i];
    NStringT<60> text("Q ");
    if (p.dynamic && p.type >= 2 && p.type <= 5)
        text << Locale.PercentsToString(p.width);
    else
        text << NEqualizerBandGraphType::RatioToQText(p.width);
    return text;
}

NStringT<60> BandTraits::GetHeightText(List& l, int i)
{
    NStringFormatter pattern(NStringT<60>("Dynamic gain {+0.2} dB"));
    pattern.arg(l[i].dynamics.Depth);
    return pattern.GetString();
}

NStringT<60> NEqualizerBandGraphType::RatioToQText(double ratio)
{
    // The band parameters' Q text, so the graph and the knobs read alike.
    return NValueQ::RatioToQText(ratio);
}

NEqualizerBandGraphType::NEqualizerBandGraphType(NEqualizerBase& owner) : NPullPointGraph(owner.bands), equalizer(owner)
{
    // The two masks differ in bit 0 alone, set for a dynamic equaliser. Bit 14 starts set in both
    // and is later rewritten by NAutoListenGraph::Paint.
    pointOptions = owner.dynamic ? 0x7B7F : 0x7B7E;
    activeBandOutput = &owner.listenedBand;
    xAndWidthOutput = &owner.listenFlag;
    synchronizer = owner.synchronizer;
    owner.attachedDisplay = this;
}

NEqualizerBandGraphType::~NEqualizerBandGraphType()
{
    // A graph made later for the same equaliser may have taken over as display; it must not be
    // detached here.
    if (equalizer.attachedDisplay == this)
        equalizer.attachedDisplay = nullptr;
}

void NEqualizerBandGraphType::GetHelpInfo(NXmlItem& item)
{
    NPullPointGraph::GetHelpInfo(item);
    NControl::AddHelpInfoLine(item,
                              "<control>Right mouse button</control> can be used to change filter type of a band.");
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
    NXmlStore store(&item, storing ? NXmlStore::kStoring : 0u);
    equalizer.StoreBandList(store);
    return true;
}

void NEqualizerBandGraphType::Repaint()
{
    if (NGraphEditor* e = Editor)
        e->InvalidateGraph(*this);
}

void NEqualizerBandGraphType::SetLock(NSynchronizer* lock)
{
    // Replaces the lock taken from the owner in the constructor; StoreState waits on this one from
    // now on.
    synchronizer = lock;
}
