#include "gui/custom/NCustomMeter.h"

#include <algorithm>
#include <cmath>

#include "params/values/NValue.h"

void NCustomMeter::LevelRange::PreparePaint()
{
    double r = level != nullptr ? level->GetRatioVisual() : 0.0;
    r = r >= 0.0 ? (r <= 1.0 ? r : 1.0) : 0.0;
    from = downward ? r : 0.0;
    to = downward ? 1.0 : r;
}

NCustomMeter::NCustomMeter(NControl& parentControl, NStringT<60> const& name, NValue* level)
    : NBarMeter(parentControl, name, 0)
{
    upward.level = level;
    downwardRange.level = level;
    downwardRange.downward = true;
}

NCustomMeter::~NCustomMeter()
{
    // The painters die with the meter; the list must not outlive them pointing at them.
    ranges.Clear();
}

int NCustomMeter::ShownStep() const
{
    NValue const* const level = upward.level;
    double r = level != nullptr ? level->GetRatioVisual() : 0.0;
    r = r >= 0.0 ? (r <= 1.0 ? r : 1.0) : 0.0;
    NRectT<int> const c = clientRect;
    int const extent = std::max(c.right - c.left, c.bottom - c.top);
    return int(std::nearbyint(r * std::max(extent, 1)));
}

void NCustomMeter::Actualise()
{
    if (ShownStep() != paintedStep)
        Invalidate();
}

void NCustomMeter::Paint(NDrawer& drawer)
{
    paintedStep = ShownStep();
    NBarMeter::Paint(drawer);
}

void NCustomMeter::Configure(bool downward, NColor color1, NColor color2)
{
    LevelRange& range = downward ? downwardRange : upward;
    // The definition's colours stand as written: index 1 would scale them by the style's
    // own bar-meter alpha.
    range.colorIndex1 = 2;
    range.colorIndex2 = 2;
    range.overrideColor1 = color1;
    range.overrideColor2 = color2;
    ranges.Add(&range);
}
