#pragma once

// The drawer widgets measure text and content with outside a paint: the window renderer's
// for the control, or one over nothing with the window's style (the main style without
// one) when the window has no renderer. Main thread; allocates in the second case.

#include <memory>

#include "graphics/NDrawerUsingStyle.h"

class NControl;
class NDrawer;

class NMeasuringDrawer
{
public:
    explicit NMeasuringDrawer(NControl& control);
    ~NMeasuringDrawer();
    NMeasuringDrawer(NMeasuringDrawer const&) = delete;
    NMeasuringDrawer& operator=(NMeasuringDrawer const&) = delete;
    NDrawer& Get() noexcept { return borrowed != nullptr ? *borrowed : *own; }

private:
    NControl& control;
    NDrawer* borrowed = nullptr;
    std::unique_ptr<NDrawerUsingStyle<NDrawer>> own;
};
