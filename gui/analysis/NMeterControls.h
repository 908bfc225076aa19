#pragma once

#include "audio/NMeters.h"
#include "gui/widgets/NBarMeter.h"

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

    // Shows the panel when available, sizes it across the bars and shows the bars of the
    // channels in use. Nothing before CreateMeter.
    void InitializeGUI() override;
    // The meter's panel with its label, value button and bars on the parent. Allocates.
    NControl* CreateMeter(NControl& parentControl) override;
    // The source's current values into the bars and the value texts into the buttons.
    // Allocates nothing while the texts stay inline.
    void Update() override;
    virtual double ConvertMeterValue(double value) { return value; }
    // Lane's bar filled up to value, its peak marker at top; a lane out of range is ignored.
    virtual void UpdateMeter(int lane, double value, double top);
    void CreateMeterControls(NStringT<60> const& meterName);
    // The value buttons' click: without Command the whole container, with it this meter.
    void OnResetMeters(NOnNotifyParams& params);
    // A right click on a bar or a value button: the meter's menu event with that control.
    void OnShowMenu(NOnNotifyParams& params);
    // 1 for one bar over the whole source, else the container's maximum channels.
    int GetLanes() const;
    // The source's meter lanes (0 none, 1 one bar, 2 one per channel); 2 for a source that
    // does not say.
    int SourceMeterLanes() const;
    bool IsHorizontal() const;

    NControl* panel = nullptr;
    NListT<NBarMeter, NItemType::Borrowed, 0, 0> bars;
    bool twoColorRanges = true;
    NListT<NBarMeter::Range2Colors, NItemType::Owned, 0, 0> barRanges2, peakRanges2;
    bool threeColorRanges = false;
    NListT<NBarMeter::Range3Colors, NItemType::Owned, 0, 0> barRanges3, peakRanges3;
    NButton* valueButton = nullptr;
    double splitValues[2] = {0.5, 0.8888888888888888};

protected:
    // The lane's ranges: the bar from lower to upper, the peak marker at top.
    void SetLane(int lane, double lower, double upper, double top);

private:
    void SetButtonText(NButton& button, double value);
    void OnPanelDestroyed(NOnNotifyParams& params);
};

// Bars that hang from the top (gain reduction).
class NMeters::NMeterFromTop : public NMeters::NMeterClassic
{
public:
    explicit NMeterFromTop(NStringT<60> const& meterName);
    // Value 1 (no reduction) gives an empty bar.
    void UpdateMeter(int lane, double value, double top) override;
};
