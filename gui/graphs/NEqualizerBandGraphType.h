#pragma once

// The band graph of an equaliser: the points are the equaliser's own band list, which stays
// in the engine so that the audio core builds without the user interface. The graph attaches
// itself as the equaliser's display for its life. GUI thread.

#include "dsp/eq/NEqualizerBase.h"
#include "gui/graphs/NPullPointGraph.h"

class NEqualizerBandGraphType : public NPullPointGraph<NPullPointList<NEqualizerBandPoint>>, public NEqualizerBandGraph
{
public:
    // Refers to the equaliser's band list, presses write its listened band and listen flag;
    // the depth handle is the dynamic equaliser's only.
    explicit NEqualizerBandGraphType(NEqualizerBase& owner);
    NEqualizerBandGraphType(NEqualizerBandGraphType const&) = delete;
    NEqualizerBandGraphType& operator=(NEqualizerBandGraphType const&) = delete;
    // Detaches from the equaliser when still its display.
    ~NEqualizerBandGraphType() override;

    void GetHelpInfo(NXmlItem& item) override;
    // The band list as "point" children of the item, under the equaliser's lock; loading
    // clamps every band into the ranges. True when done.
    char SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    void Repaint() override;
    void SetLock(NSynchronizer* lock) override;

    NEqualizerBase& equalizer;

private:
    bool StoreState(NXmlItem& item, bool storing);
};
