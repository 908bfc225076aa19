#pragma once

// The band graph of an equaliser: the points are the equaliser's own band list, which stays
// in the engine so that the audio core builds without the user interface. The graph attaches
// itself as the equaliser's display for its life. GUI thread.

#include "dsp/eq/NEqualizerBase.h"
#include "gui/graphs/framework/NPullPointGraph.h"

// The band list as the pull-point graph reads it: X log10 Hz, Y gain in dB, width the band's
// normalised width, height the dynamic depth as depth / 48 + 0.5.
template <>
struct NPullPointTraits<NPullPointList<NEqualizerBandPoint>>
{
    using List = NPullPointList<NEqualizerBandPoint>;
    static double GetX(List& l, int i) { return l[i].X; }
    static double GetY(List& l, int i) { return l[i].Y; }
    static double GetWidth(List& l, int i) { return l[i].width; }
    static double GetHeight(List& l, int i) { return l[i].dynamics.Depth / 48.0 + 0.5; }
    static void SetX(List& l, int i, double v) { l[i].X = v; }
    static void SetY(List& l, int i, double v) { l[i].Y = v; }
    static void SetWidth(List& l, int i, double v) { l[i].width = v; }
    static void SetHeight(List& l, int i, double v) { l[i].dynamics.Depth = 48.0 * v - 24.0; }
    static bool IsEnabled(List& l, int i) { return l[i].Enabled; }
    static void SetEnabled(List& l, int i, bool on) { l[i].Enabled = on; }
    static bool IsSelected(List& l, int i) { return l[i].selected; }
    static void SetSelected(List& l, int i, bool on) { l[i].selected = on; }
    // Static types 6, 7 and 11 (the first-order passes and the second all-pass) and the
    // dynamic slopes 8 and 9 have no width.
    static bool HasWidth(List& l, int i);
    // A type with gain whose dynamics are on; the static equaliser never shows the depth.
    static bool HasHeight(List& l, int i);
    static void ResetWidth(List& l, int i) { l[i].width = kEqDefaultWidth; }
    static void ResetHeight(List& l, int i) { l[i].dynamics.Depth = 0.0; }
    static void Place(List& l, int i, double x, double y);
    // The palette repeats after ten bands.
    static NColor GetColor(List& l, int i);
    // "Q 0.71", or a percent for the dynamic harmonic shelves.
    static NStringT<60> GetWidthText(List& l, int i);
    // "Dynamic gain +3.50 dB".
    static NStringT<60> GetHeightText(List& l, int i);
};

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

    // Q = 20 - 19.95 ratio^(1/4) with up to two decimals (the band parameters' text).
    static NStringT<60> RatioToQText(double ratio);

    // The template's four help lines and the right-click line.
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
