#pragma once

// A horizontal line at an owner's Y value (a level meter's threshold, say). GUI thread.

#include "gui/graphs/framework/NLineGraphBase.h"

class NLineGraphHorizontal : public NLineGraphBase
{
public:
    ~NLineGraphHorizontal() override = default;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor) override;
    // The value unchanged.
    double PutValueInto01(double lineValue) override;
    double GetValueFrom01(double position) override;
    // The editor's Y-unit text.
    NStringT<60> GetValueText(NGraphEditor& graphEditor, double lineValue) override;
};
