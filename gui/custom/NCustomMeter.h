#pragma once

// The product editor's meter: a bar meter over one macro control's level, with the range
// the control's editor mode asks for. The macro control layer sits below the GUI and cannot
// hold bar-meter painters, so the meter owns both ranges and reads the level from the
// macro control's value when it paints. Main thread.

#include "base/core/NColor.h"
#include "gui/widgets/NBarMeter.h"

class NValue;

class NCustomMeter : public NBarMeter
{
public:
    // A two-colour span between the foot and the level (upward) or between the level and
    // the top (downward).
    class LevelRange : public NBarMeter::Range2Colors
    {
    public:
        void PreparePaint() override;

        NValue* level = nullptr;
        bool downward = false;
    };

    // The meter on the editor, named by the target, with no label and automatic
    // orientation; both ranges read level (not owned, may be null).
    NCustomMeter(NControl& parentControl, NStringT<60> const& name, NValue* level);
    ~NCustomMeter() override;

    // Gives the chosen range its two colours and appends it to the painted ranges.
    void Configure(bool downward, NColor color1, NColor color2);
    // A change of the level repaints the meter only when its bar moves by a pixel or more:
    // a level that moves within a pixel, or is told again unchanged, paints nothing.
    void Actualise() override;
    void Paint(NDrawer& drawer) override;
    // The level as the bar shows it: the clamped ratio in pixel steps along the meter.
    int ShownStep() const;

    LevelRange upward;
    LevelRange downwardRange;

private:
    // The step the last paint showed; none yet.
    int paintedStep = -1;
};
