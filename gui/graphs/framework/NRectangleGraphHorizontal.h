#pragma once

// A band between two X values (a crossover band, a selected span), held inline or in the
// owner's doubles. When editable, a press starts a new span at the pointer and dragging
// stretches it; every change raises OnChange at once. GUI thread.

#include <cstdint>

#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

class NRectangleGraphHorizontal : public NGraphWithRanges<NGraphWithRangesBase>
{
public:
    NRectangleGraphHorizontal();
    ~NRectangleGraphHorizontal() override = default;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    // The value unchanged.
    virtual double PutValueInto01(double rectValue);
    virtual double GetValueFrom01(double position);

    NTypeStorage<double, double> start{0.0};
    NTypeStorage<double, double> end{0.0};
    NVector2DT<int> lastMouse;
    // -1 while idle.
    int32_t dragPointer = -1;
    // Without it every event passes on.
    bool editable = false;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
};
