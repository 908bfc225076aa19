#pragma once

#include "audio/NMeters.h"
#include "gui/graphs/NBarMeter.h"

class NButton;

// A meter: one bar for the whole source or one per channel, filled up to the current value
// with a thin peak-hold marker, and an optional value button. Main thread.
class NMeters::NMeterClassic : public NMeters::NMeter
{
public:
    explicit NMeterClassic(NStringT<60> const& meterName);
    ~NMeterClassic() override;
    NMeterClassic(NMeterClassic const&) = delete;
    NMeterClassic& operator=(NMeterClassic const&) = delete;

    void InitializeGUI() override;
    NControl* CreateMeter(NControl& parentControl) override;
    void Update() override;
    virtual double ConvertMeterValue(double value) { return value; }
    virtual void UpdateMeter(int lane, double value, double top);
    void CreateMeterControls(NStringT<60> const& meterName);
    // The value buttons' click and the bars' right click.
    void OnResetMeters(NOnNotifyParams& params);
    void OnShowMenu(NOnNotifyParams& params);

    NControl* panel = nullptr;
    NListT<NBarMeter, NItemType::Borrowed, 0, 0> bars;
    bool twoColorRanges = true;
    NListT<NBarMeter::Range2Colors, NItemType::Owned, 0, 0> barRanges2, peakRanges2;
    bool threeColorRanges = false;
    NListT<NBarMeter::Range3Colors, NItemType::Owned, 0, 0> barRanges3, peakRanges3;
    NButton* valueButton = nullptr;
    double splitValues[2] = {0.5, 0.8888888888888888};
};

// Bars that hang from the top (gain reduction).
class NMeters::NMeterFromTop : public NMeters::NMeterClassic
{
public:
    explicit NMeterFromTop(NStringT<60> const& meterName);
    void UpdateMeter(int lane, double value, double top) override;
};
